# Where an install puts things. The default is Debian's layout for a game: the command in games/,
# its data in share/games/safehands, the window binary in libexec/safehands (it is started by the
# command, never by a player). -DCMAKE_INSTALL_BINDIR=bin -DCMAKE_INSTALL_DATADIR=share gives the
# plain layout; the binaries find their data relative to themselves either way, so any prefix works.
# A distribution's prefix unless told otherwise (-DCMAKE_INSTALL_PREFIX=/usr/local for a local install).
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Install prefix" FORCE)
endif()
set(CMAKE_INSTALL_BINDIR games CACHE PATH "User executables (games)")
set(CMAKE_INSTALL_DATADIR share/games CACHE PATH "Read-only architecture-independent data (share/games)")
include(GNUInstallDirs)

set(SAFEHANDS_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/safehands)
set(SAFEHANDS_INSTALL_HELPERDIR ${CMAKE_INSTALL_LIBEXECDIR}/safehands)
set(SAFEHANDS_FULL_DATADIR ${CMAKE_INSTALL_FULL_DATADIR}/safehands)
set(SAFEHANDS_FULL_HELPERDIR ${CMAKE_INSTALL_FULL_LIBEXECDIR}/safehands)
file(RELATIVE_PATH SAFEHANDS_BIN_TO_DATA ${CMAKE_INSTALL_FULL_BINDIR} ${SAFEHANDS_FULL_DATADIR})
file(RELATIVE_PATH SAFEHANDS_HELPER_TO_DATA ${SAFEHANDS_FULL_HELPERDIR} ${SAFEHANDS_FULL_DATADIR})
file(RELATIVE_PATH SAFEHANDS_BIN_TO_HELPER ${CMAKE_INSTALL_FULL_BINDIR} ${SAFEHANDS_FULL_HELPERDIR})
# Only the two files that use them are rebuilt when the layout changes.
set_source_files_properties(src/platform/localization/AssetPath.cpp PROPERTIES COMPILE_DEFINITIONS
  "SAFEHANDS_BIN_TO_DATA=\"${SAFEHANDS_BIN_TO_DATA}\";SAFEHANDS_HELPER_TO_DATA=\"${SAFEHANDS_HELPER_TO_DATA}\"")
set_source_files_properties(src/app/PlayLauncher.cpp PROPERTIES COMPILE_DEFINITIONS
  "SAFEHANDS_BIN_TO_HELPER=\"${SAFEHANDS_BIN_TO_HELPER}\"")
