# Run by cpack after it installed the package's files into its staging folder and before it
# packs them (CPACK_PRE_BUILD_SCRIPTS): the Debian layout of a game, /usr/games/tavlo instead
# of /usr/bin/tavlo. The binary finds its resources at ../share/tavlo from either.
file(GLOB_RECURSE binaries LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin/tavlo"
  "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/tavlo")
if(NOT binaries)
  message(FATAL_ERROR "DebianLayout: no usr/bin/tavlo under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(binary IN LISTS binaries)
  get_filename_component(bin_dir ${binary} DIRECTORY)
  get_filename_component(usr_dir ${bin_dir} DIRECTORY)
  file(MAKE_DIRECTORY ${usr_dir}/games)
  file(RENAME ${binary} ${usr_dir}/games/tavlo)
  file(GLOB left ${bin_dir}/*)
  if(NOT left)
    file(REMOVE_RECURSE ${bin_dir})
  endif()
endforeach()
