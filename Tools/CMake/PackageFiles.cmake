# The package files made at build time by Packaging/package-files.mjs (included by
# Install.cmake and Web/CMakeLists.txt):
#
#   tavlo_notices(OUT <file> [FONTS <ttf>...])   the third-party notices of what the build ships
#                                                (a machine-readable Debian copyright file)
#   TAVLO_RELEASE_VERSION, TAVLO_RELEASE_DATE    CHANGELOG.md's newest entry (configuring fails
#                                                when it is not the project's version)
include_guard(GLOBAL)

set(TAVLO_HOMEPAGE https://kidgametavlo.org)
# On the project's own domain, the one the app id org.kidgametavlo.Tavlo is made from.
set(TAVLO_CONTACT "The Kid Game Tavlo developers <tavlo@kidgametavlo.org>")
set(TAVLO_PACKAGE_FILES_SCRIPT ${CMAKE_SOURCE_DIR}/Packaging/package-files.mjs)
set(TAVLO_CHANGELOG ${CMAKE_SOURCE_DIR}/CHANGELOG.md)
find_program(TAVLO_NODE node)
if(NOT TAVLO_NODE)
  message(FATAL_ERROR "node is missing (bash Tools/setup.sh installs it): it makes the package files")
endif()

set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TAVLO_CHANGELOG})
file(STRINGS ${TAVLO_CHANGELOG} tavlo_newest REGEX "^## [^ ]+ \\([0-9]+-[0-9]+-[0-9]+\\)" LIMIT_COUNT 1)
if(NOT tavlo_newest MATCHES "^## ([^ ]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)")
  message(FATAL_ERROR "CHANGELOG.md has no \"## VERSION (YYYY-MM-DD)\" entry")
endif()
set(TAVLO_RELEASE_VERSION ${CMAKE_MATCH_1})
set(TAVLO_RELEASE_DATE ${CMAKE_MATCH_2})
if(NOT TAVLO_RELEASE_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest entry is ${TAVLO_RELEASE_VERSION}, the project is "
    "${PROJECT_VERSION}: add the entry for ${PROJECT_VERSION}")
endif()

function(tavlo_notices)
  cmake_parse_arguments(arg "" "OUT" "FONTS" ${ARGN})
  set(content ${CMAKE_SOURCE_DIR}/Content)
  set(font_args)
  foreach(font IN LISTS arg_FONTS)
    list(APPEND font_args --font ${font})
  endforeach()
  # The baked speech clips are rendered with espeak-ng's voice data (its Vietnamese dictionary
  # stands for the package; the host's, also in a cross or browser build).
  set(speech_args)
  file(GLOB speech_data /usr/lib/*/espeak-ng-data/vi_dict /usr/share/espeak-ng-data/vi_dict)
  if(speech_data)
    list(GET speech_data 0 speech_data)
    set(speech_args --speech-data ${speech_data})
  endif()
  add_custom_command(OUTPUT ${arg_OUT}
    COMMAND ${TAVLO_NODE} ${TAVLO_PACKAGE_FILES_SCRIPT} notices
      --license ${CMAKE_SOURCE_DIR}/LICENSE
      --lock ${content}/package-lock.json
      --modules ${content}/node_modules
      --soundfont ${TAVLO_SOUNDFONT}
      ${font_args} ${speech_args}
      --contact ${TAVLO_CONTACT}
      --homepage ${TAVLO_HOMEPAGE}
      --out ${arg_OUT}
    DEPENDS ${TAVLO_PACKAGE_FILES_SCRIPT} ${CMAKE_SOURCE_DIR}/LICENSE ${content}/package-lock.json
      ${TAVLO_SOUNDFONT} ${arg_FONTS}
    COMMENT "Third-party notices: ${arg_OUT}"
    VERBATIM)
endfunction()
