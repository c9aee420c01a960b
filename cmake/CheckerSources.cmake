# The settings checker's sources, for its own build and the fuzz target.
set(KELVANSPUR_CHECKER_SOURCES settings-checker/SettingsCheck.cpp settings-checker/LineFindings.cpp
    settings-checker/FileFindings.cpp settings-checker/TextReport.cpp settings-checker/JsonReport.cpp
    settings-checker/CommandLine.cpp settings-checker/CheckText.cpp settings-checker/VirtualKeyNames.cpp
    settings-checker/FileBytes.cpp)
# Opening a file a player names, and saying why it cannot be read.
if(WIN32)
  set(KELVANSPUR_FILE_ON_DISK src/settings/FileOnDiskWindows.cpp)
else()
  set(KELVANSPUR_FILE_ON_DISK src/settings/FileOnDiskPosix.cpp)
endif()
