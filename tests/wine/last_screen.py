#!/usr/bin/env python3
"""The settings checker as a player double-clicks it: in a console window of
80 by 25, under Wine, through a pseudo-terminal.

last_screen.py WINE_RUN PREFIX CHECKER FOLDER STATUS EXPECTED...

Runs CHECKER with no argument in FOLDER, presses Esc once it shows its
companion's last line, and rebuilds the rows the window showed. It fails
unless the checker ends with STATUS, no row is wider than the window, the
words are those of the same report written to a pipe (so a line is broken
only between words), and each EXPECTED text is in the last 20 rows. It
prints those 20 rows.
"""

import fcntl
import os
import pty
import re
import select
import struct
import subprocess
import sys
import termios
import time

COLUMNS, ROWS, LAST = 80, 25, 20
FOOTER_END = "Esc: close."


def rows_shown(raw):
    """The rows of text in what a console wrote: cursor-forward as blanks,
    every other escape sequence dropped."""
    text = raw.decode("utf-8", "replace")
    text = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or 1), text)
    text = re.sub(r"\x1b\][^\x07]*\x07", "", text)
    text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text)
    return [row.rstrip() for row in text.replace("\r", "").split("\n")]


def start_in_console(command, folder):
    """Starts `command` in `folder` on a pseudo-terminal of the window's size:
    its process id and the terminal to read and type into."""
    pid, terminal = pty.fork()
    if pid == 0:
        os.chdir(folder)
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        os.execvp(command[0], command)
    return pid, terminal


def run_in_console(command, folder):
    pid, terminal = start_in_console(command, folder)
    raw, pressed = b"", False
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        ready, _, _ = select.select([terminal], [], [], 0.2)
        if ready:
            try:
                data = os.read(terminal, 65536)
            except OSError:
                break
            if not data:
                break
            raw += data
        if not pressed and FOOTER_END in "\n".join(rows_shown(raw)):
            os.write(terminal, b"\x1b")
            pressed = True
    else:
        os.kill(pid, 9)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status), rows_shown(raw), pressed


def main():
    wine_run, prefix, checker, folder, status = sys.argv[1:6]
    expected = sys.argv[6:]
    command = [wine_run, prefix, checker]
    # Under load, Wine now and then ends a program before its console shows
    # anything; the checker always writes its report, so such a run is made
    # again, a few times at most.
    for attempt in range(5):
        got, rows, pressed = run_in_console(command, folder)
        if any(rows):
            break
        print(f"nothing shown at all (attempt {attempt + 1}): run again", file=sys.stderr)
    while rows and not rows[-1]:
        rows.pop()
    last = rows[-LAST:]
    print("\n".join(last))
    failures = []
    if got != int(status):
        failures.append(f"exit status {got}, not {status}")
    if not pressed:
        failures.append("the checker's window did not stay open as a companion")
    failures += [f"row wider than {COLUMNS} columns: {row!r}" for row in rows if len(row) > COLUMNS]
    piped = subprocess.run(command, cwd=folder, stdin=subprocess.DEVNULL, capture_output=True, text=True).stdout
    # The window checks every save itself, and says so where a run from a script says to run it again.
    piped = piped.replace("then run the checker again.", "then save the file: it is checked again.")
    shown = []
    for row in rows:
        words = row.split()
        # A path longer than a row is broken after one of its separators.
        if shown and words and shown[-1].endswith(("\\", "/")):
            shown[-1] += words.pop(0)
        shown += words
    # The window's text is the report, then the companion's line.
    if shown[: len(piped.split())] != piped.split():
        at = next(i for i, (a, b) in enumerate(zip(shown + [""], piped.split())) if a != b)
        failures.append(f"the window's words differ from the report's at {shown[at:at + 3]} against "
                        f"{piped.split()[at:at + 3]}: a line was broken inside a word")
    failures += [f"not in the last {LAST} rows: {text!r}" for text in expected if text not in "\n".join(last)]
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
