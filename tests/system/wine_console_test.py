#!/usr/bin/env python3
"""meldrok.exe on a console: Wine gives a program started on a terminal a
console of its own, so the console backend (key events, WriteConsoleW,
clearing, Ctrl+C) runs here as it would in cmd.exe.

usage: wine_console_test.py EMULATOR PROGRAM"""
import fcntl
import os
import pty
import re
import select
import struct
import sys
import termios
import time

EMULATOR, PROGRAM = sys.argv[1], sys.argv[2]


def screen_text(raw):
    # Wine draws the console with cursor moves; only the text counts here.
    return re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", raw.decode("utf-8", "replace"))


class Session:
    def __init__(self, rows=25):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execv(EMULATOR, [EMULATOR, PROGRAM])
        # Wine's console takes the terminal's size as its window.
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, 80, 0, 0))
        self.raw = b""

    def read(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if ready:
                try:
                    chunk = os.read(self.fd, 65536)
                except OSError:
                    return
                if not chunk:
                    return
                self.raw += chunk

    def wait_for(self, text, seconds=30):
        end = time.time() + seconds
        while text not in screen_text(self.raw):
            if time.time() > end:
                raise AssertionError("never shown: %r\n%s" % (text, screen_text(self.raw)[-2000:]))
            self.read(0.1)

    def type(self, keys):
        os.write(self.fd, keys)

    def status(self):
        end = time.time() + 30
        while time.time() < end:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.read(0.2)
                return os.WEXITSTATUS(status) if os.WIFEXITED(status) else -1
            self.read(0.1)
        os.kill(self.pid, 9)
        raise AssertionError("did not end")


def at_the_menu(rows=25):
    """A session taken past its title screen."""
    session = Session(rows)
    session.wait_for("Для начала работы нажмите <Enter>")
    session.type(b"\r")
    session.wait_for("Введите номер выбранного способа")
    return session


def method1_for_100(session):
    """From the moment's prompt to the screen of the chosen profile."""
    session.wait_for("в кНм:")
    session.type(b"100\r")
    session.wait_for("Для продолжения нажмите <ENTER>")
    session.type(b"\r")


def closing(session):
    """The closing screen and its Enter: the exit status."""
    session.wait_for("ВСЕ!!!")
    session.type(b"\r")
    return session.status()


def check(condition, message, session):
    if not condition:
        raise AssertionError(message + "\n" + screen_text(session.raw)[-2000:])


# A whole method-1 session with the editing keys: 9, Backspace, x, Esc
# (the line is cleared), an arrow key and Tab (ignored), then 1.
s = at_the_menu()
s.type(b"9\x7fx")
s.read(0.3)
s.type(b"\x1b")
s.read(0.5)
s.type(b"\x1b[A\t1\r")
method1_for_100(s)
s.wait_for("134.6")
s.type(b"\r")
status = closing(s)
check(status == 0, "exit status %d, not 0" % status, s)
check("Подобран двутавр N=36" in screen_text(s.raw), "no profile 36", s)

# Ctrl+C while a line is being typed.
s = at_the_menu()
s.type(b"12")
s.read(0.5)
s.type(b"\x03")
status = s.status()
check(status == 255, "exit status %d, not 255" % status, s)
check("^C" in screen_text(s.raw), "no ^C", s)

# A window of 24 rows: the pager stops before the chosen profile would
# scroll away, and a key goes on.
s = at_the_menu(rows=24)
s.type(b"1\r")
method1_for_100(s)
s.wait_for("--Далее--")
check("Жмите <ENTER>" not in screen_text(s.raw).split("--Далее--")[-1], "no stop before", s)
s.type(b" ")
s.wait_for("Жмите <ENTER>")
s.type(b"\r")
status = closing(s)
check(status == 0, "exit status %d, not 0" % status, s)
print("console sessions passed")
