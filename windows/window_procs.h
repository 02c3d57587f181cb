// The step from a window procedure to the object behind the window, written
// once. A window made with its object as the creation parameter keeps the
// object in GWLP_USERDATA from WM_NCCREATE until the object lets go of it at
// WM_NCDESTROY (forgetObject); a child window
// of such a window may use the object of its root; a subclassed control gets
// its object as the subclass's reference data.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

namespace marrowkit::win32 {

// Where a window's object is kept.
enum class KeptIn {
  ownWindow,   // the window's own GWLP_USERDATA, set from its creation parameter
  rootWindow,  // its root window's, for a child that has no object of its own
};

// A window procedure that hands every message to `OnMessage` of the window's
// object; a message that comes while there is no object (before WM_NCCREATE,
// or to a child before its root has one) goes to DefWindowProc.
template <typename Object, LRESULT (Object::*OnMessage)(HWND, UINT, WPARAM, LPARAM),
          KeptIn where = KeptIn::ownWindow>
LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND keeper = hwnd;
  if constexpr (where == KeptIn::rootWindow) {
    if (HWND root = GetAncestor(hwnd, GA_ROOT)) keeper = root;
  } else if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* object = reinterpret_cast<Object*>(GetWindowLongPtrW(keeper, GWLP_USERDATA));
  if (!object) return DefWindowProcW(hwnd, message, wParam, lParam);
  return (object->*OnMessage)(hwnd, message, wParam, lParam);
}

// Called by the object on its window's WM_NCDESTROY: no later message of the
// window reaches the object.
inline void forgetObject(HWND hwnd) { SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0); }

// A subclass procedure (SetWindowSubclass with the object as reference data)
// that hands every message and the subclass's id to `OnMessage`, and takes
// the subclass off as the control goes.
template <typename Object, LRESULT (Object::*OnMessage)(HWND, UINT, WPARAM, LPARAM, UINT_PTR)>
LRESULT CALLBACK subclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                              DWORD_PTR object) {
  if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, subclassProc<Object, OnMessage>, id);
  return (reinterpret_cast<Object*>(object)->*OnMessage)(hwnd, message, wParam, lParam, id);
}

}  // namespace marrowkit::win32
