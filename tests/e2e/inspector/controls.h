// Windows and controls of other processes, found and read as a user's tools
// do: messages with a timeout, text and class, and memory in the window's own
// process for the messages whose pointers do not cross processes.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "record.h"

namespace inspector {

// SendMessageTimeout that gives up on a hung window; false when it did.
bool send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr);
// The answer to a message, or -1 when it was not answered.
LRESULT sendValue(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

std::wstring windowText(HWND window);
std::wstring className(HWND window);
bool classIs(HWND window, const wchar_t* name);
std::vector<HWND> descendants(HWND top);
HWND findControl(HWND top, int id);
// The rectangle of a child window in its parent's client coordinates.
RECT rectInParent(HWND window);

// The top-level window of this title, or null with an error record.
HWND topWindow(const std::wstring& title);
// The control of this id (text, decimal or 0x hex), or null with an error record.
HWND control(HWND top, const std::wstring& idText);
// The control that a command names by window title (a[0]) and control id (a[1]).
HWND targetControl(const Args& a);

// Memory in another process, for the control messages whose pointers Windows
// does not carry across processes (the tab control's).
class RemoteBuffer {
 public:
  RemoteBuffer(HWND owner, std::size_t size);
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;
  ~RemoteBuffer();
  bool valid() const { return address_ != nullptr; }
  std::uintptr_t at(std::size_t offset = 0) const { return reinterpret_cast<std::uintptr_t>(address_) + offset; }
  bool put(const void* data, std::size_t size, std::size_t offset = 0);
  bool get(void* data, std::size_t size, std::size_t offset = 0);

 private:
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
  std::size_t size_;
};

std::wstring tabText(HWND tabs, int index);
bool tabRect(HWND tabs, int index, RECT& rect);
// An item's rectangle in the list's client area.
RECT listItemRect(HWND list, int index);
std::wstring listItemText(HWND list, int index);

}  // namespace inspector
