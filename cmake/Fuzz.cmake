# settings_fuzz: libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, with Debian's libclang-rt-14-dev), checking the settings reader
# against the plain reference reading.

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The fuzz build needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
set(sanitizers -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
# The settings library is instrumented too; the fuzzer's main comes with the targets.
target_compile_options(kelvanspur_settings PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                       -fno-sanitize-recover=all -g)
add_executable(settings_fuzz fuzz/SettingsFuzz.cpp tests/support/ReferenceSettings.cpp)
target_link_libraries(settings_fuzz PRIVATE kelvanspur_settings)
target_include_directories(settings_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_compile_options(settings_fuzz PRIVATE ${sanitizers} -g)
target_link_options(settings_fuzz PRIVATE ${sanitizers})

# Every seed, and every input a finding was made of, replays as a test.
enable_testing()
add_test(NAME Fuzz.ReplaysTheCorpus COMMAND settings_fuzz -runs=0 ${PROJECT_SOURCE_DIR}/fuzz/corpus)

# settings_check_fuzz: the checker's whole run over any file.
find_package(nlohmann_json 3 REQUIRED)
include(cmake/CheckerSources.cmake)
add_executable(settings_check_fuzz fuzz/SettingsCheckFuzz.cpp ${KELVANSPUR_CHECKER_SOURCES} ${KELVANSPUR_FILE_ON_DISK}
               src/settings/FileSystemPosix.cpp)
target_include_directories(settings_check_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/settings-checker
                           ${KELVANSPUR_CHECKER_GENERATED})
target_compile_definitions(settings_check_fuzz PRIVATE KELVANSPUR_VERSION="${PROJECT_VERSION}")
target_compile_options(settings_check_fuzz PRIVATE ${sanitizers} -g)
target_link_options(settings_check_fuzz PRIVATE ${sanitizers})
target_link_libraries(settings_check_fuzz PRIVATE kelvanspur_settings nlohmann_json::nlohmann_json)
add_test(NAME Fuzz.CheckerReplaysTheCorpus COMMAND settings_check_fuzz -runs=0 ${PROJECT_SOURCE_DIR}/fuzz/corpus)
