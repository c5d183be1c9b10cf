# The browser build (emcmake): the libraries come from scripts/build-web-libs, static and with
# threads, and stand in for the native build's pkg-config targets so that the rest of the
# build reads the same.
set(DRESSUP_WEB_LIBS "" CACHE PATH "Folder with the browser's libraries (scripts/build-web-libs prints it)")
if(NOT DRESSUP_WEB_LIBS OR NOT EXISTS "${DRESSUP_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "DRESSUP_WEB_LIBS must name the folder scripts/build-web-libs made; run scripts/install-deps --web")
endif()
set(DRESSUP_WEB_THREADS 8 CACHE STRING "Workers started with the page, for the game's threads")

set(web_lib "${DRESSUP_WEB_LIBS}/lib")
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions -Wno-pthreads-mem-growth)

# What Debian's emscripten (libc++ 13) lacks, in one place.
set(web_compat "${CMAKE_SOURCE_DIR}/src/platform/web/compat")
include_directories(BEFORE SYSTEM "${web_compat}")
add_compile_options("SHELL:-include ${web_compat}/WebCompat.h")
# The experimental coroutines are the only ones this compiler's library has.
add_compile_options(-Wno-deprecated-experimental-coroutine)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${DRESSUP_WEB_LIBS}/include/SDL2" "${DRESSUP_WEB_LIBS}/include")
# SDL2_mixer reads Ogg through vorbisfile, linked in.
target_link_libraries(PkgConfig::SDL2 INTERFACE
  "${web_lib}/libSDL2_mixer.a" "${web_lib}/libvorbisfile.a" "${web_lib}/libvorbis.a" "${web_lib}/libogg.a"
  "${web_lib}/libSDL2_ttf.a" "${web_lib}/libfreetype.a" "${web_lib}/libSDL2_image.a" "${web_lib}/libSDL2.a"
  "${web_lib}/libz.a")

add_library(PkgConfig::SQLITE INTERFACE IMPORTED)
target_include_directories(PkgConfig::SQLITE INTERFACE "${DRESSUP_WEB_LIBS}/include")
target_link_libraries(PkgConfig::SQLITE INTERFACE "${web_lib}/libsqlite3.a")

# The JSON library is headers only: Debian's copy, without the rest of /usr/include.
set(json_include "${CMAKE_BINARY_DIR}/json-include")
file(MAKE_DIRECTORY "${json_include}")
file(CREATE_LINK /usr/include/nlohmann "${json_include}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${json_include}")

add_library(Threads::Threads INTERFACE IMPORTED)

# The page: index.html around the game's .js and .wasm, the content and fonts packed into
# dressup.data, the manifest, the offline worker and the icon beside them.
function(dressup_web_page target)
  set(page "${CMAKE_SOURCE_DIR}/src/platform/web/page")
  # The fonts the content names, and the one missing symbols come from; the page downloads
  # every byte packed, so the others stay out.
  set(fonts /usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf
            /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf
            /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
  set(packed "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
  foreach(font ${fonts})
    list(APPEND packed "SHELL:--preload-file ${font}@${font}")
  endforeach()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}" SUFFIX ".js")
  target_link_options(${target} PRIVATE
    ${packed}
    "SHELL:--exclude-file '*.md'"
    "SHELL:--pre-js ${page}/pre.js"
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/src/platform/web/library.js"
    -lidbfs.js
    "SHELL:-s PTHREAD_POOL_SIZE=${DRESSUP_WEB_THREADS}"
    "SHELL:-s ALLOW_MEMORY_GROWTH=1"
    "SHELL:-s INITIAL_MEMORY=128MB"
    "SHELL:-s TOTAL_STACK=1MB"
    "SHELL:-s DEFAULT_PTHREAD_STACK_SIZE=1MB"
    "SHELL:-s EXIT_RUNTIME=0"
    "SHELL:-s MODULARIZE=0"
    "SHELL:-s ENVIRONMENT=web,worker"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','ENV','callMain','ccall']"
    "SHELL:-s EXPORTED_FUNCTIONS=['_main','_malloc','_free']")
  foreach(f index.html manifest.webmanifest sw.js icon.svg)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${page}/${f}" "${CMAKE_BINARY_DIR}/${f}")
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${page}/pre.js" "${CMAKE_SOURCE_DIR}/src/platform/web/library.js")
endfunction()
