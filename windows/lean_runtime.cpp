// Lean stand-ins for parts of the GNU C++ runtime that a statically linked
// marrowkit.exe would otherwise carry, with the exception machinery behind
// them (the unwinder, the personality routine, thread-local exception
// globals), about 150 KB in all:
//
// - the verbose terminate handler, which prints the type of an uncaught
//   exception to stderr with the C++ demangler; a window program has no
//   stderr to print to;
// - the helpers through which the library's strings and containers raise
//   std::length_error, std::bad_alloc and the like; they bring the exception
//   classes and, through those, a second (copy-on-write) std::string;
// - the global operator new and delete, whose library versions throw
//   std::bad_alloc.
//
// The trainer is compiled without exceptions and catches none, so each of
// these ended the process before, and still does, only directly: abort(), as
// std::terminate's default handler does. All fifteen helpers of the runtime's
// member that defines them are replaced: should anything need that member
// again, the link fails with duplicate symbols instead of quietly growing the
// executable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>  // defines __GLIBCXX__ when the library is GNU's
#include <new>

#if defined(__MINGW32__) && defined(__GLIBCXX__)

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_exception() { std::abort(); }
void __throw_bad_alloc() { std::abort(); }
void __throw_bad_array_new_length() { std::abort(); }
void __throw_bad_cast() { std::abort(); }
void __throw_bad_typeid() { std::abort(); }
void __throw_logic_error(const char*) { std::abort(); }
void __throw_domain_error(const char*) { std::abort(); }
void __throw_invalid_argument(const char*) { std::abort(); }
void __throw_length_error(const char*) { std::abort(); }
void __throw_out_of_range(const char*) { std::abort(); }
void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }
void __throw_runtime_error(const char*) { std::abort(); }
void __throw_range_error(const char*) { std::abort(); }
void __throw_overflow_error(const char*) { std::abort(); }
void __throw_underflow_error(const char*) { std::abort(); }
}  // namespace std

// The forms of operator new and delete that the program uses. Out of memory
// ends the program, as an uncaught std::bad_alloc would.
void* operator new(std::size_t size) {
  if (void* block = std::malloc(size ? size : 1)) return block;
  std::abort();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

// The start-up's pseudo-relocations: references to a DLL's data that code
// reaches without declaring it imported, which the linker would list for the
// C runtime to patch at every start. The exe is linked without them
// (--disable-auto-import: such a reference is a link error), so the list is
// empty and the library's relocator, with its section search, its error
// reports and its page unprotecting, had nothing to do. Should a list come
// back all the same, the program ends at start rather than run unpatched.
extern "C" {
extern char __RUNTIME_PSEUDO_RELOC_LIST__[];
extern char __RUNTIME_PSEUDO_RELOC_LIST_END__[];

void _pei386_runtime_relocator() {
  // Two symbols of the linker, at one address when the list is empty; read
  // back through volatile, so that the compiler cannot take them for two
  // objects that never share one and fold the compare away.
  const volatile std::uintptr_t start = reinterpret_cast<std::uintptr_t>(__RUNTIME_PSEUDO_RELOC_LIST__);
  const volatile std::uintptr_t end = reinterpret_cast<std::uintptr_t>(__RUNTIME_PSEUDO_RELOC_LIST_END__);
  if (start != end) std::abort();
}

// Called by msvcrt's math functions on a domain or range error; the
// library's version prints the error to stderr, which a window program does
// not have, and lets msvcrt go on as usual, as this one does. (The program
// calls none of msvcrt's math functions.)
struct _exception;
int _matherr(struct _exception*) { return 0; }
}

#endif
