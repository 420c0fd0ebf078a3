# Where the programs, the man pages, the Wireshark plugin and the documents go
# (make install), and the Debian package made of them (make package).
include(GNUInstallDirs)

foreach(program vorn vorn-decode idisim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(FILES man/vorn.1 man/vorn-decode.1 man/idisim.1 man/vorn-extcap.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES man/idisim-scenario.5 DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
install(FILES README.md tools/idisim/scenarios/demo.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Wireshark plugin and the capture program go where the Wireshark found
# now looks for them: its folders of Lua plugins and of extcap programs, as
# `tshark -G folders` lists them (or as pkg-config knows them, without
# tshark). When such a folder is outside the prefix of `make install`, they
# go under the prefix, into lib/<multiarch>/wireshark/plugins and .../extcap,
# and the install says at its end how Wireshark finds them there
# (cmake/install_wireshark.cmake). VORN_WIRESHARK_PLUGIN_DIR and
# VORN_WIRESHARK_EXTCAP_DIR, when set to other folders, are taken as given.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(plugin_dir_default lib/${CMAKE_LIBRARY_ARCHITECTURE}/wireshark/plugins)
  set(extcap_dir_default lib/${CMAKE_LIBRARY_ARCHITECTURE}/wireshark/extcap)
else()
  set(plugin_dir_default lib/wireshark/plugins)
  set(extcap_dir_default lib/wireshark/extcap)
endif()
set(VORN_WIRESHARK_PLUGIN_DIR ${plugin_dir_default} CACHE STRING "Where the Wireshark Lua plugin is installed")
set(VORN_WIRESHARK_EXTCAP_DIR ${extcap_dir_default} CACHE STRING "Where vorn-extcap is installed")

set(wireshark_lua_folder "")
set(wireshark_extcap_folder "")
set(wireshark_found_by "")
find_program(VORN_TSHARK tshark)
if(VORN_TSHARK)
  execute_process(COMMAND ${VORN_TSHARK} -G folders OUTPUT_VARIABLE folders ERROR_QUIET RESULT_VARIABLE status
                  TIMEOUT 60)
  if(status EQUAL 0)
    if(folders MATCHES "Global Lua Plugins:[ \t]*([^\n]*)")
      string(STRIP "${CMAKE_MATCH_1}" wireshark_lua_folder)
    endif()
    if(folders MATCHES "Extcap path:[ \t]*([^\n]*)")
      string(STRIP "${CMAKE_MATCH_1}" wireshark_extcap_folder)
    endif()
    set(wireshark_found_by "${VORN_TSHARK}")
  endif()
endif()
if(NOT wireshark_lua_folder)
  # The development files: plugindir is the folder of the binary plugins,
  # plugins/<major.minor>; the Lua plugins are in plugins, extcap beside it.
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_get_variable(wireshark_plugindir wireshark plugindir)
    if(wireshark_plugindir)
      string(REGEX REPLACE "/[0-9]+\\.[0-9]+/?$" "" wireshark_lua_folder "${wireshark_plugindir}")
      string(REGEX REPLACE "/plugins$" "/extcap" wireshark_extcap_folder "${wireshark_lua_folder}")
      set(wireshark_found_by "pkg-config wireshark")
    endif()
  endif()
endif()
if(NOT VORN_WIRESHARK_PLUGIN_DIR STREQUAL plugin_dir_default)
  set(wireshark_lua_folder "")
endif()
if(NOT VORN_WIRESHARK_EXTCAP_DIR STREQUAL extcap_dir_default)
  set(wireshark_extcap_folder "")
endif()

set(VORN_INSTALL_WIRESHARK_PLUGIN "")
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/wireshark/vorn.lua)
  set(VORN_INSTALL_WIRESHARK_PLUGIN ${CMAKE_SOURCE_DIR}/tools/wireshark/vorn.lua)
endif()
if(TARGET vorn-extcap)
  install(CODE "
    set(VORN_PLUGIN \"${VORN_INSTALL_WIRESHARK_PLUGIN}\")
    set(VORN_EXTCAP_PROGRAM \"$<TARGET_FILE:vorn-extcap>\")
    set(VORN_PLUGIN_DIR \"${VORN_WIRESHARK_PLUGIN_DIR}\")
    set(VORN_EXTCAP_DIR \"${VORN_WIRESHARK_EXTCAP_DIR}\")
    set(VORN_WIRESHARK_LUA_FOLDER \"${wireshark_lua_folder}\")
    set(VORN_WIRESHARK_EXTCAP_FOLDER \"${wireshark_extcap_folder}\")
    set(VORN_WIRESHARK_FOUND_BY \"${wireshark_found_by}\")
    set(VORN_STRIP \"${CMAKE_STRIP}\")
    include(\"${CMAKE_SOURCE_DIR}/cmake/install_wireshark.cmake\")")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "VORN developers <vorn@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console trace utility for the Nerra ISDN adapters")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "vorn switches the trace facilities of the Nerra ISDN adapters on and turns every
trace entry into readable text: D-channel and B-channel frames, Q.931 signalling
with its information elements, facility contents, CAPI records, layer-1 states.
vorn-decode decodes, exports for Wireshark and summarizes the captures of vorn -p;
vorn-extcap traces live from Wireshark; idisim plays the adapter driver and its
adapters from a scenario file.")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tshark")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies are those of the libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
