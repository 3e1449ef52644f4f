# Installing: the game in bin/, its data in share/safehands/ (found from the executable's own
# place), a desktop entry, icons drawn at build time, AppStream metadata and a man page; and a
# Debian package of all that.
include(GNUInstallDirs)

# The build folder's executables find the data the same way, through an "assets" link beside them.
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets SYMBOLIC)

set(SAFEHANDS_ICON_SIZES 48 64 128 256)
add_executable(safehands_icon packaging/MakeIcon.cpp)
target_link_libraries(safehands_icon PRIVATE PkgConfig::STB)
set(icon_files)
foreach(size ${SAFEHANDS_ICON_SIZES})
  list(APPEND icon_files ${CMAKE_BINARY_DIR}/icons/${size}/safehands.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND safehands_icon ${CMAKE_BINARY_DIR}/icons ${SAFEHANDS_ICON_SIZES}
  DEPENDS safehands_icon
  COMMENT "Drawing the icon")
add_custom_target(safehands_icons ALL DEPENDS ${icon_files})

install(TARGETS safehands safehands-play RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/safehands)
install(FILES packaging/safehands.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/io.github.safehands.SafeHands.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/safehands.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(size ${SAFEHANDS_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}/safehands.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME safehands)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "goalkeeper game: catch the balls a kicker shoots at your goal")
set(CPACK_PACKAGE_CONTACT "Safe Hands developers <safehands@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries' packages come from dpkg-shlibdeps; the fonts the game draws with are data.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl4 is opened at run time (no link-time dependency for dpkg-shlibdeps to find).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libcurl4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)

add_test(NAME PackageTest.UnpackedDebRunsFromItsOwnRoot
         COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/package_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(PackageTest.UnpackedDebRunsFromItsOwnRoot PROPERTIES TIMEOUT 600)
