# kelvanspur-settings-check: explains a settings file with the plug-in's own reader.

add_executable(kelvanspur-settings-check settings-checker/main.cpp ${KELVANSPUR_FILE_SYSTEM})
include(cmake/CheckerSources.cmake)
add_library(settings_checker STATIC ${KELVANSPUR_CHECKER_SOURCES} settings-checker/ConsoleWindow.cpp
            ${KELVANSPUR_FILE_ON_DISK})
target_include_directories(settings_checker PUBLIC ${PROJECT_SOURCE_DIR}/settings-checker)
target_include_directories(settings_checker PRIVATE ${KELVANSPUR_CHECKER_GENERATED})
target_link_libraries(settings_checker PUBLIC kelvanspur_settings)
target_link_libraries(kelvanspur-settings-check PRIVATE settings_checker)
target_compile_definitions(settings_checker PRIVATE KELVANSPUR_VERSION="${PROJECT_VERSION}")

if(CMAKE_CROSSCOMPILING)
  # The JSON library is header-only: a folder holding just its headers keeps
  # the host's other headers out of the cross build.
  find_path(NLOHMANN_JSON_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/json-include)
  file(CREATE_LINK ${NLOHMANN_JSON_DIR}/nlohmann ${CMAKE_BINARY_DIR}/json-include/nlohmann SYMBOLIC)
  target_include_directories(settings_checker PRIVATE ${CMAKE_BINARY_DIR}/json-include)
  # wmain: the command line as UTF-16, so that a path in any script arrives whole.
  target_link_options(kelvanspur-settings-check PRIVATE -municode -static -static-libgcc -static-libstdc++ -s)
  add_release_file(kelvanspur-settings-check "Kelvanspur settings checker: explains Kelvanspur_by_MUSKATI.ini")
else()
  find_package(nlohmann_json 3 REQUIRED)
  target_link_libraries(settings_checker PRIVATE nlohmann_json::nlohmann_json)
endif()
