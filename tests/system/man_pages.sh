#!/usr/bin/env bash
# Both manual pages render with no warning at all.
set -u
top=$1
status=0
check() {  # description, command...
  local out
  out=$("${@:2}" 2>&1 >/dev/null)
  if [ -n "$out" ]; then
    printf '%s:\n%s\n' "$1" "$out"
    status=1
  fi
}
check "groff, English" groff -ww -z -man -T utf8 "$top/man/meldrok.1"
check "groff, Russian" groff -ww -z -man -K utf8 -T utf8 "$top/man/ru/meldrok.1"
if command -v man >/dev/null; then
  check "man -l, English" env LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$top/man/meldrok.1"
  check "man -l, Russian" env LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$top/man/ru/meldrok.1"
fi
exit $status
