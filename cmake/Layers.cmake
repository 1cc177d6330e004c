# One library per folder of engine/, and one for game/: each sees only its own headers and those
# of the layers it links. Every library gets an include root of its own in the build tree that
# holds a link to its folder alone, so `#include "engine/ui/Canvas.h"` from a lower folder finds
# nothing and the build stops there. Nothing else puts the source root on an engine include path.
#
# They are OBJECT libraries: components register themselves from static initialisers, and an
# archive would drop the object files nothing references. An object library's objects reach only
# the targets that link it directly, so programs link SHIVERHALL_ALL_LIBS, which names every one.
set(SHIVERHALL_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# shiverhall_layer(<target> <folder> [LAYERS <layer targets below>] [LIBS <outside libraries>])
function(shiverhall_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LAYERS;LIBS")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  set(root ${SHIVERHALL_LAYER_ROOTS}/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  add_library(${target} OBJECT ${sources})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${arg_LAYERS} ${arg_LIBS})
  set_property(GLOBAL APPEND PROPERTY SHIVERHALL_LAYER_TARGETS ${target})
endfunction()

# shiverhall_layer_exception(<target> <higher layer targets>...)
# Lets `target` include the headers of higher layers without linking them (that would be a
# cycle): only for includes on their way out. The include-graph check allows the same edges.
function(shiverhall_layer_exception target)
  string(REPLACE "shiverhall_" "" from ${target})
  foreach(other ${ARGN})
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${other},INTERFACE_INCLUDE_DIRECTORIES>)
    string(REPLACE "shiverhall_" "" to ${other})
    set_property(GLOBAL APPEND PROPERTY SHIVERHALL_LAYER_EXCEPTIONS ${from}:${to})
  endforeach()
endfunction()
