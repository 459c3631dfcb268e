/*
 * Shows the shell's folder picker and turns the chosen item back into a file-system path.
 * BrowseForFolder keeps the incoming path as the start folder only when it is an existing
 * directory, gets the shell task allocator, takes a MAX_PATH block from it for the display name,
 * opens OLE for the thread, and hands SelectStartFolder the start path so the dialog selects it
 * once it is up. The wrapper objects release the chosen item, the block, OLE and the allocator in
 * reverse order of declaration whenever the function returns.
 */
#include "ui/win32/BrowseForFolder.h"

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

namespace sylv::win {

namespace {

// OLE for the calling thread, as the new dialog style needs it.
class OleSession {
 public:
  // SUCCEEDED also covers S_FALSE from a thread that already had OLE, and that call too needs its
  // own OleUninitialize, so ok_ records either case and the destructor balances only a call that
  // succeeded.
  OleSession() : ok_(SUCCEEDED(::OleInitialize(nullptr))) {}
  ~OleSession() {
    if (ok_) ::OleUninitialize();
  }
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;

 private:
  bool ok_;
};

// The shell's task allocator and one block from it.
class ShellMemory {
 public:
  ShellMemory() {
    // On failure malloc_ is set back to null, so get() reports it and the destructor releases
    // nothing.
    if (FAILED(::SHGetMalloc(&malloc_))) malloc_ = nullptr;
  }
  ~ShellMemory() {
    if (malloc_) malloc_->Release();
  }
  ShellMemory(const ShellMemory&) = delete;
  ShellMemory& operator=(const ShellMemory&) = delete;
  IMalloc* get() const { return malloc_; }

 private:
  IMalloc* malloc_ = nullptr;
};

// Frees one block back to the given allocator when the scope ends; a null block, from a failed
// Alloc or a cancelled picker, is left alone.
class ShellBlock {
 public:
  ShellBlock(IMalloc* malloc, void* block) : malloc_(malloc), block_(block) {}
  ~ShellBlock() {
    if (block_) malloc_->Free(block_);
  }
  ShellBlock(const ShellBlock&) = delete;
  ShellBlock& operator=(const ShellBlock&) = delete;
  void* get() const { return block_; }

 private:
  IMalloc* malloc_;
  void* block_;
};

// When the dialog reports it is initialized, selects the start folder passed through lParam;
// wParam TRUE says the data is a path string, not an item list. Zero data means no start folder,
// and the dialog opens at its default place.
int CALLBACK SelectStartFolder(HWND dialog, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data) ::SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}

// An empty path is refused before the system call, and a path naming a file fails the
// directory-bit test.
bool FolderExists(const std::string& path) {
  if (path.empty()) return false;
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// Example: BrowseFlags(true, false, false) gives BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE |
// BIF_EDITBOX | BIF_NONEWFOLDERBUTTON; the last flag is set when the button is not wanted, because
// the new style shows it unless told not to.
uint32_t BrowseFlags(bool editBox, bool shareable, bool newFolderButton) {
  uint32_t flags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  if (editBox) flags |= BIF_EDITBOX;
  if (shareable) flags |= BIF_SHAREABLE;
  if (!newFolderButton) flags |= BIF_NONEWFOLDERBUTTON;
  return flags;
}

bool BrowseForFolder(const std::string& title, std::string& path, bool editBox, bool shareable,
                     bool newFolderButton) {
  std::string start = path;
  // A missing folder or a file falls back to no selection instead of a path the dialog cannot
  // select.
  if (!FolderExists(start)) start.clear();

  ShellMemory shell;
  if (!shell.get()) return false;
  // The dialog writes a display name of up to MAX_PATH characters into this block, and
  // SHGetPathFromIDListA later writes the full path into the same block.
  ShellBlock buffer(shell.get(), shell.get()->Alloc(MAX_PATH));
  if (!buffer.get()) return false;
  char* name = static_cast<char*>(buffer.get());
  name[0] = '\0';
  // OLE is opened only after the allocator and the buffer are secured, so the early returns above
  // never initialize it.
  OleSession ole;

  BROWSEINFOA info{};
  info.hwndOwner = nullptr;
  info.pidlRoot = nullptr;
  info.pszDisplayName = name;
  info.lpszTitle = title.c_str();
  info.ulFlags = BrowseFlags(editBox, shareable, newFolderButton);
  info.lpfn = SelectStartFolder;
  // The pointer stays valid for as long as start lives, which covers the whole dialog.
  info.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());

  ShellBlock chosen(shell.get(), ::SHBrowseForFolderA(&info));
  if (!chosen.get()) return false;
  // A chosen item that is no file-system folder (BIF_RETURNONLYFSDIRS keeps
  // the user from it) counts as no choice.
  if (!::SHGetPathFromIDListA(static_cast<PCIDLIST_ABSOLUTE>(chosen.get()), name)) return false;
  path = name;
  return true;
}

}  // namespace sylv::win
