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

# Wireshark loads Lua plugins from lib/<multiarch>/wireshark/plugins under
# its prefix (Debian: /usr/lib/x86_64-linux-gnu/wireshark/plugins).
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(plugin_dir_default lib/${CMAKE_LIBRARY_ARCHITECTURE}/wireshark/plugins)
else()
  set(plugin_dir_default lib/wireshark/plugins)
endif()
set(VORN_WIRESHARK_PLUGIN_DIR ${plugin_dir_default} CACHE STRING "Where the Wireshark Lua plugin is installed")
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/wireshark/vorn.lua)
  install(FILES tools/wireshark/vorn.lua DESTINATION ${VORN_WIRESHARK_PLUGIN_DIR})
endif()
# Wireshark runs its capture interfaces from the extcap folder beside the
# plugins (Debian: /usr/lib/x86_64-linux-gnu/wireshark/extcap).
string(REGEX REPLACE "plugins$" "extcap" extcap_dir_default ${VORN_WIRESHARK_PLUGIN_DIR})
set(VORN_WIRESHARK_EXTCAP_DIR ${extcap_dir_default} CACHE STRING "Where vorn-extcap is installed")
if(TARGET vorn-extcap)
  install(TARGETS vorn-extcap RUNTIME DESTINATION ${VORN_WIRESHARK_EXTCAP_DIR})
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
