# Compiles action_table_compile.cpp as it is, with an action left out and with one bound twice:
# only the first may compile, and each other must fail naming its fault.
#   cmake -DCXX=<compiler> -DINCLUDE=<shell/src> -DSOURCE=<action_table_compile.cpp> -P <this>
function(compile result_var output_var)
  execute_process(COMMAND ${CXX} -std=c++23 -fsyntax-only -I${INCLUDE} ${ARGN} ${SOURCE}
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
  set(${result_var} ${rc} PARENT_SCOPE)
  set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

compile(rc out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a complete action table does not compile:\n${out}")
endif()

foreach(variant "LEAVE_ONE_OUT;an_action_has_no_handler" "BIND_ONE_TWICE;an_action_is_bound_twice")
  list(GET variant 0 define)
  list(GET variant 1 expected)
  compile(rc out -D${define})
  if(rc EQUAL 0)
    message(FATAL_ERROR "an action table with ${define} compiles")
  endif()
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "an action table with ${define} fails without naming ${expected}:\n${out}")
  endif()
endforeach()
