// The programs are GUI programs without a console, statically linked. Two
// things of the C++ runtime are replaced here because of what they drag into
// an .exe (each program links this object itself: sylv_quiet_terminate):
//
// - the verbose terminate handler, which prints a demangled type name to a
//   stderr nobody sees, together with its demangler (about 50 KB);
// - the helpers through which the library raises its own errors. Libstdc++
//   keeps them all in one object with the copy-on-write string and every
//   standard exception class (about 45 KB). Such an error (a string longer
//   than max_size, an out-of-range position) is a bug that nothing in the
//   program catches: it ends the program as an uncaught exception would.
//   Running out of memory still raises std::bad_alloc.
#include <cstdlib>
#include <new>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_alloc(); }
void __throw_logic_error(const char*) { std::abort(); }
void __throw_length_error(const char*) { std::abort(); }
void __throw_out_of_range(const char*) { std::abort(); }
void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }
void __throw_invalid_argument(const char*) { std::abort(); }
void __throw_system_error(int) { std::abort(); }
void __throw_bad_function_call() { std::abort(); }
}  // namespace std
