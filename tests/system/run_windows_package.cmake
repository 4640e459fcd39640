# The Windows package as a user gets it: unpacked, its texts Windows text,
# and the program in it run under Wine through one transcript.
set(unpacked ${WORK}/unpacked)
file(REMOVE_RECURSE ${unpacked})
file(MAKE_DIRECTORY ${unpacked})
if(NOT EXISTS ${ZIP})
  message(FATAL_ERROR "no package ${ZIP}: make windows-package")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP} WORKING_DIRECTORY ${unpacked}
                RESULT_VARIABLE status)
foreach(file meldrok.exe README.txt LICENSE.txt examples/method1.txt examples/method3.txt)
  if(NOT EXISTS ${unpacked}/${file})
    message(FATAL_ERROR "${file} is not in the package")
  endif()
endforeach()
foreach(file README.txt LICENSE.txt)
  file(READ ${unpacked}/${file} text HEX)
  string(SUBSTRING "${text}" 0 6 mark)
  string(FIND "${text}" "0d0a" crlf)
  if(NOT mark STREQUAL "efbbbf" OR crlf LESS 0)
    message(FATAL_ERROR "${file} is not UTF-8 with a byte-order mark and CRLF line ends")
  endif()
endforeach()
# The Russian README for users, Windows first, without the Debian build.
file(READ ${unpacked}/README.txt readme)
string(FIND "${readme}" "For developers" developers)
string(FIND "${readme}" "80x25" window)
string(FIND "${readme}" "## Windows" windows)
string(FIND "${readme}" "## Первый расчет" first)
string(FIND "${readme}" "## Как получить" getting)
string(FIND "${readme}" "apt-get" debian)
if(NOT developers EQUAL -1 OR window EQUAL -1 OR windows EQUAL -1 OR NOT windows LESS first
   OR NOT getting EQUAL -1 OR NOT debian EQUAL -1)
  message(FATAL_ERROR "README.txt is not the Russian README for users, Windows first, without "
                      "the Debian build")
endif()
execute_process(
  COMMAND ${EMULATOR} ${unpacked}/meldrok.exe
  INPUT_FILE ${CASE}.in
  OUTPUT_VARIABLE out
  RESULT_VARIABLE status
  TIMEOUT 60)
file(READ ${CASE}.out want)
if(NOT status EQUAL 0 OR NOT out STREQUAL want)
  message(FATAL_ERROR "the unpacked program's transcript differs (status ${status})")
endif()
