# The web build: the same game compiled by emscripten to WebAssembly, against the libraries
# tools/web/libs.sh builds from Debian's source packages (its folders come in
# CMAKE_FIND_ROOT_PATH). tools/web.sh configures it; see docs/web.md.

# emscripten's own SDL headers and ports are never used: its SDL is 1.2 and its ports download.
add_compile_options(-sUSE_SDL=0)
add_link_options(-sUSE_SDL=0)

# SDL_image decodes PNG with its own stb_image here, yet its installed configuration asks for
# libpng all the same; an empty stand-in answers it, and nothing links against libpng.
add_library(PNG::PNG INTERFACE IMPORTED)

# After the libraries are found: the static ones under the names the desktop build links by.
# No fontconfig (the page carries its font) and no threads (see docs/web.md).
macro(danmu_web_libraries)
  foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endforeach()
  set(DANMU_PLATFORM_LIBS "")
endmacro()

# The font the page carries, cut down to the characters the game can show
# (tools/web/font_subset.py), and where it is in the page's files.
set(DANMU_WEB_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc CACHE FILEPATH "The Chinese font the page's font is cut from")
set(DANMU_WEB_FONT_SUBSET ${CMAKE_BINARY_DIR}/font/danmu.ttf)
set(DANMU_WEB_FONT_AT /fonts/danmu.ttf)

# clang 14 says that coroutines on the Coroutines TS's library (engine/core/Coroutine.h) will
# not outlive it; this toolchain has no other.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# A routine that ends hands control straight to the one awaiting it (Routine.h): in WebAssembly
# that is a tail call, which current browsers have (Chrome 112, Firefox 121, Safari 18.2).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)

# The game throws and catches (bad content, a damaged save): emscripten's exceptions, everywhere.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Make `target` the page: build-web/index.html with index.js, index.wasm and index.data (the
# assets and the font) beside it.
function(danmu_web_page target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX .html)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
    # The page is written as it is (its minifier, htmlmin, is not part of Debian's emscripten).
    -sMINIFY_HTML=0
    # The save folder in IndexedDB (engine/store/PagePersistence.h), whose script reads C strings;
    # the control protocol for the page's script (pre.js).
    -lidbfs.js -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_danmu_command
    --shell-file ${CMAKE_SOURCE_DIR}/tools/web/shell.html --pre-js ${CMAKE_SOURCE_DIR}/tools/web/pre.js
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${DANMU_WEB_FONT_SUBSET}@${DANMU_WEB_FONT_AT}")
  # The subset is made again whenever a text the game shows may have changed.
  file(GLOB_RECURSE texts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.json)
  add_custom_command(OUTPUT ${DANMU_WEB_FONT_SUBSET}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font
    COMMAND /usr/bin/python3 tools/web/font_subset.py make ${DANMU_WEB_FONT} ${DANMU_WEB_FONT_SUBSET}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/font_subset.py ${DANMU_WEB_FONT} ${texts} ${ENGINE_SOURCES} ${GAME_SOURCES}
    COMMENT "Cutting the page's font down to the game's characters")
  add_custom_target(${target}_font DEPENDS ${DANMU_WEB_FONT_SUBSET})
  add_dependencies(${target} ${target}_font)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${DANMU_WEB_FONT_SUBSET} ${CMAKE_SOURCE_DIR}/tools/web/shell.html
                                                          ${CMAKE_SOURCE_DIR}/tools/web/pre.js)
endfunction()

# What our own code needs of this toolchain beyond the desktop's options (danmu_options).
function(danmu_web_options target)
  # clang's -Wdouble-promotion also speaks of a float stored into a double, which GCC's, the
  # desktop's check, leaves alone: the desktop build keeps the check.
  target_compile_options(${target} INTERFACE -Wno-double-promotion)
  # std::to_chars of a float, which this libc++ lacks (engine/core/ToChars.h).
  target_compile_options(${target} INTERFACE "SHELL:-include ${CMAKE_SOURCE_DIR}/engine/core/ToChars.h")
endfunction()
