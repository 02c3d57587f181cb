// A screen reader's view of a control: its Active Accessibility object got
// from another process as screen readers get it (AccessibleObjectFromWindow),
// the answers of the object and each child, and its default action.
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <string>

#include "commands.h"
#include "controls.h"
#include "record.h"

namespace inspector {
namespace {

// IID_IAccessible, written out: the import library of oleacc.dll offers the
// name too, as the address of a thunk into the DLL's export, not the GUID.
constexpr IID accessibleIid = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

class Com {
 public:
  Com() : started_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~Com() {
    if (started_) CoUninitialize();
  }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;

 private:
  bool started_;
};

VARIANT childId(long id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

// Takes a BSTR that a call returned: its text, and it freed.
std::wstring take(BSTR text) {
  std::wstring result = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
  SysFreeString(text);
  return result;
}

// The child as a VARIANT answer: "self", a number, or "none" (VT_EMPTY).
std::string childText(const VARIANT& v) {
  if (v.vt == VT_I4) return std::to_string(v.lVal);
  if (v.vt == VT_EMPTY) return "none";
  return "vt" + std::to_string(v.vt);
}

// One record per child id, with each call's result code (hr*) and answer.
void describe(IAccessible* object, const char* kind, long id) {
  const VARIANT child = childId(id);
  Record record(kind);
  record.field("child", id);
  VARIANT role;
  VariantInit(&role);
  HRESULT hr = object->get_accRole(child, &role);
  record.hex("hrrole", static_cast<unsigned long>(hr)).hex("role", role.vt == VT_I4 ? role.lVal : 0);
  VariantClear(&role);
  VARIANT state;
  VariantInit(&state);
  hr = object->get_accState(child, &state);
  record.hex("hrstate", static_cast<unsigned long>(hr)).hex("state", state.vt == VT_I4 ? state.lVal : 0);
  VariantClear(&state);
  BSTR text = nullptr;
  hr = object->get_accName(child, &text);
  record.hex("hrname", static_cast<unsigned long>(hr)).field("name", take(text));
  text = nullptr;
  hr = object->get_accDescription(child, &text);
  record.hex("hrdescription", static_cast<unsigned long>(hr)).field("description", take(text));
  text = nullptr;
  hr = object->get_accDefaultAction(child, &text);
  record.hex("hraction", static_cast<unsigned long>(hr)).field("action", take(text));
  long left = 0, top = 0, width = 0, height = 0;
  hr = object->accLocation(&left, &top, &width, &height, child);
  record.hex("hrlocation", static_cast<unsigned long>(hr))
      .field("x", left).field("y", top).field("w", width).field("h", height);
}

IAccessible* objectOf(HWND window) {
  IAccessible* object = nullptr;
  const HRESULT hr = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), accessibleIid,
                                                reinterpret_cast<void**>(&object));
  if (FAILED(hr) || !object) {
    Record("error").field("what", "AccessibleObjectFromWindow").hex("hr", static_cast<unsigned long>(hr));
    return nullptr;
  }
  return object;
}

}  // namespace

// accessible <title> <control id> [<repeat>]: the control's client object
// ("object": child count, focus, selection, parent's role) and every child
// ("child" records), then the answers for the first id past the last child
// ("beyond"). With <repeat>, every question is asked that many times first
// (a client that keeps asking), and only the last answers are shown.
int cmdAccessible(const Args& a) {
  HWND window = targetControl(a);
  if (!window) return notFound;
  unsigned long repeat = 1;
  if (a.size() > 2 && !parseNumber(a[2], repeat)) return usage;
  Com com;
  IAccessible* object = objectOf(window);
  if (!object) return failed;
  long count = -1;
  const HRESULT hrCount = object->get_accChildCount(&count);
  for (unsigned long round = 1; round < repeat; ++round) {
    for (long id = 0; id <= count + 1; ++id) {
      const VARIANT child = childId(id);
      VARIANT v;
      VariantInit(&v);
      object->get_accState(child, &v);
      object->get_accRole(child, &v);
      BSTR text = nullptr;
      object->get_accName(child, &text);
      SysFreeString(text);
      text = nullptr;
      object->get_accDescription(child, &text);
      SysFreeString(text);
      text = nullptr;
      object->get_accDefaultAction(child, &text);
      SysFreeString(text);
    }
  }
  VARIANT focus, selection;
  VariantInit(&focus);
  VariantInit(&selection);
  const HRESULT hrFocus = object->get_accFocus(&focus);
  const HRESULT hrSelection = object->get_accSelection(&selection);
  IDispatch* parent = nullptr;
  const HRESULT hrParent = object->get_accParent(&parent);
  long parentRole = 0;
  HRESULT hrParentRole = E_NOINTERFACE;
  if (parent) {
    IAccessible* parentObject = nullptr;
    hrParentRole = parent->QueryInterface(accessibleIid, reinterpret_cast<void**>(&parentObject));
    if (SUCCEEDED(hrParentRole)) {
      VARIANT role;
      VariantInit(&role);
      hrParentRole = parentObject->get_accRole(childId(CHILDID_SELF), &role);
      if (role.vt == VT_I4) parentRole = role.lVal;
      parentObject->Release();
    }
    parent->Release();
  }
  Record("object")
      .hex("hrcount", static_cast<unsigned long>(hrCount))
      .field("count", count)
      .hex("hrfocus", static_cast<unsigned long>(hrFocus))
      .field("focus", childText(focus))
      .hex("hrselection", static_cast<unsigned long>(hrSelection))
      .field("selection", childText(selection))
      .hex("hrparent", static_cast<unsigned long>(hrParent))
      .field("parent", parent ? 1 : 0)
      .hex("hrparentrole", static_cast<unsigned long>(hrParentRole))
      .hex("parentrole", static_cast<unsigned long>(parentRole));
  for (long id = 0; id <= count; ++id) describe(object, "child", id);
  describe(object, "beyond", count + 1);
  describe(object, "beyond", -1);
  object->Release();
  return ok;
}

// accdo <title> <control id> <child>: the child's default action.
int cmdAccDo(const Args& a) {
  HWND window = targetControl(a);
  if (!window) return notFound;
  long id = 0;
  if (!parseInt(a[2], id)) return usage;
  Com com;
  IAccessible* object = objectOf(window);
  if (!object) return failed;
  const HRESULT hr = object->accDoDefaultAction(childId(id));
  object->Release();
  Record("done").field("child", id).hex("hr", static_cast<unsigned long>(hr));
  return ok;
}

// accselect <title> <control id> <SELFLAG_* flags> <child>: accSelect.
int cmdAccSelect(const Args& a) {
  HWND window = targetControl(a);
  if (!window) return notFound;
  long flags = 0, id = 0;
  if (!parseInt(a[2], flags) || !parseInt(a[3], id)) return usage;
  Com com;
  IAccessible* object = objectOf(window);
  if (!object) return failed;
  const HRESULT hr = object->accSelect(flags, childId(id));
  object->Release();
  Record("selected").field("child", id).hex("hr", static_cast<unsigned long>(hr));
  return ok;
}

// accdispatch <title> <control id> <member> <DISPATCH_* flags> [<child>]: the
// object as a late-bound client (a script) reaches it: how many type
// informations it has, the member's DISPID by its name (GetIDsOfNames), and
// the member called through IDispatch::Invoke, with the child as its one
// argument when one is given.
int cmdAccDispatch(const Args& a) {
  HWND window = targetControl(a);
  if (!window) return notFound;
  long flags = 0, id = 0;
  if (!parseInt(a[3], flags)) return usage;
  const bool withChild = a.size() > 4;
  if (withChild && !parseInt(a[4], id)) return usage;
  Com com;
  IAccessible* object = objectOf(window);
  if (!object) return failed;
  UINT infos = 0;
  const HRESULT hrCount = object->GetTypeInfoCount(&infos);
  std::wstring name = a[2];
  LPOLESTR names[] = {name.data()};
  DISPID member = DISPID_UNKNOWN;
  const GUID none{};  // IID_NULL
  const HRESULT hrNames = object->GetIDsOfNames(none, names, 1, LOCALE_USER_DEFAULT, &member);
  VARIANT argument = childId(id);
  DISPPARAMS arguments{withChild ? &argument : nullptr, nullptr, withChild ? 1u : 0u, 0};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO exception{};
  UINT wrongArgument = 0;
  const HRESULT hr = object->Invoke(member, none, LOCALE_USER_DEFAULT, static_cast<WORD>(flags), &arguments,
                                    &result, &exception, &wrongArgument);
  object->Release();
  Record record("dispatch");
  record.hex("hrcount", static_cast<unsigned long>(hrCount))
      .field("count", static_cast<unsigned long>(infos))
      .hex("hrnames", static_cast<unsigned long>(hrNames))
      .field("dispid", member)
      .hex("hr", static_cast<unsigned long>(hr))
      .field("vt", static_cast<long>(result.vt));
  if (result.vt == VT_I4) record.field("value", result.lVal);
  if (result.vt == VT_BSTR) record.field("value", std::wstring(result.bstrVal, SysStringLen(result.bstrVal)));
  VariantClear(&result);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return ok;
}

// acchit <title> <control id> <x> <y>: the child under a point of the screen.
int cmdAccHit(const Args& a) {
  HWND window = targetControl(a);
  if (!window) return notFound;
  long x = 0, y = 0;
  if (!parseInt(a[2], x) || !parseInt(a[3], y)) return usage;
  Com com;
  IAccessible* object = objectOf(window);
  if (!object) return failed;
  VARIANT found;
  VariantInit(&found);
  const HRESULT hr = object->accHitTest(x, y, &found);
  object->Release();
  Record("hit").hex("hr", static_cast<unsigned long>(hr)).field("child", childText(found));
  return ok;
}

// accnav <title> <control id> <from child> <direction>: where accNavigate leads.
int cmdAccNav(const Args& a) {
  HWND window = targetControl(a);
  if (!window) return notFound;
  long from = 0, direction = 0;
  if (!parseInt(a[2], from) || !parseInt(a[3], direction)) return usage;
  Com com;
  IAccessible* object = objectOf(window);
  if (!object) return failed;
  VARIANT to;
  VariantInit(&to);
  const HRESULT hr = object->accNavigate(direction, childId(from), &to);
  object->Release();
  Record("nav").hex("hr", static_cast<unsigned long>(hr)).field("child", childText(to));
  return ok;
}

}  // namespace inspector
