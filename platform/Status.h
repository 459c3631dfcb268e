// The outcome of a platform operation: success, or the operation that failed
// and the system's error code (Windows' numbering), carried up to where the
// failure is reported so that a refused write, a sharing violation and a full
// disk stay apart.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Text.h"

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
inline constexpr uint32_t kErrorDirectoryNotSupported = 336;  // ERROR_DIRECTORY_NOT_SUPPORTED: a folder, not a file
inline constexpr uint32_t kErrorAlreadyExists = 183;
inline constexpr uint32_t kErrorStoppedOnSymlink = 681;  // ERROR_STOPPED_ON_SYMLINK: a link on the way
inline constexpr uint32_t kErrorFileTooLarge = 223;  // ERROR_FILE_TOO_LARGE
inline constexpr uint32_t kErrorResourceNotFound = 1814;  // ERROR_RESOURCE_NAME_NOT_FOUND
inline constexpr uint32_t kErrorInvalidHandle = 6;        // ERROR_INVALID_HANDLE: no key open
inline constexpr uint32_t kErrorKeyHasChildren = 1020;    // ERROR_KEY_HAS_CHILDREN: a key not empty
inline constexpr uint32_t kErrorNotFound = 1168;          // ERROR_NOT_FOUND
inline constexpr uint32_t kErrorUnsupportedType = 1630;   // ERROR_UNSUPPORTED_TYPE: a value of another type
inline constexpr uint32_t kErrorNotAReparsePoint = 4390;  // ERROR_NOT_A_REPARSE_POINT: no link

class Status {
 public:
  static Status Ok() { return Status(0, nullptr); }
  // A failure; `code` 0 (the system named none) still counts as a failure.
  // `operation` names what failed for the log ("open key"), a fixed text.
  static Status Failed(uint32_t code) { return Status(code, ""); }
  static Status Failed(const char* operation, uint32_t code) { return Status(code, operation ? operation : ""); }

  explicit operator bool() const { return !operation_; }
  bool ok() const { return !operation_; }
  uint32_t code() const { return code_; }
  const char* operation() const { return operation_ ? operation_ : ""; }
  // True for a failure with this code.
  bool Is(uint32_t code) const { return operation_ && code_ == code; }

 private:
  Status(uint32_t code, const char* operation) : code_(code), operation_(operation) {}
  // Eight bytes, so that the 32-bit programs get a Status back in two
  // registers rather than through memory. A success has no operation; a
  // failure always has one, "" when it is not named.
  uint32_t code_;
  const char* operation_;
};
static_assert(sizeof(Status) <= 2 * sizeof(void*), "a Status comes back in two registers");

// True for the failures that say there is no such entry (the file or a
// folder on its way is not there), not that the system could not look.
inline bool IsNotThere(const Status& status) {
  return status.Is(kErrorFileNotFound) || status.Is(kErrorPathNotFound);
}

// A failure as the log names it: "open key: system error 5" ("system error
// 5" when the operation is not named).
inline std::string Describe(const Status& status) {
  const char* operation = status.operation();
  return Joined({operation, *operation ? ": " : "", "system error ", std::to_string(status.code())});
}

}  // namespace sylv
