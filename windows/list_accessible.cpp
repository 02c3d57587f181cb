#include "windows/list_accessible.h"

#include <ole2.h>
#include <oleacc.h>

#include <string_view>

#include "app/item_from_point.h"
#include "app/list_accessibility.h"
#include "app/list_events.h"
#include "windows/screen_reader_dlls.h"

namespace marrowkit::win32 {

namespace a11y = accessibility;

namespace {

// The interface ids, here rather than from uuid.lib, which would bring more.
constexpr GUID iidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID iidDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

bool answers(REFIID iid) {
  for (const GUID* known : {&iidUnknown, &iidDispatch, &iidAccessible})
    if (IsEqualGUID(iid, *known)) return true;
  return false;
}

void empty(VARIANT& v) { v.vt = VT_EMPTY; }
HRESULT number(VARIANT* v, long value) {
  v->vt = VT_I4;
  v->lVal = value;
  return S_OK;
}
HRESULT child(VARIANT* v, long id) {
  if (id == a11y::noChild) return S_FALSE;  // left VT_EMPTY
  return number(v, id);
}

}  // namespace

// Calls from a screen reader in another process arrive here through COM on
// the window's thread, between its other messages. Once its list is gone the
// object only answers E_FAIL (CoDisconnectObject has cut off other processes).
class ListAccessible final : public IAccessible {
 public:
  ListAccessible(HWND list, CheckedList which, Session& session, const ScreenReaderDlls& dlls)
      : list_(list), which_(which), session_(&session), dlls_(dlls) {}

  void disconnect() {
    dlls_.CoDisconnectObject(this, 0);
    list_ = nullptr;
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (answers(iid)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch, for late-bound clients (scripts, test tools): answered from
  // IAccessible's own type information, as Windows' objects answer.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = dlls_.accessibleType ? 1 : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = index == 0 ? dlls_.accessibleType : nullptr;
    if (!*info) return DISP_E_BADINDEX;
    (*info)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    ITypeInfo* type = dlls_.accessibleType;
    return type ? type->GetIDsOfNames(names, count, ids) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* arguments, VARIANT* result,
                                   EXCEPINFO* exception, UINT* wrongArgument) override {
    ITypeInfo* type = dlls_.accessibleType;
    return type ? type->Invoke(static_cast<IAccessible*>(this), member, flags, arguments, result, exception,
                               wrongArgument)
                : E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!list_) return E_FAIL;
    return dlls_.AccessibleObjectFromWindow(list_, static_cast<DWORD>(OBJID_WINDOW), iidDispatch,
                                            reinterpret_cast<void**>(parent));
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    if (!list_) return E_FAIL;
    *count = a11y::childCount(which_);
    return S_OK;
  }
  // The items are plain elements of the list, with no object of their own.
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT id, IDispatch** item) override {
    if (!item) return E_POINTER;
    *item = nullptr;
    long at = 0;
    if (const HRESULT bad = childOf(id, at)) return bad;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override {
    return text(id, name, &a11y::Answer::name);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT id, BSTR* value) override { return none(id, value); }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT id, BSTR* description) override {
    return text(id, description, &a11y::Answer::description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* role) override {
    return numberOf(id, role, &a11y::Answer::role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT id, VARIANT* state) override {
    return numberOf(id, state, &a11y::Answer::state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT id, BSTR* help) override { return none(id, help); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT id, long* topic) override {
    if (!topic) return E_POINTER;
    *topic = 0;
    return none(id, file);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT id, BSTR* shortcut) override {
    return none(id, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return childNamed(focus, true); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override { return childNamed(selection, false); }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT id, BSTR* action) override {
    return text(id, action, &a11y::Answer::defaultAction);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT id) override {
    long at = 0;
    if (const HRESULT bad = childOf(id, at)) return bad;
    // This thread has the focus only while the trainer's one window is in
    // front: it lies in the list's window then.
    switch (a11y::select(*session_, which_, at, flags, GetFocus() != nullptr)) {
      case a11y::SelectAnswer::invalid:
        return E_INVALIDARG;
      case a11y::SelectAnswer::takeFocus:
        SetFocus(list_);
        return S_OK;
      case a11y::SelectAnswer::focusRefused:
        return S_FALSE;
      default:
        return S_OK;
    }
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT id) override {
    if (!left || !top || !width || !height) return E_POINTER;
    long at = 0;
    if (const HRESULT bad = childOf(id, at)) return bad;
    RECT place{};
    if (at == a11y::childSelf) {
      GetWindowRect(list_, &place);
    } else {
      if (SendMessageW(list_, LB_GETITEMRECT, static_cast<WPARAM>(itemOfChild(at)),
                       reinterpret_cast<LPARAM>(&place)) == LB_ERR) {
        return E_FAIL;
      }
      MapWindowPoints(list_, nullptr, reinterpret_cast<POINT*>(&place), 2);
    }
    *left = place.left;
    *top = place.top;
    *width = place.right - place.left;
    *height = place.bottom - place.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT from, VARIANT* to) override {
    if (!to) return E_POINTER;
    empty(*to);
    long at = 0;
    if (const HRESULT bad = childOf(from, at)) return bad;
    return child(to, a11y::navigate(which_, at, direction));
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* found) override {
    if (!found) return E_POINTER;
    empty(*found);
    if (!list_) return E_FAIL;
    RECT window{};
    GetWindowRect(list_, &window);
    const bool inside = x >= window.left && x < window.right && y >= window.top && y < window.bottom;
    POINT point{x, y};
    MapWindowPoints(nullptr, list_, &point, 1);
    // The list answers "outside" (a high word) for a point off its client area.
    const auto answer = static_cast<std::uint32_t>(
        SendMessageW(list_, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y)));
    return child(found, a11y::hitChild(layout::itemUnderPointer(answer, a11y::childCount(which_)), inside));
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT id) override {
    long at = 0;
    if (const HRESULT bad = childOf(id, at)) return bad;
    return a11y::doDefaultAction(*session_, which_, at) ? S_OK : DISP_E_MEMBERNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  ~ListAccessible() = default;

  a11y::ListNow now() const {
    return {which_, static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0)), GetFocus() == list_};
  }

  // S_OK with the child id that `id` names; an error for a gone list or
  // an id that names neither the list nor an item.
  HRESULT childOf(const VARIANT& id, long& at) const {
    if (!list_) return E_FAIL;
    if (id.vt != VT_I4 || !a11y::validChild(which_, id.lVal)) return E_INVALIDARG;
    at = id.lVal;
    return S_OK;
  }
  HRESULT answerOf(const VARIANT& id, a11y::Answer& answer) const {
    long at = 0;
    if (const HRESULT bad = childOf(id, at)) return bad;
    const bool marked = at != a11y::childSelf && session_->window.checked(which_, itemOfChild(at));
    answer = a11y::answer(now(), at, marked);
    return S_OK;
  }
  HRESULT numberOf(const VARIANT& id, VARIANT* out, long a11y::Answer::*field) const {
    if (!out) return E_POINTER;
    empty(*out);
    a11y::Answer answer{};
    if (const HRESULT bad = answerOf(id, answer)) return bad;
    return number(out, answer.*field);
  }
  HRESULT childNamed(VARIANT* out, bool focus) const {
    if (!out) return E_POINTER;
    empty(*out);
    if (!list_) return E_FAIL;
    const a11y::ListNow shown = now();
    return child(out, focus ? a11y::focusChild(shown) : a11y::selectionChild(shown));
  }
  HRESULT text(const VARIANT& id, BSTR* out, std::wstring_view a11y::Answer::*field) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    a11y::Answer answer{};
    if (const HRESULT bad = answerOf(id, answer)) return bad;
    const std::wstring_view value = answer.*field;
    if (value.empty()) return S_FALSE;
    *out = dlls_.SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT none(const VARIANT& id, BSTR* out) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    long at = 0;
    if (const HRESULT bad = childOf(id, at)) return bad;
    return S_FALSE;
  }

  ULONG references_ = 1;
  HWND list_;
  CheckedList which_;
  Session* session_;
  const ScreenReaderDlls& dlls_;
};

ListAccessibility::~ListAccessibility() {
  listGone(CheckedList::trainer);
  listGone(CheckedList::time);
  endScreenReaderDlls();
}

bool ListAccessibility::answer(HWND list, CheckedList which, Session& session, WPARAM wParam, LPARAM lParam,
                               LRESULT& result) {
  // The object id is a 32-bit signed value, whatever the width of lParam.
  if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT) return false;
  const ScreenReaderDlls* dlls = screenReaderDlls();
  if (!dlls) return false;
  ListAccessible*& object = objects_[which == CheckedList::trainer ? 0 : 1];
  if (!object) object = new ListAccessible(list, which, session, *dlls);
  result = dlls->LresultFromObject(iidAccessible, wParam, object);
  return true;
}

void ListAccessibility::listGone(CheckedList which) {
  ListAccessible*& object = objects_[which == CheckedList::trainer ? 0 : 1];
  if (!object) return;
  object->disconnect();
  object->Release();
  object = nullptr;
}

}  // namespace marrowkit::win32
