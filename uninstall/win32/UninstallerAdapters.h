// The Win32 adapters as the uninstaller uses them.
//
// The uninstaller writes no file, makes no folder, no shortcut and no
// registry value, and starts no program. A program that makes an adapter
// carries every function of its table, called or not (some 6 KB of the
// uninstaller), so here the operations it never asks for are left out: each
// answers ERROR_NOT_SUPPORTED and does nothing. Everything else is the
// adapters' own code, the setup's too. (A class whose destructor has work to
// do keeps its own table alive in the derived one's: the registry's accessor
// is made on Win32RegistryBase, which names only what both programs ask.)
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32System.h"

namespace sylv::win {

// Not an operation of the uninstaller's.
inline Status NotTheUninstallers(const char* operation) { return Status::Failed(operation, ERROR_NOT_SUPPORTED); }

class UninstallerFiles final : public Win32Files {
 public:
  Status CreateDir(const std::string&) override { return NotTheUninstallers("create folder"); }
  Status ForceDirectories(const std::string&) override { return NotTheUninstallers("create folder"); }
  Status OthersMayWrite(const std::string&, bool& mayWrite) override {
    mayWrite = false;
    return NotTheUninstallers("read rights");
  }
  Status ReadPart(const std::string&, uint64_t, size_t, std::string& data) override {
    data.clear();
    return NotTheUninstallers("read");
  }
  Status WriteFile(const std::string&, const void*, size_t, bool) override { return NotTheUninstallers("write"); }
  Status WriteNewFile(const std::string&, const void*, size_t, bool) override { return NotTheUninstallers("write"); }
  Status RemoveEmptyDir(const std::string&) override { return NotTheUninstallers("remove folder"); }
  Status MoveFileOver(const std::string&, const std::string&) override { return NotTheUninstallers("move"); }
  Status SetCurrentDir(const std::string&) override { return NotTheUninstallers("set current folder"); }
  Status FileVersionText(const std::string&, std::string& text) override {
    text.clear();
    return NotTheUninstallers("read version");
  }
};

class UninstallerRegistry final : public Win32RegistryBase {
 public:
  Status GetValueInfo(const char*, uint32_t& type, uint32_t& size) override {
    type = kRegNone;
    size = 0;
    return NotTheUninstallers("query value");
  }
  Status ReadInteger(const char*, int32_t& value) override {
    value = 0;
    return NotTheUninstallers("read value");
  }
  Status ReadBinary(const char*, std::vector<uint8_t>& value) override {
    value.clear();
    return NotTheUninstallers("read value");
  }
  Status WriteString(const char*, const std::string&) override { return NotTheUninstallers("write value"); }
  Status WriteInteger(const char*, int32_t) override { return NotTheUninstallers("write value"); }
  Status WriteBinary(const char*, const std::vector<uint8_t>&) override {
    return NotTheUninstallers("write value");
  }
  Status ValueNames(std::vector<std::string>& names) override {
    names.clear();
    return NotTheUninstallers("list values");
  }
};

class UninstallerShell final : public Win32Shell {
 public:
  Status CreateShortcut(const std::string&, const std::string&, const std::string&, const std::string&,
                        int) override {
    return NotTheUninstallers("create shell link");
  }
  Status StartProgramAsUser(const std::string&, const std::string&, const std::string&,
                            ProgramStart& start) override {
    start = ProgramStart::NotStarted;
    return NotTheUninstallers("open program");
  }
};

}  // namespace sylv::win
