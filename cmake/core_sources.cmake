# The program's code and its compile flags, for the build of the programs and
# the fuzz build alike. Every source file of these folders of src/ except the
# *_main.cpp entry points goes into the core library; the operating-system
# layers (platform/posix, platform/windows) are added by each build.
set(VORN_CORE_FOLDERS common platform frame adapter management output capture calls decode q931 facility filter)
set(VORN_COMPILE_FLAGS -Wall -Wextra -fno-exceptions)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # The call tables of src/calls are constant-initialized (constinit): their
  # 65,536 rows take clang more evaluation steps than its default allows.
  list(APPEND VORN_COMPILE_FLAGS -fconstexpr-steps=100000000)
endif()

# Sets OUT to the core's source files under the project root ROOT.
function(vorn_core_sources root out)
  set(globs)
  foreach(folder ${VORN_CORE_FOLDERS})
    list(APPEND globs ${root}/src/${folder}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  list(FILTER sources EXCLUDE REGEX "_main\\.cpp$")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
