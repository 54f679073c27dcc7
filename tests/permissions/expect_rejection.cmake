# Runs the resolver on a bad capability file; passes only when it fails and names the problem.
#   cmake -DRESOLVER=… -DOUT=… -DINPUT=… -DEXPECT=<regex> -P expect_rejection.cmake
execute_process(COMMAND ${RESOLVER} ${OUT} ${INPUT} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the resolver accepted ${INPUT}")
endif()
if(NOT err MATCHES "${EXPECT}")
  message(FATAL_ERROR "the resolver failed without naming the problem: ${err}")
endif()
if(EXISTS ${OUT}/generated/app_permissions.cpp)
  message(FATAL_ERROR "the resolver wrote a table for a rejected capability")
endif()
