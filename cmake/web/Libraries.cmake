# The browser build's libraries, under the names the desktop build finds them by. Bullet, SDL2
# and Recast/Detour are built by their own CMake from Debian's sources (tools/web/fetch-sources.sh
# puts them in build/web-sources; the web preset points FETCHCONTENT_SOURCE_DIR_<NAME> there),
# SQLite from its amalgamation; the header-only ones come from the system's include folder
# through links of their own, so no other system header reaches the WebAssembly compiler.
include(FetchContent)
set(SHIVERHALL_WEB_SOURCES ${CMAKE_SOURCE_DIR}/build/web-sources CACHE PATH "Library sources for the browser build")
foreach(name BULLET SDL2 RECAST)
  if(NOT FETCHCONTENT_SOURCE_DIR_${name})
    message(FATAL_ERROR "FETCHCONTENT_SOURCE_DIR_${name} is not set: run tools/setup.sh, then use the web preset")
  endif()
endforeach()
# On a machine with the internet these pinned upstream versions would do the same.
FetchContent_Declare(bullet GIT_REPOSITORY https://github.com/bulletphysics/bullet3 GIT_TAG 3.24)
FetchContent_Declare(sdl2 GIT_REPOSITORY https://github.com/libsdl-org/SDL GIT_TAG release-2.26.5)
FetchContent_Declare(recast GIT_REPOSITORY https://github.com/recastnavigation/recastnavigation GIT_TAG e75adf8)

# Warnings of our own stay on; the libraries' are theirs.
set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
set(BUILD_SHARED_LIBS OFF)
set(BUILD_BULLET2_DEMOS OFF)
set(BUILD_CPU_DEMOS OFF)
set(BUILD_EXTRAS OFF)
set(BUILD_OPENGL3_DEMOS OFF)
set(BUILD_UNIT_TESTS OFF)
set(BUILD_PYBULLET OFF)
set(BUILD_BULLET3 OFF)
set(INSTALL_LIBS OFF)
set(USE_GRAPHICAL_BENCHMARK OFF)
set(SDL_SHARED OFF)
set(SDL_STATIC ON)
set(SDL_TEST OFF)
set(SDL2_DISABLE_INSTALL ON)
set(RECASTNAVIGATION_DEMO OFF)
set(RECASTNAVIGATION_TESTS OFF)
set(RECASTNAVIGATION_EXAMPLES OFF)
FetchContent_MakeAvailable(bullet sdl2 recast)

add_library(shiverhall_web_bullet INTERFACE)
target_link_libraries(shiverhall_web_bullet INTERFACE BulletDynamics BulletCollision LinearMath)
target_include_directories(shiverhall_web_bullet SYSTEM INTERFACE ${FETCHCONTENT_SOURCE_DIR_BULLET}/src)
add_library(PkgConfig::BULLET ALIAS shiverhall_web_bullet)

# The GL backend includes <epoxy/gl.h>; in the browser the loader is WebGL 2 itself.
add_library(shiverhall_web_gl INTERFACE)
target_include_directories(shiverhall_web_gl SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/cmake/web/include)
add_library(PkgConfig::EPOXY ALIAS shiverhall_web_gl)

if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2-static)
endif()

add_library(shiverhall_web_sqlite STATIC ${SHIVERHALL_WEB_SOURCES}/sqlite3/bld/sqlite3.c)
target_include_directories(shiverhall_web_sqlite SYSTEM PUBLIC ${SHIVERHALL_WEB_SOURCES}/sqlite3/bld)
# One thread, no extension loading; the rest as Debian builds it.
target_compile_definitions(shiverhall_web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_DEFAULT_FOREIGN_KEYS=0 SQLITE_DQS=0)
target_compile_options(shiverhall_web_sqlite PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS shiverhall_web_sqlite)

# Header-only libraries: a folder of links to just them.
set(web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${web_headers}/recastnavigation)
foreach(dir glm nlohmann stb)
  file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
endforeach()
file(GLOB recast_headers ${FETCHCONTENT_SOURCE_DIR_RECAST}/Recast/Include/*.h ${FETCHCONTENT_SOURCE_DIR_RECAST}/Detour/Include/*.h
  ${FETCHCONTENT_SOURCE_DIR_RECAST}/DetourCrowd/Include/*.h)
foreach(h ${recast_headers})
  get_filename_component(n ${h} NAME)
  file(CREATE_LINK ${h} ${web_headers}/recastnavigation/${n} SYMBOLIC)
endforeach()
add_library(shiverhall_web_headers INTERFACE)
target_include_directories(shiverhall_web_headers SYSTEM INTERFACE ${web_headers})
add_library(glm::glm ALIAS shiverhall_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS shiverhall_web_headers)
set(RECAST_INCLUDE_DIR ${web_headers})
set(STB_INCLUDE_DIR ${web_headers})
set(RECAST_LIB Recast)
set(DETOUR_LIB Detour)
set(DETOUR_CROWD_LIB DetourCrowd)

# No threads and no libcurl in the browser: the HTTP client is the browser's fetch.
add_library(shiverhall_web_none INTERFACE)
add_library(Threads::Threads ALIAS shiverhall_web_none)
add_library(CURL::libcurl ALIAS shiverhall_web_none)
