# Compiles SOURCE as it is, then once with each of VARIANTS' defines: the source as it is must
# compile, and each variant must fail with an error that names what the variant expects.
#   cmake -DCXX=<compiler> -DINCLUDE=<shell/src> [-DFLAGS=<"-I... -I...">] -DSOURCE=<cpp>
#         -DWHAT=<what the source makes> -DVARIANTS=<DEFINE:expected,...> -P <this>
separate_arguments(extra UNIX_COMMAND "${FLAGS}")
function(compile result_var output_var)
  execute_process(COMMAND ${CXX} -std=c++23 -fsyntax-only -I${INCLUDE} ${extra} ${ARGN} ${SOURCE}
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
  set(${result_var} ${rc} PARENT_SCOPE)
  set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

compile(rc out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${WHAT} as it is does not compile:\n${out}")
endif()

string(REPLACE "," ";" variants "${VARIANTS}")
foreach(variant IN LISTS variants)
  string(REPLACE ":" ";" variant "${variant}")
  list(GET variant 0 define)
  list(GET variant 1 expected)
  compile(rc out -D${define})
  if(rc EQUAL 0)
    message(FATAL_ERROR "${WHAT} with ${define} compiles")
  endif()
  if(NOT out MATCHES "error:[^\n]*${expected}")
    message(FATAL_ERROR "${WHAT} with ${define} fails without naming ${expected}:\n${out}")
  endif()
endforeach()
