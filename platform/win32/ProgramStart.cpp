// The start of the two shipped programs (the 32-bit setup and its
// uninstaller), in place of the C runtime's start files (they link with
// -nostartfiles, their entry is SylvProgramStart: platform/CMakeLists.txt).
// It does what these programs need of the runtime's start, in its order:
//
// - msvcrt is told that this is a GUI program: when the runtime ends the
//   program itself (abort: memory that cannot be had, an index out of range),
//   it says so in a message box, as before, not on a console there is none of;
// - the static constructors run (libmingw32's __main, over the link script's
//   __CTOR_LIST__), which hands the static destructors to atexit (below: it
//   keeps them in msvcrt's list of functions to run at exit);
// - WinMain is handed the instance, no previous instance, the command line
//   after the program's name (ArgumentsAfterProgramName) and the show state
//   the starter asked for (SW_SHOWDEFAULT when it asked for none);
// - its answer ends the program through msvcrt's exit, which runs what was
//   handed to atexit, then ends the process with that code.
//
// What the runtime's start did besides, and why these programs do without
// (checked on the linked programs):
// - the arguments for main (__getmainargs, __initenv, _setargv: argc, argv,
//   envp, the wildcards expanded): nothing reads them; the programs read
//   their command line themselves. The heap is msvcrt's own, ready when msvcrt
//   is loaded;
// - the text or binary default of C files (_fmode, _commode) and the
//   new-handler mode of malloc: the programs open no C file (they open theirs
//   through Windows), and their operator new is their own (QuietTerminate.cpp);
// - the pseudo-relocations (_pei386_runtime_relocator), which patch the
//   references to data auto-imported from a DLL: the programs link with
//   --disable-auto-import, so a reference of that kind fails their link, and
//   their list of pseudo-relocations is empty;
// - thread-local storage (the TLS directory, its callbacks __dyn_tls_init and
//   __mingw_TLScallback, the keys' destructors): the programs have no
//   thread_local or __thread variable and call no Tls* function; without the
//   start files nothing takes the runtime's TLS support in, and the files
//   have no TLS directory;
// - the unhandled-exception filter (_gnu_exception_handler) and
//   _set_invalid_parameter_handler: the filter hands a fault to a C signal
//   handler, and the programs install none, so a fault ends the program as
//   Windows ends it without the filter;
// - the x87 control word (_fpreset) and _matherr: the programs' code has no
//   floating-point instruction;
// - the registration of the unwind tables (crtbegin.o's __gcc_register_frame,
//   which looks for a libgcc DLL): the programs raise no C++ exception;
// - the start-up lock and the managed-code check: one thread starts a native
//   program, once.
#include <windows.h>

#include <cstdlib>

#include "platform/ProgramArguments.h"

extern "C" {
// libmingw32: runs the static constructors once, the last listed first, and
// hands the static destructors to atexit.
void __main(void);
// msvcrt: the kind of program (2: a GUI program).
__declspec(dllimport) void __cdecl __set_app_type(int);
}

namespace {
constexpr int kGuiProgram = 2;
}  // namespace

// What is to run when the program ends (the static destructors, a
// function-local static's destructor): msvcrt's exit runs its list, the last
// handed first. The runtime's start files defined it as this.
extern "C" int __cdecl atexit(void(__cdecl* function)(void)) {
  return _onexit(reinterpret_cast<_onexit_t>(function)) ? 0 : -1;
}

// Called by Windows with no argument; never returns. Named to the linker
// (--entry), which is all that refers to it.
extern "C" __attribute__((used, noreturn)) void SylvProgramStart(void) {
  __set_app_type(kGuiProgram);
  __main();
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  ::GetStartupInfoA(&startup);
  const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
  // WinMain's text is the process's own command line, which it only reads.
  char* arguments = const_cast<char*>(sylv::ArgumentsAfterProgramName(::GetCommandLineA()));
  std::exit(WinMain(::GetModuleHandleW(nullptr), nullptr, arguments, show));
}
