// The screenshot command: part of the screen, as the desktop shows it, saved
// as a PNG file.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "commands.h"
#include "png_writer.h"
#include "record.h"

namespace inspector {

// Copies a rectangle of the screen into a memory bitmap, repacks its pixels as RGB, has encodePng
// compress them and writes the result to the named file. The file is created only after capture
// and encoding have succeeded, so an earlier failure leaves an existing one untouched.
int cmdScreenshot(const Args& a) {
  long x = 0, y = 0, width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // Only a file name plus four numbers selects a rectangle; with any other count the primary
  // screen's full size stays in force.
  if (a.size() == 5 && !(parseInt(a[1], x) && parseInt(a[2], y) && parseInt(a[3], width) && parseInt(a[4], height)))
    return usage;
  if (width <= 0 || height <= 0) return usage;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a row is exactly width * 4 bytes with no padding, so the loop below can index all
  // the pixels as one run.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  bool copied = false;
  std::vector<std::uint8_t> rgb;
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    copied = BitBlt(memory, 0, 0, width, height, screen, x, y, SRCCOPY) != 0;
    // GDI may batch drawing calls; the flush makes sure the copy has finished before the bitmap's
    // memory is read directly.
    GdiFlush();
    const auto* bgra = static_cast<const std::uint8_t*>(pixels);
    rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * static_cast<std::size_t>(height); ++i) {
      // The bitmap stores blue, green, red and an unused byte, so red is taken from offset 2 first
      // and the fourth byte is dropped.
      rgb.push_back(bgra[i * 4 + 2]);
      rgb.push_back(bgra[i * 4 + 1]);
      rgb.push_back(bgra[i * 4]);
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!copied) return fail("BitBlt");
  const std::vector<std::uint8_t> png = encodePng(width, height, rgb);
  if (png.empty()) return fail("compress");
  HANDLE file = CreateFileW(a[0].c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail("create", a[0]);
  DWORD written = 0;
  const bool wrote = WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr) && written == png.size();
  CloseHandle(file);
  if (!wrote) return fail("write", a[0]);
  Record("screenshot").field("file", a[0]).field("w", static_cast<long long>(width)).field("h", static_cast<long long>(height));
  return ok;
}

}  // namespace inspector
