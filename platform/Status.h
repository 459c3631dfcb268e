// The outcome of a platform operation: success, or the system's error code
// (Windows' numbering), carried up to where the failure is reported so that a
// refused write, a sharing violation and a full disk stay apart.
#pragma once

#include <cstdint>

namespace sylv {

// The codes the setup and its tests name (Windows' own numbers).
inline constexpr uint32_t kErrorFileNotFound = 2;
inline constexpr uint32_t kErrorPathNotFound = 3;
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorInvalidData = 13;
inline constexpr uint32_t kErrorSharingViolation = 32;
inline constexpr uint32_t kErrorFileExists = 80;
inline constexpr uint32_t kErrorDiskFull = 112;
inline constexpr uint32_t kErrorInvalidName = 123;  // ERROR_INVALID_NAME
inline constexpr uint32_t kErrorDirectory = 267;    // ERROR_DIRECTORY: not a folder
inline constexpr uint32_t kErrorDirNotEmpty = 145;  // ERROR_DIR_NOT_EMPTY
inline constexpr uint32_t kErrorAlreadyExists = 183;
inline constexpr uint32_t kErrorStoppedOnSymlink = 681;  // ERROR_STOPPED_ON_SYMLINK: a link on the way
inline constexpr uint32_t kErrorFileTooLarge = 223;  // ERROR_FILE_TOO_LARGE
inline constexpr uint32_t kErrorResourceNotFound = 1814;  // ERROR_RESOURCE_NAME_NOT_FOUND

class Status {
 public:
  static Status Ok() { return Status(true, 0); }
  // A failure; `code` 0 (the system named none) still counts as a failure.
  static Status Failed(uint32_t code) { return Status(false, code); }

  explicit operator bool() const { return ok_; }
  bool ok() const { return ok_; }
  uint32_t code() const { return code_; }

 private:
  Status(bool ok, uint32_t code) : ok_(ok), code_(code) {}
  bool ok_;
  uint32_t code_;
};

}  // namespace sylv
