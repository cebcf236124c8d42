# Installation as a desktop program, and the Debian package (included from CMakeLists.txt).
#
#   cmake --install build/release --prefix /usr/local      # or any prefix
#   cd build/release && cpack -G DEB                       # tavlo_<version>_<arch>.deb
#
# Under the prefix:
#   bin/tavlo                                               stripped (the build tree keeps the
#                                                           symbols); finds its resources at
#                                                           ../share/tavlo; the package puts it in
#                                                           games/ (Section games)
#   share/tavlo/Resources/...                               the baked resources, without the font
#                                                           files: the desktop program takes Noto
#                                                           Sans and DejaVu Sans from the system
#                                                           (fonts-noto-core, fonts-dejavu-core)
#   share/applications/org.kidgametavlo.Tavlo.desktop       starts tavlo --fullscreen (child lock)
#   share/metainfo/org.kidgametavlo.Tavlo.metainfo.xml      AppStream, releases from CHANGELOG.md
#   share/icons/hicolor/<N>x<N>/apps/org.kidgametavlo.Tavlo.png   N = 16 ... 512, from the mascot
#   share/man/man6/tavlo.6.gz                               the manual page, from the flag table
#                                                           of --help (App/CommandLine.cpp)
#   share/doc/tavlo/copyright                               our licence and the third-party
#                                                           notices (machine-readable)
#   share/doc/tavlo/changelog.gz                            from CHANGELOG.md
#
# The package's dependencies are what dpkg-shlibdeps finds the binary links and the two font
# packages; the GL drivers it loads at run time are recommended (Mesa's, or another vendor's
# EGL). The test package_installs_and_runs builds the package, checks it with lintian, unpacks
# it into a scratch root and starts the game from there (Packaging/test_package.sh).
# The browser build is served as a web page (Web/), not installed.
if(NOT TARGET tavlo OR EMSCRIPTEN)
  return()
endif()
include(GNUInstallDirs)

include(${CMAKE_CURRENT_LIST_DIR}/PackageFiles.cmake)

set(TAVLO_APP_ID org.kidgametavlo.Tavlo)
set(packaging_dir ${CMAKE_SOURCE_DIR}/Packaging)
set(package_files ${CMAKE_BINARY_DIR}/package)
find_program(TAVLO_GZIP gzip REQUIRED)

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

# The manual page, from the command line's flag table.
add_executable(tavlo_manpage ${packaging_dir}/MakeManPage.cpp)
target_compile_options(tavlo_manpage PRIVATE ${TAVLO_WARNINGS})
target_link_libraries(tavlo_manpage PRIVATE tavlo_app)
# gzip -9n: the largest compression, and no name or time stamp in the file (the same sources
# give the same package).
add_custom_command(OUTPUT ${package_files}/tavlo.6.gz
  COMMAND tavlo_manpage ${PROJECT_VERSION} ${TAVLO_RELEASE_DATE} ${package_files}/tavlo.6
  COMMAND ${TAVLO_GZIP} -9nf ${package_files}/tavlo.6
  DEPENDS tavlo_manpage
  COMMENT "Manual page tavlo.6"
  VERBATIM)

# From CHANGELOG.md: the Debian changelog and the AppStream release entries.
add_custom_command(OUTPUT ${package_files}/changelog.gz
  COMMAND ${TAVLO_NODE} ${TAVLO_PACKAGE_FILES_SCRIPT} changelog --changelog ${TAVLO_CHANGELOG}
    --version ${PROJECT_VERSION} --maintainer ${TAVLO_CONTACT} --out ${package_files}/changelog
  COMMAND ${TAVLO_GZIP} -9nf ${package_files}/changelog
  DEPENDS ${TAVLO_PACKAGE_FILES_SCRIPT} ${TAVLO_CHANGELOG}
  COMMENT "Debian changelog from CHANGELOG.md"
  VERBATIM)
set(metainfo ${package_files}/${TAVLO_APP_ID}.metainfo.xml)
add_custom_command(OUTPUT ${metainfo}
  COMMAND ${TAVLO_NODE} ${TAVLO_PACKAGE_FILES_SCRIPT} metainfo --changelog ${TAVLO_CHANGELOG}
    --version ${PROJECT_VERSION} --in ${packaging_dir}/${TAVLO_APP_ID}.metainfo.xml.in --out ${metainfo}
  DEPENDS ${TAVLO_PACKAGE_FILES_SCRIPT} ${TAVLO_CHANGELOG} ${packaging_dir}/${TAVLO_APP_ID}.metainfo.xml.in
  COMMENT "AppStream metainfo with the releases of CHANGELOG.md"
  VERBATIM)

# The notices of what is installed: the resources without the fonts (taken from the system).
tavlo_notices(OUT ${package_files}/copyright)
add_custom_target(tavlo_package_files ALL DEPENDS ${package_files}/tavlo.6.gz ${package_files}/changelog.gz
  ${metainfo} ${package_files}/copyright)

# cmake --install strips the binary unless -DTAVLO_INSTALL_STRIP=OFF; the build tree's binary
# keeps its debug symbols.
option(TAVLO_INSTALL_STRIP "cmake --install strips the installed binary" ON)
if(TAVLO_INSTALL_STRIP)
  install(CODE "if(NOT DEFINED CMAKE_INSTALL_DO_STRIP)\n  set(CMAKE_INSTALL_DO_STRIP TRUE)\nendif()")
endif()
install(TARGETS tavlo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The folder name Resources is what the binary looks for beside itself or under ../share/tavlo.
# The fonts are left out: the desktop program loads the system's copies, which the package
# depends on (the browser build ships its own).
install(DIRECTORY ${TAVLO_RESOURCE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tavlo/Resources
  PATTERN Fonts EXCLUDE)
install(FILES ${packaging_dir}/${TAVLO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${icon_dir}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${package_files}/tavlo.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${package_files}/copyright ${package_files}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavlo)

# --- Debian package ---
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavlo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kid Game Tavlo developers")
set(CPACK_PACKAGE_CONTACT ${TAVLO_CONTACT})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TAVLO_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fifteen gentle picture games for toddlers, in Vietnamese and English")
# Lines of at most 79 characters with the leading space the control file adds.
set(CPACK_PACKAGE_DESCRIPTION
  "A hub of fifteen small games for children of two to five: connect the dots,\n"
  "shape matching, colouring, counting, a xylophone, bubbles and more. Every text\n"
  "is in Vietnamese and English, every instruction is spoken, every win is\n"
  "celebrated. In full screen a child lock keeps small hands in the game.\n"
  "No ads, no network, no data collected.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The system fonts the program draws its texts with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-dejavu-core")
# Loaded at run time, so dpkg-shlibdeps cannot see them: a GL and EGL driver. Mesa's is the
# usual one, but any EGL vendor (libglvnd) will do.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl-mesa0 | libegl-vendor, libgl1-mesa-dri")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
# Section games: the binary goes to /usr/games (moved there in the staging folder).
set(CPACK_PRE_BUILD_SCRIPTS ${packaging_dir}/DebianLayout.cmake)
include(CPack)
