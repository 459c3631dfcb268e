/*
 * Carries the current user's own registry settings into the product settings key, then deletes a
 * fixed list of stored values. ReadKeyValues lists the names of whatever key is open, keeps at
 * most kMaxCarriedValues of them, and builds one TVal per value from its queried type and size.
 * WriteKeyValues writes those TVals into whichever key is open next. CopyUserSettings therefore
 * opens the user's key, reads it and closes it before it opens the settings key and writes.
 * CarryOverAndResetSettings tries the carry-over only when the settings key has no "LangFile"
 * value, and runs the reset every time.
 */
#include "system/UserSettings.h"

#include <algorithm>
#include <array>

namespace sylv {

namespace {

// The decimal text of a constant, made when compiling rather than at each log line.
constexpr size_t DigitCount(uint64_t n) { return n < 10 ? 1 : 1 + DigitCount(n / 10); }

// Fills the array from its last digit backwards. For N = 1000, DigitCount gives 4, so the array
// holds 5 chars: the loop writes '0','0','0','1' into indexes 3 down to 0. Index 4 keeps the zero
// from value-initialisation and ends the text.
template <uint64_t N>
constexpr std::array<char, DigitCount(N) + 1> kDecimal = [] {
  std::array<char, DigitCount(N) + 1> text{};
  uint64_t v = N;
  for (size_t i = DigitCount(N); i-- > 0; v /= 10) text[i] = static_cast<char>('0' + v % 10);
  return text;
}();

}  // namespace

// The bound must stay equal to the 13 of the extern declaration. ResetStoredSettings deletes these
// names in this order.
const char* const kResetValues[13] = {
    "DeviceIndex", "AutoStart",  "AutoStartIndex", "BirdsActivity", "BirdsFlight",
    "Crickets",    "BrookLevel", "BrookLevelN",    "BrookSound",    "BrookSoundN",
    "FluteFreq",   "GuitarFreq", "LangFile"};


// Only the four listed registry types get a kind. Any other type becomes Unknown, whose TVal reads
// nothing and which WriteKeyValues does not write.
TVal::Kind TVal::KindOf(uint32_t registryType) {
  switch (registryType) {
    case kRegSz: return Kind::String;
    case kRegExpandSz: return Kind::ExpandString;
    case kRegDword: return Kind::Integer;
    case kRegBinary: return Kind::Binary;
    default: return Kind::Unknown;
  }
}

TVal::TVal(IRegistry& reg, const std::string& name, Kind kind_, int32_t size_, Status& read)
    : kind(kind_), size(size_) {
  // Starts as success so that an Unknown kind, which reads nothing, reports no failure.
  read = Status::Ok();
  switch (kind) {
    case Kind::String:
    case Kind::ExpandString:
      read = reg.ReadString(name.c_str(), text);
      break;
    case Kind::Integer:
      read = reg.ReadInteger(name.c_str(), number);
      break;
    case Kind::Binary: {
      // The buffer is sized from the queried size before the read. A negative size gives an empty
      // buffer. If size is 8 and only 5 bytes come back, the last 3 stay zero; longer data is cut
      // to 8.
      bytes.assign(static_cast<size_t>(std::max(size, 0)), 0);
      std::vector<uint8_t> data;
      read = reg.ReadBinary(name.c_str(), data);
      std::copy_n(data.begin(), std::min(data.size(), bytes.size()), bytes.begin());
      break;
    }
    case Kind::Unknown:
      break;
  }
}

bool ReadKeyValues(Setup& setup, SavedValues& values) {
  IRegistry& reg = setup.SharedRegistry();
  values.clear();
  // The user's key is the user's to fill: no more values than a program's
  // settings need, and none larger, are taken into the machine's profile.
  std::vector<std::string> names;
  if (const Status listed = reg.ValueNames(names); !listed) {
    setup.log.Write("failed", {"the user's settings (", Describe(listed), "), none carried over"});
    return false;
  }
  // Each name past the cap is logged before the list is cut. With 1003 names, names[1000] to
  // names[1002] get one "skipped" line each, and resize keeps the first 1000.
  for (size_t i = kMaxCarriedValues; i < names.size(); ++i)
    setup.log.Write("skipped", {"the user's setting \"", names[i], "\" (beyond the first ",
                                kDecimal<kMaxCarriedValues>.data(), " values)"});
  if (names.size() > kMaxCarriedValues) names.resize(kMaxCarriedValues);
  // Every kept name gets an entry with a null TVal first. A value whose query fails therefore
  // stays in the list, and the writer skips it.
  for (std::string& name : names) values.push_back({std::move(name), nullptr});
  for (SavedValue& entry : values) {
    uint32_t type = 0, size = 0;
    if (const Status asked = reg.GetValueInfo(entry.name.c_str(), type, size); !asked) {
      setup.log.Write("skipped", {"the user's setting \"", entry.name, "\" (", Describe(asked), ")"});
      continue;
    }
    // Sizes are checked before any read. 65536 bytes is still carried; 65537 is skipped.
    if (size > kMaxCarriedValueBytes) {
      setup.log.Write("skipped", {"the user's setting \"", entry.name, "\" (", std::to_string(size),
                                  " bytes, more than ", kDecimal<kMaxCarriedValueBytes>.data(), ")"});
      continue;
    }
    Status read = Status::Ok();
    // The cast fits an int32_t because the check above bounds size by kMaxCarriedValueBytes.
    entry.val = std::make_unique<TVal>(reg, entry.name, TVal::KindOf(type), static_cast<int32_t>(size), read);
    // A failed read still keeps its TVal, with the field concerned empty. The value is then
    // written as empty.
    if (!read)
      setup.log.Write("failed", {"the user's setting \"", entry.name, "\" (", Describe(read), "), carried empty"});
  }
  return true;
}

Status WriteKeyValues(Setup& setup, SavedValues values) {
  IRegistry& reg = setup.SharedRegistry();
  Status written = Status::Ok();
  for (SavedValue& entry : values) {
    // Entries without a TVal leave `written` unchanged. An Unknown kind does the same, so the loop
    // only stops after a real write fails.
    if (!entry.val) continue;
    const TVal& val = *entry.val;
    switch (val.kind) {
      case TVal::Kind::String:
      case TVal::Kind::ExpandString:
        written = reg.WriteString(entry.name.c_str(), val.text);  // an expandable string becomes plain text
        break;
      case TVal::Kind::Integer:
        written = reg.WriteInteger(entry.name.c_str(), val.number);
        break;
      case TVal::Kind::Binary:
        written = reg.WriteBinary(entry.name.c_str(), val.bytes);
        break;
      case TVal::Kind::Unknown:
        break;
    }
    // Each TVal is freed as soon as it is handled. After a break, the rest are freed when `values`
    // is destroyed on return.
    entry.val.reset();
    if (!written) break;
  }
  return written;
}

bool CopyUserSettings(Setup& setup) {
  IRegistry& reg = setup.SharedRegistry();
  const std::string ownKey = OwnSettingsKeyPath(setup.st);

  // One key at a time: the user's own key is closed before the settings key
  // is opened.
  SavedValues values;
  {
    RegistryKeyScope key(reg);
    reg.SetRoot(RegRoot::CurrentUser);
    // A missing key (file not found) ends the copy without a log line. Any other failure to check
    // the key is logged.
    if (const Status found = reg.KeyExists(ownKey); !found) {
      if (!found.Is(kErrorFileNotFound))
        setup.log.Failed("HKEY_CURRENT_USER\\" + ownKey, found);
      return false;
    }
    if (const Status opened = reg.OpenKey(ownKey, false); !opened) {
      setup.log.Failed("HKEY_CURRENT_USER\\" + ownKey, opened);
      return false;
    }
    // ReadKeyValues logs its own failure to list names.
    if (!ReadKeyValues(setup, values)) return false;
  }
  // This scope keeps the settings key open for all the writes below.
  RegistryKeyScope key(reg);
  OpenSettingsKey(setup);
  // The carry-over stops at the first refused write; what was written stays.
  if (const Status written = WriteKeyValues(setup, std::move(values)); !written) {
    setup.log.Write("failed", {"the user's settings carried over (", Describe(written), ")"});
    return false;
  }
  return true;
}

namespace {

// The carry-over is a courtesy: its failures are logged, and the reset and
// the module choice follow.
void CarryOverSettings(Setup& setup) {
  IRegistry& reg = setup.SharedRegistry();
  // Starts as an invalid-handle failure, so a settings key that cannot be opened counts as having
  // no "LangFile" and is not logged.
  Status hasLangFile = Status::Failed(kErrorInvalidHandle);
  {
    RegistryKeyScope key(reg);
    if (OpenSettingsKey(setup)) hasLangFile = reg.ValueExists("LangFile");
  }
  // A value that could not be asked for counts as absent.
  if (!hasLangFile && !hasLangFile.Is(kErrorFileNotFound) && !hasLangFile.Is(kErrorInvalidHandle))
    setup.log.Write("failed", {"\"LangFile\" of the settings key (", Describe(hasLangFile), ")"});
  // Any failure to find "LangFile", including a logged one, lets the carry-over run.
  if (!hasLangFile && CopyUserSettings(setup)) setup.log.Write("step", "the user's settings carried over");
}

void ResetStoredSettings(Setup& setup) {
  IRegistry& reg = setup.SharedRegistry();
  RegistryKeyScope key(reg);
  if (OpenSettingsKey(setup)) {
    for (const char* name : kResetValues) {
      const Status gone = reg.DeleteValue(name);
      // A value that is already gone is not a failure. The "reset" step line is written even when
      // the settings key could not be opened.
      if (!gone && !gone.Is(kErrorFileNotFound))
        setup.log.Failed(Joined({"the stored setting \"", name, "\""}), gone);
    }
  }
  setup.log.Write("step", "stored settings reset");
}

}  // namespace

// The reset runs after the carry-over, so any carried value whose name is in kResetValues is
// deleted again.
void CarryOverAndResetSettings(Setup& setup) {
  CarryOverSettings(setup);
  ResetStoredSettings(setup);
}

}  // namespace sylv
