# A build-time tool runs on the build machine: built by this tree, or, in a cross build, taken
# from the host build's tools folder (VORNAK_HOST_TOOLS_DIR). Sets <var> to the command and
# <var>_DEP to what the generating step depends on.
function(vornak_host_tool var name)
  if(CMAKE_CROSSCOMPILING)
    if(NOT VORNAK_HOST_TOOLS_DIR)
      message(FATAL_ERROR "cross build: set VORNAK_HOST_TOOLS_DIR to a host build's tools folder")
    endif()
    set(${var} ${VORNAK_HOST_TOOLS_DIR}/${name} PARENT_SCOPE)
    set(${var}_DEP ${VORNAK_HOST_TOOLS_DIR}/${name} PARENT_SCOPE)
  else()
    set(${var} $<TARGET_FILE:${name}> PARENT_SCOPE)
    set(${var}_DEP ${name} PARENT_SCOPE)
  endif()
endfunction()
