#!/usr/bin/python3
"""Checks the version resource of a built file against the project version:
check-version-resource.py FILE VERSION ORIGINAL_FILENAME."""
import sys

import pefile


def main(path, version, original_name):
    pe = pefile.PE(path)
    strings = {}
    for info in getattr(pe, "FileInfo", [[]])[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    fixed = pe.VS_FIXEDFILEINFO[0] if hasattr(pe, "VS_FIXEDFILEINFO") else None
    numbers = ()
    if fixed is not None:
        numbers = (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF, fixed.FileVersionLS >> 16,
                   fixed.FileVersionLS & 0xFFFF)
    expected = {"FileVersion": version, "ProductVersion": version, "ProductName": "Kelvanspur",
                "OriginalFilename": original_name}
    problems = [f"{key} is {strings.get(key)!r}, not {value!r}" for key, value in expected.items()
                if strings.get(key) != value]
    if not strings.get("FileDescription"):
        problems.append("no FileDescription")
    want = tuple(int(part) for part in version.split(".")) + (0,)
    if numbers != want:
        problems.append(f"the fixed file version is {numbers}, not {want}")
    for problem in problems:
        print(f"FAIL {path}: {problem}")
    if not problems:
        print(f"ok: {path} is {original_name} {version} ({strings['FileDescription']})")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
