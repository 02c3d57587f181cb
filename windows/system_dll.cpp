#include "windows/system_dll.h"

#include <cwchar>

namespace marrowkit::win32 {

// By its full path, since a Windows 7 without KB2533623 refuses
// LOAD_LIBRARY_SEARCH_SYSTEM32; the altered search order looks for the DLLs
// that it brings along in the system folder first, where all of them are.
HMODULE loadSystemDll(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const UINT folder = GetSystemDirectoryW(path, MAX_PATH);
  // The folder, a backslash, the name and its end, or nothing: a name cut
  // short would load another file.
  const auto length = static_cast<UINT>(std::wcslen(name));
  if (folder == 0 || folder + 1 + length + 1 > MAX_PATH) return nullptr;
  path[folder] = L'\\';
  lstrcpynW(path + folder + 1, name, static_cast<int>(length + 1));
  return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace marrowkit::win32
