// The entry point: common controls, the user's number format, the main window
// with its start-up, and the message loop.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#include <iterator>
#include <string>

#include "app/startup_marks.h"
#include "app/win32_form1.h"
#include "app/win32_text.h"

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

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  MARROWKIT_STARTUP_MARK("start");
  INITCOMMONCONTROLSEX controls{sizeof(controls),
                                ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  MARROWKIT_STARTUP_MARK("common controls");

  marrowkit::Form1 form(instance);
  form.session().numberFormat = userNumberFormat();
  MARROWKIT_STARTUP_MARK("number format");
  // A start-up that fails ends the process inside create(); false here means
  // that no window could be made at all.
  if (!form.create()) return 1;
  form.show(showCommand);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (form.handle() && IsDialogMessageW(form.handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return marrowkit::exitClosed;
}
