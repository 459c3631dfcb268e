# The uninstaller as a user has it, driven from outside after a real
# installation: one test executable, one CTest entry per scenario, each in a
# fresh prefix (included from tests/win/CMakeLists.txt).
set(un uninstall_round_trip_en_wintest)
sylv_wine_test(${un} SOURCES UninstallWinTest.cpp
               ARGS --gtest_filter=Uninstall.RoundTripLeavesNothing
               DEPENDS sylvsetup)

# name|scenario|locale
set(uninstall_scenarios
  "round_trip_ru|RoundTripLeavesNothing|ru_RU.UTF-8"
  "no|NoRemovesNothing|C"
  "users_file|UsersFileSurvivesWithItsFolder|C"
  "running_program|RunningProgramIsAskedToQuit|C"
  "locked_file|LockedFileStaysAndIsNamed|C"
  "foreign_entry|ForeignEntryStays|C"
  "refusals|CopiesInTheDriveRootAndTheWindowsFolderRefuse|C"
  "silent_round_trip|SilentRoundTripLeavesNothing|C"
  "one_at_a_time|SetupAndUninstallerRunOneAtATime|C"
  "programs_value|ProgramsValueNamingTheProductFoldersParentIsRefused|C"
  "quoted_entry|QuotedEntryWithArgumentsIsItsOwn|C"
  "run_again|ARemovalThatStoppedShortFinishesWhenRunAgain|C"
  "cut_after_main_program|ARemovalCutShortAfterTheMainProgramIsFinished|C"
  "held_in_open_folder|AHeldUninstallerInAFolderOpenToOthersStays|C"
  "linked_language|LinkedLanguageFolderIsNotFollowed|C"
  "swapped_folders|FoldersSwappedForLinksDuringTheRemovalLeadNowhere|C"
  "made_folders|FoldersMadeOnTheWayGoAndOnesThatWereThereStay|C"
  # The check a release must pass before it is published (tools/release.sh
  # runs this entry on the setup it is about to publish).
  "release_check|ReleaseInstallsAndRemovesUnattended|C")
foreach(s IN LISTS uninstall_scenarios)
  string(REPLACE "|" ";" fields "${s}")
  list(GET fields 0 name)
  list(GET fields 1 scenario)
  list(GET fields 2 locale)
  sylv_wine_test(uninstall_${name}_wintest EXE ${un} ARGS --gtest_filter=Uninstall.${scenario} LOCALE ${locale})
endforeach()
