#include "windows/form1.h"

#include <commctrl.h>

#include "app/startup_marks.h"
#include "app/window_events.h"
#include "patches/lists.h"
#include "app/list_events.h"
#include "windows/gdi_fonts.h"
#include "windows/resource_ids.h"
#include "windows/system_dpi.h"
#include "windows/text.h"
#include "windows/window_procs.h"

namespace marrowkit {

namespace {

namespace id = control_id;

constexpr wchar_t formClass[] = L"Form1";
constexpr wchar_t pageClass[] = L"MarrowkitTabPage";
constexpr UINT_PTR updateTimerId = 1;
// Posted as the window shows, and so handled once it has painted: the pages
// after the first are built.
constexpr UINT buildPagesMessage = WM_APP + 1;
// Sent by Windows 10 1703 and later before WM_DPICHANGED; the headers declare
// it only for programs that require Windows 10.
constexpr UINT getDpiScaledSizeMessage = 0x02E4;  // WM_GETDPISCALEDSIZE

struct ClassStyle {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

ClassStyle classStyleOf(const layout::Control& control) {
  using layout::Kind;
  constexpr DWORD child = WS_CHILD | WS_VISIBLE;
  switch (control.kind) {
    case Kind::label:
      // One line each: the hour scale must keep its numbers under the ticks.
      return {WC_STATICW, child | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
    case Kind::statusLabel:
      return {WC_STATICW, child | SS_OWNERDRAW, 0};
    case Kind::helpLabel:
      return {WC_STATICW, child | SS_OWNERDRAW | WS_BORDER, 0};
    case Kind::edit:
      return {WC_EDITW, child | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case Kind::readOnlyEdit:
      return {WC_EDITW, child | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY | ES_CENTER,
              WS_EX_CLIENTEDGE};
    case Kind::button:
      return {WC_BUTTONW, child | WS_TABSTOP | BS_PUSHBUTTON, 0};
    case Kind::tabControl:
      return {WC_TABCONTROLW, child | WS_TABSTOP | WS_CLIPSIBLINGS, 0};
    case Kind::page:
      // Only the first page is shown at start.
      return {pageClass,
              WS_CHILD | WS_CLIPCHILDREN | (control.id == id::tabPage1 ? WS_VISIBLE : 0u),
              WS_EX_CONTROLPARENT};
    case Kind::checkedList:
      return {WC_LISTBOXW,
              child | WS_TABSTOP | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY |
                  LBS_NOINTEGRALHEIGHT,
              WS_EX_CLIENTEDGE};
    case Kind::trackBar:
      return {TRACKBAR_CLASSW, child | WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS | TBS_BOTTOM, 0};
    case Kind::panel:
      return {WC_STATICW, child | WS_BORDER | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
  }
  return {WC_STATICW, child, 0};
}

}  // namespace

Form1::Form1(HINSTANCE instance, FontMaker& fonts) : instance_(instance), fonts_(fonts) {}

// The window and its controls go before the brush that they use.
Form1::~Form1() { destroy(); }

void Form1::destroy() {
  if (hwnd_) DestroyWindow(hwnd_);
}

int Form1::scaleX(int v) const { return scaling::scaled({v, 0, 0, 0}, fonts_.scale()).x; }
int Form1::scaleY(int v) const { return scaling::scaled({0, v, 0, 0}, fonts_.scale()).y; }

HWND Form1::control(int controlId) const {
  const layout::Control* found = layout::findControl(controlId);
  return found ? controls_[static_cast<std::size_t>(found - layout::controls().data())] : nullptr;
}

// ---------------------------------------------------------------- building

void Form1::useFonts(WindowFonts::Font dialog, WindowFonts::Font status) {
  for (const auto& c : layout::controls()) {
    if (HWND hwnd = control(c.id)) {
      WindowFonts::Font font = c.kind == layout::Kind::statusLabel ? status : dialog;
      SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(win32::hfont(font)), FALSE);
    }
  }
}

Form1::OpenWindow Form1::create(Trainer& trainer) {
  trainer_ = &trainer;
  paged_.attach(trainer.session(), trainer.editor());
  applyDpi(win32::systemDpi());
  MARROWKIT_STARTUP_MARK("fonts");
  whiteSmoke_.reset(CreateSolidBrush(whiteSmoke));

  WNDCLASSEXW form{};
  form.cbSize = sizeof(form);
  form.lpfnWndProc = windowProc;
  form.hInstance = instance_;
  form.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(win32::iconGroup));
  form.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(win32::iconGroup), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
  form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  form.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  form.lpszClassName = formClass;
  RegisterClassExW(&form);

  WNDCLASSEXW page{};
  page.cbSize = sizeof(page);
  page.lpfnWndProc = pageProc;
  page.hInstance = instance_;
  page.hCursor = form.hCursor;
  page.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  page.lpszClassName = pageClass;
  RegisterClassExW(&page);
  MARROWKIT_STARTUP_MARK("window classes");

  const auto centred = [this] {
    const scaling::Size client = scaling::layoutClientSize(fonts_.cell());
    const RECT frame = frameFor(client.width, client.height, fonts_.dpi());
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int x = work.left + (work.right - work.left - width) / 2;
    const int y = work.top + (work.bottom - work.top - height) / 2;
    return RECT{x, y, x + width, y + height};
  };
  RECT placed = centred();

  // The window gets its title only once the start-up has passed: until then
  // no window of the trainer exists for anyone who looks it up by title.
  hwnd_ = CreateWindowExW(exStyle, formClass, L"", style, placed.left, placed.top,
                          placed.right - placed.left, placed.bottom - placed.top, nullptr, nullptr,
                          instance_, this);
  if (!hwnd_) return {*this, false};
  // A monitor whose DPI is not the system's gets the layout at its own.
  if (const int dpi = windowDpi(); dpi != fonts_.dpi()) {
    applyDpi(dpi);
    placed = centred();
    SetWindowPos(hwnd_, nullptr, placed.left, placed.top, placed.right - placed.left,
                 placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  MARROWKIT_STARTUP_MARK("window");
  InitializeComponent();
  MARROWKIT_STARTUP_MARK("controls");

  if (!trainer_->InitHook()) return {*this, false};
  const std::wstring title(trainerTitle);
  SetWindowTextW(hwnd_, title.c_str());
  // The lists' and panels' handlers, the activation handlers and the update
  // timer are attached last. No input reaches a hidden window, and until
  // then the start-up's marks and spawn texts reach the lists and panels
  // without a subclass, which under Wine costs a call to its server for
  // every message (the subclass is kept in a window property).
  for (const auto& c : layout::controls()) attachHandlers(c);
  started_ = true;
  SetTimer(hwnd_, updateTimerId, timerIntervalMs, nullptr);
  MARROWKIT_STARTUP_MARK("title and timer");
  return {*this, true};
}

void Form1::show(int showCommand) {
  // The player sees one page; the others' controls would keep the window
  // from showing for as long again (under Wine, most of it calls to its
  // server). The message loop takes them up once the window has painted,
  // before anything posted to the window once it showed, such as a WM_CLOSE.
  PostMessageW(hwnd_, buildPagesMessage, 0, 0);
  ShowWindow(hwnd_, showCommand);
  UpdateWindow(hwnd_);
}

void Form1::attachHandlers(const layout::Control& c) {
  HWND hwnd = control(c.id);
  if (!hwnd) return;
  if (c.kind == layout::Kind::panel) {
    SetWindowSubclass(hwnd, panelProc, 0, reinterpret_cast<DWORD_PTR>(this));
  } else if (const auto which = layout::listOf(c.id)) {
    SetWindowSubclass(hwnd, listProc, static_cast<UINT_PTR>(*which), reinterpret_cast<DWORD_PTR>(this));
  }
}

HWND Form1::createControl(const layout::Control& c) {
  const ClassStyle cs = classStyleOf(c);
  HWND parent = c.parent == 0 ? hwnd_ : control(c.parent);
  const layout::Rect r = scaling::scaled(c.rect, fonts_.scale());
  const std::wstring text(c.text);
  HWND hwnd = CreateWindowExW(cs.exStyle, cs.className, text.c_str(), cs.style, r.x, r.y, r.width,
                              r.height, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance_,
                              nullptr);
  controls_[static_cast<std::size_t>(&c - layout::controls().data())] = hwnd;  // c: a row of the table
  SendMessageW(hwnd, WM_SETFONT,
               reinterpret_cast<WPARAM>(win32::hfont(c.kind == layout::Kind::statusLabel ? fonts_.status()
                                                                                 : fonts_.dialog())),
               FALSE);
  if (c.maxLength > 0) SendMessageW(hwnd, EM_LIMITTEXT, static_cast<WPARAM>(c.maxLength), 0);
  return hwnd;
}

void Form1::buildControl(const layout::Control& c) {
  HWND hwnd = createControl(c);
  if (c.kind == layout::Kind::tabControl) {
    for (int i = 0; i < layout::pageCount; ++i) {
      std::wstring title(layout::pageTitles[i]);
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = title.data();
      SendMessageW(hwnd, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
  } else if (c.kind == layout::Kind::page && c.id == layout::pageIds[layout::pageCount - 1]) {
    placePages();
  } else if (const auto which = layout::listOf(c.id)) {
    for (const ListItem& item : itemsOf(*which)) {
      const std::wstring itemText(item.text);
      const auto index = SendMessageW(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(itemText.c_str()));
      SendMessageW(hwnd, LB_SETITEMDATA, static_cast<WPARAM>(index), 0);
    }
  } else if (c.kind == layout::Kind::trackBar) {
    for (const auto& bar : layout::trackBars()) {
      if (bar.id != c.id) continue;
      SendMessageW(hwnd, TBM_SETRANGEMIN, FALSE, bar.minimum);
      SendMessageW(hwnd, TBM_SETRANGEMAX, FALSE, bar.maximum);
      SendMessageW(hwnd, TBM_SETTICFREQ, static_cast<WPARAM>(bar.tickFrequency), 0);
      SendMessageW(hwnd, TBM_SETLINESIZE, 0, bar.lineSize);
      SendMessageW(hwnd, TBM_SETPAGESIZE, 0, bar.pageSize);
      SendMessageW(hwnd, TBM_SETPOS, TRUE, bar.position);
    }
  }
}

// The window's own controls, the four pages and the first page's list; the
// other pages' controls come with buildPage.
void Form1::InitializeComponent() {
  for (const auto& c : layout::controls()) {
    if (const auto page = pageHolding(c.id); page && *page != Page::trainer) {
      paged_.later(*page);
    } else {
      buildControl(c);
    }
  }
  lastFocus_ = control(id::player_box);
}

// The page gets what the trainer wrote to it before its handlers, as the
// first page got the start-up's.
void Form1::buildPage(Page page) {
  if (paged_.isBuilt(page)) return;
  for (const auto& c : layout::controls())
    if (pageHolding(c.id) == page) buildControl(c);
  paged_.built(page);
  if (!started_) return;
  for (const auto& c : layout::controls())
    if (pageHolding(c.id) == page) attachHandlers(c);
}

// ---------------------------------------------------------------- messages

const WNDPROC Form1::windowProc = win32::windowProc<Form1, &Form1::onMessage>;

LRESULT Form1::onMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      hwnd_ = hwnd;
      break;
    case WM_COMMAND:
      onCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == static_cast<UINT_PTR>(id::tabControl1) &&
          header->code == static_cast<UINT>(TCN_SELCHANGE)) {
        showPage(static_cast<int>(SendMessageW(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
      }
      return 0;
    }
    case WM_HSCROLL:
      if (lParam) onScroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
      return 0;
    case WM_MEASUREITEM:
      onMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DRAWITEM:
      onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      if (HBRUSH brush = onColor(message, reinterpret_cast<HDC>(wParam),
                                 reinterpret_cast<HWND>(lParam))) {
        return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case buildPagesMessage:
      for (int page = 0; page < layout::pageCount; ++page) buildPage(static_cast<Page>(page));
      MARROWKIT_STARTUP_MARK("every page built");
      return 0;
    case WM_TIMER:
      if (wParam == updateTimerId && started_) trainer_->TimerEventProcessor();
      return 0;
    case WM_ACTIVATE:
      onActivate(LOWORD(wParam) != WA_INACTIVE);
      return 0;
    case WM_GETMINMAXINFO: {
      if (takingSuggestedRect_) break;
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {scaleX(layout::minTrackSize.width),
                              scaleY(layout::minTrackSize.height)};
      info->ptMaxTrackSize = {scaleX(layout::maxTrackSize.width),
                              scaleY(layout::maxTrackSize.height)};
      return 0;
    }
    case getDpiScaledSizeMessage:
      return onGetDpiScaledSize(static_cast<int>(wParam), *reinterpret_cast<SIZE*>(lParam)) ? TRUE : FALSE;
    case WM_DPICHANGED:
      onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd_, updateTimerId);
      PostQuitMessage(exitClosed);
      return 0;
    case WM_NCDESTROY:
      win32::forgetObject(hwnd);  // the last message this object hears from the window
      hwnd_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Form1::onCommand(int controlId, int code) {
  if (code == EN_CHANGE) textChanged(trainer_->session(), trainer_->editor(), controlId);
  if (code == BN_CLICKED) buttonClicked(trainer_->session(), controlId);
  // A click or an arrow key moved a list's selection.
  if (const auto which = layout::listOf(controlId); which && code == LBN_SELCHANGE)
    selectionShown(trainer_->session(), *which, selection(*which));
}

// Only moves by the user arrive here (TBM_SETPOS raises nothing).
void Form1::onScroll(HWND bar, int code) {
  const auto position = static_cast<int>(SendMessageW(bar, TBM_GETPOS, 0, 0));
  sliderMoved(trainer_->session(), GetDlgCtrlID(bar), static_cast<SliderMove>(code), position);
}

void Form1::onActivate(bool active) {
  if (active) {
    if (started_) trainer_->activatedChanged();
    if (lastFocus_ && IsWindowVisible(lastFocus_)) {
      SetFocus(lastFocus_);
    } else {
      SetFocus(control(id::player_box));
    }
  } else {
    if (HWND focus = GetFocus(); focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
    if (started_) trainer_->deactivatedChanged();
  }
}

// ---------------------------------------------------------------- TrainerWindow

void Form1::setStatus(std::string_view text) {
  HWND hwnd = control(id::status);
  SetWindowTextW(hwnd, win32::fromAnsi(text).c_str());
  InvalidateRect(hwnd, nullptr, TRUE);
}

void Form1::setPlayerBoxText(std::string_view text) {
  SetWindowTextW(control(id::player_box), win32::fromAnsi(text).c_str());
}

std::string Form1::text(TextBox which) const { return win32::toAnsi(win32::windowText(box(which))); }

// An EDIT raises EN_CHANGE on every WM_SETTEXT; only a real change may, as
// only a real change of typed text does.
void Form1::setText(TextBox which, std::string_view text) {
  HWND hwnd = box(which);
  const std::wstring wide = win32::fromAnsi(text);
  if (win32::windowText(hwnd) == wide) return;
  SetWindowTextW(hwnd, wide.c_str());
}

void Form1::moveCaretToEnd(TextBox which) {
  HWND hwnd = box(which);
  const int end = GetWindowTextLengthW(hwnd);
  SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
}

void Form1::setHourSlider(int hour) {
  SendMessageW(control(id::trackBar1), TBM_SETPOS, TRUE, hour);
}

void Form1::showErrorBox(std::string_view text) {
  MessageBoxW(nullptr, win32::fromAnsi(text).c_str(), L"Error!", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace marrowkit