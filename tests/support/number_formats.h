// Number formats of Windows locales as the trainer reads them: the locale's
// signs and separators, in that locale's ANSI code page. In the five locales
// whose decimal separator is a comma and whose digits are grouped by a
// no-break space (U+00A0, byte 0xA0 in code pages 1250, 1251 and 1252), a
// "." is neither separator and no number rule reads it.
#pragma once

#include <string>
#include <vector>

#include "platform/number_format.h"

namespace marrowkit::testing {

struct LocaleFormat {
  std::string name;
  NumberFormat format;
};

inline const NumberFormat enUSFormat{"+", "-", ".", ","};
inline const NumberFormat deDEFormat{"+", "-", ",", "."};

inline const std::vector<LocaleFormat> noDotLocales = {
    {"fr-FR", {"+", "-", ",", "\xA0"}},
    {"ru-RU", {"+", "-", ",", "\xA0"}},
    {"pl-PL", {"+", "-", ",", "\xA0"}},
    {"sv-SE", {"+", "-", ",", "\xA0"}},
    {"cs-CZ", {"+", "-", ",", "\xA0"}},
};

// Every locale the tests run the rules in.
inline std::vector<LocaleFormat> allLocales() {
  std::vector<LocaleFormat> all = {{"en-US", enUSFormat}, {"de-DE", deDEFormat}};
  all.insert(all.end(), noDotLocales.begin(), noDotLocales.end());
  return all;
}

}  // namespace marrowkit::testing
