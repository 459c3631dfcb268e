# Windows tests of file installation, the version policy, the payload and the
# progress window (included from tests/win/CMakeLists.txt).

# Installed copies of the main program with other versions.
sylv_standin_sylv(test_sylv_2701 2.7.0.1)
sylv_standin_sylv(test_sylv_2689 2.6.8.9)
sylv_standin_sylv(test_sylv_21000 2.10.0.0)
sylv_standin_sylv(test_sylv_2999 2.9.9.9)
# Version texts as resource editors write them.
sylv_standin_sylv(test_sylv_2701c "2, 7, 0, 1")
sylv_standin_sylv(test_sylv_2691c "2, 6, 9, 1")

# A small payload carried by the test .exe itself.
set(test_payload ${CMAKE_CURRENT_BINARY_DIR}/install_payload)
sylv_bank(bank_syac ${test_payload} syac 4096 7)
sylv_bank(bank_sylv ${test_payload} sylv 2048 1)
set(nl "\r\n")
sylv_write_if_changed(${test_payload}/english.lng
  "Test module${nl}${nl}[LangVer]${nl}2700${nl}${nl}[LangCode]${nl}1033${nl}${nl}[ProgName]${nl}Sylv${nl}")
sylv_write_if_changed(${test_payload}/codes.lng "English (United States) 1033 ENU${nl}")
set(standins ${CMAKE_BINARY_DIR}/resources/standins)
sylv_wine_test(install_wintest SOURCES InstallWinTest.cpp
               DEPENDS standin_sylv standin_uninstall test_sylv_2701 test_sylv_2689 test_sylv_21000
                       test_sylv_2999 test_sylv_2701c test_sylv_2691c)
sylv_payload_rc(${CMAKE_CURRENT_BINARY_DIR}/install_payload.rc install_wintest
  "SYLV EXE ${standins}/sylv.exe"
  "SYLV299 EXE ${CMAKE_CURRENT_BINARY_DIR}/test_sylv_2999.exe"
  "UNINSTALL EXE ${standins}/uninstall.exe"
  "SYAC 3BS ${bank_syac}"
  "SYLV 3BS ${bank_sylv}"
  "ENGLISH LNG ${test_payload}/english.lng"
  "CODES LNG ${test_payload}/codes.lng")
add_custom_target(install_wintest_payload DEPENDS ${bank_syac} ${bank_sylv})
add_dependencies(install_wintest install_wintest_payload)

sylv_wine_test(progress_wintest SOURCES ProgressWinTest.cpp)

# The setup .exe as built: its payload against the catalogue, and its
# preparation installing the language list.
sylv_wine_test(payload_wintest SOURCES PayloadWinTest.cpp
               DEPENDS sylvsetup standin_sylv standin_uninstall standin_soundon standin_sysrvc)
