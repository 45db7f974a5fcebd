#!/usr/bin/env python3
"""Makes the kit's zip for Windows: the two programs, README.txt (CR LF,
with the settings as the programs' own --help tells them, run under Wine)
and the licences of what they carry, in one folder, with fixed dates so that
the same files give the same zip.

Usage: kit.py ZIP VERSION console|no-console README_TEMPLATE APPGEN_EXE LOADER_EXE WINEPREFIX NAME=LICENCE...
"""
import os
import shutil
import subprocess
import sys
import zipfile

# The date of every entry: a zip's dates are local times from 1980 on.
DATE = (1980, 1, 1, 0, 0, 0)


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n")


def own_help(exe, prefix):
    if shutil.which("wine") is None:
        sys.exit("kit.py: README.txt takes the programs' own --help, run under Wine: install wine (./dev windows does)")
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    done = subprocess.run(["wine", exe, "--help"], env=env, capture_output=True, check=True)
    return done.stdout.decode("utf-8").replace("\r\n", "\n").rstrip("\n")


def main():
    out, version, console, template, appgen, loader, prefix = sys.argv[1:8]
    licences = [arg.split("=", 1) for arg in sys.argv[8:]]
    folder = f"mvt-kit-{version}-win64"
    with open(template, encoding="utf-8") as f:
        readme = f.read()
    helps = "\n\n".join(own_help(exe, prefix) for exe in (loader, appgen))
    readme = readme.replace("@VERSION@", version).replace("@HELP@", helps)
    # The lines between [console] and [end] are the build's with the
    # console; those between [no-console] and [end] the one's without.
    kept, keep = [], True
    for line in readme.split("\n"):
        if line in ("[console]", "[no-console]"):
            keep = line == f"[{console}]"
        elif line == "[end]":
            keep = True
        elif keep:
            kept.append(line)
    readme = "\n".join(kept)
    entries = [("README.txt", crlf(readme).encode("utf-8"), 0o644)]
    for exe in (appgen, loader):
        with open(exe, "rb") as f:
            entries.append((os.path.basename(exe), f.read(), 0o755))
    for name, path in licences:
        with open(path, "rb") as f:
            entries.append((f"LICENSES/{name}.txt", f.read(), 0o644))
    partial = out + ".partial"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name, data, mode in entries:
            info = zipfile.ZipInfo(f"{folder}/{name}", DATE)
            info.external_attr = mode << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)
    os.replace(partial, out)


if __name__ == "__main__":
    main()
