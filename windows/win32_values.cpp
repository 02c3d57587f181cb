// The core's enums and constants that stand for Win32 numbers, held against
// the headers that define those numbers. The core cannot include them, and
// the Win32 code passes these values through casts, so a wrong number would
// otherwise only show as a slider or a screen reader that does the wrong thing.
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>
#include <oleacc.h>

#include "app/list_accessibility.h"
#include "app/waiting.h"
#include "app/window_events.h"
#include "platform/window.h"

namespace marrowkit {
namespace {

constexpr bool is(SliderMove move, int code) { return static_cast<int>(move) == code; }
static_assert(is(SliderMove::lineUp, TB_LINEUP));
static_assert(is(SliderMove::lineDown, TB_LINEDOWN));
static_assert(is(SliderMove::pageUp, TB_PAGEUP));
static_assert(is(SliderMove::pageDown, TB_PAGEDOWN));
static_assert(is(SliderMove::thumbPosition, TB_THUMBPOSITION));
static_assert(is(SliderMove::thumbTrack, TB_THUMBTRACK));
static_assert(is(SliderMove::top, TB_TOP));
static_assert(is(SliderMove::bottom, TB_BOTTOM));
static_assert(is(SliderMove::endTrack, TB_ENDTRACK));

constexpr bool is(ListEventKind kind, DWORD event) { return static_cast<DWORD>(kind) == event; }
static_assert(is(ListEventKind::focus, EVENT_OBJECT_FOCUS));
static_assert(is(ListEventKind::selection, EVENT_OBJECT_SELECTION));
static_assert(is(ListEventKind::stateChange, EVENT_OBJECT_STATECHANGE));

static_assert(show_command::showMinimized == SW_SHOWMINIMIZED);
static_assert(show_command::showNoActivate == SW_SHOWNOACTIVATE);
static_assert(show_command::minimize == SW_MINIMIZE);
static_assert(show_command::showMinNoActive == SW_SHOWMINNOACTIVE);
static_assert(show_command::forceMinimize == SW_FORCEMINIMIZE);

namespace a11y = accessibility;
static_assert(a11y::childSelf == CHILDID_SELF);
static_assert(a11y::selectTakeFocus == SELFLAG_TAKEFOCUS);
static_assert(a11y::selectTakeSelection == SELFLAG_TAKESELECTION);
static_assert(a11y::roleList == ROLE_SYSTEM_LIST);
static_assert(a11y::roleCheckButton == ROLE_SYSTEM_CHECKBUTTON);
static_assert(a11y::stateSelected == STATE_SYSTEM_SELECTED);
static_assert(a11y::stateFocused == STATE_SYSTEM_FOCUSED);
static_assert(a11y::stateChecked == STATE_SYSTEM_CHECKED);
static_assert(a11y::stateFocusable == STATE_SYSTEM_FOCUSABLE);
static_assert(a11y::stateSelectable == STATE_SYSTEM_SELECTABLE);

constexpr bool is(a11y::Direction direction, long navdir) { return static_cast<long>(direction) == navdir; }
static_assert(is(a11y::Direction::up, NAVDIR_UP));
static_assert(is(a11y::Direction::down, NAVDIR_DOWN));
static_assert(is(a11y::Direction::left, NAVDIR_LEFT));
static_assert(is(a11y::Direction::right, NAVDIR_RIGHT));
static_assert(is(a11y::Direction::next, NAVDIR_NEXT));
static_assert(is(a11y::Direction::previous, NAVDIR_PREVIOUS));
static_assert(is(a11y::Direction::firstChild, NAVDIR_FIRSTCHILD));
static_assert(is(a11y::Direction::lastChild, NAVDIR_LASTCHILD));

}  // namespace
}  // namespace marrowkit
