# The browser build: SDL2 and its libraries from the prefix that scripts/build-web fills, linked by
# path (emscripten reads -lSDL2 as a request for its own ports), and two programs from the same
# game code: the page's, and one for node that reads the real file system, for the tests.
set(DIG_WEB_PREFIX "" CACHE PATH "Where scripts/build-web installed SDL2 and its libraries")
set(DIG_WEB_FONTS "" CACHE STRING "Font files to ship with the page, at the paths the game reads them from")

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${DIG_WEB_PREFIX}/include/SDL2)
set(_lib ${DIG_WEB_PREFIX}/lib)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${_lib}/libSDL2_image.a ${_lib}/libSDL2_mixer.a
                      ${_lib}/libSDL2_ttf.a ${_lib}/libfreetype.a ${_lib}/libSDL2.a)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${DIG_WEB_PREFIX}/include)

include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/include)
# SDL's audio resumes the browser's sound at the first tap with these two of emscripten's functions.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1
                 -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/audio_funcs.json)

function(dig_web_program name)
  add_executable(${name} src/app/main.cpp)
  target_link_libraries(${name} PRIVATE dig_game)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX .js)
  target_link_options(${name} PRIVATE ${ARGN})
endfunction()

function(dig_web_programs)
  set(_fonts)
  foreach(f ${DIG_WEB_FONTS})
    list(APPEND _fonts "SHELL:--preload-file ${f}@${f}")
  endforeach()
  dig_web_program(dig-and-build-web -sEXPORTED_RUNTIME_METHODS=['FS','ENV'] -lidbfs.js -sEXIT_RUNTIME=0
                  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/game/assets"
                  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/game/scenes" ${_fonts})
  # The data file is packed as the page's program links: a changed sprite, clip or scene links it again.
  file(GLOB_RECURSE _data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/* ${CMAKE_SOURCE_DIR}/scenes/*)
  set_target_properties(dig-and-build-web PROPERTIES LINK_DEPENDS "${_data}")
  dig_web_program(dig-and-build-node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
endfunction()
