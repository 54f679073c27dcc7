# Builds that do not depend on where or when they run: two clean builds of one commit, in any
# folders, give byte-identical executables. The compilers write the source and build folders
# as "." (in debug information, including the compilation folder, in __FILE__ and in assertion
# texts), and the Windows linker writes no time stamp into the PE header (the resource
# directory carries none either). For a build folder inside the source tree the later map wins.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
if(WIN32)
  add_link_options(LINKER:--no-insert-timestamp)
endif()
