# Kelvanspur.asi: a DLL that needs nothing on a player's machine but the host
# and system DLLs.

set(HOST_DEF ${PROJECT_SOURCE_DIR}/src/hook/ScriptHookV.def)
set(HOST_IMPORT_LIB ${CMAKE_BINARY_DIR}/hostlib/ScriptHookV.lib)

# The import library is made from the .def at build time, so an edit to it
# always reaches the DLL. Only mingw-w64 builds here: on Windows, use
# MSYS2's MINGW64 environment (README).
if(MSVC)
  message(FATAL_ERROR "Build the plug-in with mingw-w64 (on Windows: MSYS2's MINGW64 environment), not MSVC")
endif()
if(NOT CMAKE_DLLTOOL)
  message(FATAL_ERROR "dlltool is needed to make the host's import library")
endif()
add_custom_command(OUTPUT ${HOST_IMPORT_LIB}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/hostlib
  COMMAND ${CMAKE_DLLTOOL} -d ${HOST_DEF} -l ${HOST_IMPORT_LIB} -D ScriptHookV.dll
  DEPENDS ${HOST_DEF})
add_custom_target(host_import_lib DEPENDS ${HOST_IMPORT_LIB})

add_library(Kelvanspur SHARED ${KELVANSPUR_SOURCES} ${KELVANSPUR_FILE_SYSTEM})
add_dependencies(Kelvanspur host_import_lib)
set_target_properties(Kelvanspur PROPERTIES PREFIX "" SUFFIX ".asi")
add_release_file(Kelvanspur "Kelvanspur: grab and throw with the railgun, a ScriptHookV plug-in")
target_link_libraries(Kelvanspur PRIVATE kelvanspur_settings ${HOST_IMPORT_LIB})
# Static runtime; and since mingw's linker exports every symbol of a DLL
# that marks none, tell it to export nothing.
target_link_options(Kelvanspur PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--exclude-all-symbols -s)

# The end-to-end tests: the real DLL in the host stand-in, under Wine.
option(KELVANSPUR_WINE_TESTS "Run the plug-in under Wine in the host stand-in" ON)
if(KELVANSPUR_WINE_TESTS)
  find_program(WINE_PROGRAM wine)
  find_program(WINEBOOT_PROGRAM wineboot)
  if(NOT WINE_PROGRAM OR NOT WINEBOOT_PROGRAM)
    message(FATAL_ERROR "Wine is needed to run the plug-in end to end (Debian: apt-get install wine wine64), "
                        "or configure with -DKELVANSPUR_WINE_TESTS=OFF to build without those tests.")
  endif()
  add_subdirectory(host-standin)
  set_target_properties(kelvanspur-host PROPERTIES CROSSCOMPILING_EMULATOR
    "${PROJECT_SOURCE_DIR}/tools/wine-run.sh;${CMAKE_BINARY_DIR}/wineprefix")
  enable_testing()
  # A program's run, by its exit status and a line of its output
  # (expect-output.sh, which runs again a program that Wine ended before it
  # printed anything): for each scenario, its summary or error line.
  set(checker ${PROJECT_SOURCE_DIR}/tools/expect-output.sh)
  set(standin ${PROJECT_SOURCE_DIR}/tools/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix $<TARGET_FILE:kelvanspur-host>)
  file(GLOB scenarios CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scenarios/*.txt)
  foreach(scenario IN LISTS scenarios)
    get_filename_component(name ${scenario} NAME_WE)
    add_test(NAME EndToEnd.${name}
      COMMAND ${checker} 0 " expectations, 0 failures"
              ${standin} $<TARGET_FILE:Kelvanspur> ${scenario} --quiet --workdir ${CMAKE_BINARY_DIR}/runs/${name}
              --trace ${CMAKE_BINARY_DIR}/runs/${name}.trace
              --plot ${CMAKE_BINARY_DIR}/runs/${name}.svg)
  endforeach()
  file(GLOB bad_scenarios CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scenarios/bad/*.txt)
  foreach(scenario IN LISTS bad_scenarios)
    get_filename_component(name ${scenario} NAME_WE)
    file(STRINGS ${scenario} expected_error REGEX "^# error: ")
    string(REPLACE "# error: " "" expected_error "${expected_error}")
    add_test(NAME EndToEnd.Rejects.${name}
      COMMAND ${checker} 2 "${name}.txt:${expected_error}"
              ${standin} $<TARGET_FILE:Kelvanspur> ${scenario} --workdir ${CMAKE_BINARY_DIR}/runs/bad)
  endforeach()

  # The Windows build of the checker, which reads the file with the plug-in's
  # own Windows file code: its output and exit status.
  # The checker runs in copies of the fixture folders, so that whatever it
  # does to a folder happens in the build folder, never in the source tree.
  file(COPY ${PROJECT_SOURCE_DIR}/tests/fixtures/checker DESTINATION ${CMAKE_BINARY_DIR}/runs)
  set(fixtures ${CMAKE_BINARY_DIR}/runs/checker)
  set(checker_exe ${PROJECT_SOURCE_DIR}/tools/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix
      $<TARGET_FILE:kelvanspur-settings-check>)
  # Its counts, as the native checker's expected answer for the same file has them.
  file(STRINGS ${PROJECT_SOURCE_DIR}/tests/fixtures/checker/every-kind.txt fixture_counts
       REGEX "failed, .* from the built-in defaults$")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fixtures/checker/every-kind.txt)
  add_test(NAME SettingsCheckExe.ExplainsTheFixture
    COMMAND ${checker} 1 "^${fixture_counts}$" ${checker_exe}
            ${fixtures}/game/Kelvanspur_by_MUSKATI.ini)
  # As a player runs it: in the game folder, with no argument.
  add_test(NAME SettingsCheckExe.ReadsAUnicodeFile
    COMMAND ${checker} 0 "^Read as UTF-16 little-endian text" ${checker_exe}
    WORKING_DIRECTORY ${fixtures}/unicode)
  add_test(NAME SettingsCheckExe.NamesTheTxtFileThatIsThereInstead
    COMMAND ${checker} 2 "\"Kelvanspur_by_MUSKATI.ini.txt\" is here, but the plug-in reads only" ${checker_exe}
    WORKING_DIRECTORY ${fixtures}/txt-only)

  # A device is named at once, never read: reading COM1 would block for good.
  # Each reserved name, alone, with an extension and in a folder, and a pipe.
  set(devices "\\\\.\\pipe\\kelvanspur")
  foreach(name IN ITEMS CON PRN AUX NUL COM1 COM2 COM3 COM4 COM5 COM6 COM7 COM8 COM9
                         LPT1 LPT2 LPT3 LPT4 LPT5 LPT6 LPT7 LPT8 LPT9)
    list(APPEND devices ${name} ${name}.ini "C:\\Game\\${name}.ini")
  endforeach()
  foreach(device IN LISTS devices)
    string(MAKE_C_IDENTIFIER "${device}" device_name)
    add_test(NAME SettingsCheckExe.NamesADevice.${device_name}
      COMMAND ${checker} 2 "cannot be read: it is a device, not a settings file" ${checker_exe} "${device}")
    # Only a read that blocks reaches this bound.
    set_tests_properties(SettingsCheckExe.NamesADevice.${device_name} PROPERTIES TIMEOUT 300)
  endforeach()

  # A game folder named in any script, given as the argument, as a file
  # dragged onto the checker is, and as the working folder.
  foreach(folder IN ITEMS ゲーム Игра)
    set(game ${CMAKE_BINARY_DIR}/runs/checker-in/${folder})
    file(MAKE_DIRECTORY ${game})
    file(WRITE ${game}/ScriptHookV.dll "")
    file(WRITE ${game}/Kelvanspur.asi "")
    file(WRITE ${game}/Kelvanspur_by_MUSKATI.ini "bHover: 0x46\r\nbThrow: 0x01\r\nSpeed_x: 10\r\nSpeed_y: 10\r\nSpeed_z: 5\r\n")
    add_test(NAME SettingsCheckExe.ReadsAPathInAnyScript.Argument.${folder}
      COMMAND ${checker} 0 "^Checking .*${folder}.Kelvanspur_by_MUSKATI.ini$" ${checker_exe}
              ${folder}/Kelvanspur_by_MUSKATI.ini
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/runs/checker-in)
    add_test(NAME SettingsCheckExe.ReadsAPathInAnyScript.WorkingFolder.${folder}
      COMMAND ${checker} 0 "^Checking .*${folder}.Kelvanspur_by_MUSKATI.ini$" ${checker_exe}
      WORKING_DIRECTORY ${game})
    # Wine takes the command line as UTF-8 only in a UTF-8 locale.
    set_tests_properties(SettingsCheckExe.ReadsAPathInAnyScript.Argument.${folder}
      SettingsCheckExe.ReadsAPathInAnyScript.WorkingFolder.${folder} PROPERTIES ENVIRONMENT LC_ALL=C.UTF-8)
  endforeach()

  # Double-clicked, in a console window of 80 by 25: the answer on the last
  # 20 rows, lines broken between words. Each game folder holds the shipped
  # sample, saved with Windows line ends as Notepad does, with the lines a
  # player changed.
  file(READ ${PROJECT_SOURCE_DIR}/package/Kelvanspur_by_MUSKATI.ini sample)
  # add_last_screen_test(NAME EDIT "FROM=>TO"... EXPECT TEXT...)
  function(add_last_screen_test name)
    cmake_parse_arguments(case "" "" "EDIT;EXPECT" ${ARGN})
    set(text "${sample}")
    foreach(edit IN LISTS case_EDIT)
      string(FIND "${edit}" "=>" at)
      string(SUBSTRING "${edit}" 0 ${at} from)
      math(EXPR at "${at} + 2")
      string(SUBSTRING "${edit}" ${at} -1 to)
      string(REPLACE "${from}\n" "${to}\n" text "${text}")
    endforeach()
    string(REPLACE "\n" "\r\n" text "${text}")
    set(game ${CMAKE_BINARY_DIR}/runs/last-screen/${name})
    file(MAKE_DIRECTORY ${game})
    file(WRITE ${game}/ScriptHookV.dll "")
    file(WRITE ${game}/Kelvanspur.asi "")
    file(WRITE ${game}/Kelvanspur_by_MUSKATI.ini "${text}")
    add_test(NAME SettingsCheckExe.LastScreen.${name}
      COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/last_screen.py ${PROJECT_SOURCE_DIR}/tools/wine-run.sh
              ${CMAKE_BINARY_DIR}/wineprefix $<TARGET_FILE:kelvanspur-settings-check> ${game} 1 ${case_EXPECT}
              "Not all well")
  endfunction()
  add_last_screen_test(letter-for-a-key EDIT "bHover: 0x45=>bHover: E" EXPECT "write bHover: 0x45 (E)")
  add_last_screen_test(key-name EDIT "bThrow: 0x01=>bThrow: Right mouse button"
    EXPECT "write bThrow: 0x02 (Right mouse button)")
  add_last_screen_test(no-colon EDIT "bHover: 0x45=>bHover 0x46" EXPECT "write bHover: 0x46 (F)")
  add_last_screen_test(five-problems
    EDIT "bHover: 0x45=>bHover: E" "bThrow: 0x01=>bThrow: Right mouse button" "Speed_x: 10=>Speed_x 20"
         "Speed_y: 10=>Speed_y: 1,5" "Speed_z: 5=>Speed_z: \"5\""
    EXPECT "write bHover: 0x45 (E)" "write bThrow: 0x02 (Right mouse button)" "write \"Speed_x: 20\"" "write 1.5"
           "write \"Speed_z: 5\"")

  # The game folder dragged onto the checker; and the file put one folder too deep.
  add_test(NAME SettingsCheckExe.ChecksTheFileInAFolderGiven
    COMMAND ${checker} 1 "^Checking .*letter-for-a-key.Kelvanspur_by_MUSKATI.ini$" ${checker_exe}
            ${CMAKE_BINARY_DIR}/runs/last-screen/letter-for-a-key)
  set(too_deep ${CMAKE_BINARY_DIR}/runs/checker-too-deep)
  file(MAKE_DIRECTORY ${too_deep}/scripts)
  file(WRITE ${too_deep}/ScriptHookV.dll "")
  file(WRITE ${too_deep}/Kelvanspur.asi "")
  file(WRITE ${too_deep}/scripts/Kelvanspur_by_MUSKATI.ini "bHover: 0x46\r\n")
  add_test(NAME SettingsCheckExe.FindsTheFileInASubfolder
    COMMAND ${checker} 2 "move scripts.Kelvanspur_by_MUSKATI.ini here" ${checker_exe}
    WORKING_DIRECTORY ${too_deep})

  # The window as a companion: H, F, Y sets the hover key; a save is checked again.
  add_test(NAME SettingsCheckExe.CompanionSetsAKeyAndChecksASave
    COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/companion.py ${PROJECT_SOURCE_DIR}/tools/wine-run.sh
            ${CMAKE_BINARY_DIR}/wineprefix $<TARGET_FILE:kelvanspur-settings-check> ${CMAKE_BINARY_DIR}/runs/companion
            ${RELEASE_DIR}/Kelvanspur_by_MUSKATI.ini)

  # The window in Wine's own console on a virtual display: real key presses, a click, a picture.
  # A Wine prefix of its own: a Wine session that another test started without a display has none for a window.
  add_test(NAME SettingsCheckExe.WindowTakesKeysAsAKeyboardSendsThem
    COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/console-window.sh ${PROJECT_SOURCE_DIR}/tools/wine-run.sh
            ${CMAKE_BINARY_DIR}/wineprefix-window $<TARGET_FILE:kelvanspur-settings-check> ${CMAKE_BINARY_DIR}/runs/console-window
            ${CMAKE_BINARY_DIR}/artefacts/console-window-last-screen.png)

  # --set from a script: the bytes written and the previous version kept.
  add_test(NAME SettingsCheckExe.SetsValuesKeepingEveryOtherByte
    COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/set-values.sh ${PROJECT_SOURCE_DIR}/tools/wine-run.sh
            ${CMAKE_BINARY_DIR}/wineprefix $<TARGET_FILE:kelvanspur-settings-check> ${CMAKE_BINARY_DIR}/runs/set-values)

  # --set while another program holds the .bak and lets no one replace it;
  # the check while another program holds the settings file alone.
  add_executable(hold-file tests/wine/HoldFile.cpp)
  target_link_options(hold-file PRIVATE -municode -static -static-libgcc -static-libstdc++)
  foreach(held IN ITEMS "NamesABackupHeldByAnotherProgram;backup" "SaysAFileHeldByAnotherProgramAloneIsInUse;alone")
    list(GET held 0 name)
    list(GET held 1 case)
    add_test(NAME SettingsCheckExe.${name}
      COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/held-by-another-program.sh ${PROJECT_SOURCE_DIR}/tools/wine-run.sh
              ${CMAKE_BINARY_DIR}/wineprefix $<TARGET_FILE:kelvanspur-settings-check> $<TARGET_FILE:hold-file>
              ${CMAKE_BINARY_DIR}/runs/held-${case} ${case})
  endforeach()

  # An editor holding the settings file open while the checker reads it.
  add_executable(save-while-checking tests/wine/SaveWhileChecking.cpp)
  target_link_options(save-while-checking PRIVATE -municode -static -static-libgcc -static-libstdc++)
  add_test(NAME SettingsCheckExe.SharesTheFileAsThePluginDoes
    COMMAND ${checker} 0 "the checker ended with status 1" ${PROJECT_SOURCE_DIR}/tools/wine-run.sh
            ${CMAKE_BINARY_DIR}/wineprefix $<TARGET_FILE:save-while-checking> $<TARGET_FILE:kelvanspur-settings-check>
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/runs/save-while-checking)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/runs/save-while-checking)

  # The plug-in's and the checker's file functions as built for Windows,
  # each program run in a folder of its own under runs/.
  function(add_file_functions_test name source expect)
    string(REGEX REPLACE "([a-z])([A-Z])" "\\1-\\2" program "${source}")
    string(TOLOWER "${program}" program)
    add_executable(${program} tests/wine/${source}.cpp src/settings/FileSystemWindows.cpp
                   src/settings/FileOnDiskWindows.cpp src/settings/FileProblems.cpp)
    target_link_libraries(${program} PRIVATE kelvanspur_settings)
    target_link_options(${program} PRIVATE -static -static-libgcc -static-libstdc++)
    add_test(NAME FileFunctions.${name}
      COMMAND ${checker} 0 "${expect}" ${PROJECT_SOURCE_DIR}/tools/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix
              $<TARGET_FILE:${program}>
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/runs/${program})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/runs/${program})
  endfunction()
  # On paths that are no file on disk: each refused, never read, as reading
  # COM1 would block for good; a link to a character device and a FIFO in the folder.
  add_file_functions_test(ADeviceIsNeverOpenedAsASettingsFile OpenDevices
                          "devices: each refused, and a drive's file read")
  set_tests_properties(FileFunctions.ADeviceIsNeverOpenedAsASettingsFile PROPERTIES TIMEOUT 300)
  file(CREATE_LINK /dev/null ${CMAKE_BINARY_DIR}/runs/open-devices/null-device.ini SYMBOLIC)
  if(NOT EXISTS ${CMAKE_BINARY_DIR}/runs/open-devices/fifo.ini)
    execute_process(COMMAND mkfifo ${CMAKE_BINARY_DIR}/runs/open-devices/fifo.ini COMMAND_ERROR_IS_FATAL ANY)
  endif()
  # On a settings file that is not there.
  add_file_functions_test(AMissingSettingsFileIsNoFileAndStaysSo OpenMissing
                          "a missing settings file: no file, and none made")

  # --set 300 times while an editor saves every 50 ms, in place, by rename,
  # by delete and create, and after a pause with the file empty; and while
  # an editor saves only by deleting the file and making it with
  # create-new, which fails once another program made the file in the gap.
  # No save lost.
  add_executable(set-while-editing tests/wine/SetWhileEditing.cpp)
  target_link_options(set-while-editing PRIVATE -municode -static -static-libgcc -static-libstdc++)
  # The test command runs the short races; scripts/flake-check.sh the long
  # ones too (label "long").
  foreach(race IN ITEMS "Short;60;" "Long;300;" "DeleteAndCreate.Short;60;delete-and-create"
                        "DeleteAndCreate.Long;300;delete-and-create")
    list(GET race 0 name)
    list(GET race 1 calls)
    list(GET race 2 editor)
    string(REPLACE "." "-" folder "set-while-editing-${name}")
    add_test(NAME SettingsCheckExe.NeverLosesAnEditorsSave.${name}
      COMMAND ${checker} 0 "[^0-9]0 whose words did not match; .*, 0 lost" ${PROJECT_SOURCE_DIR}/tools/wine-run.sh
              ${CMAKE_BINARY_DIR}/wineprefix $<TARGET_FILE:set-while-editing> $<TARGET_FILE:kelvanspur-settings-check>
              ${calls} ${editor}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/runs/${folder})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/runs/${folder})
    if(name MATCHES "Long$")
      set_tests_properties(SettingsCheckExe.NeverLosesAnEditorsSave.${name} PROPERTIES LABELS long)
    endif()
  endforeach()

  # Endurance: 100,000 frames with a grab, a throw and a carry every ten
  # seconds, the plug-in's heap the same at the end as after frame 1000; and
  # ten seconds of an editor changing the settings file while the plug-in
  # checks it every frame.
  add_test(NAME Endurance.HundredThousandFramesKeepThePluginHeapFlat
    COMMAND kelvanspur-host $<TARGET_FILE:Kelvanspur> ${PROJECT_SOURCE_DIR}/scenarios/endurance/grab-cycle.txt
            --soak --frames 100000 --workdir ${CMAKE_BINARY_DIR}/runs/soak)
  add_test(NAME Endurance.LiveEditsWhileThePluginReadsEveryFrame
    COMMAND kelvanspur-host $<TARGET_FILE:Kelvanspur> ${PROJECT_SOURCE_DIR}/scenarios/endurance/closed-gate.txt
            --live-edits 1000 --workdir ${CMAKE_BINARY_DIR}/runs/live-edits)
  set_tests_properties(Endurance.LiveEditsWhileThePluginReadsEveryFrame PROPERTIES RUN_SERIAL ON)

  # The zip as a player unpacks it: the four files, this version in each,
  # and what changed in it.
  add_test(NAME Release.ZipHoldsWhatAPlayerNeeds
    COMMAND ${PROJECT_SOURCE_DIR}/tools/check-release.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})

  # One Wine server for the whole run, made ready before the first test:
  # otherwise the first tests wait for the prefix to be made, and a test may
  # start a program just as the server shuts down.
  get_property(wine_tests DIRECTORY PROPERTY TESTS)
  add_test(NAME Wine.ServerStarts COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix
           --start-server)
  add_test(NAME Wine.ServerStops COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix
           --stop-server)
  set_tests_properties(Wine.ServerStarts PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(Wine.ServerStops PROPERTIES FIXTURES_CLEANUP wine)
  set_tests_properties(${wine_tests} PROPERTIES FIXTURES_REQUIRED wine)
endif()
