/*
 * Holds the main window as constant tables and answers lookups on them. buildControls joins the
 * hand-written rows with nine generated spawn panels at compile time, and controls() hands out the
 * result in creation order. Separate tables, keyed by the same control ids, give slider ranges,
 * the action behind a button and the text box behind an edit control. A click thus goes from id to
 * ButtonAction to TextBox, and controlOf leads back to the id. Nothing here changes at run time,
 * so the spans and pointers returned stay valid for the whole program.
 */
#include "app/layout.h"

#include <array>

#include "app/version.h"
#include "patches/lists.h"

namespace marrowkit::layout {

namespace id = control_id;

// Serves twice: as the first text of the help label and as what hoverHelp returns when no item is
// under the pointer. The extern declaration in the header gives this constant external linkage;
// without it constexpr would make it local to this file.
constexpr std::wstring_view welcomeText =
    L"Thank you for choosing Marrowkit. Load into the map before changing anything. All crashes "
    L"are fixed, but please, let us know if something fucks up at:\r\nmarrowkit@example.org";

// The numbers stand under the ticks of the hour slider.
constexpr std::wstring_view hourScale = L"  0            6           12           18          24";

// MARROWKIT_VERSION is a narrow literal because the resource compiler reads it too. Joined to
// neighbours with an L prefix, it becomes part of one wide literal.
constexpr std::wstring_view creditText = L"Marrowkit v" MARROWKIT_VERSION L" by the Marrowkit team";

namespace {

// Shared by all four pages, which lie on top of each other.
constexpr Rect pageRect{0, 0, pageClientWidth, pageClientHeight};

// Spawn panels in keypad order: 7 8 9 on top, 1 2 3 at the bottom.
constexpr int spawnNumberOfPanel[id::spawnSlots] = {7, 8, 9, 4, 5, 6, 1, 2, 3};
// Steps of 67 across and 64 down leave a gap of 6 around panels of 61 x 58. The last panel ends at
// 201 x 192, inside the page's 209 x 203.
constexpr int panelColumns[3] = {6, 73, 140};
constexpr int panelRows[3] = {6, 70, 134};

// Takes the panel's position, 1 to 9 from the top left, while the two functions below take the
// spawn number. The two differ: panel 1 holds box and button 7.
constexpr int panelId(int panel) { return id::panel1 + panel - 1; }
constexpr int spawnBoxId(int n) { return id::spawnBox1 + n - 1; }
constexpr int spawnButtonId(int n) { return id::spawnButton1 + n - 1; }

constexpr auto buildControls() {
  // The 58 is 31 written rows plus 9 panels, 9 buttons and 9 boxes. A row added to the list must
  // raise both this size and the start value of `next`, or the first panel overwrites the last
  // written row.
  std::array<Control, 58> c{{
      {id::label1, 0, Kind::label, {0, 0, 37, 13}, L"Status"},
      {id::status, 0, Kind::statusLabel, {3, 13, 217, 22}, L" "},
      {id::player_box, 0, Kind::readOnlyEdit, {3, 278, 217, 20}, L""},
      {id::tabControl1, 0, Kind::tabControl, {3, 43, 217, 229}, L""},
      {id::tabPage1, 0, Kind::page, pageRect, L"Trainer"},
      {id::tabPage2, 0, Kind::page, pageRect, L"Editor"},
      {id::tabPage3, 0, Kind::page, pageRect, L"Time"},
      {id::tabPage4, 0, Kind::page, pageRect, L"Spawning"},
      {id::help, 0, Kind::helpLabel, {3, 301, 217, 71}, welcomeText},
      {id::label2, 0, Kind::label, {3, 378, 217, 20}, creditText},

      {id::checkedListBox1, id::tabPage1, Kind::checkedList, {6, 6, 197, 154}, L""},

      // Each value box, then its button, row by row.
      {id::money_box, id::tabPage2, Kind::edit, {18, 6, 80, 20}, L"", 8},
      {id::button1, id::tabPage2, Kind::button, {106, 6, 88, 20}, L"Money"},
      {id::chaos_box, id::tabPage2, Kind::edit, {18, 32, 80, 20}, L"", 8},
      {id::button2, id::tabPage2, Kind::button, {106, 32, 88, 20}, L"Chaos"},
      {id::weapon_box, id::tabPage2, Kind::edit, {18, 58, 80, 20}, L"", 8},
      {id::button3, id::tabPage2, Kind::button, {104, 58, 90, 20}, L"Weapon Parts"},
      {id::vehicle_box, id::tabPage2, Kind::edit, {18, 86, 80, 20}, L"", 8},
      {id::button4, id::tabPage2, Kind::button, {104, 86, 90, 20}, L"Vehicle Parts"},
      {id::armor_box, id::tabPage2, Kind::edit, {18, 112, 80, 20}, L"", 1},
      {id::button5, id::tabPage2, Kind::button, {104, 112, 90, 20}, L"Armor Parts"},
      {id::heat_box, id::tabPage2, Kind::edit, {18, 138, 80, 20}, L"", 10},
      {id::button6, id::tabPage2, Kind::button, {104, 138, 90, 20}, L"Heat Level"},

      {id::checkedListBox2, id::tabPage3, Kind::checkedList, {6, 6, 197, 34}, L""},
      {id::button8, id::tabPage3, Kind::button, {18, 46, 80, 20}, L"Dawn"},
      {id::button9, id::tabPage3, Kind::button, {104, 46, 80, 20}, L"Noon"},
      {id::button10, id::tabPage3, Kind::button, {18, 72, 80, 20}, L"Dusk"},
      {id::button11, id::tabPage3, Kind::button, {104, 72, 80, 20}, L"Night"},
      // The sliders are drawn 45 high but kept to 30 and 20.
      {id::trackBar1, id::tabPage3, Kind::trackBar, {6, 98, 197, 30}, L""},
      {id::label4, id::tabPage3, Kind::label, {7, 124, 197, 19}, hourScale},
      {id::trackBar2, id::tabPage3, Kind::trackBar, {6, 144, 197, 20}, L""},
  }};
  // Nine panels, each a button before its box in keyboard order.
  std::size_t next = 31;
  // Panel 8, for example, gets spawn number 2, column 7 % 3 = 1 and row 7 / 3 = 2, so it stands at
  // 73, 134.
  for (int panel = 1; panel <= id::spawnSlots; ++panel) {
    const int n = spawnNumberOfPanel[panel - 1];
    const int x = panelColumns[(panel - 1) % 3];
    const int y = panelRows[(panel - 1) / 3];
    // The panel comes before its button because the button names it as parent.
    c[next++] = {panelId(panel), id::tabPage4, Kind::panel, {x, y, 61, 58}, L""};
    c[next++] = {spawnButtonId(n), panelId(panel), Kind::button, {3, 30, 53, 23}, L"Spawn"};
  }
  // The boxes go last so each panel's button precedes its box; creation
  // order only matters among siblings, and a box's siblings are its panel's.
  for (int panel = 1; panel <= id::spawnSlots; ++panel) {
    const int n = spawnNumberOfPanel[panel - 1];
    c[next++] = {spawnBoxId(n), panelId(panel), Kind::edit, {3, 4, 53, 20}, L""};
  }
  return c;
}

constexpr auto controlTable = buildControls();

// Columns follow TrackBarSettings: id, minimum, maximum, start position, tick spacing, arrow step,
// page step. The first slider starts at 18 with a tick at every unit, the second at its minimum
// with a tick every 500.
constexpr std::array<TrackBarSettings, 2> trackBarTable{{
    {id::trackBar1, 0, 24, 18, 1, 1, 5},
    {id::trackBar2, 25, 25000, 25, 500, 1, 5},
}};

// Read in both directions by textBoxOf and controlOf, so a box and an id may each appear in one
// row only.
struct BoxControl {
  TextBox box;
  int id;
};
constexpr std::array<BoxControl, textBoxCount> boxControls{{
    {TextBox::money, id::money_box},
    {TextBox::chaos, id::chaos_box},
    {TextBox::weapon, id::weapon_box},
    {TextBox::vehicle, id::vehicle_box},
    {TextBox::armor, id::armor_box},
    {TextBox::heat, id::heat_box},
    {spawnBox(1), spawnBoxId(1)},
    {spawnBox(2), spawnBoxId(2)},
    {spawnBox(3), spawnBoxId(3)},
    {spawnBox(4), spawnBoxId(4)},
    {spawnBox(5), spawnBoxId(5)},
    {spawnBox(6), spawnBoxId(6)},
    {spawnBox(7), spawnBoxId(7)},
    {spawnBox(8), spawnBoxId(8)},
    {spawnBox(9), spawnBoxId(9)},
}};

struct ButtonRow {
  int id;
  ButtonAction action;
};
// The presetTime rows name TextBox::money only to fill the field; their value is the hour. Night
// is 24, the top of the hour slider, and not 0. Heat is the one box read as a float.
constexpr std::array<ButtonRow, 19> buttonTable{{
    {id::button1, {ButtonAction::editInteger, TextBox::money}},
    {id::button2, {ButtonAction::editInteger, TextBox::chaos}},
    {id::button3, {ButtonAction::editInteger, TextBox::weapon}},
    {id::button4, {ButtonAction::editInteger, TextBox::vehicle}},
    {id::button5, {ButtonAction::editInteger, TextBox::armor}},
    {id::button6, {ButtonAction::editFloat, TextBox::heat}},
    {id::button8, {ButtonAction::presetTime, TextBox::money, 6}},
    {id::button9, {ButtonAction::presetTime, TextBox::money, 12}},
    {id::button10, {ButtonAction::presetTime, TextBox::money, 18}},
    {id::button11, {ButtonAction::presetTime, TextBox::money, 24}},
    {spawnButtonId(1), {ButtonAction::spawn, spawnBox(1)}},
    {spawnButtonId(2), {ButtonAction::spawn, spawnBox(2)}},
    {spawnButtonId(3), {ButtonAction::spawn, spawnBox(3)}},
    {spawnButtonId(4), {ButtonAction::spawn, spawnBox(4)}},
    {spawnButtonId(5), {ButtonAction::spawn, spawnBox(5)}},
    {spawnButtonId(6), {ButtonAction::spawn, spawnBox(6)}},
    {spawnButtonId(7), {ButtonAction::spawn, spawnBox(7)}},
    {spawnButtonId(8), {ButtonAction::spawn, spawnBox(8)}},
    {spawnButtonId(9), {ButtonAction::spawn, spawnBox(9)}},
}};

}  // namespace

std::span<const Control> controls() { return controlTable; }

// Returns a pointer into the static table, which the caller must not free, or null for an unknown
// id.
const Control* findControl(int controlId) {
  for (const auto& control : controlTable) {
    if (control.id == controlId) return &control;
  }
  return nullptr;
}

std::span<const TrackBarSettings> trackBars() { return trackBarTable; }

// An id that belongs to no button in the table gives nullopt, so callers can pass any control's
// id.
std::optional<ButtonAction> buttonAction(int controlId) {
  for (const auto& row : buttonTable) {
    if (row.id == controlId) return row.action;
  }
  return std::nullopt;
}

std::optional<TextBox> textBoxOf(int controlId) {
  for (const auto& row : boxControls) {
    if (row.id == controlId) return row.box;
  }
  return std::nullopt;
}

// 0 means the box has no row; it cannot be mistaken for a control, as the ids start at 1001.
int controlOf(TextBox box) {
  for (const auto& row : boxControls) {
    if (row.box == box) return row.id;
  }
  return 0;
}

// Rests on the order of the TextBox enum: the six Editor boxes must stay declared before spawn1.
bool isValueBox(TextBox box) { return static_cast<int>(box) < static_cast<int>(TextBox::spawn1); }

int listControl(CheckedList list) {
  return list == CheckedList::trainer ? id::checkedListBox1 : id::checkedListBox2;
}

std::optional<CheckedList> listOf(int controlId) {
  if (controlId == id::checkedListBox1) return CheckedList::trainer;
  if (controlId == id::checkedListBox2) return CheckedList::time;
  return std::nullopt;
}

// Selection and text come from the same lookup, so they change together: a known item gives its
// own number and help, anything else -1 and the welcome text.
Hover hoverHelp(CheckedList list, int item) {
  if (const auto row = findListItem(list, item)) return {item, row->help};
  return {-1, welcomeText};
}

// With five items, 0x00000003 gives 3 and 0x00010003 gives -1, as its high word is set. The
// comparison with itemCount also covers an empty list, where a low word of 0 names no item.
int itemUnderPointer(std::uint32_t itemFromPoint, int itemCount) {
  if ((itemFromPoint >> 16) != 0) return -1;
  const int item = static_cast<int>(itemFromPoint & 0xFFFF);
  return item < itemCount ? item : -1;
}

}  // namespace marrowkit::layout
