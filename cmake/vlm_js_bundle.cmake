# vlm_js_bundle(<target> ENTRY <file> OUTPUT <file> [SOURCES <files>...])
#
# Bundles JavaScript for the engine at build time, with esbuild through the package's script
# (node js/scripts/bundle.mjs ENTRY OUTPUT): one script in which `react-native` is the
# project's package. The bundle is made again when the package's sources change, or the given
# SOURCES (by default every .js and .jsx file in the entry's folder and below).
function(vlm_js_bundle target)
  cmake_parse_arguments(B "" "ENTRY;OUTPUT" "SOURCES" ${ARGN})
  if(NOT B_ENTRY OR NOT B_OUTPUT)
    message(FATAL_ERROR "vlm_js_bundle(${target}) needs ENTRY and OUTPUT")
  endif()
  find_program(VLM_NODE node REQUIRED)
  get_filename_component(entry ${B_ENTRY} ABSOLUTE)
  if(NOT B_SOURCES)
    get_filename_component(folder ${entry} DIRECTORY)
    file(GLOB_RECURSE B_SOURCES CONFIGURE_DEPENDS ${folder}/*.js ${folder}/*.jsx)
  endif()
  file(GLOB_RECURSE package_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/js/src/*.js)
  set(script ${PROJECT_SOURCE_DIR}/js/scripts/bundle.mjs)
  add_custom_command(OUTPUT ${B_OUTPUT}
    COMMAND ${VLM_NODE} ${script} ${entry} ${B_OUTPUT}
    DEPENDS ${entry} ${B_SOURCES} ${package_sources} ${script} ${PROJECT_SOURCE_DIR}/js/package-lock.json
    COMMENT "Bundling ${B_ENTRY}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${B_OUTPUT})
endfunction()
