// File versions and the replacement policy: whether a carried file may
// replace the installed file of the same name, asking the user when the
// carried one is older.
#pragma once

#include <cstdint>
#include <string>

#include "state/SetupState.h"

namespace sylv {

// The older-version question: Yes/No, question icon, task-modal, topmost.
inline constexpr uint32_t kQuestionBoxFlags =
    kMbYesNo | kMbIconQuestion | kMbDefButton1 | kMbTaskModal | kMbTopmost;  // 0x00042024

// The "FileVersion" text of an executable; empty without version data.
std::string GetFileVersionText(Setup& setup, const std::string& path);
// An unsigned little-endian number of `width` (1 or 2) bytes at `offset`;
// 0 when the file is missing, cannot be opened or is too short.
int32_t GetHeaderVersion(Setup& setup, const std::string& path, uint64_t offset, int width);
// The number under the module's [LangVer] key (the last line when there is
// no such key); 0 after the error box when the file cannot be read or the
// line is no number; 0 silently when the file is missing.
int32_t GetLanguageModuleVersion(Setup& setup, const std::string& path);
// True when the carried version text is older than the installed one: the
// leading numbers of each (at most four, separated by ".", "," or blanks,
// anything after them ignored, a missing one counting as 0) compared from the
// left. An installed text without any number counts the carried file as not
// older; a carried one without numbers is 0.0.0.0.
bool IsOlderVersion(const std::string& carried, const std::string& installed);

// The versions of a carried file (its staging copy) and the installed target,
// read by the rule of the type, as the question shows them.
struct VersionComparison {
  bool older = false;  // the carried file is older
  std::string carried;
  std::string installed;
};
VersionComparison CompareVersions(Setup& setup, const std::string& type, const std::string& staging,
                                  const std::string& target);

// The question in the language of the run: the module's texts once a module
// is loaded, else the built-in Russian or English ones.
BoxRequest OlderVersionQuestion(Setup& setup, const std::string& target, const std::string& carried,
                                const std::string& installed);

enum class Replacement { Keep, Replace };
struct ReplacementDecision {
  Replacement action = Replacement::Replace;
  bool asked = false;  // the question was shown (the progress window is hidden)
  std::string carried, installed;  // the versions compared, as the question shows them
};
// Decides for an existing target of a versioned type whose staging copy has
// been written. Hides the progress window before a question; showing it
// again is left to the caller, once the file is done.
ReplacementDecision DecideReplacement(Setup& setup, const std::string& type,
                                      const std::string& staging, const std::string& target);

}  // namespace sylv
