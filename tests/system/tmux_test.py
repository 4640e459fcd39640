#!/usr/bin/env python3
"""The program in a terminal as a person sees it: tmux runs it in windows of
several sizes and `capture-pane -p` shows the screen.

usage: tmux_test.py PROGRAM WORKDIR    (exit 77: tmux missing, skipped)"""
import os
import shutil
import subprocess
import sys
import time

PROGRAM, WORK = os.path.abspath(sys.argv[1]), sys.argv[2]
if shutil.which("tmux") is None:
    print("tmux is not installed: skipped")
    sys.exit(77)
os.makedirs(WORK, exist_ok=True)
RUN = [0]
STATE = os.path.join(os.path.abspath(WORK), "state")  # what a slip keeps, never the user's
PROFILE = "            Подобран двутавр N=36  с параметрами:"


def paged(screen):
    """The pager waits on the bottom row."""
    lines = screen.rstrip("\n").splitlines()
    return bool(lines) and "--Далее--" in lines[-1]


class Window:
    """A tmux server of its own with one window running `command`."""

    def __init__(self, columns, rows, command):
        RUN[0] += 1
        self.socket = "meldrok-test-%d-%d" % (os.getpid(), RUN[0])
        self.tmux("new-session", "-d", "-s", "w", "-x", str(columns), "-y", str(rows),
                  "env", "LC_ALL=C.UTF-8", "PS1=$ ", "XDG_STATE_HOME=" + STATE, "sh", "-c",
                  command)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args),
                              check=True, capture_output=True, text=True).stdout

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "w")

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "w", *keys)

    def wait_for(self, text, seconds=10):
        """Waits for `text` on screen, going on past any pager prompt."""
        end = time.time() + seconds
        while time.time() < end:
            screen = self.screen()
            if text in screen:
                return screen
            if paged(screen):
                self.keys("Space")
                time.sleep(0.2)
            time.sleep(0.05)
        raise AssertionError("never on screen: %r\n%s" % (text, self.screen()))

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


def method1_screen(columns, rows, resize_to=None):
    """Method 1 for 100 kN·m up to its last prompt: the screens seen on the way
    and the number of times the pager stopped."""
    w = Window(columns, rows, PROGRAM + "; echo EXIT=$?; sleep 60")
    try:
        w.wait_for("Для начала работы нажмите <Enter>")
        w.keys("Enter")
        w.wait_for("Введите номер выбранного способа -")
        w.keys("1", "Enter")
        w.wait_for("в кНм:")
        w.keys("100", "Enter")
        w.wait_for("Для продолжения нажмите <ENTER>")
        if resize_to:
            w.tmux("resize-window", "-t", "w", "-x", str(resize_to[0]), "-y", str(resize_to[1]))
            time.sleep(0.3)
        w.keys("Enter")
        seen, stops = [], 0
        end = time.time() + 10
        while time.time() < end:
            screen = w.screen()
            seen.append(screen)
            if "Условие прочности выполнено." in screen and "Жмите <ENTER>" in screen:
                break
            if paged(screen):
                stops += 1
                w.keys("Space")
                time.sleep(0.2)
            time.sleep(0.05)
        else:
            raise AssertionError("the screen never ended:\n" + w.screen())
        w.keys("Enter")
        w.wait_for("ВСЕ!!!")
        w.keys("Enter")
        w.wait_for("EXIT=0")
        return seen, stops
    finally:
        w.close()


def profile_seen(screens):
    return any(PROFILE in s.splitlines() for s in screens)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


failures = 0


def case(name):
    def run(test):
        global failures
        try:
            test()
            print("ok   " + name)
        except AssertionError as error:
            failures += 1
            print("FAIL " + name + ": " + str(error))
    return run


@case("80x24 pages, and the chosen profile is seen before the prompt")
def _():
    screens, stops = method1_screen(80, 24)
    check(stops >= 1, "no pager prompt")
    check(profile_seen(screens), "the profile line was never on screen")


@case("80x20 pages, and the chosen profile is seen before the prompt")
def _():
    screens, stops = method1_screen(80, 20)
    check(stops >= 1, "no pager prompt")
    check(profile_seen(screens), "the profile line was never on screen")


@case("80x25 and 120x40 show the screen whole, with no pager prompt")
def _():
    for columns, rows in ((80, 25), (120, 40)):
        screens, stops = method1_screen(columns, rows)
        check(stops == 0, "a pager prompt at %dx%d" % (columns, rows))
        check(not any("--Далее--" in s for s in screens), "--Далее-- at %dx%d" % (columns, rows))
        check(PROFILE in screens[-1].splitlines(), "profile gone at %dx%d" % (columns, rows))


@case("a window made smaller in the middle of a screen pages at its new size")
def _():
    screens, stops = method1_screen(120, 40, resize_to=(80, 20))
    check(stops >= 1, "no pager prompt after the window shrank")
    check(profile_seen(screens), "the profile line was never on screen")


@case("Ctrl+Z and fg: the shell gets its settings, the prompt and line come back")
def _():
    stty = lambda name: "stty -g > %s/%s" % (WORK, name)
    w = Window(80, 30, "exec sh -i")
    try:
        w.wait_for("$")
        w.keys("%s; %s; echo EXIT=$?" % (stty("before"), PROGRAM), "Enter")
        w.wait_for("Для начала работы нажмите <Enter>")
        w.keys("Enter")
        prompt = "Введите номер выбранного способа - "
        w.wait_for(prompt.strip())
        w.keys("12")
        w.wait_for(prompt + "12")
        w.keys("C-z")
        time.sleep(0.5)
        w.keys("%s; fg" % stty("during"), "Enter")
        end = time.time() + 10
        while not w.screen().rstrip().endswith(prompt + "12"):
            check(time.time() < end, "the prompt did not come back:\n" + w.screen())
            time.sleep(0.05)
        w.keys("3", "Enter")
        w.wait_for("Неправильно указан способ.")  # 123 was read
        w.keys("0", "Enter")
        # A stopped job leaves the rest of its command line; the shell's
        # prompt comes back when fg has ended it.
        w.wait_for("$")
        w.keys("echo EXIT=$?; " + stty("after"), "Enter")
        w.wait_for("EXIT=0")
        time.sleep(0.5)
        settings = [open(os.path.join(WORK, n)).read() for n in ("before", "during", "after")]
        check(settings[0] == settings[1], "stopped with other settings: %r" % settings)
        check(settings[0] == settings[2], "ended with other settings: %r" % settings)
    finally:
        w.close()


@case("keys typed ahead for the shell run after the program ends")
def _():
    w = Window(80, 30, "exec sh -i")
    try:
        w.wait_for("$")
        w.keys("%s; echo EXIT=$?" % PROGRAM, "Enter")
        w.wait_for("Для начала работы нажмите <Enter>")
        # A paste: every answer, then a command for the shell.
        w.keys("Enter", "1", "Enter", "100", "Enter", "Enter", "Enter", "Enter",
               "echo TYPED-AHEAD", "Enter")
        w.wait_for("EXIT=0")
        end = time.time() + 10
        # The shell reads the command the program left and prints its output
        # (the keys were typed while nothing echoed them).
        while not any(line.split("$ ")[-1] == "TYPED-AHEAD" for line in w.screen().splitlines()):
            check(time.time() < end, "the shell never ran it:\n" + w.screen())
            time.sleep(0.05)
    finally:
        w.close()


def dialogue(w, answers):
    """Answers each prompt once it is on screen, as a person does; the screens
    seen on the way."""
    seen = []
    for wait, keys in answers:
        seen.append(w.wait_for(wait))
        if keys:
            w.keys(*keys)
        time.sleep(0.1)
        seen.append(w.screen())
    return seen


@case("80x25: a method-3 section that passes at once shows whole, with no pager prompt")
def _():
    w = Window(80, 25, PROGRAM + "; echo EXIT=$?; sleep 60")
    try:
        seen = dialogue(w, [
            ("Для начала работы нажмите <Enter>", ["Enter"]),
            ("Введите номер выбранного способа -", ["3", "Enter"]),
            ("в кНм:", ["100", "Enter"]),
            ("в кН:", ["100", "Enter"]),
            ("сочетаниями Мизг и Q:", ["1", "Enter"]),
            ("M=", ["10", "Enter"]),
            ("Q=", ["10", "Enter"]),
            ("Для продолжения нажмите <ENTER>", ["Enter"]),
            ("Smax=", ["Enter"]),
            ("Sp=Корень(4*", ["Enter"]),
            ("Касательное напряжение в точке 3 сечения 1", []),
            ("Условие прочности выполнено.", ["Enter"]),
            ("ВСЕ!!!", ["Enter"]),
        ])
        seen.append(w.wait_for("EXIT=0"))
        check(not any("--Далее--" in screen for screen in seen), "a pager prompt at 80x25")
    finally:
        w.close()


@case("answers pasted ahead at 80x24 and 80x15 reach their prompts")
def _():
    for rows in (24, 15):
        w = Window(80, rows, PROGRAM + "; echo EXIT=$?; sleep 60")
        try:
            w.wait_for("Для начала работы нажмите <Enter>")
            # All at once: the pager must take none of them.
            w.keys("Enter", "3", "Enter", "100", "Enter", "100", "Enter", "1", "Enter", "10",
                   "Enter", "10", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter")
            end = time.time() + 10
            while "EXIT=" not in w.screen():
                check(time.time() < end, "the run never ended at 80x%d:\n%s" % (rows, w.screen()))
                time.sleep(0.05)
            check("EXIT=0" in w.screen(), "80x%d: %s" % (rows, w.screen()))
        finally:
            w.close()


@case("Ctrl+Z, clear and fg at a pause: the screen comes back with the chosen profile")
def _():
    w = Window(80, 30, "exec sh -i")
    try:
        w.wait_for("$")
        w.keys("%s; echo EXIT=$?" % PROGRAM, "Enter")
        dialogue(w, [
            ("Для начала работы нажмите <Enter>", ["Enter"]),
            ("Введите номер выбранного способа -", ["1", "Enter"]),
            ("в кНм:", ["100", "Enter"]),
            ("Для продолжения нажмите <ENTER>", ["Enter"]),
        ])
        w.wait_for("Жмите <ENTER>")
        w.keys("C-z")
        time.sleep(0.5)
        w.keys("clear; fg", "Enter")
        screen = w.wait_for(PROFILE)
        check("Smax=100.0*10^3/  743*10^-6= 134.6" in screen, "the screen not whole:\n" + screen)
        w.keys("Enter")
        w.wait_for("ВСЕ!!!")
        w.keys("Enter")
        # The rest of the stopped command line is gone; fg gives the status.
        time.sleep(0.3)
        w.keys("echo EXIT=$?", "Enter")
        w.wait_for("EXIT=0")
    finally:
        w.close()


@case("Ctrl+S does not freeze the echo")
def _():
    w = Window(80, 25, PROGRAM + "; echo EXIT=$?; sleep 60")
    try:
        w.wait_for("Для начала работы нажмите <Enter>")
        w.keys("Enter")
        prompt = "Введите номер выбранного способа - "
        w.wait_for(prompt.strip())
        w.keys("C-s")
        w.keys("1")
        w.wait_for(prompt + "1", seconds=3)
    finally:
        w.close()

def wait_exit(w, seconds=10):
    """Goes on past every pager prompt with Space until the program's status shows."""
    end = time.time() + seconds
    while "EXIT=" not in w.screen():
        check(time.time() < end, "the run never ended:\n" + w.screen())
        if paged(w.screen()):
            w.keys("Space")
            time.sleep(0.2)
        time.sleep(0.05)
    return w.screen()


@case("a paste while --Далее-- shows reaches the prompts it was typed for, marked or not")
def _():
    for marked in (False, True):
        w = Window(80, 15, PROGRAM + "; echo EXIT=$?; sleep 60")
        try:
            w.wait_for("--Далее--")
            w.tmux("set-buffer", "\n1\n100\n\n\n\n")
            w.tmux("paste-buffer", *(["-p"] if marked else []), "-t", "w")
            screen = wait_exit(w)
            check("EXIT=0" in screen, "marked=%s: %s" % (marked, screen))
        finally:
            w.close()
        # Answers one prompt late would have met a rejected method.
        check("Неправильно" not in screen, "marked=%s: an answer went astray" % marked)


@case("a digit typed at --Далее-- goes on and starts the answer")
def _():
    w = Window(80, 10, PROGRAM + "; echo EXIT=$?; sleep 60")
    try:
        w.wait_for("Для начала работы нажмите <Enter>")
        w.keys("Enter")
        w.wait_for("--Далее--")
        w.keys("2")
        w.wait_for("Введите номер выбранного способа - 2")
        w.keys("Enter")
        w.wait_for("Введите максимальный изгибающий момент")
    finally:
        w.close()


@case("Ctrl+C at --Далее-- clears its row before the run ends")
def _():
    w = Window(80, 10, "exec sh -i")  # a shell that Ctrl+C does not end
    try:
        w.wait_for("$")
        w.keys("%s; echo EXIT=$?" % PROGRAM, "Enter")
        w.wait_for("--Далее--")
        w.keys("C-c")
        screen = w.wait_for("EXIT=255")
        check("--Далее--" not in screen, "the pager's row stayed:\n" + screen)
    finally:
        w.close()


@case("TERM=dumb at 80x25: a method-3 run never pages")
def _():
    w = Window(80, 25, "TERM=dumb " + PROGRAM + "; echo EXIT=$?; sleep 60")
    try:
        seen = dialogue(w, [
            ("Для начала работы нажмите <Enter>", ["Enter"]),
            ("Введите номер выбранного способа -", ["3", "Enter"]),
            ("в кНм:", ["100", "Enter"]),
            ("в кН:", ["100", "Enter"]),
            ("сочетаниями Мизг и Q:", ["2", "Enter"]),
            ("M=", ["10", "Enter"]),
            ("Q=", ["10", "Enter"]),
        ])
        time.sleep(0.2)
        w.keys("20", "Enter")
        time.sleep(0.2)
        w.keys("20", "Enter")
        for _ in range(8):
            time.sleep(0.3)
            seen.append(w.screen())
            w.keys("Enter")
        seen.append(w.wait_for("EXIT=0"))
        check(not any("--Далее--" in screen for screen in seen), "a pager prompt at 80x25, dumb")
    finally:
        w.close()


@case("a paste that ends the run leaves nothing of itself for the next program")
def _():
    w = Window(80, 25, PROGRAM + "; cat -v")
    try:
        w.wait_for("Для начала работы нажмите <Enter>")
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                               "method1.txt")) as answers:
            w.tmux("set-buffer", answers.read() + "\n" * 20)
        w.tmux("paste-buffer", "-p", "-t", "w")
        time.sleep(1.5)  # the run has ended; cat has what was left
        w.keys("after", "Enter")
        screen = w.wait_for("after")
        check("^[[201~" not in screen and "201~" not in screen,
              "the paste's end mark reached cat:\n" + screen)
    finally:
        w.close()


sys.exit(1 if failures else 0)
