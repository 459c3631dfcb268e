#include "system/UserSettings.h"

#include <algorithm>

namespace sylv {

TVal::Kind TVal::KindOf(uint32_t registryType) {
  switch (registryType) {
    case kRegSz: return Kind::String;
    case kRegExpandSz: return Kind::ExpandString;
    case kRegDword: return Kind::Integer;
    case kRegBinary: return Kind::Binary;
    default: return Kind::Unknown;
  }
}

TVal::TVal(IRegistry& reg, const std::string& name, Kind kind_, int32_t size_)
    : kind(kind_), size(size_) {
  try {
    switch (kind) {
      case Kind::String:
      case Kind::ExpandString:
        text = reg.ReadString(name);
        break;
      case Kind::Integer:
        number = reg.ReadInteger(name);
        break;
      case Kind::Binary: {
        bytes.assign(static_cast<size_t>(std::max(size, 0)), 0);
        const std::vector<uint8_t> data = reg.ReadBinary(name);
        std::copy_n(data.begin(), std::min(data.size(), bytes.size()), bytes.begin());
        break;
      }
      case Kind::Unknown:
        break;
    }
  } catch (const RegistryError&) {
    // Unreadable data: the field keeps its empty value.
  }
}

bool ReadKeyValues(Setup& setup, SavedValues& values) {
  IRegistry& reg = setup.SharedRegistry();
  values.clear();
  try {
    // The user's key is the user's to fill: no more values than a program's
    // settings need, and none larger, are taken into the machine's profile.
    std::vector<std::string> names = reg.ValueNames();
    for (size_t i = kMaxCarriedValues; i < names.size(); ++i)
      setup.log.Write("skipped", "the user's setting \"" + names[i] + "\" (beyond the first " +
                                     std::to_string(kMaxCarriedValues) + " values)");
    if (names.size() > kMaxCarriedValues) names.resize(kMaxCarriedValues);
    for (std::string& name : names) values.push_back({std::move(name), nullptr});
    for (SavedValue& entry : values) {
      uint32_t type = 0, size = 0;
      if (!reg.GetValueInfo(entry.name, type, size)) continue;
      if (size > kMaxCarriedValueBytes) {
        setup.log.Write("skipped", "the user's setting \"" + entry.name + "\" (" + std::to_string(size) +
                                       " bytes, more than " + std::to_string(kMaxCarriedValueBytes) + ")");
        continue;
      }
      entry.val = std::make_unique<TVal>(reg, entry.name, TVal::KindOf(type), static_cast<int32_t>(size));
    }
  } catch (const RegistryError&) {
    values.clear();
    return false;
  }
  return true;
}

void WriteKeyValues(Setup& setup, SavedValues values) {
  IRegistry& reg = setup.SharedRegistry();
  for (SavedValue& entry : values) {
    if (!entry.val) continue;
    const TVal& val = *entry.val;
    switch (val.kind) {
      case TVal::Kind::String:
      case TVal::Kind::ExpandString:
        reg.WriteString(entry.name, val.text);  // an expandable string becomes plain text
        break;
      case TVal::Kind::Integer:
        reg.WriteInteger(entry.name, val.number);
        break;
      case TVal::Kind::Binary:
        reg.WriteBinary(entry.name, val.bytes);
        break;
      case TVal::Kind::Unknown:
        break;
    }
    entry.val.reset();
  }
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
    if (!reg.KeyExists(ownKey) || !reg.OpenKey(ownKey, false)) return false;
    if (!ReadKeyValues(setup, values)) return false;
  }
  RegistryKeyScope key(reg);
  OpenSettingsKey(setup);
  WriteKeyValues(setup, std::move(values));
  return true;
}

}  // namespace sylv
