// The uninstaller's copy in the temporary folder.
//
// A running program cannot delete its own file, so the uninstaller ends by
// starting a copy of itself that waits for it to end and then deletes its
// file. The copy runs with the uninstaller's rights: an administrator's, or
// SYSTEM's under a deployment tool, whose temporary folder (C:\Windows\Temp)
// every user may write to. So nobody else may have a hand in the file that is
// started:
// - it goes into a new folder of a name nobody can predict ("sylv-" and 32
//   hexadecimal digits of the system's random numbers), made here and never
//   one found there, that only Administrators and SYSTEM may change;
// - it is created new, never over an existing file, and written here;
// - from the check of its bytes until the copy has been started it is held
//   open against writing and deletion, and its folder against renaming.
// The copy's file and folder go at the next start of Windows.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/Handles.h"

namespace sylv::win {

// Wide text in a zero-terminated vector: the library's wide string would add
// some 35 KB to the program.
using WideText = std::vector<wchar_t>;

// This program's own full path.
WideText OwnPathW();
// The folder of a full path, without its trailing "\".
WideText FolderOfW(const wchar_t* path);

// The copy's file name in its folder.
inline constexpr const wchar_t* kSelfCopyName = L"sylv-uninstall.exe";

// Makes a new folder in `parent` (a folder with its trailing "\") whose name
// nobody can predict, only Administrators and SYSTEM may change it; never a
// folder that exists already. Its full path with the trailing "\"; empty when
// none could be made.
WideText MakePrivateFolder(const wchar_t* parent);

// True when `folder` (with or without its trailing "\") has a name such as
// MakePrivateFolder gives.
bool IsPrivateFolderName(const wchar_t* folder);

// Creates the new file `path` (never over an existing one), writes `bytes`
// into it, and answers it opened for reading only, with writing and deletion
// by anyone denied for as long as the handle is open, once it holds exactly
// those bytes. An invalid handle when any of that fails; a file made here is
// then deleted again.
UniqueFile WriteNewFileHeld(const wchar_t* path, const std::string& bytes);

// The folder opened so that no one can rename or delete it while the handle
// is open (sharing reading and writing only); a link there is not taken.
UniqueFile HoldFolder(const wchar_t* folder);

// Makes a private folder in `parent` (MakePrivateFolder), writes `bytes` into
// it as a new kSelfCopyName and starts that with `arguments` after its quoted
// path, handles inherited. The folder is held from before the file is
// written, and the file from the check of its bytes, until the process runs:
// what is started is what was checked, where it was checked. The folder
// (with its "") and `process`; empty when nothing was started, and then
// what was made is taken away again.
WideText StartPrivateCopy(const wchar_t* parent, const std::string& bytes, const wchar_t* arguments,
                          UniqueHandle& process);

// Asks Windows to delete the file, and then its folder when that is empty by
// then, at its next start; only when no one but the administrators can
// change the folder or rename one on the way to it (FolderRights.h), for
// the system follows the path as it is by then. False when nothing was
// queued.
bool RemoveAtRestart(const wchar_t* file, const wchar_t* folder);

// Starts the copy that removes this program's file once it has ended:
// "<copy>" /finish <handle of this process> "<this program>" ["<highest>"],
// `highest` (when not empty) the highest of the folders the setup made above
// the product folder that the copy then removes when they are empty. Where no
// copy can be started, the file is left to the next start (RemoveAtRestart).
void StartFinisher(const WideText& highest);

// Called by the copy when its work is done: its file and folder are deleted
// at the next start of Windows. Only a copy in a folder MakePrivateFolder
// made does that, never the uninstaller in the product folder started by hand
// with "/finish".
void RemoveSelfCopyAtRestart();

}  // namespace sylv::win
