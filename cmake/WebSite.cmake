# The browser build's module and its site. The drawn art, the icons and the compiled catalogues
# come from a native build (CR_WEB_ART: its build folder), as the art tool and msgfmt run on the
# build machine.

set(CR_WEB_ART "" CACHE PATH "A native build folder whose generated art and web icons the site takes")
if(NOT CR_WEB_ART OR NOT EXISTS "${CR_WEB_ART}/generated/.generated")
  message(FATAL_ERROR "CR_WEB_ART must name a native build folder with its drawn art (${CR_WEB_ART}/generated)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(CR_WEB_DATA "${CMAKE_BINARY_DIR}/data")
set(CR_WEB_DATA_STAMP "${CMAKE_BINARY_DIR}/data.stamp")
# The fonts are cut to the native build's list of the characters the game writes.
file(GLOB_RECURSE CR_WEB_DATA_INPUTS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/*" "${CR_WEB_ART}/locale/*.mo")
add_custom_command(
  OUTPUT "${CR_WEB_DATA_STAMP}"
  COMMAND ${Python3_EXECUTABLE} "${CMAKE_SOURCE_DIR}/scripts/web-site" data "${CMAKE_SOURCE_DIR}"
          "${CR_WEB_ART}/generated" "${CR_WEB_ART}/locale" "${CR_WEB_DATA}"
  COMMAND ${CMAKE_COMMAND} -E touch "${CR_WEB_DATA_STAMP}"
  DEPENDS ${CR_WEB_DATA_INPUTS} "${CR_WEB_ART}/generated/.generated" "${CR_WEB_ART}/generated/fonts/characters.txt"
          "${CMAKE_SOURCE_DIR}/scripts/web-site"
  COMMENT "Gathering the page's data and cutting its fonts"
  VERBATIM)
add_custom_target(cr_web_data DEPENDS "${CR_WEB_DATA_STAMP}")

add_executable(cardroom "${CMAKE_SOURCE_DIR}/src/app/WebMain.cpp")
target_link_libraries(cardroom PRIVATE cr_app cr_sdl)
add_dependencies(cardroom cr_web_data)
set_target_properties(cardroom PROPERTIES SUFFIX ".js")
set(CR_PAGE_JS "${CMAKE_SOURCE_DIR}/src/platform/web/page.js")
set_property(TARGET cardroom APPEND PROPERTY LINK_DEPENDS "${CR_PAGE_JS}" "${CR_WEB_DATA_STAMP}")
target_link_options(cardroom PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1
  -sMAX_WEBGL_VERSION=2
  # WebGL extensions are asked for by name when SDL's renderer uses one, not all of them at the
  # context's creation (that took 38 ms of the first frame).
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  "-sEXPORTED_FUNCTIONS=_main,_cardroom_driver,_cardroom_persisted,_cardroom_holding,_cardroom_wake"
  "-sEXPORTED_RUNTIME_METHODS=ccall,FS,UTF8ToString"
  # SDL's audio resumes the page's sound at the first touch through these (a file, as the
  # build tool would rewrite the dollar signs of their names).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/src/platform/web/audio-functions.json"
  "SHELL:--pre-js ${CR_PAGE_JS}"
  "SHELL:--preload-file ${CR_WEB_DATA}@/game")

# The site: build/web of the source tree by default.
set(CR_WEB_SITE "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the site is assembled")
add_custom_target(cr_web_site ALL
  COMMAND ${Python3_EXECUTABLE} "${CMAKE_SOURCE_DIR}/scripts/web-site" site "${CMAKE_SOURCE_DIR}"
          "${CMAKE_BINARY_DIR}" "${CR_WEB_ART}/web-icons" "${CR_WEB_SITE}"
  DEPENDS cardroom "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest"
          "${CMAKE_SOURCE_DIR}/web/sw.js"
  COMMENT "Assembling the site in ${CR_WEB_SITE}"
  VERBATIM)
