# The build's version text: the project's version and the commit it was
# configured from (git describe; "unknown" outside a git checkout). Written
# into a header that only src/common/program_version.cpp includes, so a new
# commit recompiles one file. VORN_ROOT names the source tree when another
# project (the fuzz targets) includes this file.
if(NOT VORN_ROOT)
  set(VORN_ROOT ${CMAKE_SOURCE_DIR})
endif()
set(VORN_COMMIT "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${VORN_ROOT} describe --always --dirty
                  OUTPUT_VARIABLE described RESULT_VARIABLE described_status
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(described_status EQUAL 0 AND described)
    set(VORN_COMMIT "${described}")
  endif()
endif()
configure_file(${VORN_ROOT}/cmake/build_version.h.in ${CMAKE_BINARY_DIR}/generated/build_version.h @ONLY)
