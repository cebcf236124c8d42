# Installation as a desktop program, and the Debian package (included from CMakeLists.txt).
#
#   cmake --install build/release --prefix /usr/local      # or any prefix
#   cd build/release && cpack -G DEB                       # tavlo_<version>_<arch>.deb
#
# Under the prefix:
#   bin/tavlo                                               finds its resources at ../share/tavlo
#   share/tavlo/Resources/...                               the baked resources
#   share/applications/org.kidgametavlo.Tavlo.desktop       starts tavlo --fullscreen (child lock)
#   share/metainfo/org.kidgametavlo.Tavlo.metainfo.xml      AppStream
#   share/icons/hicolor/<N>x<N>/apps/org.kidgametavlo.Tavlo.png   N = 16 ... 512, from the mascot
#
# The package's dependencies are what dpkg-shlibdeps finds the binary links, plus the GL
# drivers (Mesa) it loads at run time. The test package_installs_and_runs builds the package,
# unpacks it into a scratch root and starts the game from there (Packaging/test_package.sh).
# The browser build is served as a web page (Web/), not installed.
if(NOT TARGET tavlo OR EMSCRIPTEN)
  return()
endif()
include(GNUInstallDirs)

set(TAVLO_APP_ID org.kidgametavlo.Tavlo)
set(TAVLO_RELEASE_DATE 2025-12-24)
set(packaging_dir ${CMAKE_SOURCE_DIR}/Packaging)

# The icons, from the baked mascot sprite.
add_executable(tavlo_icons ${packaging_dir}/MakeIcons.cpp)
target_include_directories(tavlo_icons SYSTEM PRIVATE ${STB_INCLUDE_DIR})
target_link_libraries(tavlo_icons PRIVATE nlohmann_json::nlohmann_json)
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_stamp ${icon_dir}/hicolor/512x512/apps/${TAVLO_APP_ID}.png)
add_custom_command(OUTPUT ${icon_stamp}
  COMMAND tavlo_icons ${TAVLO_RESOURCE_DIR} bear ${TAVLO_APP_ID} ${icon_dir}
  DEPENDS tavlo_icons ${packaging_dir}/MakeIcons.cpp
  COMMENT "Desktop icons from the mascot sprite")
add_custom_target(tavlo_desktop_icons ALL DEPENDS ${icon_stamp})
if(TARGET tavlo_resources)
  add_dependencies(tavlo_desktop_icons tavlo_resources)
endif()

configure_file(${packaging_dir}/${TAVLO_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/${TAVLO_APP_ID}.metainfo.xml @ONLY)

install(TARGETS tavlo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The folder name Resources is what the binary looks for beside itself or under ../share/tavlo.
install(DIRECTORY ${TAVLO_RESOURCE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tavlo/Resources)
install(FILES ${packaging_dir}/${TAVLO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${TAVLO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${icon_dir}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# --- Debian package ---
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavlo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kid Game Tavlo developers")
set(CPACK_PACKAGE_CONTACT "The Kid Game Tavlo developers <tavlo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fifteen gentle picture games for toddlers, in Vietnamese and English")
set(CPACK_PACKAGE_DESCRIPTION
  "A hub of fifteen small games for children of two to five. Every text is in Vietnamese and\n"
  "English, every instruction is spoken, every win is celebrated. In full screen a child lock\n"
  "keeps small hands in the game. No ads, no network, no data collected.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the GL and EGL drivers.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, libegl-mesa0")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
