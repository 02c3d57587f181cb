// The main window: builds its controls from the layout tables, turns their
// messages into calls of the trainer's logic, and is the TrainerWindow that
// the logic writes to. Its concerns lie in files of their own: the DPI
// (dpi.cpp), the pages (pages.cpp), the checked lists (checked_list.cpp) and
// their objects for screen readers (list_accessible.cpp), the colours and
// self-drawn labels (labels.cpp).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

#include "app/control_actions.h"
#include "app/layout.h"
#include "app/paged_window.h"
#include "app/scaling.h"
#include "app/trainer.h"
#include "app/window_fonts.h"
#include "platform/fonts.h"
#include "platform/window.h"
#include "windows/list_accessible.h"
#include "windows/unique_any.h"

namespace marrowkit {

class Form1 final : public TrainerWindow, private WindowFonts::Controls {
 public:
  Form1(HINSTANCE instance, FontMaker& fonts);
  ~Form1() override;
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  // The window that create() made, open for as long as this object lives.
  // The window's last messages (WM_ACTIVATE, WM_DESTROY) go to the trainer,
  // so this is declared after the trainer and closes the window before the
  // trainer goes.
  class OpenWindow {
   public:
    OpenWindow(Form1& form, bool started) : form_(form), started_(started) {}
    ~OpenWindow() { form_.destroy(); }
    OpenWindow(const OpenWindow&) = delete;
    OpenWindow& operator=(const OpenWindow&) = delete;
    // False when no window could be made or the start-up ended the process.
    explicit operator bool() const { return started_; }

   private:
    Form1& form_;
    bool started_;
  };

  // What the trainer writes to: this window, which keeps what goes to a
  // page not built yet until the page is built.
  TrainerWindow& trainerWindow() { return paged_; }
  // Builds the window (not yet shown) with its first page and runs the
  // trainer's start-up; the trainer writes to trainerWindow().
  [[nodiscard]] OpenWindow create(Trainer& trainer);
  // Shows the window; its other pages are built right after it has painted.
  void show(int showCommand);
  HWND handle() const { return hwnd_; }

  // TrainerWindow
  void setStatus(std::string_view text) override;
  void setPlayerBoxText(std::string_view text) override;
  std::string text(TextBox box) const override;
  void setText(TextBox box, std::string_view text) override;
  void moveCaretToEnd(TextBox box) override;
  bool checked(CheckedList list, int index) const override;
  void mirrorMark(CheckedList list, int index, bool marked) override;
  void select(CheckedList list, int index) override;
  int selection(CheckedList list) const override;
  bool hasFocus(CheckedList list) const override;
  void announce(CheckedList list, ListEvent event) override;
  void setHourSlider(int hour) override;
  void showErrorBox(std::string_view text) override;

 private:
  // Destroys the window if it is still there; the controls go before the
  // fonts and the brush that they use.
  void destroy();

  // The procedures of the form, the pages, the panels and the lists
  // (windows/window_procs.h), each made beside the handler it calls.
  static const WNDPROC windowProc;
  static const WNDPROC pageProc;
  static const SUBCLASSPROC panelProc;
  static const SUBCLASSPROC listProc;
  // `hwnd` is the window the message was sent to: the form, or the page or
  // panel that passed on one of its children's notifications.
  LRESULT onMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT onPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT onPanelMessage(HWND panel, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR);
  LRESULT onListSubclass(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR which);
  LRESULT onListMessage(HWND list, CheckedList which, UINT message, WPARAM wParam, LPARAM lParam);
  void InitializeComponent();
  // The fonts at `dpi`, their metrics and the scale that follows from them;
  // controls already built take the new fonts.
  void applyDpi(int dpi);
  void useFonts(WindowFonts::Font dialog, WindowFonts::Font status) override;
  // Moves and sizes every control built so far to the current scale.
  void layOut();
  int windowDpi() const;
  void onDpiChanged(int dpi, const RECT& suggested);
  bool onGetDpiScaledSize(int dpi, SIZE& size);
  RECT frameFor(int clientWidth, int clientHeight, int dpi) const;
  HWND createControl(const layout::Control& control);
  void buildControl(const layout::Control& control);
  // Builds a page not built yet, with what the trainer wrote to it meanwhile.
  void buildPage(Page page);
  // The list's and the panels' handlers, for a control that exists.
  void attachHandlers(const layout::Control& control);
  void placePages();
  void showPage(int index);
  void onCommand(int id, int code);
  void onScroll(HWND bar, int code);
  void onActivate(bool active);
  HBRUSH onColor(UINT message, HDC dc, HWND control);
  void onMeasureItem(MEASUREITEMSTRUCT& item) const;
  void onDrawItem(const DRAWITEMSTRUCT& item);
  void drawListItem(const DRAWITEMSTRUCT& item);
  void drawCentredLabel(const DRAWITEMSTRUCT& item);
  void paintPageBackground(HWND page, HDC dc);
  void setHelp(std::wstring_view text);

  HWND control(int id) const;
  HWND box(TextBox box) const { return control(layout::controlOf(box)); }
  HWND list(CheckedList which) const { return control(layout::listControl(which)); }
  int scaleX(int v) const;
  int scaleY(int v) const;

  static constexpr DWORD style =
      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
  static constexpr DWORD exStyle = WS_EX_CONTROLPARENT;
  static constexpr COLORREF whiteSmoke = RGB(245, 245, 245);

  HINSTANCE instance_;
  Trainer* trainer_ = nullptr;

  HWND hwnd_ = nullptr;
  // By the control's row in the layout's table; null until it is built.
  std::vector<HWND> controls_ = std::vector<HWND>(layout::controls().size());
  WindowFonts fonts_;
  win32::UniqueBrush whiteSmoke_;
  HWND lastFocus_ = nullptr;
  bool started_ = false;  // the start-up has finished: activation and ticks count
  bool takingSuggestedRect_ = false;  // a DPI change is placing the window
  bool trackingLeave_[2] = {false, false};
  win32::ListAccessibility accessibility_;  // the lists' objects for screen readers
  PagedWindow paged_{*this};
};

}  // namespace marrowkit
