# The settings checker's sources, for its own build and the fuzz target.
set(KELVANSPUR_CHECKER_SOURCES settings-checker/SettingsCheck.cpp settings-checker/LineFindings.cpp
    settings-checker/FileFindings.cpp settings-checker/TextReport.cpp settings-checker/JsonReport.cpp
    settings-checker/CommandLine.cpp settings-checker/CheckText.cpp settings-checker/MeantReading.cpp
    settings-checker/VirtualKeyNames.cpp settings-checker/FileBytes.cpp settings-checker/SettingEdit.cpp
    settings-checker/SettingWrite.cpp settings-checker/Companion.cpp settings-checker/UnicodeTables.cpp)
# The sample settings file, for --set to start from when there is none.
file(READ ${PROJECT_SOURCE_DIR}/package/Kelvanspur_by_MUSKATI.ini sample_settings_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/package/Kelvanspur_by_MUSKATI.ini)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/SampleSettings.h
  CONTENT "#pragma once\n// Made by the build from package/Kelvanspur_by_MUSKATI.ini.\ninline constexpr char sampleSettingsText[] = R\"sample(${sample_settings_text})sample\";\n"
  @ONLY)
set(KELVANSPUR_CHECKER_GENERATED ${CMAKE_BINARY_DIR}/generated)
# Opening a file a player names, and saying why it cannot be read.
if(WIN32)
  set(KELVANSPUR_FILE_ON_DISK src/settings/FileOnDiskWindows.cpp src/settings/FileProblems.cpp)
else()
  set(KELVANSPUR_FILE_ON_DISK src/settings/FileOnDiskPosix.cpp src/settings/FileProblems.cpp)
endif()
