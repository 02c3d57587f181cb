// Lean stand-ins for two parts of the GNU C++ runtime that a statically
// linked marrowkit.exe would otherwise carry, about 120 KB of it:
//
// - the verbose terminate handler, which prints the type of an uncaught
//   exception to stderr with the C++ demangler; a window program has no
//   stderr to print to;
// - the helpers through which the library's strings and containers raise
//   std::length_error, std::bad_alloc and the like; they bring the exception
//   classes and, through those, a second (copy-on-write) std::string.
//
// The trainer catches no exception, so each of these ended in std::terminate
// and abort() before, and still does, only directly. All fifteen helpers of
// the runtime's member that defines them are replaced: should anything need
// that member again, the link fails with duplicate symbols instead of
// quietly growing the executable.
#include <cstdlib>
#include <exception>  // defines __GLIBCXX__ when the library is GNU's

#if defined(__MINGW32__) && defined(__GLIBCXX__)

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_exception() { std::terminate(); }
void __throw_bad_alloc() { std::terminate(); }
void __throw_bad_array_new_length() { std::terminate(); }
void __throw_bad_cast() { std::terminate(); }
void __throw_bad_typeid() { std::terminate(); }
void __throw_logic_error(const char*) { std::terminate(); }
void __throw_domain_error(const char*) { std::terminate(); }
void __throw_invalid_argument(const char*) { std::terminate(); }
void __throw_length_error(const char*) { std::terminate(); }
void __throw_out_of_range(const char*) { std::terminate(); }
void __throw_out_of_range_fmt(const char*, ...) { std::terminate(); }
void __throw_runtime_error(const char*) { std::terminate(); }
void __throw_range_error(const char*) { std::terminate(); }
void __throw_overflow_error(const char*) { std::terminate(); }
void __throw_underflow_error(const char*) { std::terminate(); }
}  // namespace std

#endif
