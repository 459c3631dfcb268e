// The installed program's stored settings and their carry-over.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "state/SetupState.h"

namespace sylv {

// One registry value held in memory. Only the field that matches the kind is
// filled; the others stay empty or zero.
class TVal {
 public:
  enum class Kind : uint8_t { Unknown = 0, String = 1, ExpandString = 2, Integer = 3, Binary = 4 };

  static Kind KindOf(uint32_t registryType);

  // Reads the value `name` of the key open in `reg`; a failure while reading
  // leaves the field concerned empty (binary data zero-filled to its size)
  // and is told in `read` for the log.
  TVal(IRegistry& reg, const std::string& name, Kind kind, int32_t size, Status& read);

  Kind kind;
  int32_t size;
  std::string text;
  int32_t number = 0;
  std::vector<uint8_t> bytes;
};

static_assert(sizeof(TVal::Kind) == 1, "the kind is one byte");

// The values of one key, in enumeration order; an entry without a TVal is a
// value whose type and size could not be queried, or one too large to carry.
// The list owns its TVals.
struct SavedValue {
  std::string name;
  std::unique_ptr<TVal> val;
};
using SavedValues = std::vector<SavedValue>;

// The values of the product settings key that every run deletes, in order.
extern const char* const kResetValues[13];

// The preparation's settings step: the user's own settings are carried over
// when the settings key has no "LangFile" value (a courtesy: its failures are
// logged), then the values of kResetValues are deleted.
void CarryOverAndResetSettings(Setup& setup);

// Copies the current user's own settings into the product settings key.
// False when nothing was copied or the writing stopped at a failure (logged
// with its code).
bool CopyUserSettings(Setup& setup);

// The most values, and the largest value in bytes, carried over; values
// beyond them stay behind, each named in the run's log.
inline constexpr size_t kMaxCarriedValues = 1000;
inline constexpr uint32_t kMaxCarriedValueBytes = 64 * 1024;

// Reads the values of the key open in the shared registry into `values`, the
// first kMaxCarriedValues of them in enumeration order; a value larger than
// kMaxCarriedValueBytes is left without its TVal (not written). False when
// the names could not be listed (logged); a value that could not be queried
// or read is logged and carried as the Part says (none, or empty).
bool ReadKeyValues(Setup& setup, SavedValues& values);

// Writes the saved values into the key open in the shared registry, in list
// order, and frees them; the first failed write stops the writing and is
// answered, the list being freed in any case.
Status WriteKeyValues(Setup& setup, SavedValues values);

}  // namespace sylv
