# Runs PROGRAM (through EMULATOR when set) with CASE.in on its standard
# input and compares standard output, standard error (the error location
# masked) and the exit status with CASE.out, CASE.err and CASE.status.
execute_process(
  COMMAND ${EMULATOR} ${PROGRAM}
  INPUT_FILE ${CASE}.in
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 60)

function(expected name result)
  if(EXISTS ${CASE}${name})
    file(READ ${CASE}${name} text)
  else()
    set(text "")
  endif()
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

expected(.out want_out)
expected(.err want_err)
expected(.status want_status)
string(REGEX REPLACE " at [0-9A-F][0-9A-F][0-9A-F][0-9A-F]:[0-9A-F][0-9A-F][0-9A-F][0-9A-F]\\."
       " at SSSS:OOOO." err "${err}")
if(status EQUAL 0)
  set(got_status "")
else()
  set(got_status "${status}\n")
endif()

set(failed FALSE)
if(NOT out STREQUAL want_out)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/got.out "${out}")
  message("standard output differs from ${CASE}.out")
  set(failed TRUE)
endif()
if(NOT err STREQUAL want_err)
  message("standard error differs: [${err}] against [${want_err}]")
  set(failed TRUE)
endif()
if(NOT got_status STREQUAL want_status)
  message("exit status ${status}, expected [${want_status}]")
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "transcript ${CASE} does not match")
endif()
