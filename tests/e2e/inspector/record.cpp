// The record lines of the inspector's answers, and the parsing of number arguments.
#include "record.h"

#include <cstdio>
#include <cwchar>

namespace inspector {

// Builds each answer as one escaped line and writes it when its Record is destroyed. The file-wide
// `wanted` decides what is written: while its kind is empty, whole lines go out; once
// answerOnlyField has set it, each finished line is searched and only the first matching value is
// printed. That call therefore has to come before the first Record. Text is held as UTF-8, with
// wide strings converted in two passes, one for the size and one for the bytes.
std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                      nullptr);
  return out;
}

void emit(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

namespace {

// An empty kind means that no single field was asked for. `answered` stays set after the first
// value, which silences later records.
struct FieldWanted {
  std::string kind;
  std::string name;
  bool answered = false;
};
FieldWanted wanted;

// Undoes the escaping of Record::field in one pass. Each backslash is consumed with the character
// after it, so an escaped backslash followed by a plain t comes back as those two characters, not
// as a tab.
std::string unescaped(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[++i]) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: out += value[i];
    }
  }
  return out;
}

// The value of the wanted field in one record line, if the line has it.
bool wantedValue(const std::string& line, std::string& value) {
  std::size_t end = line.find('\t');
  // The kind must equal all the text before the first tab; a line without a tab has no fields to
  // search.
  if (line.compare(0, end, wanted.kind) != 0 || end == std::string::npos) return false;
  while (end != std::string::npos) {
    const std::size_t begin = end + 1;
    end = line.find('\t', begin);
    const std::string field = line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    // Only the first '=' separates name from value, so a value may itself contain one.
    const std::size_t eq = field.find('=');
    if (eq != std::string::npos && field.compare(0, eq, wanted.name) == 0 && eq == wanted.name.size()) {
      value = unescaped(field.substr(eq + 1));
      return true;
    }
  }
  return false;
}

}  // namespace

void answerOnlyField(const std::string& kind, const std::string& name) {
  wanted.kind = kind;
  wanted.name = name;
}

Record::~Record() {
  if (wanted.kind.empty()) {
    emit(line_ + "\n");
    return;
  }
  std::string value;
  // A record of the wanted kind that lacks the field does not count as the answer; a later one can
  // still give it. Error records are filtered in the same way, leaving the exit code to report the
  // failure.
  if (wanted.answered || !wantedValue(line_, value)) return;
  wanted.answered = true;
  emit(value + "\n");
}

Record& Record::field(const char* name, const std::string& value) {
  line_ += '\t';
  line_ += name;
  line_ += '=';
  for (const char c : value) {
    switch (c) {
      case '\\': line_ += "\\\\"; break;
      case '\t': line_ += "\\t"; break;
      case '\n': line_ += "\\n"; break;
      case '\r': line_ += "\\r"; break;
      default: line_ += c;
    }
  }
  return *this;
}

// The client size is taken from right and bottom alone, which holds for a rectangle starting at
// 0,0, as GetClientRect returns.
Record& Record::place(const RECT& rect, const RECT& client) {
  return field("x", static_cast<long long>(rect.left))
      .field("y", static_cast<long long>(rect.top))
      .field("w", static_cast<long long>(rect.right - rect.left))
      .field("h", static_cast<long long>(rect.bottom - rect.top))
      .field("cw", static_cast<long long>(client.right))
      .field("ch", static_cast<long long>(client.bottom));
}

Record& Record::hex(const char* name, unsigned long long value) {
  // Room enough for the longest result: "0x", 16 digits and the terminator are 19 characters.
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", value);
  return field(name, std::string(text));
}

int fail(const char* what, const std::wstring& detail) {
  Record("error").field("what", what).field("detail", detail).field("code", GetLastError());
  return failed;
}

int missing(const char* what, const std::wstring& detail) {
  Record("error").field("what", what).field("detail", detail);
  return notFound;
}

// Base 0 lets the prefix choose: "16" and "0x10" both give 16, but a leading zero means octal, so
// "010" gives 8. "12ab" is refused, though `out` has been set to 12 by then.
bool parseNumber(const std::wstring& text, unsigned long& out) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  out = std::wcstoul(text.c_str(), &end, 0);
  return end && *end == L'\0';
}

// The signed counterpart, for arguments that may be negative, such as screen coordinates.
bool parseInt(const std::wstring& text, long& out) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  out = std::wcstol(text.c_str(), &end, 0);
  return end && *end == L'\0';
}

}  // namespace inspector
