# The source lists both builds share (CMakeLists.txt, cmake/Web.cmake): a new game file is picked up
# by both. Each build then takes out what it has a variant of; src/platform/browser holds the
# browser's own.

# Everything that reaches outside the game.
file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "src/platform/browser/")
# The window, OpenGL, text and sound device: SDL and GL are loaded only by what links this (safehands-play,
# tests, benchmarks), so a headless run starts without them.
file(GLOB WINDOW_SOURCES CONFIGURE_DEPENDS src/platform/window/*.cpp src/platform/audio/AudioDevice.cpp
  src/platform/render/GLRenderer.cpp src/platform/render/UIDrawer.cpp src/platform/render/TextRasterizer.cpp
  src/platform/sdk/AdMediationDraw.cpp)
list(REMOVE_ITEM PLATFORM_SOURCES ${WINDOW_SOURCES})

# The game: one folder per subsystem, plus the scene data.
set(GAME_DIRS round ball keeper feedback menus store ads houseads services startup scenes)
set(GAME_SOURCES)
foreach(dir ${GAME_DIRS})
  file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS src/${dir}/*.cpp)
  list(APPEND GAME_SOURCES ${dir_sources})
endforeach()

# The commands and the entry points; src/app/web holds the browser's.
file(GLOB APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
