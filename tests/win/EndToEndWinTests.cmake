# Whole runs of the real setup .exe, driven from outside (SetupDriver): one
# test executable, one CTest entry per scenario, each in a fresh prefix
# (included from tests/win/CMakeLists.txt).
set(e2e e2e_fresh_en_wintest)
sylv_wine_test(${e2e} SOURCES EndToEndWinTest.cpp
               ARGS --gtest_filter=EndToEnd.FreshInstall
               DEPENDS sylvsetup test_sylv_2701 test_sylv_2689 run_holder)

# name|scenario|locale
set(e2e_scenarios
  "fresh_de|FreshInstall|de_DE.UTF-8"
  "fresh_ru|FreshInstall|ru_RU.UTF-8"
  "fresh_kk|FreshInstall|kk_KZ.UTF-8"
  "reinstall_en|ReinstallOverAnEarlierInstallation|C"
  "reinstall_ru|ReinstallOverAnEarlierInstallation|ru_RU.UTF-8"
  "running_program|RunningProgramQuitsBeforeAnythingIsWritten|C"
  "other_folder|OtherFolderGetsTheLanguageListAgain|C"
  "folder_case|FolderInOtherCaseGetsNoLanguageListAgain|C"
  "closed_wizard|ClosedWizardInstallsNothing|C"
  "user_settings|UserSettingsAreCarriedIntoTheDefaultProfile|C"
  "locked_program|LockedProgramFileIsKept|ru_RU.UTF-8"
  "read_only|ReadOnlyTargetIsKept|C"
  "damaged_modules|DamagedLanguageModules|kk_KZ.UTF-8"
  "uninstall_string|UninstallStringOfAWrongType|C"
  "second_setup|SecondSetupSaysSoAndBringsTheFirstForward|C"
  "replaced_program|ProgramReplacedBeforeTheStartIsNotStarted|C"
  "no_desktop_shell|WithoutADesktopShellTheProgramIsNotStarted|C"
  "modules_removed|LanguageModulesRemovedDuringTheWizard|de_DE.UTF-8"
  "module_replaced|TheCurrentModuleReplacedBeforeTheReport|de_DE.UTF-8"
  "name_taken|ANameTakenByAnotherProgramStopsNoSetup|C"
  "silent_install|SilentInstallIntoAGivenFolder|C"
  "help|HelpListsSwitchesAndExitCodes|C"
  "damaged_setup|DamagedSetupChangesNothing|C"
  "silent_newer_files|SilentInstallKeepsNewerFiles|C"
  "silent_refused|SilentRefusedFolderAndBadSwitch|C"
  "earlier_folder|EarlierFolderOfAnyNameIsFoundAgain|C"
  "silent_lines|UnattendedLinesAsScriptsWriteThem|C"
  "swapped_folders|FoldersSwappedForLinksDuringTheInstallLeadNowhere|C"
  "shortcut_two_names|AShortcutNameOfTwoNamesIsNotSavedThrough|C")
foreach(s IN LISTS e2e_scenarios)
  string(REPLACE "|" ";" fields "${s}")
  list(GET fields 0 name)
  list(GET fields 1 scenario)
  list(GET fields 2 locale)
  sylv_wine_test(e2e_${name}_wintest EXE ${e2e} ARGS --gtest_filter=EndToEnd.${scenario} LOCALE ${locale})
endforeach()

# The destination on a small volume that fills up: a tmpfs mounted as D:.
sylv_wine_test(e2e_full_volume_wintest EXE ${e2e} ARGS --gtest_filter=EndToEnd.FullVolumeKeepsTheUsersFiles
               WRAPPER ${CMAKE_CURRENT_SOURCE_DIR}/with-volume.sh)

# The newcomer's tour of a whole run with screenshots (tools/run-setup.sh);
# not a test.
add_executable(setup_tour SetupTour.cpp)
target_link_libraries(setup_tour PRIVATE sylv_wintest)
add_dependencies(setup_tour sylvsetup standin_sylv)
