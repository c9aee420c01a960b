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

# The texts players read, with the version, and with CR LF line ends for
# Notepad. scripts/package.sh takes them from here.
set(RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
configure_file(${PROJECT_SOURCE_DIR}/package/INSTALL.txt.in ${RELEASE_DIR}/INSTALL.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/package/Kelvanspur_by_MUSKATI.ini ${RELEASE_DIR}/Kelvanspur_by_MUSKATI.ini @ONLY
               NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/cmake/version.txt.in ${RELEASE_DIR}/version.txt @ONLY)
