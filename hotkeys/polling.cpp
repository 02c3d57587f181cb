#include "hotkeys/polling.h"

#include "hotkeys/keys.h"

namespace marrowkit {

double curTime = 0.0;
bool sounds = false;

namespace {

constexpr int vkShift = 0x10;
constexpr int vkAlt = 0x12;  // VK_MENU
constexpr int vkCtrl = 0x11;

// A held key fires again after this much clock; the slow ones, the patch
// toggles of the first list, wait far longer, so that holding one does not
// flicker a patch.
constexpr double repeatDelay = 0.03;
constexpr double slowRepeatExtraDelay = 2.0;
constexpr auto repeatOf = eventColumn(&HotkeyEvent::repeat);

bool modifiersMatch(Keyboard& keyboard, const key& binding) {
  return keyboard.modifierDown(vkShift) == binding.shift &&
         keyboard.modifierDown(vkAlt) == binding.alt &&
         keyboard.modifierDown(vkCtrl) == binding.ctrl;
}

}  // namespace

void discardStalePresses(Keyboard& keyboard) {
  for (const key& binding : keyBinds.keys)
    if (binding.keyCode != -1) keyboard.keyPressed(binding.keyCode);
}

void checkKeyBinds(Keyboard& keyboard, HotkeyEvents& events) {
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
    if (repeatOf[event] == Repeat::slow) binding.readyAt = (curTime + repeatDelay) + slowRepeatExtraDelay;
    events.fire(event);
  }
}

}  // namespace marrowkit
