"""What the report tests share: a tally of failed checks, and the program
run with `--report`."""
import os
import subprocess


class Checks:
    def __init__(self):
        self.failures = 0

    def __call__(self, condition, message):
        if not condition:
            self.failures += 1
            print("FAIL " + message)


def run(program, keys, *arguments):
    return subprocess.run([program, *arguments], input=keys.encode(), capture_output=True,
                          env={"LC_ALL": "C.UTF-8"}, timeout=20)


def make_report(program, folder, name, keys, *options):
    """Runs the session of `keys` with `--report NAME.html` and `options`; the
    page's path and the run."""
    if isinstance(name, bytes):
        name = name.decode()
    path = os.path.join(folder, name + ".html")
    return path, run(program, keys, "--report", path, *options)
