#include "app/window_events.h"

#include "app/control_actions.h"
#include "app/hover.h"
#include "app/list_events.h"
#include "hotkeys/events.h"
#include "hotkeys/polling.h"
#include "patches/heat.h"
#include "patches/item_check.h"
#include "patches/lists.h"
#include "patches/readback.h"
#include "patches/shown_mark.h"
#include "tools/editor.h"
#include "tools/spawn.h"
#include "tools/time_of_day.h"

namespace marrowkit {
namespace {

namespace id = control_id;

constexpr auto actionOf = eventColumn(&HotkeyEvent::action);

void toggle(Session& session, SoundPlayer& sound, CheckedList list, int i) {
  TrainerWindow& window = session.window;
  selectItem(session, list, i);
  markClicked(session, list, i);
  if (sounds) sound.play(window.checked(list, i) ? "beep" : "clack");
}

// Whether a slider notification brings a position not yet written: the end
// of a move and the release after a drag repeat one already written.
bool bringsNewPosition(SliderMove move) {
  return move != SliderMove::endTrack && move != SliderMove::thumbPosition;
}

}  // namespace

void buttonClicked(Session& session, int controlId) {
  const auto action = layout::buttonAction(controlId);
  if (!action) return;
  switch (action->what) {
    case layout::ButtonAction::editInteger:
      edit(session, action->box);
      break;
    case layout::ButtonAction::editFloat:
      editFloat(session, action->box);
      break;
    case layout::ButtonAction::presetTime:
      setPresetTime(session, action->hour);
      break;
    case layout::ButtonAction::spawn:
      spawn(session, action->box);
      break;
  }
}

void textChanged(Session& session, EditorMemory& editor, int controlId) {
  const auto changed = layout::textBoxOf(controlId);
  if (changed && layout::isValueBox(*changed)) checkValue(session, editor, *changed);
}

void sliderMoved(Session& session, int controlId, SliderMove move, int position) {
  if (!bringsNewPosition(move)) return;
  if (controlId != id::trackBar1 && controlId != id::trackBar2) return;
  setTimeOfDay(session, static_cast<float>(position), controlId == id::trackBar1 ? 0 : 1);
}

std::wstring_view pointerMoved(Session& session, CheckedList list, int item) {
  const layout::Hover hover = layout::hoverHelp(list, item);
  if (hover.selection >= 0 || !session.window.hasFocus(list)) selectItem(session, list, hover.selection);
  return hover.help;
}

void changeMark(Session& session, CheckedList list, int index, bool mark) {
  if (index < 0 || index >= itemCount(list) || session.window.checked(list, index) == mark) return;
  if (list == CheckedList::trainer) {
    checkedListBox1_ItemCheck(session, index, mark);
  } else {
    checkedListBox2_ItemCheck(session, index, mark);
  }
  showMark(session, list, index, mark);
}

void markClicked(Session& session, CheckedList list, int index) {
  if (index < 0 || index >= itemCount(list)) return;
  changeMark(session, list, index, !session.window.checked(list, index));
}

void bleep(Session& session, SoundPlayer& sound, int i) {
  toggle(session, sound, CheckedList::trainer, i);
}

void zleep(Session& session, SoundPlayer& sound, int i) {
  toggle(session, sound, CheckedList::time, i);
}

void hotkeyFired(Session& session, SoundPlayer& sound, int event) {
  const HotkeyAction& action = actionOf[event];
  switch (action.kind) {
    case HotkeyAction::toggleItem:
      if (action.list == CheckedList::trainer) bleep(session, sound, action.number);
      else zleep(session, sound, action.number);
      break;
    case HotkeyAction::presetHour:
      setPresetTime(session, action.number);
      break;
    case HotkeyAction::spawn:
      spawn(session, spawnBox(action.number));
      break;
  }
}

}  // namespace marrowkit
