// A DLL such as anyone could leave beside a downloaded setup under the name
// of a system DLL (version.dll, msimg32.dll): loaded into a process, it leaves
// a mark C:\planted-<its file name>.txt. The setup must never load it.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(instance, path, MAX_PATH);
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\') name = p + 1;
  char mark[MAX_PATH + 32];
  ::wsprintfA(mark, "C:\\planted-%s.txt", name);
  HANDLE file = ::CreateFileA(mark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  return TRUE;
}
