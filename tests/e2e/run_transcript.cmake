# The one transcript runner, for the Linux build and for meldrok.exe under
# Wine: runs PROGRAM (through EMULATOR when set) with CASE.in on its standard
# input in the C.UTF-8 locale, and compares standard output, standard error
# (the error location masked, as it is the build's own) and the exit status
# with CASE.out, CASE.err and CASE.status (a missing file: empty, status 0).
# A mismatch leaves what the run gave in WORK; with MELDROK_UPDATE=1 in the
# environment the expected files are written anew instead.
get_filename_component(name ${CASE} NAME)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${EMULATOR} ${PROGRAM}
  INPUT_FILE ${CASE}.in
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 60)
string(REGEX REPLACE " at [0-9A-F][0-9A-F][0-9A-F][0-9A-F]:[0-9A-F][0-9A-F][0-9A-F][0-9A-F]\\."
       " at SSSS:OOOO." err "${err}")
if(status EQUAL 0)
  set(got_status "")
else()
  set(got_status "${status}\n")
endif()

# Each stream: the text the run gave, the file that holds what it should be.
set(streams out err status)
set(got_out "${out}")
set(got_err "${err}")
if("$ENV{MELDROK_UPDATE}" STREQUAL "1")
  foreach(stream ${streams})
    if(got_${stream} STREQUAL "")
      file(REMOVE ${CASE}.${stream})
    else()
      file(WRITE ${CASE}.${stream} "${got_${stream}}")
    endif()
  endforeach()
  message("expected files of ${name} written")
  return()
endif()

set(failed FALSE)
foreach(stream ${streams})
  set(want "")
  if(EXISTS ${CASE}.${stream})
    file(READ ${CASE}.${stream} want)
  endif()
  if(NOT got_${stream} STREQUAL want)
    file(WRITE ${WORK}/${name}.${stream} "${got_${stream}}")
    message("${stream} differs from ${CASE}.${stream}: the run gave ${WORK}/${name}.${stream}")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "transcript ${name} does not match")
endif()
