# The baked-in frontend: every file of splash/ becomes one Brotli stream in the asset table
# (generated/app_assets.{hpp,cpp}, target app_assets). On Linux the window artwork,
# icons/32x32.png, is linked in as well, as the bytes the backend's default window icon reads.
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

# An object library, so that its symbols always reach the executable: the Linux backend
# looks the window artwork up by a weak reference, which would not pull it from an archive.
add_library(app_assets OBJECT ${VORNAK_ASSETS_OUT}/app_assets.cpp)
target_include_directories(app_assets PUBLIC ${PROJECT_BINARY_DIR}
                                             ${PROJECT_SOURCE_DIR}/shell/include)

if(NOT WIN32)
  set(VORNAK_WINDOW_ICON ${PROJECT_SOURCE_DIR}/icons/32x32.png)
  add_custom_command(
    OUTPUT ${VORNAK_ASSETS_OUT}/window_icon.cpp
    COMMAND ${VORNAK_EMBEDDER} bytes ${VORNAK_WINDOW_ICON} shell_window_icon_png
            ${VORNAK_ASSETS_OUT}/window_icon.cpp
    DEPENDS ${VORNAK_EMBEDDER_DEP} ${VORNAK_WINDOW_ICON}
    COMMENT "Embedding the window icon"
    VERBATIM)
  target_sources(app_assets PRIVATE ${VORNAK_ASSETS_OUT}/window_icon.cpp)
endif()
