# FROM as Windows text in TO: CRLF line ends and UTF-8 with a byte-order
# mark, which every Notepad takes as UTF-8. With UNTIL, the text stops
# before the first line that starts with it.
file(READ ${FROM} text)
if(UNTIL)
  string(FIND "${text}" "\n${UNTIL}" at)
  if(at GREATER -1)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${text}" 0 ${at} text)
  endif()
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 mark)
file(WRITE ${TO} "${mark}${text}")
