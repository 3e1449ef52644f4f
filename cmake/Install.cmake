# Installing: the command, the window binary it starts, the data (found from the executables' own
# place, see InstallDirs.cmake), a desktop entry, icons drawn at build time, AppStream metadata, a
# man page, the copyright and changelog; and a Debian package of all that.
set(SAFEHANDS_APP_ID io.github.safehands.SafeHands)
set(SAFEHANDS_HOMEPAGE_URL "https://github.com/safehands/SafeHands" CACHE STRING "The game's home page")
set(SAFEHANDS_BUGTRACKER_URL "https://github.com/safehands/SafeHands/issues" CACHE STRING "Where bugs are reported")
set(SAFEHANDS_SCREENSHOT_URL "https://raw.githubusercontent.com/safehands/SafeHands/main/docs"
    CACHE STRING "Folder on the web that holds the README's screenshots")
set(SAFEHANDS_MAINTAINER "Safe Hands developers <safehands@users.noreply.github.com>"
    CACHE STRING "The package's maintainer: name <address>")
set(SAFEHANDS_RELEASE_DATE 2026-12-24)

# The build folder's executables find the data the same way, through an "assets" link beside them.
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets SYMBOLIC)

set(SAFEHANDS_ICON_SIZES 16 24 32 48 64 128 256)
add_executable(safehands_icon packaging/MakeIcon.cpp src/scenes/AppIcon.cpp)
target_include_directories(safehands_icon PRIVATE src)
target_link_libraries(safehands_icon PRIVATE PkgConfig::STB)
set(icon_files)
foreach(size ${SAFEHANDS_ICON_SIZES})
  list(APPEND icon_files ${CMAKE_BINARY_DIR}/icons/${size}/${SAFEHANDS_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND safehands_icon ${CMAKE_BINARY_DIR}/icons ${SAFEHANDS_APP_ID} ${SAFEHANDS_ICON_SIZES}
  DEPENDS safehands_icon
  COMMENT "Drawing the icon")

# Text files that name the install folders or the settings above.
set(pkg ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/safehands.6.in ${pkg}/safehands.6 @ONLY)
configure_file(packaging/${SAFEHANDS_APP_ID}.desktop.in ${pkg}/${SAFEHANDS_APP_ID}.desktop @ONLY)
configure_file(packaging/${SAFEHANDS_APP_ID}.metainfo.xml.in ${pkg}/${SAFEHANDS_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/changelog.in ${pkg}/changelog @ONLY)
# gzip -n: no name or time stamp inside, so the same sources give the same package.
add_custom_command(OUTPUT ${pkg}/safehands.6.gz ${pkg}/changelog.gz
  COMMAND gzip -9nc ${pkg}/safehands.6 > ${pkg}/safehands.6.gz
  COMMAND gzip -9nc ${pkg}/changelog > ${pkg}/changelog.gz
  DEPENDS ${pkg}/safehands.6 ${pkg}/changelog
  COMMENT "Compressing the man page and the changelog")
add_custom_target(safehands_packaging ALL DEPENDS ${icon_files} ${pkg}/safehands.6.gz ${pkg}/changelog.gz)

install(TARGETS safehands RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS safehands-play RUNTIME DESTINATION ${SAFEHANDS_INSTALL_HELPERDIR})
install(DIRECTORY assets/ DESTINATION ${SAFEHANDS_INSTALL_DATADIR})
# The desktop's own folders stay where desktops look, whatever the data folder is.
set(share ${CMAKE_INSTALL_DATAROOTDIR})
install(FILES ${pkg}/${SAFEHANDS_APP_ID}.desktop DESTINATION ${share}/applications)
install(FILES ${pkg}/${SAFEHANDS_APP_ID}.metainfo.xml DESTINATION ${share}/metainfo)
install(FILES ${pkg}/safehands.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/copyright ${pkg}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(size ${SAFEHANDS_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}/${SAFEHANDS_APP_ID}.png
          DESTINATION ${share}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES packaging/${SAFEHANDS_APP_ID}.svg DESTINATION ${share}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME safehands)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The package holds what an install to the configured prefix holds, so the man page's paths are true.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "goalkeeper game: catch the balls a kicker shoots at your goal")
# The long description under the summary line; CPack indents it and turns the empty line into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "You look at a goal from behind the line and drag a pair of gloves across the
goal mouth to catch the balls a kicker shoots at you: plain kicks, curving
banana balls, hard low thunder balls, volleys of three and a real ball beside
a see-through fake. Catches and blocks earn score and coins, multiplied by
your run of consecutive catches; a goal costs a life.

Play the Arcade mode, with lives and harder kicks as time goes on, or the
Endless mode, where coins become experience, and spend coins in the store on
balls, effects, gloves and kickers. The game is in English, Chinese and
Korean, and plays with a mouse or a touch screen.")
set(CPACK_PACKAGE_CONTACT "${SAFEHANDS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SAFEHANDS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SAFEHANDS_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries' packages come from dpkg-shlibdeps; the fonts the game draws with are data.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time, so dpkg-shlibdeps cannot see them: libcurl4 by the first web request, and
# OpenGL (libGL through libepoxy, EGL for displays without GLX) by the window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libcurl4, libgl1, libegl1")
# The Chinese and Korean font, opening links, and the reminders' desktop notifications.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, xdg-utils, libnotify-bin")
set(CPACK_STRIP_FILES ON)
include(CPack)

if(BUILD_TESTING)
  # "Window" in the name: CI runs it with the window tests (it opens the installed game's window).
  # A sanitizer build is never shipped, so lintian's verdict on it means nothing.
  if(SAFEHANDS_SANITIZE)
    set(lint skip-lintian)
  else()
    set(lint lintian)
  endif()
  add_test(NAME PackageTest.TheDebIsCleanAndItsWindowRunsFromItsOwnRoot
           COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/package_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${lint})
  set_tests_properties(PackageTest.TheDebIsCleanAndItsWindowRunsFromItsOwnRoot PROPERTIES TIMEOUT 600)
endif()
