#pragma once

#include "platform/Platform.h"

namespace sylv::win {

// The path the system gives an open file or folder, links resolved:
// "\\?\C:\x" as "C:\x", "\\?\UNC\server\share\x" as "\\server\share\x";
// empty when it cannot tell. (HANDLE as void*: no <windows.h> here.)
std::string FinalPath(void* handle);
// The whole of an open file of at most `limit` bytes, from its start.
Status ReadWholeFile(void* file, std::string& data, size_t limit);

class Win32Files : public IFiles {
 public:
  Status OpenFolder(const std::string& path, std::unique_ptr<IFolder>& folder) override;  // Win32Folder.cpp
  Status FileExists(const std::string& path) override;
  Status DirectoryExists(const std::string& path) override;
  Status IsLink(const std::string& path) override;
  Status CreateDir(const std::string& path) override;
  Status ForceDirectories(const std::string& path) override;
  Status OthersMayWrite(const std::string& folder, bool& mayWrite) override;
  Status ListDir(const std::string& pattern, std::vector<DirEntry>& entries) override;
  Status ReadFile(const std::string& path, std::string& data, size_t limit) override;
  Status ReadFileHeld(const std::string& path, std::string& data, size_t limit,
                      std::unique_ptr<IOpenFile>& held) override;
  Status ReadPart(const std::string& path, uint64_t offset, size_t count, std::string& data) override;
  Status WriteFile(const std::string& path, const void* data, size_t size, bool flush) override;
  Status WriteNewFile(const std::string& path, const void* data, size_t size, bool flush) override;
  Status RemoveFile(const std::string& path) override;
  Status RemoveEmptyDir(const std::string& path) override;
  Status MoveFileOver(const std::string& from, const std::string& to) override;
  Status SetCurrentDir(const std::string& path) override;
  Status FileVersionText(const std::string& path, std::string& text) override;
};

class Win32Resources : public IResources {
 public:
  Status Find(const std::string& type, const std::string& name, ResourceBytes& bytes) override;
};

}  // namespace sylv::win
