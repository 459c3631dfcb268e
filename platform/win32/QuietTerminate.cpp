// The programs are GUI programs without a console, statically linked. Two
// things of the C++ runtime are replaced here because of what they drag into
// an .exe (each program links this object itself: sylv_quiet_terminate):
//
// - the verbose terminate handler, which prints a demangled type name to a
//   stderr nobody sees, together with its demangler (about 50 KB);
// - the helpers through which the library raises its own errors. Libstdc++
//   keeps them all in one object with the copy-on-write string and every
//   standard exception class (about 45 KB). The program is built without
//   exceptions: such an error (running out of memory, a string longer than
//   max_size, an out-of-range position) ends the program at once, as an
//   uncaught exception did; it never goes on.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_alloc() { std::abort(); }
void __throw_bad_array_new_length() { std::abort(); }
void __throw_logic_error(const char*) { std::abort(); }
void __throw_length_error(const char*) { std::abort(); }
void __throw_out_of_range(const char*) { std::abort(); }
void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }
void __throw_invalid_argument(const char*) { std::abort(); }
void __throw_system_error(int) { std::abort(); }
void __throw_bad_function_call() { std::abort(); }
// A failed assertion of the library (an index out of range): no report.
void __glibcxx_assert_fail(const char*, int, const char*, const char*) noexcept { std::abort(); }
}  // namespace std

// The allocation the program uses, without the library's new-handler loop
// and the exception it raises: memory that cannot be had ends the program.
void* operator new(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  std::abort();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
// The library's temporary buffers (std::stable_sort) ask without a fault.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
