// One owner per kind of Win32 handle, each knowing how its kind is closed and
// what "no handle" is for it, so that every path closes what it opened
// exactly once: the close is the destructor's, never a line before a return.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <uxtheme.h>

namespace marrowkit::win32 {

template <typename T>
T noHandle() {
  return T{};
}

// Holds `T` and calls `Close` on it once, unless it is `Empty()` or null.
template <typename T, void (*Close)(T), T (*Empty)() = noHandle<T>>
class UniqueAny {
 public:
  UniqueAny() = default;
  explicit UniqueAny(T handle) : handle_(handle) {}
  UniqueAny(const UniqueAny&) = delete;
  UniqueAny& operator=(const UniqueAny&) = delete;
  ~UniqueAny() { reset(); }

  bool valid() const { return handle_ != Empty() && handle_ != T{}; }
  explicit operator bool() const { return valid(); }
  T get() const { return handle_; }
  // For a function that hands a new handle back through a pointer; only on
  // an owner that holds none yet.
  T* put() { return &handle_; }
  void reset(T handle = Empty()) {
    if (valid()) Close(handle_);
    handle_ = handle;
  }

 private:
  T handle_ = Empty();
};

inline void closeHandle(HANDLE handle) { CloseHandle(handle); }
inline HANDLE invalidHandle() { return INVALID_HANDLE_VALUE; }
template <typename Object>
void deleteObject(Object object) {
  DeleteObject(object);
}
inline void closeTheme(HTHEME theme) { CloseThemeData(theme); }
inline void releaseScreenDc(HDC dc) { ReleaseDC(nullptr, dc); }

using ProcessHandle = UniqueAny<HANDLE, closeHandle>;
using TokenHandle = UniqueAny<HANDLE, closeHandle>;
using SnapshotHandle = UniqueAny<HANDLE, closeHandle, invalidHandle>;
using UniqueBrush = UniqueAny<HBRUSH, deleteObject<HBRUSH>>;
using UniqueRegion = UniqueAny<HRGN, deleteObject<HRGN>>;
using UniqueFont = UniqueAny<HFONT, deleteObject<HFONT>>;
using UniqueTheme = UniqueAny<HTHEME, closeTheme>;
// The screen's device context, from GetDC(nullptr).
using ScreenDc = UniqueAny<HDC, releaseScreenDc>;

}  // namespace marrowkit::win32
