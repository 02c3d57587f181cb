#!/usr/bin/env python3
"""Writes the player's zip of one build: marrowkit.exe, README.txt and
LICENSE.txt, as marrowkit-<version>-<arch>.zip.

    scripts/package.py <marrowkit.exe> <arch> <output folder>

The same inputs give the same zip bytes wherever and whenever it runs: the
entries come in a fixed order with a fixed time (the release date below),
fixed permissions, no extra fields and no comment, whatever the folder, the
clock or the umask. The texts get Windows line ends, for Notepad. Prints the
zip's path.
"""
import pathlib
import re
import sys
import zipfile

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Every entry carries this time; a zip stores local time without a zone.
ENTRY_TIME = (2026, 12, 14, 0, 0, 0)
# rw-r--r-- for a Unix unzip; Windows reads no permissions from a zip.
ENTRY_MODE = 0o100644


def version():
    """The version as app/version.h states it, for the title and the resource."""
    text = (ROOT / "app" / "version.h").read_text(encoding="ascii")
    found = re.search(r'^#define MARROWKIT_VERSION "([^"]+)"', text, re.M)
    if not found:
        sys.exit("package: no MARROWKIT_VERSION in app/version.h")
    return found.group(1)


def windows_text(path, ver):
    text = path.read_text(encoding="ascii")
    if "\r" in text:
        sys.exit(f"package: {path} has carriage returns; keep it in LF, the zip gets CRLF")
    return text.replace("@VERSION@", ver).replace("\n", "\r\n").encode("ascii")


def entry(name):
    info = zipfile.ZipInfo(name, date_time=ENTRY_TIME)
    info.create_system = 3  # Unix, so that the mode below means what it says
    info.external_attr = ENTRY_MODE << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    exe, arch, out = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    ver = version()
    contents = [
        ("marrowkit.exe", exe.read_bytes()),
        ("README.txt", windows_text(ROOT / "docs" / "README.txt", ver)),
        ("LICENSE.txt", windows_text(ROOT / "LICENSE", ver)),
    ]
    out.mkdir(parents=True, exist_ok=True)
    path = out / f"marrowkit-{ver}-{arch}.zip"
    with open(path, "wb") as raw, zipfile.ZipFile(raw, "w") as archive:
        for name, data in contents:
            archive.writestr(entry(name), data, compresslevel=9)
    print(path)


if __name__ == "__main__":
    main()
