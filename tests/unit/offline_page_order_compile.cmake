# Compiles offline_page_order_compile.cpp as it is, from a bare view and from a forged proof:
# only the first may compile, and each other must fail at the offline page's or the proof's
# constructor.
#   cmake -DCXX=<compiler> -DINCLUDE=<shell/src> -DFLAGS=<"-I... -I..."> -DSOURCE=<cpp> -P <this>
separate_arguments(extra UNIX_COMMAND "${FLAGS}")
function(compile result_var output_var)
  execute_process(COMMAND ${CXX} -std=c++23 -fsyntax-only -I${INCLUDE} ${extra} ${ARGN} ${SOURCE}
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
  set(${result_var} ${rc} PARENT_SCOPE)
  set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

compile(rc out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the offline page made from the policy's installation does not compile:\n${out}")
endif()

foreach(variant "FROM_A_BARE_VIEW;OfflinePage" "FROM_A_FORGED_PROOF;NavigationPolicyInstalled")
  list(GET variant 0 define)
  list(GET variant 1 expected)
  compile(rc out -D${define})
  if(rc EQUAL 0)
    message(FATAL_ERROR "an offline page made ${define} compiles")
  endif()
  if(NOT out MATCHES "error:[^\n]*${expected}")
    message(FATAL_ERROR "an offline page made ${define} fails without naming ${expected}:\n${out}")
  endif()
endforeach()
