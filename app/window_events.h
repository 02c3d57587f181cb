// What each event of the main window does, whichever window system shows it.
// The front end only unpacks its messages into these calls; a hotkey's
// toggle takes the same path as a click.
#pragma once

#include <string_view>

#include "platform/input.h"
#include "platform/session.h"
#include "tools/editor.h"

namespace marrowkit {

// How a slider was moved, numbered as a trackbar's notification codes.
enum class SliderMove {
  lineUp = 0,
  lineDown = 1,
  pageUp = 2,
  pageDown = 3,
  thumbPosition = 4,  // the thumb let go after a drag
  thumbTrack = 5,
  top = 6,
  bottom = 7,
  endTrack = 8,  // the end of any move
};

// The button with this control id was clicked.
void buttonClicked(Session& session, int controlId);
// The text of the box with this control id changed, typed or set.
void textChanged(Session& session, EditorMemory& editor, int controlId);
// The user moved the slider with this control id; `position` is where it is now.
void sliderMoved(Session& session, int controlId, SliderMove move, int position);

// The pointer moved over `list`, onto item `item` (-1: below the items): the
// hover help selects the item there (announced, app/list_events.h) and
// gives the text for the help panel. While the list has the keyboard focus, a
// point below the items keeps the selection: focus follows the selection here,
// and a focused list keeps its focus on an item as Windows' own list keeps its
// caret, so that what a screen reader last said is focused stays focused, and
// Space still switches that item.
std::wstring_view pointerMoved(Session& session, CheckedList list, int item);

// Sets a list item's mark as a click does: the item's handler hears of the
// change while the old mark still shows, then the mark follows. Nothing
// happens when the item already shows that mark.
void changeMark(Session& session, CheckedList list, int index, bool mark);
// A click (or Space) on an item: its mark flips.
void markClicked(Session& session, CheckedList list, int index);

// Toggle item i of checkedListBox1 / checkedListBox2 as a click does, after
// selecting it, then play "beep" (now on) or "clack" (now off) while sounds
// are on.
void bleep(Session& session, SoundPlayer& sound, int i);
void zleep(Session& session, SoundPlayer& sound, int i);
// What the hotkey of `event` (a KEYS value) does. The sound comes beside
// the session, which holds the game session only: the hotkeys' cues are the
// one use of it.
void hotkeyFired(Session& session, SoundPlayer& sound, int event);

}  // namespace marrowkit
