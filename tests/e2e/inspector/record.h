// The inspector's answers: one line per record, a kind and then tab-separated
// name=value fields, and the exit codes and argument parsing every command shares.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace inspector {

enum ExitCode { ok = 0, failed = 1, notFound = 2, usage = 3 };

using Args = std::vector<std::wstring>;

std::string utf8(const std::wstring& text);

// Writes straight to the standard output handle, unbuffered.
void emit(const std::string& text);

// From now on the answer is only the value of the field `name` of the first
// record of `kind`, unescaped, on a line of its own (nothing when there is no
// such field), for scripts that want one value.
void answerOnlyField(const std::string& kind, const std::string& name);

// One output line; written when it goes out of scope. Values have \\ \t \n \r
// escaped, so that a record is always one line of tab-separated fields.
class Record {
 public:
  explicit Record(const char* kind) : line_(kind) {}
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  ~Record();

  Record& field(const char* name, const std::string& value);
  Record& field(const char* name, const std::wstring& value) { return field(name, utf8(value)); }
  Record& field(const char* name, const wchar_t* value) { return field(name, utf8(value)); }
  Record& field(const char* name, const char* value) { return field(name, std::string(value)); }
  Record& field(const char* name, long long value) { return field(name, std::to_string(value)); }
  Record& field(const char* name, int value) { return field(name, static_cast<long long>(value)); }
  Record& field(const char* name, unsigned long value) { return field(name, static_cast<long long>(value)); }
  Record& field(const char* name, long value) { return field(name, static_cast<long long>(value)); }
  Record& hex(const char* name, unsigned long long value);
  // x, y, w and h of `rect`, then cw and ch, the size of the client area `client`.
  Record& place(const RECT& rect, const RECT& client);

 private:
  std::string line_;
};

// An error record with the system's last error code; returns `failed`.
int fail(const char* what, const std::wstring& detail = {});
// An error record for something that is not there; returns `notFound`.
int missing(const char* what, const std::wstring& detail = {});

// A whole argument as a number, decimal or 0x hex.
bool parseNumber(const std::wstring& text, unsigned long& out);
bool parseInt(const std::wstring& text, long& out);

}  // namespace inspector
