# The browser build (emcmake; scripts/web). The same game and platform sources as the desktop build,
# with the files of src/platform/browser in place of the desktop ones they stand for; the libraries
# come from scripts/setup-web's cache (SAFEHANDS_WEB_LIBS).
if(NOT SAFEHANDS_WEB_LIBS)
  message(FATAL_ERROR "SAFEHANDS_WEB_LIBS must name the folder scripts/setup-web prints")
endif()
set(L ${SAFEHANDS_WEB_LIBS})
set(CMAKE_EXECUTABLE_SUFFIX ".js")

add_library(web_libs INTERFACE)
target_include_directories(web_libs SYSTEM INTERFACE ${L}/include ${L}/include/SDL2 ${L}/include/bullet
  ${L}/include/stb)
target_link_libraries(web_libs INTERFACE ${L}/lib/libBulletDynamics.a ${L}/lib/libBulletCollision.a
  ${L}/lib/libLinearMath.a ${L}/lib/libsqlite3.a ${L}/lib/libz.a)
# Debian ships stb's code compiled into its own library; here it is compiled once from its headers.
file(WRITE ${CMAKE_BINARY_DIR}/stb.cpp "#define STB_IMAGE_IMPLEMENTATION\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image.h>\n#include <stb_image_write.h>\n")
add_library(web_stb STATIC ${CMAKE_BINARY_DIR}/stb.cpp)
target_include_directories(web_stb PRIVATE ${L}/include/stb)
target_compile_options(web_stb PRIVATE -w)
target_link_libraries(web_libs INTERFACE web_stb)
add_library(web_window_libs INTERFACE)
target_link_libraries(web_window_libs INTERFACE ${L}/lib/libSDL2_ttf.a ${L}/lib/libfreetype.a ${L}/lib/libSDL2.a)

# libc++ 13's gaps (coroutines under std::experimental, no float to_chars/from_chars). Exceptions are
# WebAssembly's own (no JavaScript around every call that may throw: a smaller, faster start).
set(WEB_COMPILE -fwasm-exceptions -Uunix -Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option
  "SHELL:-I ${CMAKE_SOURCE_DIR}/src/platform/browser/compat")
set(WEB_LINK -fwasm-exceptions -sFETCH=1 -sALLOW_MEMORY_GROWTH=1)

include(cmake/Sources.cmake)
# Desktop-only files and the browser files that stand for them.
list(REMOVE_ITEM PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/web/WebRequest.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sdk/LocalNotificationsTimers.cpp)
file(GLOB BROWSER_SOURCES CONFIGURE_DEPENDS src/platform/browser/*.cpp)
list(FILTER WINDOW_SOURCES EXCLUDE REGEX "src/platform/window/(NativeWindow|DesktopLinks)\\.cpp$")
file(GLOB BROWSER_WINDOW_SOURCES CONFIGURE_DEPENDS src/platform/browser/window/*.cpp)

add_library(safehands_platform STATIC ${PLATFORM_SOURCES} ${BROWSER_SOURCES})
target_include_directories(safehands_platform PUBLIC src)
target_compile_options(safehands_platform PUBLIC ${WEB_COMPILE})
target_compile_definitions(safehands_platform PUBLIC
  SAFEHANDS_VERSION="${PROJECT_VERSION}"
  SAFEHANDS_EDITION="${SAFEHANDS_EDITION}"
  SAFEHANDS_EDITION_ID=${SAFEHANDS_EDITION}
  GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL SAFEHANDS_HAVE_ZLIB=1)
target_link_libraries(safehands_platform PUBLIC web_libs)
target_link_options(safehands_platform PUBLIC ${WEB_LINK})

add_library(safehands_game STATIC ${GAME_SOURCES})
target_link_libraries(safehands_game PUBLIC safehands_platform)

# The headless commands under node (simulate, prefs...), on the real file system.
set(NODE_APP_SOURCES ${APP_SOURCES})
list(FILTER NODE_APP_SOURCES EXCLUDE REGEX "src/app/(Play|PlayLauncher)\\.cpp$")
add_executable(safehands ${NODE_APP_SOURCES} src/app/web/PlayInPage.cpp)
target_link_libraries(safehands PRIVATE -Wl,--whole-archive safehands_game safehands_platform -Wl,--no-whole-archive)
target_link_options(safehands PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/app/web/node-env.js")

# The game's page: the window, GL (WebGL 2), text and sound variants, the data folder in IndexedDB.
list(REMOVE_ITEM WINDOW_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/window/WindowDesktop.cpp)
add_library(safehands_window STATIC ${WINDOW_SOURCES} ${BROWSER_WINDOW_SOURCES})
target_include_directories(safehands_window PRIVATE src/platform/browser/glcompat)
target_link_libraries(safehands_window PUBLIC safehands_platform web_window_libs)
set(PAGE_APP_SOURCES ${APP_SOURCES})
list(FILTER PAGE_APP_SOURCES EXCLUDE REGEX "src/app/(Play|PlayLauncher|main|BatchSimulate)\\.cpp$")
add_executable(safehands-web ${PAGE_APP_SOURCES} src/app/web/PlayPage.cpp)
target_link_libraries(safehands-web PRIVATE
  -Wl,--whole-archive safehands_window safehands_game safehands_platform -Wl,--no-whole-archive)
# SDL's audio asks for these at start; named in a file, as a "$" would not survive the shell.
file(WRITE ${CMAKE_BINARY_DIR}/library-funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(DEJAVU /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
# No WebGL extension is turned on at start (emscripten would turn on every one, some 15 ms before the
# first frame): the renderer takes only what WebGL 2 has by itself.
target_link_options(safehands-web PRIVATE -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ENV,addRunDependency,removeRunDependency,UTF8ToString
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_SafeHandsPageHidden,_SafeHandsPageShown,_SafeHandsState
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-funcs.json -lidbfs.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${DEJAVU}@${DEJAVU}")
