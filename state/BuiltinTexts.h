// The programs' built-in texts, English and Russian, in one table: the texts
// the setup and the uninstaller show where no language module speaks for them
// (before a module is chosen, when the modules are faulty or gone, on the
// command line). Russian texts are code page 1251 bytes. %1 to %9 stand for
// the insertions, put in once each (Say): an insertion is never read again
// for markers, so a path with "%1" in it stays as it is.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace sylv {

struct BuiltinText {
  const char* english;
  const char* russian;
};

// A text in both languages, its insertions put in.
struct Bilingual {
  std::string english;
  std::string russian;
};

// The text with its insertions, in one language or in both.
// The insertions are only read while the text is put together.
std::string Say(const BuiltinText& text, bool russian, std::initializer_list<std::string_view> insertions = {});
Bilingual Say(const BuiltinText& text, std::initializer_list<std::string_view> insertions = {});

namespace texts {

// ---------------------------------------------------------------- both programs

// %1: the product's English name; %2: its Russian name.
inline constexpr BuiltinText kSetupAlreadyRunning{"%1 setup is already running.", "Установка %2 уже выполняется."};
inline constexpr BuiltinText kUninstallerAlreadyRunning{"%1 uninstaller is already running.",
                                                        "Удаление %2 уже выполняется."};
inline constexpr BuiltinText kNoRegistryAccess{"No access to system registry", "Нет доступа к системному реестру"};
// %1: the folder.
inline constexpr BuiltinText kCantCreateFolder{"Can't create %1.", "Не удаётся создать папку %1."};

// ---------------------------------------------------------------- the setup

inline constexpr BuiltinText kNoInstallRights{"You have no right to install applications!",
                                              "У Вас нет права устанавливать программы!"};
// %1: the folder as given; %2: the product's name.
inline constexpr BuiltinText kFolderNotLocal{
    "The folder %1 is refused: it must be on a drive of this computer.",
    "Папка %1 не подходит: она должна быть на диске этого компьютера."};
inline constexpr BuiltinText kFolderWithoutProductWord{
    "The folder %1 is refused: its path must name %2.",
    "Папка %1 не подходит: в её пути должно быть слово %2."};
inline constexpr BuiltinText kFolderNotFullPath{
    "The folder %1 is refused: it must be a full path, short enough for the program's files.",
    "Папка %1 не подходит: нужен полный путь, достаточно короткий для файлов программы."};
// %1: the folder as given.
inline constexpr BuiltinText kFolderOfSystem{
    "The folder %1 is refused: it is a folder of the system, holds one or lies in one.",
    "Папка %1 не подходит: это системная папка, она содержит системную папку или находится в ней."};
// %1: the language folder; %2: the product's English name; %3: its Russian
// name; %4: its version.
inline constexpr BuiltinText kModulesGone{
    "The language files in %1 were removed while the setup was running.\r\n"
    "The installation of %2 %4 is incomplete. Please run the setup again.",
    "Файлы языковой поддержки в %1 были удалены во время установки.\r\n"
    "Установка %3 %4 не завершена. Пожалуйста, запустите установку ещё раз."};
// The report of an incomplete installation: %1 the product's name in the
// language, %2 its version, %3 how many files failed; then the files, then
// kIncompleteEnd.
inline constexpr BuiltinText kIncompleteHead{
    "The installation of %1 %2 is incomplete.\r\nFiles that could not be installed: %3\r\n",
    "Установка %1 %2 не завершена.\r\nНе удалось установить файлов: %3\r\n"};
inline constexpr BuiltinText kIncompleteEnd{"\r\nPlease run the setup again.",
                                            "\r\nПожалуйста, запустите установку ещё раз."};
// A carried file that does not match its digest; %1: the file's name.
inline constexpr BuiltinText kDamagedSetup{
    "The setup file is damaged (%1 is not as it was built). Nothing has been installed from it.\r\n"
    "Please download the setup again.",
    "Файл установки повреждён (%1 не такой, каким был собран). Из него ничего не установлено.\r\n"
    "Пожалуйста, загрузите установку заново."};
// %1: the file's target path.
inline constexpr BuiltinText kCantInstall{"Can't install %1", "Не удается установить %1"};
// The older-file question: %1 the target, %2 the installed version, %3 the
// carried (older) one.
inline constexpr BuiltinText kOlderFileQuestion{
    "%1 file installing is of older version\r\n"
    "than the same already installed.\r\n\r\n"
    "Do you really want to replace existing\r\n"
    "new file version %2 with an older file version %3?",
    "Устанавливаемый файл %1\r\n"
    "более старой версии, чем уже установленный.\r\n\r\n"
    "Действительно ли Вы хотите заменить уже имеющийся\r\n"
    "файл версии %2 на более старый версии %3?"};
inline constexpr BuiltinText kOlderFileCaption{"Sound question", "Резонный вопрос"};
inline constexpr BuiltinText kNoStartupAccess{"Can't handle Startup System!", "Нет доступа к системе автозапуска!"};
// %1: the product's English name; %2: its Russian name.
inline constexpr BuiltinText kStartFromShortcut{
    "The installation of %1 is complete.\r\nPlease start the program from its shortcut.",
    "Установка %2 завершена.\r\nПожалуйста, запустите программу с помощью её ярлыка."};
// The language modules; %1: the module's file name.
inline constexpr BuiltinText kFaultyModule{"%1 file contains errors.\r\nPlease reinstall the program.",
                                           "Файл %1 содержит ошибки!\r\nПожалуйста, переустановите программу."};
inline constexpr BuiltinText kMissingModule{"Can't work with no %1 file!\r\nPlease reinstall the program.",
                                            "Работа без файла %1 невозможна!\r\nПожалуйста, переустановите программу."};
inline constexpr BuiltinText kModuleNotHandled{"Can't handle the language support file %1",
                                               "Не удаётся работать с файлом языковой поддержки %1"};

// ---------------------------------------------------------------- the uninstaller

inline constexpr BuiltinText kNoRemoveRights{"You have no right to remove applications!",
                                             "У Вас нет права удалять программы!"};
inline constexpr BuiltinText kRemoveQuestion{"Remove Sylv and all its settings from the computer?",
                                             "Удалить Сильв и все его настройки с компьютера?"};
inline constexpr BuiltinText kRemoved{"Sylv has been removed from the computer.", "Сильв удалён с компьютера."};
inline constexpr BuiltinText kStayedHead{"These could not be removed and stay:", "Не удалось удалить, остались:"};
// The refusals: %1 the uninstaller's folder; each ends with kNothingRemoved
// but kFolderGone.
inline constexpr BuiltinText kFolderUnknown{"The uninstaller cannot tell which folder it is in.",
                                            "Программа удаления не может определить свою папку."};
inline constexpr BuiltinText kFolderGone{"The program's folder %1 was not found.", "Папка программы %1 не найдена."};
inline constexpr BuiltinText kInDriveRoot{"The uninstaller is in the root folder of a drive, %1.",
                                          "Программа удаления находится в корневой папке диска %1."};
inline constexpr BuiltinText kInSystemFolder{"The uninstaller is in a folder of the system, %1.",
                                             "Программа удаления находится в системной папке %1."};
// %2: the product's name (the program's file name without ".exe").
inline constexpr BuiltinText kNoProgramInFolder{"The folder %1 does not hold Sylv (%2.exe).",
                                                "В папке %1 нет программы Сильв (%2.exe)."};
inline constexpr BuiltinText kNothingRemoved{"\r\nNothing has been removed.", "\r\nНичего не удалено."};

// ---------------------------------------------------------------- command lines

// The faults; %1: the switch at fault, as written.
inline constexpr BuiltinText kUnknownSwitch{"Unknown switch: %1", "Неизвестный ключ: %1"};
inline constexpr BuiltinText kSwitchTwice{"Switch given twice: %1", "Ключ указан дважды: %1"};
inline constexpr BuiltinText kSwitchNeedsValue{"Switch needs a value after \"=\": %1",
                                               "Ключу нужно значение после \"=\": %1"};
inline constexpr BuiltinText kSwitchTakesNoValue{"Switch takes no value: %1", "Ключ не принимает значения: %1"};
inline constexpr BuiltinText kOpenQuote{"Quote not closed: %1", "Кавычка не закрыта: %1"};
inline constexpr BuiltinText kQuotedFolder{"A quote inside the folder of /D=: %1", "Кавычка внутри папки /D=: %1"};
inline constexpr BuiltinText kFolderNotLast{"/D= goes last (only /S may follow it): %1",
                                            "/D= ставится последним (после него можно только /S): %1"};
inline constexpr BuiltinText kLogNotOpened{
    "Can't open this file for the log (it must be new or an earlier log of this setup; no link, no stream, not in "
    "the Windows folder): %1",
    "Этот файл нельзя открыть для журнала (нужен новый файл или прежний журнал этой установки; не ссылка, не поток, "
    "не в папке Windows): %1"};
// The lists of switches.
inline constexpr BuiltinText kSetupSwitches{
    "Switches (letter case does not matter):\r\n"
    "/S - install without questions, without wizard or windows; the administrator "
    "accepts the licence agreement for the users\r\n"
    "/NODESKTOP - no shortcut on the desktop\r\n"
    "/LOG=file - write the course of the installation to the file\r\n"
    "/D=folder - install into this folder; last on the line (only /S may follow it)\r\n"
    "/? - this list",
    "Ключи (регистр букв не важен):\r\n"
    "/S - установка без вопросов, без мастера и окон; администратор принимает "
    "лицензионное соглашение за пользователей\r\n"
    "/NODESKTOP - без ярлыка на рабочем столе\r\n"
    "/LOG=файл - записать ход установки в файл\r\n"
    "/D=папка - установить в эту папку; последним в строке (после него можно только /S)\r\n"
    "/? - этот список"};
inline constexpr BuiltinText kUninstallSwitches{
    "Switches (letter case does not matter):\r\n"
    "/S - remove without questions or windows\r\n"
    "/LOG=file - write the course of the removal to the file\r\n"
    "/? - this list",
    "Ключи (регистр букв не важен):\r\n"
    "/S - удаление без вопросов и окон\r\n"
    "/LOG=файл - записать ход удаления в файл\r\n"
    "/? - этот список"};
// The exit codes of /?, as state/ExitCodes.h numbers them.
inline constexpr BuiltinText kSetupExitCodes{
    "Exit codes:\r\n"
    "0 - installed completely\r\n"
    "1 - the wizard was closed\r\n"
    "2 - no right to install\r\n"
    "3 - bad command line\r\n"
    "4 - incomplete: files could not be written (see the log)\r\n"
    "5 - another setup or the uninstaller is running\r\n"
    "6 - a language file is missing or faulty\r\n"
    "7 - the folder is refused or cannot be created\r\n"
    "8 - the system folders cannot be read\r\n"
    "9 - the setup file is damaged: download it again",
    "Коды завершения:\r\n"
    "0 - установка завершена\r\n"
    "1 - мастер закрыт\r\n"
    "2 - нет права устанавливать программы\r\n"
    "3 - неверная командная строка\r\n"
    "4 - не завершена: файлы не удалось записать (см. журнал)\r\n"
    "5 - уже выполняется другая установка или удаление\r\n"
    "6 - файл языковой поддержки отсутствует или содержит ошибки\r\n"
    "7 - папка не подходит или не может быть создана\r\n"
    "8 - не удаётся прочитать системные папки\r\n"
    "9 - файл установки повреждён: загрузите его заново"};
inline constexpr BuiltinText kUninstallExitCodes{
    "Exit codes:\r\n"
    "0 - removed completely\r\n"
    "1 - the user answered No\r\n"
    "2 - no right to remove\r\n"
    "3 - bad command line\r\n"
    "4 - incomplete: something stayed (see the log)\r\n"
    "5 - the setup or another uninstaller is running\r\n"
    "7 - it stands in a folder it may not act in\r\n"
    "8 - the system folders cannot be read",
    "Коды завершения:\r\n"
    "0 - удаление завершено\r\n"
    "1 - пользователь ответил \"Нет\"\r\n"
    "2 - нет права удалять программы\r\n"
    "3 - неверная командная строка\r\n"
    "4 - не завершено: что-то осталось (см. журнал)\r\n"
    "5 - уже выполняется установка или другое удаление\r\n"
    "7 - программа удаления в папке, где ей нельзя действовать\r\n"
    "8 - не удаётся прочитать системные папки"};

}  // namespace texts

}  // namespace sylv
