/*
 * Builds the window's control table at compile time and hands it out as read-only views. Fixed
 * controls are written out as rows, while the nine spawn panels with their buttons and boxes are
 * computed from grid positions. Row order is creation and keyboard order, so moving a row changes
 * how the keyboard travels. Lookups by id scan the same table, and a control's parent id can be
 * looked up in turn to climb from a box to its page.
 */
#include "app/layout.h"

#include <array>

#include "app/version.h"

namespace marrowkit::layout {

namespace id = control_id;

// The extern declaration in the header gives this constant external linkage, which constexpr alone
// would not, so hover.cpp can use it too.
constexpr std::wstring_view welcomeText =
    L"Thank you for choosing Marrowkit. Load into the map before changing anything. All crashes "
    L"are fixed, but please, let us know if something fucks up at:\r\nmarrowkit@example.org";

// The numbers stand under the ticks of the hour slider.
constexpr std::wstring_view hourScale = L"  0            6           12           18          24";

// MARROWKIT_VERSION has to be a string literal, since it is joined to its neighbours at compile
// time.
constexpr std::wstring_view creditText = L"Marrowkit v" MARROWKIT_VERSION L" by the Marrowkit team";

namespace {

constexpr Rect pageRect{0, 0, pageClientWidth, pageClientHeight};

// Spawn panels in keypad order: 7 8 9 on top, 1 2 3 at the bottom.
constexpr int spawnNumberOfPanel[id::spawnSlots] = {7, 8, 9, 4, 5, 6, 1, 2, 3};
// Panels are 61 wide and 58 high, so steps of 67 across and 64 down leave a gap of 6 between them.
constexpr int panelColumns[3] = {6, 73, 140};
constexpr int panelRows[3] = {6, 70, 134};

using id::panelId;
using id::spawnBoxId;
using id::spawnButtonId;

constexpr auto buildControls() {
  // 58 is the 31 rows written out here plus nine panels, nine buttons and nine boxes. A row added
  // here must raise both this size and the starting value of next; otherwise the first panel
  // overwrites the last row.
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
  // Panels count by position and spawns by keypad number. Panel 2 is top centre: it has id 1401,
  // sits at x 73, y 6, and holds spawn 8 with button 1427 and box 1417.
  for (int panel = 1; panel <= id::spawnSlots; ++panel) {
    const int n = spawnNumberOfPanel[panel - 1];
    const int x = panelColumns[(panel - 1) % 3];
    const int y = panelRows[(panel - 1) / 3];
    // The panel is added before its button because a child window needs its parent to exist first.
    c[next++] = {panelId(panel), id::tabPage4, Kind::panel, {x, y, 61, 58}, L""};
    c[next++] = {spawnButtonId(n), panelId(panel), Kind::button, {3, 30, 53, 23}, L"Spawn"};
  }
  // The boxes go last so each panel's button precedes its box; creation
  // order only matters among siblings, and a box's siblings are its panel's.
  for (int panel = 1; panel <= id::spawnSlots; ++panel) {
    const int n = spawnNumberOfPanel[panel - 1];
    // maxLength is left out and so stays 0, which sets no typing limit on spawn boxes.
    c[next++] = {spawnBoxId(n), panelId(panel), Kind::edit, {3, 4, 53, 20}, L""};
  }
  return c;
}

constexpr auto controlTable = buildControls();

// The hour slider must stay first: PagedWindow takes its starting hour, 18, from the front entry.
constexpr std::array<TrackBarSettings, 2> trackBarTable{{
    {id::trackBar1, 0, 24, 18, 1, 1, 5},
    {id::trackBar2, 25, 25000, 25, 500, 1, 5},
}};

}  // namespace

std::span<const Control> controls() { return controlTable; }

// The pointer refers to the static table, so it stays valid and must not be freed. Id 0, the main
// window, gives null, which ends the climb through parents in pageHolding.
const Control* findControl(int controlId) {
  for (const auto& control : controlTable) {
    if (control.id == controlId) return &control;
  }
  return nullptr;
}

std::span<const TrackBarSettings> trackBars() { return trackBarTable; }

}  // namespace marrowkit::layout
