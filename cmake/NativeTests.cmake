# The plug-in's logic built natively and tested against a fake host.

find_package(GTest REQUIRED)
find_package(rapidcheck REQUIRED)
include(GoogleTest)
enable_testing()

add_library(kelvanspur_logic STATIC ${KELVANSPUR_SOURCES})
target_link_libraries(kelvanspur_logic PUBLIC kelvanspur_settings)

# The file functions under the settings reader, as objects so that every
# program that links them has them, whatever the order of its libraries:
# POSIX's own, or in the unit tests the fake host's counting layer over them.
add_library(posix_files OBJECT ${KELVANSPUR_FILE_SYSTEM})
add_library(fake_files OBJECT tests/support/FakeFileSystem.cpp)
target_include_directories(fake_files PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)

if(KELVANSPUR_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 under -fsanitize=address warns that a std::function inside the
  # automaton <regex> builds may be used uninitialized: a false positive of
  # its flow analysis within the standard library, not a fault of this file.
  set_source_files_properties(tests/support/ReferenceSettings.cpp PROPERTIES COMPILE_OPTIONS -Wno-maybe-uninitialized)
endif()
add_library(fake_host STATIC tests/support/FakeHost.cpp tests/support/ReferenceSettings.cpp)
target_include_directories(fake_host PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests
                           ${PROJECT_SOURCE_DIR}/tests/support)

# The test files, compiled once for the unit tests and their scalar twin.
add_library(unit_test_objects OBJECT
  tests/SettingsTest.cpp
  tests/NativesTest.cpp
  tests/EntryTest.cpp
  tests/FrameLoopTest.cpp
  tests/SettingsFileCheckTest.cpp
  tests/GrabTest.cpp
  tests/SettingsCheckerTest.cpp
  tests/CheckerVerdictTest.cpp
  tests/MeantReadingTest.cpp
  tests/SettingEditTest.cpp
  tests/CompanionTest.cpp
  tests/ReaderDifferentialTest.cpp
  tests/ContentHashTest.cpp
  tests/SettingSequenceTest.cpp
  tests/LiveJudgeTest.cpp
  host-standin/LiveJudge.cpp
)
target_link_libraries(unit_test_objects PRIVATE kelvanspur_logic fake_host settings_checker
                      nlohmann_json::nlohmann_json rapidcheck GTest::gtest)
# The host stand-in's live-edit judge, plain C++ among its Windows files.
target_include_directories(unit_test_objects PRIVATE ${PROJECT_SOURCE_DIR}/host-standin)
# Windows' own list of virtual-key constants, as mingw-w64 ships it: the
# checker's key names are tested against it.
find_file(WINDOWS_WINUSER_HEADER winuser.h PATHS /usr/share/mingw-w64/include NO_DEFAULT_PATH)
target_compile_definitions(unit_test_objects PRIVATE
  WINUSER_HEADER="${WINDOWS_WINUSER_HEADER}"
  SAMPLE_SETTINGS_FILE="${PROJECT_SOURCE_DIR}/package/Kelvanspur_by_MUSKATI.ini"
  README_FILE="${PROJECT_SOURCE_DIR}/README.md"
  CHECKER_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures/checker"
  KELVANSPUR_VERSION="${PROJECT_VERSION}")
# Case tables leave trailing fields to their defaults on purpose.
target_compile_options(unit_test_objects PRIVATE -Wno-missing-field-initializers)
# The test files, heavy with tables and templates, build in a third less
# time a level below the code they test: that code stays at -O2, or under
# the sanitizers at -O1.
if(KELVANSPUR_SANITIZE)
  target_compile_options(unit_test_objects PRIVATE -O0)
else()
  target_compile_options(unit_test_objects PRIVATE -O1)
endif()
set(unit_test_libraries kelvanspur_logic fake_host fake_files settings_checker nlohmann_json::nlohmann_json rapidcheck
    GTest::gtest_main)
add_executable(unit_tests $<TARGET_OBJECTS:unit_test_objects>)
target_link_libraries(unit_tests PRIVATE ${unit_test_libraries})
# The random --set sequences: a thousand, the same every run
# (RC_PARAMS="seed=20261225 max_success=10000" for ten thousand: the guide says how long).
gtest_discover_tests(unit_tests PROPERTIES ENVIRONMENT "RC_PARAMS=seed=20261225 max_success=1000")

# The same tests with the byte-by-byte key-name scan and hash that builds
# without SSE2 use: only those two files are compiled again, and their
# objects come before the library's own.
if(NOT KELVANSPUR_SANITIZE AND NOT KELVANSPUR_SCALAR_SCAN)
  add_library(scalar_scan OBJECT src/settings/NameScan.cpp src/settings/ContentHash.cpp)
  target_include_directories(scalar_scan PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(scalar_scan PRIVATE KELVANSPUR_SCALAR_SCAN)
  add_executable(unit_tests_scalar $<TARGET_OBJECTS:unit_test_objects> $<TARGET_OBJECTS:scalar_scan>)
  target_link_libraries(unit_tests_scalar PRIVATE ${unit_test_libraries})
  gtest_discover_tests(unit_tests_scalar TEST_PREFIX "ScalarScan."
                       PROPERTIES ENVIRONMENT "RC_PARAMS=seed=20261225 max_success=1000")
endif()

# Heap use, with the allocator of the test program counted, against a host that does nothing.
add_library(null_host STATIC tests/support/NullHost.cpp)
target_include_directories(null_host PUBLIC ${PROJECT_SOURCE_DIR}/src)
add_library(counting_allocator OBJECT tests/support/CountingAllocator.cpp)
# GCC cannot see that the counting operator new hands out malloc's blocks.
target_compile_options(counting_allocator PRIVATE -Wno-mismatched-new-delete)
add_executable(heap_tests tests/HeapTest.cpp)
target_include_directories(heap_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(heap_tests PRIVATE kelvanspur_logic null_host posix_files counting_allocator GTest::gtest_main)
target_compile_definitions(heap_tests PRIVATE
  SAMPLE_SETTINGS_FILE="${PROJECT_SOURCE_DIR}/package/Kelvanspur_by_MUSKATI.ini")
gtest_discover_tests(heap_tests)

# The scripts, tools and scenarios the README and the guide tell people to use.
add_test(NAME Docs.EveryScriptToolAndScenarioTheyNameIsThere
  COMMAND ${PROJECT_SOURCE_DIR}/tools/check-doc-paths.sh ${PROJECT_SOURCE_DIR})

# The checker's Unicode tables are what ICU gives: regenerated and compared.
# After a change of ICU: build/native/make-unicode-tables >settings-checker/UnicodeTables.inc
find_package(ICU REQUIRED COMPONENTS uc i18n)
add_executable(make-unicode-tables tools/make-unicode-tables.cpp)
target_link_libraries(make-unicode-tables PRIVATE ICU::uc ICU::i18n)
add_test(NAME UnicodeTables.AreWhatICUGives
  COMMAND sh -c "\"$1\" | cmp - \"$2\"" sh $<TARGET_FILE:make-unicode-tables>
          ${PROJECT_SOURCE_DIR}/settings-checker/UnicodeTables.inc)

# The test command's last line counts every failure of every suite.
add_test(NAME TestCommand.CountsEveryFailureOfEverySuite
  COMMAND ${PROJECT_SOURCE_DIR}/tests/scripts/count-tests.sh ${PROJECT_SOURCE_DIR}/tools/count-tests.sh
          ${CMAKE_BINARY_DIR}/runs/count-tests)

# A run whose report cannot be written says so, with a status of its own.
add_test(NAME SettingsCheck.SaysWhyItStoppedWhenItsReportCannotBeWritten
  COMMAND ${PROJECT_SOURCE_DIR}/tests/scripts/checker-says-why-it-stopped.sh ${CMAKE_BINARY_DIR}/runs/stopped
          $<TARGET_FILE:kelvanspur-settings-check>)

# The contract of the cross-compiled DLL, when the test command built one.
set(KELVANSPUR_WINDOWS_BUILD "" CACHE PATH "Build folder of the cross-compiled plug-in")
if(KELVANSPUR_WINDOWS_BUILD)
  add_test(NAME PluginDll.ImportsOnlyTheHostAndSystemDllsAndExportsNothing
    COMMAND ${PROJECT_SOURCE_DIR}/tools/check-plugin-dll.sh
            ${KELVANSPUR_WINDOWS_BUILD}/Kelvanspur.asi)
  add_test(NAME PluginDll.NamesTheHostFunctionsAsTheHostsCompilerDecoratesThem
    COMMAND ${PROJECT_SOURCE_DIR}/tools/check-host-names.sh ${PROJECT_SOURCE_DIR}/src/hook/ScriptHookV.def
            ${KELVANSPUR_WINDOWS_BUILD}/Kelvanspur.asi ${KELVANSPUR_WINDOWS_BUILD}/host-standin/ScriptHookV.dll
            ${CMAKE_BINARY_DIR}/host-names)
endif()

# bench: the cost of the per-frame settings read against a bare file read.
find_package(benchmark REQUIRED)
add_executable(bench bench/SettingsBench.cpp)
target_link_libraries(bench PRIVATE kelvanspur_logic null_host posix_files counting_allocator benchmark::benchmark)
target_include_directories(bench PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench PRIVATE
  SAMPLE_SETTINGS_FILE="${PROJECT_SOURCE_DIR}/package/Kelvanspur_by_MUSKATI.ini")
set_target_properties(bench PROPERTIES EXCLUDE_FROM_ALL ON)
