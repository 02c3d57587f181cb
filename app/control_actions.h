// What each control stands for in the core: the button → action table, and
// the text boxes and the two lists by control id, and back. Window events
// arrive with a control id; this is where it becomes the core's own name.
#pragma once

#include <optional>

#include "app/control_ids.h"
#include "platform/window.h"

namespace marrowkit::layout {

// What a button does when clicked.
struct ButtonAction {
  enum What { editInteger, editFloat, presetTime, spawn } what;
  TextBox box;   // editInteger, editFloat, spawn
  int hour = 0;  // presetTime
};
std::optional<ButtonAction> buttonAction(int id);

// The value and spawn boxes by control id, and back.
std::optional<TextBox> textBoxOf(int id);
int controlOf(TextBox box);
// Whether a text change of this box is filtered as a number (the six Editor boxes).
bool isValueBox(TextBox box);

int listControl(CheckedList list);
std::optional<CheckedList> listOf(int id);

}  // namespace marrowkit::layout
