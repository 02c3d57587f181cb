// Commands on fonts and DPI: a font's metrics as a program of this prefix
// measures them, and a window's move to a monitor of another DPI.
#include <windows.h>

#include <cstddef>
#include <string>

#include "commands.h"
#include "controls.h"
#include "record.h"

namespace inspector {

// What a program of this prefix measures for a font: its text metrics and
// the width of the 52 letters that Windows Forms scales a layout by.
int cmdFontMetrics(const Args& a) {
  unsigned long centiPoints = 0, dpi = 0;
  if (!parseNumber(a[1], centiPoints) || !parseNumber(a[2], dpi) || dpi == 0) return usage;
  LOGFONTW description{};
  description.lfHeight = -MulDiv(static_cast<int>(centiPoints), static_cast<int>(dpi), 7200);
  description.lfWeight = FW_NORMAL;
  description.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(description.lfFaceName, a[0].c_str(), LF_FACESIZE);
  HFONT font = CreateFontIndirectW(&description);
  if (!font) return fail("CreateFontIndirect", a[0]);
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  TEXTMETRICW metrics{};
  const bool measured = GetTextMetricsW(screen, &metrics) != FALSE;
  const std::wstring letters = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  SIZE extent{};
  const bool spanned = GetTextExtentPoint32W(screen, letters.c_str(), static_cast<int>(letters.size()), &extent) != FALSE;
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(screen, LF_FACESIZE, face);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  DeleteObject(font);
  if (!measured || !spanned) return fail("measure", a[0]);
  Record("font")
      .field("face", face)
      .field("pixels", static_cast<long long>(-description.lfHeight))
      .field("height", static_cast<long long>(metrics.tmHeight))
      .field("avecharwidth", static_cast<long long>(metrics.tmAveCharWidth))
      .field("variablepitch", (metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) ? 1 : 0)
      .field("letters", static_cast<long long>(extent.cx));
  return ok;
}

namespace {

// The arguments of a DPI move: the window, the DPI it leaves and the one it
// reaches, and where it stands now. 0 when they are good, else the exit code.
struct DpiMove {
  HWND top = nullptr;
  unsigned long from = 0, to = 0;
  RECT now{};
  // A size scaled by the ratio of the DPIs: Windows' own guess.
  SIZE byRatio(SIZE size) const {
    return {MulDiv(size.cx, static_cast<int>(to), static_cast<int>(from)),
            MulDiv(size.cy, static_cast<int>(to), static_cast<int>(from))};
  }
};
int readDpiMove(const Args& a, DpiMove& m) {
  m.top = topWindow(a[0]);
  if (!m.top) return notFound;
  if (!parseNumber(a[1], m.from) || !parseNumber(a[2], m.to) || m.from == 0 || m.to == 0 || m.to > 0xFFFF)
    return usage;
  GetWindowRect(m.top, &m.now);
  return 0;
}

// WM_DPICHANGED with its suggested rectangle, which travels by pointer and so
// must lie in the window's process (in `remote` at `offset`). Null when it
// was sent, else what failed.
const char* sendDpiChanged(HWND top, RemoteBuffer& remote, std::size_t offset, unsigned long to,
                           const RECT& suggested) {
  if (!remote.put(&suggested, sizeof suggested, offset)) return "remote rectangle";
  const WPARAM dpi = MAKEWPARAM(static_cast<WORD>(to), static_cast<WORD>(to));
  if (!send(top, 0x02E0 /* WM_DPICHANGED */, dpi, static_cast<LPARAM>(remote.at(offset)))) return "WM_DPICHANGED";
  return nullptr;
}

void recordDpiChanged(unsigned long to, const RECT& suggested) {
  Record("dpichanged")
      .field("dpi", static_cast<long long>(to))
      .field("x", static_cast<long long>(suggested.left))
      .field("y", static_cast<long long>(suggested.top))
      .field("w", static_cast<long long>(suggested.right - suggested.left))
      .field("h", static_cast<long long>(suggested.bottom - suggested.top));
}

// The window rectangle that a window of this style needs around an empty
// client area at `dpi`: its frame there, as Windows 10 computes it.
bool frameAtDpi(HWND window, UINT dpi, SIZE& frame) {
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  const auto adjust = reinterpret_cast<AdjustForDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  RECT rect{0, 0, 0, 0};
  if (!adjust || !adjust(&rect, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), GetMenu(window) != nullptr,
                         static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), dpi))
    return false;
  frame = {rect.right - rect.left, rect.bottom - rect.top};
  return true;
}

}  // namespace

// Tells a window that it now lies on a monitor of another DPI, as Windows
// before 10 1703 does, without asking the window first: the new DPI and a
// suggested window rectangle, its size scaled from the DPI it had to the new
// one and its top-left corner kept.
int cmdDpiChange(const Args& a) {
  DpiMove m;
  if (const int refused = readDpiMove(a, m)) return refused;
  HWND top = m.top;
  const unsigned long to = m.to;
  const SIZE byRatio = m.byRatio({m.now.right - m.now.left, m.now.bottom - m.now.top});
  const RECT suggested{m.now.left, m.now.top, m.now.left + byRatio.cx, m.now.top + byRatio.cy};
  RemoteBuffer remote(top, sizeof(RECT));
  if (!remote.valid()) return fail("remote rectangle");
  if (const char* failed = sendDpiChanged(top, remote, 0, to, suggested)) return fail(failed);
  recordDpiChanged(to, suggested);
  return ok;
}

// A move to a monitor of another DPI as Windows 10 1703 and later make it:
// first WM_GETDPISCALEDSIZE with the size the window is about to have, frame
// included (its present size, or the one given, as when an edge is dragged
// across to the other monitor or a SetWindowPos moves and resizes it), which
// the window may change; where it does not, Windows scales that size by the
// ratio of the DPIs. Then WM_DPICHANGED with a rectangle of the size so
// agreed, its top-left corner kept.
int cmdDpiMove(const Args& a) {
  DpiMove m;
  if (const int refused = readDpiMove(a, m)) return refused;
  HWND top = m.top;
  const unsigned long to = m.to;
  const RECT now = m.now;
  SIZE pending{now.right - now.left, now.bottom - now.top};
  if (a.size() > 3) {
    unsigned long width = 0, height = 0;
    if (a.size() != 5 || !parseNumber(a[3], width) || !parseNumber(a[4], height) || width == 0 || height == 0 ||
        width > 0xFFFF || height > 0xFFFF)
      return usage;
    pending = {static_cast<LONG>(width), static_cast<LONG>(height)};
  }
  const SIZE byRatio = m.byRatio(pending);
  RemoteBuffer remote(top, sizeof(SIZE) + sizeof(RECT));
  if (!remote.valid() || !remote.put(&pending, sizeof pending)) return fail("remote size");
  LRESULT answered = 0;
  if (!send(top, 0x02E4 /* WM_GETDPISCALEDSIZE */, to, static_cast<LPARAM>(remote.at()), &answered))
    return fail("WM_GETDPISCALEDSIZE");
  SIZE agreed = byRatio;
  if (answered && !remote.get(&agreed, sizeof agreed)) return fail("remote size");
  const RECT suggested{now.left, now.top, now.left + agreed.cx, now.top + agreed.cy};
  if (const char* failed = sendDpiChanged(top, remote, sizeof(SIZE), to, suggested)) return fail(failed);
  SIZE frameBefore{};
  SIZE frame{};
  if (!frameAtDpi(top, m.from, frameBefore) || !frameAtDpi(top, to, frame)) return fail("AdjustWindowRectExForDpi");
  Record("dpiscaledsize")
      .field("answered", answered ? 1 : 0)
      .field("noww", static_cast<long long>(now.right - now.left))
      .field("nowh", static_cast<long long>(now.bottom - now.top))
      .field("pendingw", static_cast<long long>(pending.cx))
      .field("pendingh", static_cast<long long>(pending.cy))
      .field("ratiow", static_cast<long long>(byRatio.cx))
      .field("ratioh", static_cast<long long>(byRatio.cy))
      .field("w", static_cast<long long>(agreed.cx))
      .field("h", static_cast<long long>(agreed.cy));
  recordDpiChanged(to, suggested);
  Record("framebefore")
      .field("dpi", static_cast<long long>(m.from))
      .field("w", static_cast<long long>(frameBefore.cx))
      .field("h", static_cast<long long>(frameBefore.cy));
  Record("frame").field("dpi", static_cast<long long>(to)).field("w", static_cast<long long>(frame.cx)).field(
      "h", static_cast<long long>(frame.cy));
  return ok;
}

}  // namespace inspector
