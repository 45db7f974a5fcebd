#!/usr/bin/env python3
"""The kit's zip as a Windows user unpacks it: one folder with the two
programs, README.txt in CR LF throughout and the licences; each program
64-bit, importing only Windows' own DLLs (nothing else to install), the
loader a window program and appgen a console one, each with its icon and
version resource.

Usage: kit_contents.py ZIP OBJDUMP"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

# Windows' own DLLs, there on every Windows 10.
SYSTEM = {"advapi32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll",
          "setupapi.dll", "shell32.dll", "user32.dll", "version.dll", "winmm.dll", "dinput8.dll", "uuid.dll",
          "bcrypt.dll", "ws2_32.dll"}
LICENCES = {"mvt-kit", "SDL2", "libpng", "AdPlug", "libbinio", "libtermkey", "zlib", "mingw-w64", "GCC-runtime", "GPL-2", "LGPL-2.1"}


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def main():
    path, objdump = sys.argv[1], sys.argv[2]
    if not os.path.exists(path) or shutil.which(objdump) is None:
        print(f"No {path} or no {objdump}: ./dev windows makes the one and installs the other", file=sys.stderr)
        sys.exit(77)
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        folders = {n.split("/")[0] for n in names}
        if len(folders) != 1:
            fail(f"the zip holds {sorted(folders)}, not one folder")
        folder = folders.pop()
        if not re.fullmatch(r"mvt-kit-[0-9.]+-win64", folder):
            fail(f"the folder is {folder}")
        inside = {n[len(folder) + 1:] for n in names}
        wanted = {"README.txt", "mvt-appgen.exe", "mvt-loader.exe"} | {f"LICENSES/{n}.txt" for n in LICENCES}
        if inside != wanted:
            fail(f"the zip holds {sorted(inside - wanted)} more and {sorted(wanted - inside)} less than it should")
        readme = z.read(f"{folder}/README.txt")
        if readme.count(b"\n") != readme.count(b"\r\n") or b"PC_SCALE=1..8" not in readme:
            fail("README.txt is not in CR LF throughout, or tells no settings")
        if b"mvt-appgen.exe --door " not in readme or b"PC_DOOR_FOLDER=FOLDER" not in readme:
            fail("README.txt tells a sysop no command line of the door, or not its settings")
        readme.decode("utf-8")
        for program, subsystem in (("mvt-loader.exe", "Windows GUI"), ("mvt-appgen.exe", "Windows CUI")):
            with tempfile.NamedTemporaryFile(suffix=".exe") as exe:
                exe.write(z.read(f"{folder}/{program}"))
                exe.flush()
                headers = subprocess.run([objdump, "-p", exe.name], capture_output=True, text=True, check=True).stdout
                resources = subprocess.run([objdump, "-s", "-j", ".rsrc", exe.name], capture_output=True, text=True,
                                           check=True).stdout
            if "file format pei-x86-64" not in headers:
                fail(f"{program} is not a 64-bit Windows program")
            if f"({subsystem})" not in headers:
                fail(f"{program} is not a {subsystem} program")
            dlls = {d.lower() for d in re.findall(r"DLL Name: (\S+)", headers)}
            if not dlls or dlls - SYSTEM:
                fail(f"{program} imports {sorted(dlls - SYSTEM)} besides Windows' own DLLs")
            # The resource section's bytes: the version's UTF-16 keys and the icon's PNG.
            data = bytearray()
            for line in resources.splitlines():
                if line.startswith(" "):
                    for word in line.split()[1:5]:
                        if re.fullmatch(r"[0-9a-f]{2,8}", word):
                            data += bytes.fromhex(word)
            if "FileVersion".encode("utf-16-le") not in data or b"\x89PNG" not in data:
                fail(f"{program} has no version resource or no icon")
    print(f"{folder}: the programs, README.txt and {len(LICENCES)} licences; only Windows' own DLLs imported")


if __name__ == "__main__":
    main()
