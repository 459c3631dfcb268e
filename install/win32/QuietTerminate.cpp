// The setup is a GUI program without a console: an uncaught exception ends it
// at once. Defining the handler here keeps libstdc++'s verbose one, which
// prints a demangled type name to a stderr nobody sees, out of the .exe
// together with its demangler (about 50 KB).
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
