#!/usr/bin/env python3
"""Writes the player's zip of one build: marrowkit.exe, marrowkit.sh (the
Linux launcher), README.txt and LICENSE.txt, as marrowkit-<version>-<arch>.zip.

    scripts/lib/package.py <marrowkit.exe> <arch> <output folder>

The same inputs give the same zip bytes wherever and whenever it runs: the
entries come in a fixed order with a fixed time (the release date below),
fixed permissions, no extra fields and no comment, whatever the folder, the
clock or the umask. The texts get Windows line ends, for Notepad; the shell
script keeps its Unix ones and is executable. Prints the zip's path.
"""
import pathlib
import re
import sys
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[2]

# Every entry carries this time; a zip stores local time without a zone.
ENTRY_TIME = (2026, 12, 14, 0, 0, 0)
# rw-r--r-- and rwxr-xr-x for a Unix unzip; Windows reads no permissions
# from a zip.
FILE_MODE = 0o100644
PROGRAM_MODE = 0o100755


def version():
    """The version as app/version.h states it, for the title and the resource."""
    text = (ROOT / "app" / "version.h").read_text(encoding="ascii")
    found = re.search(r'^#define MARROWKIT_VERSION "([^"]+)"', text, re.M)
    if not found:
        sys.exit("package: no MARROWKIT_VERSION in app/version.h")
    return found.group(1)


def lf_text(path):
    text = path.read_text(encoding="ascii")
    if "\r" in text:
        sys.exit(f"package: {path} has carriage returns; keep it in LF")
    return text


def windows_text(path, ver):
    return lf_text(path).replace("@VERSION@", ver).replace("\n", "\r\n").encode("ascii")


def launcher(arch):
    """The Linux launcher, told which build's Wine loader to take first."""
    text = lf_text(ROOT / "linux" / "marrowkit.sh")
    if text.count("'@ARCH@'") != 1:
        sys.exit("package: linux/marrowkit.sh has no single '@ARCH@' to fill in")
    return text.replace("'@ARCH@'", f"'{arch}'").encode("ascii")


def entry(name, mode):
    info = zipfile.ZipInfo(name, date_time=ENTRY_TIME)
    info.create_system = 3  # Unix, so that the mode below means what it says
    info.external_attr = mode << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    exe, arch, out = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    ver = version()
    contents = [
        ("marrowkit.exe", exe.read_bytes(), FILE_MODE),
        ("marrowkit.sh", launcher(arch), PROGRAM_MODE),
        ("README.txt", windows_text(ROOT / "docs" / "README.txt", ver), FILE_MODE),
        ("LICENSE.txt", windows_text(ROOT / "LICENSE", ver), FILE_MODE),
    ]
    out.mkdir(parents=True, exist_ok=True)
    path = out / f"marrowkit-{ver}-{arch}.zip"
    with open(path, "wb") as raw, zipfile.ZipFile(raw, "w") as archive:
        for name, data, mode in contents:
            archive.writestr(entry(name, mode), data, compresslevel=9)
    print(path)


if __name__ == "__main__":
    main()
