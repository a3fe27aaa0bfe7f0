# The libraries of the browser build. SDL2 with its add-ons, FreeType and SQLite are built for
# wasm by scripts/build-web-deps into a prefix outside the tree (CR_WEB_DEPS); the header-only
# libraries are the machine's own, taken folder by folder so no other host header is seen.

set(CR_WEB_DEPS "" CACHE PATH "The prefix scripts/build-web-deps built the browser's libraries into")
if(NOT CR_WEB_DEPS OR NOT EXISTS "${CR_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "CR_WEB_DEPS must name the prefix scripts/build-web-deps printed (no ${CR_WEB_DEPS}/lib/libSDL2.a)")
endif()

set(CR_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${CR_HOST_HEADERS}")
foreach(dir nlohmann fmt CLI)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: scripts/install-deps installs it")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${CR_HOST_HEADERS}/${dir}" SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${CR_HOST_HEADERS}")
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE "${CR_HOST_HEADERS}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${CR_HOST_HEADERS}")

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${CR_WEB_DEPS}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${CR_WEB_DEPS}/include")

# SDL2, SDL2_ttf with FreeType, SDL2_image and SDL2_mixer, linked by path (the toolchain's own
# ports would download them).
add_library(cr_web_sdl INTERFACE)
target_include_directories(cr_web_sdl SYSTEM INTERFACE "${CR_WEB_DEPS}/include" "${CR_WEB_DEPS}/include/SDL2")
target_link_libraries(cr_web_sdl INTERFACE
  "${CR_WEB_DEPS}/lib/libSDL2_ttf.a" "${CR_WEB_DEPS}/lib/libfreetype.a"
  "${CR_WEB_DEPS}/lib/libSDL2_image.a" "${CR_WEB_DEPS}/lib/libSDL2_mixer.a" "${CR_WEB_DEPS}/lib/libSDL2.a")

# Exceptions carry the game's start-up errors (a bad template, a store that cannot be opened).
# WebAssembly's own exceptions: carried through JavaScript instead, every call that may throw went
# out of the module and back, and the module was a tenth larger.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
