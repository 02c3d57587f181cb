// The main window as data: every control with its place, size and text at
// the design scale (app/scaling.h brings it to the font's), the sliders'
// ranges and the fonts. The Win32 window builds itself from these tables;
// what a control does is app/control_actions.h.
#pragma once

#include <span>
#include <string_view>

#include "app/control_ids.h"
#include "platform/fonts.h"

namespace marrowkit::layout {

enum class Kind {
  label,         // STATIC, default font and colours
  statusLabel,   // the status line: Verdana 8 pt, caption colours, centred
  helpLabel,     // the hover help: border, Info background, centred, wraps
  edit,          // one-line EDIT
  readOnlyEdit,  // player_box: read-only, centred, ScrollBar background
  button,
  tabControl,
  page,          // one per tab; placed over the tab's display area
  checkedList,   // owner-drawn LISTBOX with a check mark per item
  trackBar,
  panel,         // bordered WhiteSmoke STATIC holding a spawn box and button
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct Control {
  int id;
  int parent;  // 0: the main window; otherwise the id of a page or panel
  Kind kind;
  Rect rect;   // relative to the parent's client area, design scale
  std::wstring_view text;
  int maxLength = 0;  // typed characters an EDIT accepts; 0: no limit
};

inline constexpr int clientWidth = 225;
inline constexpr int clientHeight = 406;
inline constexpr Rect minTrackSize{0, 0, 241, 390};     // frame included
inline constexpr Rect maxTrackSize{0, 0, 2415, 3905};   // frame included
inline constexpr int pageClientWidth = 209;
inline constexpr int pageClientHeight = 203;

inline constexpr int pageCount = 4;
inline constexpr std::wstring_view pageTitles[pageCount] = {L"Trainer", L"Editor", L"Time",
                                                            L"Spawning"};
inline constexpr int pageIds[pageCount] = {control_id::tabPage1, control_id::tabPage2,
                                           control_id::tabPage3, control_id::tabPage4};

// Every control in creation order, which is also the keyboard order within
// each parent. Pages come right after the tab control so that the keyboard
// reaches the tab first and then the shown page.
std::span<const Control> controls();
const Control* findControl(int id);

struct TrackBarSettings {
  int id;
  int minimum;
  int maximum;
  int position;
  int tickFrequency;
  int lineSize;  // arrow keys
  int pageSize;  // page keys and a click on the track
};
std::span<const TrackBarSettings> trackBars();

extern const std::wstring_view welcomeText;
extern const std::wstring_view hourScale;
extern const std::wstring_view creditText;

// The window's two fonts: the toolkit's default for every control, and the
// status line's own.
using marrowkit::FontSpec;
inline constexpr FontSpec dialogFont{L"Microsoft Sans Serif", 825};
inline constexpr FontSpec statusFont{L"Verdana", 800};

}  // namespace marrowkit::layout
