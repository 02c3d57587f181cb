// The Active Accessibility object of one checked list, and the lists' answer
// to WM_GETOBJECT: one object per list, made on the first request and cut off
// from its clients when the list goes.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/session.h"

namespace marrowkit::win32 {

class ListAccessible;

class ListAccessibility {
 public:
  ListAccessibility() = default;
  ListAccessibility(const ListAccessibility&) = delete;
  ListAccessibility& operator=(const ListAccessibility&) = delete;
  ~ListAccessibility();

  // WM_GETOBJECT to `list`: true, with the answer, for its client object;
  // false for any other object id, or when screen readers' DLLs are missing
  // (the list's default handling answers then).
  bool answer(HWND list, CheckedList which, Session& session, WPARAM wParam, LPARAM lParam,
              LRESULT& result);
  // WM_NCDESTROY of the list: its object answers no client any more.
  void listGone(CheckedList which);

 private:
  ListAccessible* objects_[2] = {nullptr, nullptr};
};

}  // namespace marrowkit::win32
