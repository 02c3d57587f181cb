// What a trainer started with --wait shows until the game has loaded its map:
// a small window, "Waiting for Just Cause 2…", with a Quit button. It never
// becomes the active window, so a game starting in front keeps the keyboard.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/waiting.h"
#include "windows/unique_any.h"

namespace marrowkit::win32 {

class WaitingWindow final : public WaitingSign {
 public:
  explicit WaitingWindow(HINSTANCE instance) : instance_(instance) {}
  ~WaitingWindow() override { hide(); }
  WaitingWindow(const WaitingWindow&) = delete;
  WaitingWindow& operator=(const WaitingWindow&) = delete;

  void show() override;
  bool pause(int milliseconds) override;
  void hide() override;

 private:
  LRESULT onMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  UniqueFont font_;
  bool quit_ = false;
};

}  // namespace marrowkit::win32
