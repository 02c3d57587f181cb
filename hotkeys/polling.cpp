#include "hotkeys/polling.h"

#include "hotkeys/keys.h"
#include "tools/spawn.h"
#include "tools/time_of_day.h"

namespace marrowkit {

double curTime = 0.0;
bool sounds = false;

namespace {

constexpr int vkShift = 0x10;
constexpr int vkAlt = 0x12;  // VK_MENU
constexpr int vkCtrl = 0x11;

// A held key fires again after this much clock; the patch toggles of the
// first list wait far longer, so that holding one does not flicker a patch.
constexpr double repeatDelay = 0.03;
constexpr double listOneExtraDelay = 2.0;

constexpr int presetHours[] = {6, 12, 18, 24};  // dawn, noon, dusk, night

bool modifiersMatch(Keyboard& keyboard, const key& binding) {
  return keyboard.modifierDown(vkShift) == binding.shift &&
         keyboard.modifierDown(vkAlt) == binding.alt &&
         keyboard.modifierDown(vkCtrl) == binding.ctrl;
}

void toggle(Session& session, SoundPlayer& sound, CheckedList list, int i) {
  TrainerWindow& window = session.window;
  window.select(list, i);
  window.changeMark(list, i, !window.checked(list, i));
  if (sounds) sound.play(window.checked(list, i) ? "beep" : "clack");
}

void fire(Session& session, SoundPlayer& sound, int event) {
  if (event <= resistexplosions) {
    bleep(session, sound, event - infinitehealth);
  } else if (event <= superspeeddaytime) {
    zleep(session, sound, event - freezedaytime);
  } else if (event <= daytimenight) {
    setPresetTime(session, presetHours[event - daytimedawn]);
  } else {
    spawn(session, spawnBox(event - spawn1 + 1));
  }
}

}  // namespace

void bleep(Session& session, SoundPlayer& sound, int i) {
  toggle(session, sound, CheckedList::trainer, i);
}

void zleep(Session& session, SoundPlayer& sound, int i) {
  toggle(session, sound, CheckedList::time, i);
}

void discardStalePresses(Keyboard& keyboard) {
  for (const key& binding : keyBinds.keys)
    if (binding.keyCode != -1) keyboard.keyPressed(binding.keyCode);
}

void checkKeyBinds(Session& session, Keyboard& keyboard, SoundPlayer& sound) {
  for (int event = 0; event < keyEventCount; ++event) {
    key& binding = keyBinds.keys[event];
    if (binding.keyCode == -1) continue;
    if (!keyboard.keyPressed(binding.keyCode)) {
      binding.readyAt = 0.0;  // a fresh press fires at once
      continue;
    }
    if (!modifiersMatch(keyboard, binding)) continue;
    if (binding.readyAt > curTime) continue;
    binding.readyAt = curTime + repeatDelay;
    if (event <= resistexplosions) binding.readyAt = (curTime + repeatDelay) + listOneExtraDelay;
    fire(session, sound, event);
  }
}

}  // namespace marrowkit
