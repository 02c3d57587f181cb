// The main window as the trainer's logic sees it: the status line, the boxes,
// the marks of the two checked lists, the hour slider and the error box. The
// Win32 window (windows/form1.cpp) implements it; tests use a fake.
#pragma once

#include <string>
#include <string_view>

namespace marrowkit {

// The text boxes that the logic reads or writes.
enum class TextBox {
  money,    // money_box
  chaos,    // chaos_box
  weapon,   // weapon_box
  vehicle,  // vehicle_box
  armor,    // armor_box
  heat,     // heat_box
  spawn1, spawn2, spawn3, spawn4, spawn5, spawn6, spawn7, spawn8, spawn9,  // spawnBox1..9
};
inline constexpr int textBoxCount = 15;
inline constexpr TextBox spawnBox(int n) {  // n = 1..9
  return static_cast<TextBox>(static_cast<int>(TextBox::spawn1) + n - 1);
}

// The two checked lists; their items are the rows of patches/lists.h.
enum class CheckedList {
  trainer,  // checkedListBox1, on the "Trainer" tab
  time,     // checkedListBox2, on the "Time" tab
};
// 0 and 1, for what is kept per list.
inline constexpr int listIndex(CheckedList list) { return list == CheckedList::trainer ? 0 : 1; }

// What a list tells screen readers has changed, numbered as Windows' WinEvents.
enum class ListEventKind : unsigned {
  focus = 0x8005,        // EVENT_OBJECT_FOCUS
  selection = 0x8006,    // EVENT_OBJECT_SELECTION
  stateChange = 0x800A,  // EVENT_OBJECT_STATECHANGE
};
struct ListEvent {
  ListEventKind kind;
  int child;  // the item's index + 1
  bool operator==(const ListEvent&) const = default;
};
// A screen reader's child id of item `index`, and back.
constexpr int childOfItem(int index) { return index + 1; }
constexpr int itemOfChild(long child) { return static_cast<int>(child) - 1; }

// The core's only way to show anything. Every slot is called by the core on
// the window's thread, from a handler of the window's own or from the timer;
// none calls back into the core but setText (the box's text-changed event) and
// none touches the game. Texts are 8-bit text in the system's ANSI code page.
class TrainerWindow {
 public:
  virtual ~TrainerWindow() = default;

  // Called by every operation that reports: replaces the whole status line
  // with `text` (no history; a text too long for the line is cut off).
  virtual void setStatus(std::string_view text) = 0;
  // Called by the start-up once the player block is found: the read-only box
  // under the tabs shows `text`. Raises no event.
  virtual void setPlayerBoxText(std::string_view text) = 0;

  // Called by the editor, the heat edit and a spawn: what `box` holds now,
  // typed or set, whole (the typed limit does not cut it).
  virtual std::string text(TextBox box) const = 0;
  // Called by the read-back (the values and the heat), the editor (an empty
  // box, armor past its limit, a text put back), the heat edit and Anti-Heat
  // (the heat at zero), a spawn (the money box, before its edit) and the
  // configuration step (the spawn boxes): puts `text` into `box`, whole, past
  // its typed limit. A change raises the box's
  // text-changed event (checkValue) before this returns, as typing does; the
  // text the box already holds raises nothing.
  virtual void setText(TextBox box, std::string_view text) = 0;
  // Called by checkValue after it put a text back: the caret goes after the
  // last character of `box`. Changes no text and raises nothing.
  virtual void moveCaretToEnd(TextBox box) = 0;

  // Called by the lists' rules (a click's or hotkey's flip), showMark (the
  // mark before it changes), the heat edit (whether Anti-Heat must go) and
  // the hotkeys' sound cue (beep for on, clack for off): whether item `index`
  // of `list` shows its check mark now. `index` is a row of the list's items
  // (patches/lists.h).
  virtual bool checked(CheckedList list, int index) const = 0;
  // Called only by showMark (patches/shown_mark.h), for the read-back, the
  // heat edit and a click's or hotkey's change once the item's handler has
  // run: item `index` shows `marked`. It only shows the mark:
  // it raises no mark-change event and calls no patch; what a click on an
  // item does is the core's (app/window_events.h).
  virtual void mirrorMark(CheckedList list, int index, bool marked) = 0;
  // Called only by selectItem (app/list_events.h), for a hotkey's toggle
  // before it changes the mark: item `index` of `list` becomes the selected
  // (highlighted) item. Changes no mark, raises no event.
  virtual void select(CheckedList list, int index) = 0;
  // The selected item, -1 for none; asked by the core before it moves it.
  virtual int selection(CheckedList list) const = 0;
  // Whether the list has the keyboard focus; asked by the core to know which
  // events a change of the selection raises.
  virtual bool hasFocus(CheckedList list) const = 0;
  // Called by the core (patches/shown_mark.h, app/list_events.h) once the
  // change it names shows; tells screen readers, and may not change the window.
  virtual void announce(CheckedList list, ListEvent event) = 0;

  // Called by the read-back and the time presets: the hour slider (trackBar1)
  // moves to `hour`, 0 to 24, without raising its scroll event, so that
  // setting it never writes the hour.
  virtual void setHourSlider(int hour) = 0;

  // Called by the start-up on a fatal failure, just before the process ends:
  // the modal error box with `text`, caption "Error!", OK, exclamation icon,
  // no owner. Returns when the user has closed it.
  virtual void showErrorBox(std::string_view text) = 0;
};

}  // namespace marrowkit
