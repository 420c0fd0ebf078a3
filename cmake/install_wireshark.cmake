# Run by `make install` (cmake --install) and by the package's install:
# vorn.lua and vorn-extcap into the Wireshark folders found at configure
# time when they are within the prefix, else under the prefix, with a note at
# the end that tells how to make Wireshark look there.

# Whether folder is the prefix or lies beneath it.
function(vorn_within folder prefix result)
  string(REGEX REPLACE "/+$" "" prefix "${prefix}")
  string(LENGTH "${prefix}/" n)
  string(SUBSTRING "${folder}/" 0 ${n} head)
  if(prefix AND head STREQUAL "${prefix}/")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The folder to install into: Wireshark's own when within the prefix, else
# the given one (under the prefix when relative); outside is set when
# Wireshark looks elsewhere.
function(vorn_folder wireshark given result outside)
  set(${outside} FALSE PARENT_SCOPE)
  if(wireshark)
    vorn_within("${wireshark}" "${CMAKE_INSTALL_PREFIX}" within)
    if(within)
      set(${result} "${wireshark}" PARENT_SCOPE)
      return()
    endif()
    set(${outside} TRUE PARENT_SCOPE)
  endif()
  if(IS_ABSOLUTE "${given}")
    set(${result} "${given}" PARENT_SCOPE)
  else()
    set(${result} "${CMAKE_INSTALL_PREFIX}/${given}" PARENT_SCOPE)
  endif()
endfunction()

vorn_folder("${VORN_WIRESHARK_LUA_FOLDER}" "${VORN_PLUGIN_DIR}" plugin_folder plugin_outside)
vorn_folder("${VORN_WIRESHARK_EXTCAP_FOLDER}" "${VORN_EXTCAP_DIR}" extcap_folder extcap_outside)
if(VORN_PLUGIN)
  file(INSTALL DESTINATION "${plugin_folder}" TYPE FILE FILES "${VORN_PLUGIN}")
else()
  set(plugin_outside FALSE)
endif()
file(INSTALL DESTINATION "${extcap_folder}" TYPE EXECUTABLE FILES "${VORN_EXTCAP_PROGRAM}")
get_filename_component(program_name "${VORN_EXTCAP_PROGRAM}" NAME)
if(CMAKE_INSTALL_DO_STRIP AND VORN_STRIP)
  execute_process(COMMAND "${VORN_STRIP}" "$ENV{DESTDIR}${extcap_folder}/${program_name}")
endif()

if(plugin_outside OR extcap_outside)
  set(settings "")
  set(looks "")
  if(plugin_outside)
    string(APPEND settings "WIRESHARK_PLUGIN_DIR=${plugin_folder} ")
    string(APPEND looks "  Lua plugins in ${VORN_WIRESHARK_LUA_FOLDER}\n")
  endif()
  if(extcap_outside)
    string(APPEND settings "WIRESHARK_EXTCAP_DIR=${extcap_folder} ")
    string(APPEND looks "  capture programs (extcap) in ${VORN_WIRESHARK_EXTCAP_FOLDER}\n")
  endif()
  message(NOTICE "
The Wireshark found when VORN was configured (${VORN_WIRESHARK_FOUND_BY}) looks for
${looks}outside the prefix ${CMAKE_INSTALL_PREFIX}; vorn.lua and vorn-extcap are in
  ${plugin_folder}
  ${extcap_folder}
For Wireshark to find them there, start it (not as root, which ignores these) with
  ${settings}wireshark
or install with PREFIX=/usr (or the Debian package of make package) into its own folders.
")
endif()
