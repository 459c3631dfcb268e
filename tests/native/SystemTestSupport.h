// Language modules for the system tests: the texts that names, descriptions
// and the report take, in English and Russian.
#pragma once

#include <string>

#include "tests/fakes/Fakes.h"

namespace sylv::systemtest {

inline constexpr const char* kEnglishDescription = "Nature sounds on your desktop\r\nforest, brook, birds";
inline constexpr const char* kRussianDescription = "Звуки природы на Вашем компьютере\r\nлес, ручей, птицы";

// english.lng and russian.lng in `destFolder` + "language\".
inline void AddLanguageModules(fakes::FakeMachine& m, const std::string& destFolder) {
  const std::string dir = destFolder + "language\\";
  m.files.AddFile(dir + "english.lng",
                  std::string("English module\r\n\r\n[LangVer]\r\n2700\r\n\r\n[LangCode]\r\n1033\r\n\r\n"
                              "[ProgName]\r\nSylv\r\n\r\n[ProgDescr0]\r\n") +
                      kEnglishDescription +
                      "\r\n\r\n[Uninstall]\r\nUninstall the program\r\n\r\n"
                      "[InstallDone]\r\nThe %1 is now installed.\r\n");
  m.files.AddFile(dir + "russian.lng",
                  std::string("Русский модуль\r\n\r\n[LangVer]\r\n2700\r\n\r\n[LangCode]\r\n1049\r\n\r\n"
                              "[ProgName]\r\nСильв\r\n\r\n[ProgDescr0]\r\n") +
                      kRussianDescription +
                      "\r\n\r\n[Uninstall]\r\nУдаление программы\r\n\r\n"
                      "[InstallDone]\r\nНа Ваш компьютер установлена программа \"%1\".\r\n");
}

}  // namespace sylv::systemtest
