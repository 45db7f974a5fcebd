#!/usr/bin/env python3
"""settings_documented.py SOURCE_DIR APPGEN LOADER

The settings as the programs' --help lists them (from the machine's table)
are the ones the code reads, and the README's table and the manual pages'
settings give each of them with the same default and meaning."""
import re
import subprocess
import sys
from pathlib import Path

source, programs = Path(sys.argv[1]), {"appgen": sys.argv[2], "loader": sys.argv[3]}
faults = []


def normal(text):
    """Text as the three sources share it: without markup, one blank between words."""
    text = text.replace("\\\\", "\\")
    text = re.sub(r"[*_`]", "", text)
    return " ".join(text.split()).lower()


# What --help tells, program by program: name -> (meaning, default).
helped = {}
for program, path in programs.items():
    run = subprocess.run([path, "--help"], capture_output=True, timeout=30)
    out = run.stdout.decode()
    escape = "\x1b" in out
    if run.returncode != 0 or run.stderr or escape:
        faults.append(f"{program} --help: status {run.returncode}, stderr {run.stderr!r}, escape in output: {escape}")
    lines = re.findall(r"^  (PC_[A-Z_]+)=\S+ +(.*) \(default: (.*)\)$", out, re.M)
    if not lines:
        faults.append(f"{program} --help lists no settings:\n{out}")
    helped[program] = {name: (meaning, default) for name, meaning, default in lines}

names = sorted(set(helped["appgen"]) | set(helped["loader"]))


def expected_default(name, style):
    """One default, or each program's where they differ."""
    got = {p: helped[p][name][1] for p in programs if name in helped[p]}
    values = set(got.values())
    if len(values) == 1:
        return values.pop()
    if style == "readme":
        return "; ".join(f"{p}: {d}" for p, d in got.items())
    return "; ".join(f"for mvt-{p} {d}" for p, d in got.items())


def meaning(name):
    return next(helped[p][name][0] for p in programs if name in helped[p])


# Every setting the code reads is listed, and nothing else.
read = set()
for folder in ("pc", "music", "loader", "appgen", "textui", "vga"):
    for file in (source / folder).rglob("*.cpp"):
        read |= set(re.findall(r'settings::Get\("(PC_[A-Z_]+)"\)', file.read_text()))
if read != set(names):
    faults.append(f"read by the code but not in --help: {sorted(read - set(names))}; "
                  f"in --help but read by nothing: {sorted(set(names) - read)}")

# The README's table: | `PC_X` | values | default | what it does |
readme = {}
for row in re.findall(r"^\| `(PC_[A-Z_]+)` \|(.*)\|$", (source / "README.md").read_text(), re.M):
    cells = [c.strip() for c in row[1].split("|")]
    if len(cells) != 3:
        faults.append(f"README.md: the row of {row[0]} has {len(cells) + 1} cells, not 4")
        continue
    readme[row[0]] = cells

# The manual pages' settings: *PC_X*=values, then the tab-indented text.
pages = {}
man = (source / "packaging/man/settings.scd").read_text().split("\n")
for i, line in enumerate(man):
    found = re.match(r"^\*(PC_[A-Z_]+)\*=", line)
    if found:
        body = []
        for following in man[i + 1:]:
            if not following.startswith("\t"):
                break
            body.append(following)
        pages[found.group(1)] = normal(" ".join(body))

for name in names:
    if name not in readme:
        faults.append(f"README.md: no row for {name}")
    else:
        _, default, what = readme[name]
        if normal(default) != normal(expected_default(name, "readme")):
            faults.append(f"README.md: {name}'s default is {default!r}, --help says {expected_default(name, 'readme')!r}")
        if normal(meaning(name)) not in normal(what):
            faults.append(f"README.md: {name} does not say {meaning(name)!r}: {what!r}")
    if name not in pages:
        faults.append(f"settings.scd: no entry for {name}")
    else:
        if normal(meaning(name)) not in pages[name]:
            faults.append(f"settings.scd: {name} does not say {meaning(name)!r}: {pages[name]!r}")
        if "default: " + normal(expected_default(name, "man")) not in pages[name]:
            faults.append(f"settings.scd: {name} does not give the default {expected_default(name, 'man')!r}")
for name in sorted((set(readme) | set(pages)) - set(names)):
    faults.append(f"{name} is documented but no program reads it")

print("\n".join(faults) if faults else f"{len(names)} settings agree")
sys.exit(1 if faults else 0)
