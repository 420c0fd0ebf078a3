# The Windows build's extras: a version resource in each program, and the
# target windows-zip, which packs the programs (stripped) with the README and
# the quick start into vorn-<version>-win64.zip.
enable_language(RC)

# FILEVERSION wants four numbers.
set(VORN_RC_NUMBERS)
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND VORN_RC_NUMBERS 0)
  else()
    list(APPEND VORN_RC_NUMBERS ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN VORN_RC_NUMBERS "," VORN_RC_VERSION)

set(VORN_RC_DESCRIPTION_vorn "VORN trace utility for Nerra ISDN adapters")
set(VORN_RC_DESCRIPTION_vorn-decode "VORN capture decoder")
set(VORN_RC_DESCRIPTION_vorn-extcap "VORN capture interface for Wireshark")
foreach(tool vorn vorn-decode vorn-extcap)
  set(VORN_RC_NAME ${tool})
  set(VORN_RC_DESCRIPTION ${VORN_RC_DESCRIPTION_${tool}})
  configure_file(${CMAKE_SOURCE_DIR}/src/platform/windows/version.rc.in ${CMAKE_BINARY_DIR}/${tool}_version.rc @ONLY)
  target_sources(${tool} PRIVATE ${CMAKE_BINARY_DIR}/${tool}_version.rc)
endforeach()

set(VORN_ZIP ${CMAKE_BINARY_DIR}/vorn-${PROJECT_VERSION}-win64.zip)
add_custom_target(windows-zip
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/windows-zip/make_zip.py
          --strip ${CMAKE_STRIP} --out ${VORN_ZIP}
          $<TARGET_FILE:vorn> $<TARGET_FILE:vorn-decode> $<TARGET_FILE:vorn-extcap>
          ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/tools/windows-zip/QUICKSTART.txt
  DEPENDS vorn vorn-decode vorn-extcap
  COMMENT "Packing ${VORN_ZIP}"
  VERBATIM)
