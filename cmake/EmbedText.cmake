# shiverhall_embed_text(<target> <namespace> <file>...): compiles each text file into <target>
# as `extern const char <name>[]` in <namespace>, where <name> is the file name without its
# last extension and with dots as underscores (shaders/lit.vert.glsl -> lit_vert). The files
# are read at build time, so editing one rebuilds only the generated source.
if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: write OUT from FILES ("|"-separated) into namespace NS.
  string(REPLACE "|" ";" files "${FILES}")
  set(text "// Generated from ${FILES}; edit those files instead.\nnamespace ${NS} {\n")
  foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    string(REGEX REPLACE "\\.[^.]*$" "" name "${name}")
    string(REPLACE "." "_" name "${name}")
    file(READ "${file}" body)
    string(APPEND text "extern const char ${name}[] = R\"embedded(${body})embedded\";\n")
  endforeach()
  string(APPEND text "}\n")
  file(WRITE "${OUT}.tmp" "${text}")
  file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
  return()
endif()

set(SHIVERHALL_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(shiverhall_embed_text target namespace)
  set(files "")
  foreach(file IN LISTS ARGN)
    get_filename_component(abs "${file}" ABSOLUTE)
    list(APPEND files "${abs}")
  endforeach()
  string(REPLACE ";" "|" joined "${files}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded/${target}_text.cpp")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} "-DOUT=${out}" "-DNS=${namespace}" "-DFILES=${joined}" -P "${SHIVERHALL_EMBED_SCRIPT}"
    DEPENDS ${files} "${SHIVERHALL_EMBED_SCRIPT}"
    COMMENT "Embedding text files into ${target}" VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()
