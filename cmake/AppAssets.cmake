# The baked-in frontend: every file of splash/ becomes one Brotli stream in the asset table
# (generated/app_assets.{hpp,cpp}, target app_assets), with the window artwork beside it.
include(${CMAKE_CURRENT_LIST_DIR}/HostTool.cmake)
vornak_host_tool(VORNAK_EMBEDDER embed-assets)

# Generates OUT_DIR/NAME.hpp and OUT_DIR/NAME.cpp, the asset table of every file below DIR.
# Runs again when a file is added, changed or removed: the file list is kept in a file that
# changes only when the list does.
function(vornak_embed_table name dir out_dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*)
  list(SORT files)
  string(REPLACE ";" "\n" listing "${files}")
  file(CONFIGURE OUTPUT ${out_dir}/${name}.files CONTENT "${listing}\n")
  add_custom_command(
    OUTPUT ${out_dir}/${name}.hpp ${out_dir}/${name}.cpp
    COMMAND ${VORNAK_EMBEDDER} table ${dir} ${name} ${out_dir}
    DEPENDS ${VORNAK_EMBEDDER_DEP} ${files} ${out_dir}/${name}.files
    COMMENT "Compressing ${dir} into the asset table ${name}"
    VERBATIM)
endfunction()

set(VORNAK_ASSETS_OUT ${PROJECT_BINARY_DIR}/generated)
vornak_embed_table(app_assets ${PROJECT_SOURCE_DIR}/splash ${VORNAK_ASSETS_OUT})

# The window artwork: the PNG the Linux backend decodes into every window's default icon, as
# `window_artwork::bytes()`. Windows takes that icon from the executable's own icon group, so
# its build links in no artwork (an empty span).
if(WIN32)
  set(VORNAK_WINDOW_ARTWORK "")
else()
  set(VORNAK_WINDOW_ARTWORK ${PROJECT_SOURCE_DIR}/icons/32x32.png)
endif()
add_custom_command(
  OUTPUT ${VORNAK_ASSETS_OUT}/window_artwork.hpp ${VORNAK_ASSETS_OUT}/window_artwork.cpp
  COMMAND ${VORNAK_EMBEDDER} bytes window_artwork ${VORNAK_ASSETS_OUT} ${VORNAK_WINDOW_ARTWORK}
  DEPENDS ${VORNAK_EMBEDDER_DEP} ${VORNAK_WINDOW_ARTWORK}
  COMMENT "Embedding the window artwork"
  VERBATIM)

add_library(app_assets STATIC ${VORNAK_ASSETS_OUT}/app_assets.cpp
                              ${VORNAK_ASSETS_OUT}/window_artwork.cpp)
target_include_directories(app_assets PUBLIC ${PROJECT_BINARY_DIR}
                                             ${PROJECT_SOURCE_DIR}/shell/include)
