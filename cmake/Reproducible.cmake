# Builds that do not depend on where or when they run: two clean builds of one commit, in any
# folders, give byte-identical executables. The compilers write paths relative to the source
# and build folders (in debug information, __FILE__ and assertion texts), and the Windows
# linker writes no time stamp into the PE header (the resource directory carries none either).
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
if(WIN32)
  add_link_options(LINKER:--no-insert-timestamp)
endif()
