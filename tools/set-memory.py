#!/usr/bin/env python3
"""The peak memory of --set against the size of the file it sets a value in:
set-memory.py CHECKER FOLDER [MIB]. In FOLDER, made anew as a game folder, a
settings file of MIB mebibytes (100 by default) of comment lines, as bytes
and as UTF-16; one value set, then three. Prints each peak as a multiple of
the file's size."""

import os
import resource
import shutil
import subprocess
import sys


def peak_of(command, folder):
    # Each run in a child of its own: RUSAGE_CHILDREN is the largest child so far.
    pid = os.fork()
    if pid == 0:
        os.chdir(folder)
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.execv(command[0], command)
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command} ended with status {os.waitstatus_to_exitcode(status)}")
    return usage.ru_maxrss * 1024


def write_settings(path, encoding, mebibytes):
    """Written a chunk at a time: this program's own size is in each child's
    peak until the child's program starts."""
    line = "; a comment line to make the settings file as large as asked\r\n"
    codec, start = ("ascii", b"") if encoding == "bytes" else ("utf-16-le", b"\xff\xfe")
    chunk = (line * 1024).encode(codec)
    with open(path, "wb") as f:
        f.write(start + "bHover: 0x45\r\nbThrow: 0x01\r\n".encode(codec))
        for _ in range(mebibytes * 2**20 // len(chunk)):
            f.write(chunk)
        return f.tell()


def main():
    checker, folder = os.path.abspath(sys.argv[1]), sys.argv[2]
    mebibytes = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for host_file in ("ScriptHookV.dll", "Kelvanspur.asi"):
        open(os.path.join(folder, host_file), "wb").close()
    settings = os.path.join(folder, "Kelvanspur_by_MUSKATI.ini")
    for encoding in ("bytes", "UTF-16"):
        for values in (["bHover=F"], ["bHover=F", "bThrow=G", "Speed_x=2.5"]):
            size = write_settings(settings, encoding, mebibytes)
            command = [checker] + [argument for value in values for argument in ("--set", value)]
            peak = peak_of(command, folder)
            print(f"--set of {len(values)} value(s) in {size / 2**20:.0f} MiB as {encoding}: "
                  f"peak {peak / 2**20:.0f} MiB, {peak / size:.2f}x the file")
    shutil.rmtree(folder)


if __name__ == "__main__":
    main()
