#!/usr/bin/env python3
"""The double-clicked checker as a companion, under Wine, through a
pseudo-terminal of 80 by 25, as a player uses it:

companion.py WINE_RUN PREFIX CHECKER FOLDER SAMPLE

In FOLDER, made anew as a game folder with the SAMPLE settings file, it presses H, F
and Y (the hover key set to F by pressing it), T, G and Y, and H, 5 and Y, each
result and its .bak byte for byte, then saves the file as an
editor would and waits for the window to check it again, then presses Esc.
It fails unless each step shows what it should and the file holds, byte for
byte, what each step leaves. It prints the window's last rows at each step.
"""

import os
import select
import shutil
import sys
import time

from last_screen import ROWS, rows_shown, start_in_console

STEP_SECONDS = 60


class Console:
    def __init__(self, command, folder):
        self.pid, self.terminal = start_in_console(command, folder)
        self.raw = b""

    def text(self):
        return "\n".join(rows_shown(self.raw))

    def wait_for(self, wanted, since):
        """Reads until `wanted` appears after position `since` of the text."""
        deadline = time.monotonic() + STEP_SECONDS
        while time.monotonic() < deadline:
            if wanted in self.text()[since:]:
                return True
            ready, _, _ = select.select([self.terminal], [], [], 0.2)
            if ready:
                try:
                    data = os.read(self.terminal, 65536)
                except OSError:
                    return wanted in self.text()[since:]
                if not data:
                    return wanted in self.text()[since:]
                self.raw += data
        return False

    def press(self, keys):
        os.write(self.terminal, keys)

    def screen(self):
        rows = rows_shown(self.raw)
        while rows and not rows[-1]:
            rows.pop()
        return "\n".join(rows[-ROWS:])


def main():
    wine_run, prefix, checker, folder, sample_file = sys.argv[1:6]
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for host_file in ("ScriptHookV.dll", "Kelvanspur.asi"):
        open(os.path.join(folder, host_file), "wb").close()
    settings = os.path.join(folder, "Kelvanspur_by_MUSKATI.ini")
    shutil.copyfile(sample_file, settings)
    with open(settings, "rb") as f:
        sample = f.read()
    console = Console([wine_run, prefix, checker], folder)
    failures = []

    def step(name, keys, wanted, file_bytes=None, backup_bytes=None):
        since = len(console.text())
        if keys:
            console.press(keys)
        if not console.wait_for(wanted, since if keys else 0):
            failures.append(f"{name}: no {wanted!r} on the screen")
        print(f"--- {name} ---\n{console.screen()}\n")
        if file_bytes is not None:
            with open(settings, "rb") as f:
                if f.read() != file_bytes:
                    failures.append(f"{name}: the file is not as expected")
        if backup_bytes is not None:
            with open(settings + ".bak", "rb") as f:
                if f.read() != backup_bytes:
                    failures.append(f"{name}: the .bak is not the version before")

    step("double-clicked", b"", "Esc: close.")
    step("H", b"h", "Press the key or mouse button to hold to grab (Esc: cancel)")
    step("F", b"f", "bHover: 0x46 (F). Write it? (Y/N)")
    set_f = sample.replace(b"bHover: 0x45", b"bHover: 0x46")
    step("Y", b"y", "Set bHover to 0x46 (F) on line", set_f, sample)
    # Again in the same session, as a player sets one key after the other.
    step("T", b"t", "Press the key or mouse button to press and release to throw")
    step("G", b"g", "bThrow: 0x47 (G). Write it? (Y/N)")
    set_g = set_f.replace(b"bThrow: 0x01", b"bThrow: 0x47")
    step("Y", b"y", "Set bThrow to 0x47 (G) on line", set_g, set_f)
    step("H again", b"h", "Press the key or mouse button to hold to grab (Esc: cancel)")
    step("5", b"5", "bHover: 0x35 (5). Write it? (Y/N)")
    set_5 = set_g.replace(b"bHover: 0x46", b"bHover: 0x35")
    step("Y", b"y", "Set bHover to 0x35 (5) on line", set_5, set_g)
    saved = set_5 + b"Speed_x: 1,5\r\n"
    since = len(console.text())
    with open(settings, "wb") as f:
        f.write(saved)
    if not console.wait_for("write 1.5", since):
        failures.append("a save in an editor was not checked again")
    print(f"--- saved in an editor ---\n{console.screen()}\n")
    console.press(b"\x1b")
    _, status = os.waitpid(console.pid, 0)
    if os.waitstatus_to_exitcode(status) != 1:
        failures.append(f"exit status {os.waitstatus_to_exitcode(status)} after Esc, not 1 (the last check warned)")
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
