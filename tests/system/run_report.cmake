# The report option of the Windows build under Wine: `--report NAME.txt`
# holds exactly the transcript of CASE, and `--report NAME.html` a page that
# begins as HTML does and holds the screens' text.
get_filename_component(name ${CASE} NAME)
foreach(kind txt html)
  set(report ${WORK}/${name}.${kind})
  file(REMOVE ${report})
  execute_process(
    COMMAND ${EMULATOR} ${PROGRAM} --report ${report}
    INPUT_FILE ${CASE}.in
    OUTPUT_VARIABLE out
    RESULT_VARIABLE status
    TIMEOUT 60)
  if(NOT status EQUAL 0 OR NOT EXISTS ${report})
    message(FATAL_ERROR "--report ${kind}: status ${status}, report made: no")
  endif()
  file(READ ${report} text)
  file(READ ${CASE}.out want)
  if(kind STREQUAL "txt" AND NOT text STREQUAL want)
    message(FATAL_ERROR "the text report differs from ${CASE}.out")
  endif()
  if(kind STREQUAL "html")
    string(FIND "${text}" "<!DOCTYPE html>" doctype)
    string(FIND "${text}" "Подобран двутавр N=36" screen)
    string(FIND "${text}" "<svg" drawing)
    if(NOT doctype EQUAL 0 OR screen LESS 0 OR drawing LESS 0)
      message(FATAL_ERROR "the page misses its doctype, a screen or a drawing")
    endif()
  endif()
endforeach()

# Cyrillic names and values reach the program whole (it reads its command
# line as UTF-16): the report is made under its own name, with the object in
# its title block, in both kinds.
foreach(kind txt html)
  set(report ${WORK}/отчет-${name}.${kind})
  file(REMOVE ${report})
  execute_process(
    COMMAND ${EMULATOR} ${PROGRAM} --report ${report} --object "Склад №2" --author=Иванов
    INPUT_FILE ${CASE}.in
    OUTPUT_QUIET
    ERROR_VARIABLE err
    RESULT_VARIABLE status
    TIMEOUT 60)
  if(NOT status EQUAL 0 OR NOT EXISTS ${report})
    message(FATAL_ERROR "--report отчет.${kind}: status ${status}, made: no; ${err}")
  endif()
  file(READ ${report} text)
  string(FIND "${text}" "Склад №2" object)
  string(FIND "${text}" "Иванов" author)
  string(FIND "${err}" "отчет-${name}.${kind}" named)
  if(object LESS 0 OR author LESS 0 OR named LESS 0)
    message(FATAL_ERROR "отчет.${kind}: the object, the author or the name lost: ${err}")
  endif()
endforeach()

# A name Windows forbids (a character of <>:"|?*, a control character, a
# device's name) is refused before the title, not after the whole dialogue,
# and the place is named once, with single backslashes.
string(ASCII 27 esc)
foreach(forbidden "a?b.html" "x${esc}[31m.txt" "NUL.txt" "CONOUT$" "C:\\tmp\\rep:ort.txt")
  execute_process(
    COMMAND ${EMULATOR} ${PROGRAM} --report ${forbidden}
    INPUT_FILE ${CASE}.in
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status
    TIMEOUT 60)
  if(NOT status EQUAL 2 OR NOT out STREQUAL "" OR err MATCHES "\\\\\\\\" OR err MATCHES "${esc}")
    message(FATAL_ERROR "--report ${forbidden}: status ${status}, out '${out}', err ${err}")
  endif()
endforeach()
