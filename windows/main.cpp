// The entry point: builds the Windows side of every seam and hands it to the
// trainer and its window, reads the user's number format, runs the start-up
// and the message loop.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#include <iterator>
#include <string>

#include "app/startup_marks.h"
#include "app/trainer.h"
#include "app/waiting.h"
#include "hotkeys/runtime_config_files.h"
#include "windows/adapters.h"
#include "windows/form1.h"
#include "windows/gdi_fonts.h"
#include "windows/text.h"
#include "windows/waiting_window.h"

namespace {

std::string localeText(LCTYPE what) {
  wchar_t buffer[16] = {};  // LOCALE_S* strings are at most a few characters
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, buffer,
                                     static_cast<int>(std::size(buffer)));
  if (length <= 1) return {};
  return marrowkit::win32::toAnsi(std::wstring_view(buffer, static_cast<std::size_t>(length - 1)));
}

marrowkit::NumberFormat userNumberFormat() {
  marrowkit::NumberFormat format;
  const std::string positive = localeText(LOCALE_SPOSITIVESIGN);
  format.positiveSign = positive.empty() ? "+" : positive;
  if (auto negative = localeText(LOCALE_SNEGATIVESIGN); !negative.empty()) {
    format.negativeSign = negative;
  }
  if (auto decimal = localeText(LOCALE_SDECIMAL); !decimal.empty()) {
    format.decimalSeparator = decimal;
  }
  format.groupSeparator = localeText(LOCALE_STHOUSAND);
  return format;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR arguments, int showCommand) {
  MARROWKIT_STARTUP_MARK("start");
  INITCOMMONCONTROLSEX controls{sizeof(controls),
                                ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  MARROWKIT_STARTUP_MARK("common controls");

  namespace win32 = marrowkit::win32;
  win32::Processes processes;
  win32::AsyncKeyboard keyboard;
  win32::ForegroundDesktop desktop;
  win32::ResourceSound sound;
  win32::ProcessLifetime lifetime;
  marrowkit::RuntimeConfigFiles configFiles;
  win32::GdiFonts fonts;

  // Started before the game (--wait): nothing is built, written or shown
  // but the waiting sign until the player is in the map.
  const bool waited = marrowkit::asksToWait(arguments ? arguments : L"");
  if (waited) {
    win32::WaitingWindow sign(instance);
    if (!marrowkit::waitForGame(processes, sign, lifetime)) return marrowkit::exitGameNotRunning;
  }

  marrowkit::Form1 form(instance, fonts);
  // The trainer only keeps the window; it is not used before create().
  marrowkit::Trainer trainer(processes, form, keyboard, desktop, sound, lifetime, configFiles);
  trainer.session().numberFormat = userNumberFormat();
  MARROWKIT_STARTUP_MARK("number format");
  // Declared after the trainer, so that the window closes before the trainer
  // goes. A start-up that fails ends the process inside create(); false here
  // means that no window could be made at all.
  const marrowkit::Form1::OpenWindow window = form.create(trainer);
  if (!window) return 1;
  // A trainer that waited comes up while the game is in front, maybe in
  // full screen: the game keeps the focus, and with it the hotkeys.
  form.show(waited ? marrowkit::showCommandWithoutActivation(showCommand) : showCommand);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (form.handle() && IsDialogMessageW(form.handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return marrowkit::exitClosed;
}
