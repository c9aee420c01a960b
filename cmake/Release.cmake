# What every file a player gets from us has: the project's version in a
# Windows version resource, and the same bytes from every build of a commit.

enable_language(RC)
enable_testing()

# add_release_file(TARGET DESCRIPTION): TARGET is a DLL or program we ship.
function(add_release_file target description)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    set(VERSION_FILE_TYPE VFT_DLL)
  else()
    set(VERSION_FILE_TYPE VFT_APP)
  endif()
  get_target_property(prefix ${target} PREFIX)
  get_target_property(suffix ${target} SUFFIX)
  if(NOT suffix)
    set(suffix ${CMAKE_EXECUTABLE_SUFFIX})
  endif()
  if(NOT prefix)
    set(prefix "")
  endif()
  set(VERSION_FILE_NAME ${prefix}${target}${suffix})
  set(VERSION_DESCRIPTION ${description})
  set(resource ${CMAKE_BINARY_DIR}/version/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/Version.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
  # No link time in the header, and no build folder in the code, so that two
  # builds of one commit give the same bytes.
  target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
  target_compile_options(${target} PRIVATE -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
  add_test(NAME Release.VersionResource.${VERSION_FILE_NAME}
    COMMAND ${PROJECT_SOURCE_DIR}/tools/check-version-resource.py $<TARGET_FILE:${target}> ${PROJECT_VERSION}
            ${VERSION_FILE_NAME})
endfunction()

# text_before(OUT TEXT MARKER): TEXT up to the first MARKER, or all of it.
function(text_before out text marker)
  string(FIND "${text}" "${marker}" at)
  string(SUBSTRING "${text}" 0 ${at} before)
  set(${out} "${before}" PARENT_SCOPE)
endfunction()

# players_changes(CHANGELOG OUT): what INSTALL.txt tells of each version:
# the players' part of each released version in CHANGELOG, newest first,
# under "What's new in VERSION (DATE)", with the `code` of Markdown in
# quotes, in CR LF lines. Plain string searches, not lists: the text holds
# semicolons.
function(players_changes changelog out)
  file(READ ${changelog} rest)
  string(REPLACE "\r" "" rest "${rest}")
  set(changes "")
  set(players_heading "\n### For players\n")
  string(LENGTH "${players_heading}" players_heading_length)
  while(TRUE)
    string(FIND "${rest}" "\n## " start)
    if(start EQUAL -1)
      break()
    endif()
    math(EXPR start "${start} + 4")
    string(SUBSTRING "${rest}" ${start} -1 rest)
    text_before(version "${rest}" "\n## ")
    text_before(heading "${version}" "\n")
    string(FIND "${version}" "${players_heading}" players)
    if(heading STREQUAL "Unreleased" OR players EQUAL -1)
      continue()
    endif()
    math(EXPR players "${players} + ${players_heading_length}")
    string(SUBSTRING "${version}" ${players} -1 part)
    text_before(part "${part}" "\n### ")
    string(STRIP "${part}" part)
    string(REPLACE "`" "\"" part "${part}")
    string(REPLACE "\n" "\n  " part "${part}")
    string(REPLACE "\n  \n" "\n\n" part "${part}")
    string(APPEND changes "\nWhat's new in ${heading}\n  ${part}\n")
  endwhile()
  # configure_file gives CR LF to the template's lines, not to a value's.
  string(REPLACE "\n" "\r\n" changes "${changes}")
  set(${out} "${changes}" PARENT_SCOPE)
endfunction()

# The texts players read, with the version, what changed, and CR LF line
# ends for Notepad. scripts/package.sh takes them from here.
set(RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
players_changes(${PROJECT_SOURCE_DIR}/CHANGELOG.md PLAYERS_CHANGES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
configure_file(${PROJECT_SOURCE_DIR}/package/INSTALL.txt.in ${RELEASE_DIR}/INSTALL.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/package/Kelvanspur_by_MUSKATI.ini ${RELEASE_DIR}/Kelvanspur_by_MUSKATI.ini @ONLY
               NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/cmake/version.txt.in ${RELEASE_DIR}/version.txt @ONLY)
