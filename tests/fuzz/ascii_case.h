// The C runtime's _stricmp in the "C" locale, as the fuzz targets' readings of
// the rules use it: only A-Z fold to a-z, whatever the code page says.
#pragma once

namespace marrowkit::fuzz {

inline bool sameIgnoringAsciiCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
    if (x == '\0') return true;
  }
}

}  // namespace marrowkit::fuzz
