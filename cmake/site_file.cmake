# FROM copied to TO without the line that names a source map, which the
# site does not ship.
file(READ ${FROM} text)
string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*" "" text "${text}")
file(WRITE ${TO} "${text}")
