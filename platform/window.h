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

enum class CheckedList {
  trainer,  // checkedListBox1, seven items
  time,     // checkedListBox2, two items
};
inline constexpr int trainerItemCount = 7;
inline constexpr int timeItemCount = 2;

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

// Texts are 8-bit text in the system's ANSI code page.
class TrainerWindow {
 public:
  virtual ~TrainerWindow() = default;

  // Replaces the whole status line.
  virtual void setStatus(std::string_view text) = 0;
  virtual std::string status() const = 0;
  virtual void setPlayerBoxText(std::string_view text) = 0;

  virtual std::string text(TextBox box) const = 0;
  // Puts text into a box. A change of text raises the box's text-changed
  // event (checkValue) as typing does; the text it already holds raises nothing.
  virtual void setText(TextBox box, std::string_view text) = 0;
  virtual void moveCaretToEnd(TextBox box) = 0;

  virtual bool checked(CheckedList list, int index) const = 0;
  // Shows a mark. What a click on it does is the core's (app/window_events.h).
  virtual void mirrorMark(CheckedList list, int index, bool marked) = 0;
  virtual void select(CheckedList list, int index) = 0;
  // The selected item, -1 for none; asked by the core before it moves it.
  virtual int selection(CheckedList list) const = 0;
  // Whether the list has the keyboard focus; asked by the core to know which
  // events a change of the selection raises.
  virtual bool hasFocus(CheckedList list) const = 0;
  // Called by the core (patches/list_events.h) once the change it names
  // shows; tells screen readers, and may not change the window.
  virtual void announce(CheckedList list, ListEvent event) = 0;

  // Moves the hour slider (trackBar1) without raising its scroll event.
  virtual void setHourSlider(int hour) = 0;

  // The modal error box: caption "Error!", OK, exclamation icon, no owner.
  virtual void showErrorBox(std::string_view text) = 0;
};

}  // namespace marrowkit
