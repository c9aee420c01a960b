# settings_fuzz: libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, with Debian's libclang-rt-14-dev), checking the settings reader
# against the plain reference reading.

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The fuzz build needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
set(sanitizers -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
add_executable(settings_fuzz fuzz/SettingsFuzz.cpp tests/support/ReferenceSettings.cpp
               src/settings/Settings.cpp)
target_include_directories(settings_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_compile_options(settings_fuzz PRIVATE ${sanitizers} -g)
target_link_options(settings_fuzz PRIVATE ${sanitizers})

# Every seed, and every input a finding was made of, replays as a test.
enable_testing()
add_test(NAME Fuzz.ReplaysTheCorpus COMMAND settings_fuzz -runs=0 ${PROJECT_SOURCE_DIR}/fuzz/corpus)
