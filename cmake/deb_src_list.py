#!/usr/bin/env python3
"""Makes a deb-src list from apt sources: every enabled deb (or deb-src)
entry of an archive of the machine's release becomes a deb-src entry of the
same archive, suites, components and keyrings, in the form it was written in.

    deb_src_list.py (--release CODENAME | --any-suite) OUT_DIR SOURCES...

SOURCES are files (a .sources file in the deb822 form, any other in the
one-line form) or folders, read as apt reads sources.list.d: their .list and
.sources files whose names hold only letters, digits, '_', '-' and '.', in
name order. The entries go to OUT_DIR/deb-src.list and OUT_DIR/deb-src.sources
(a file only where there are entries of its form); the exit status is 1 where
there are none.

An archive is the release's where its suite is the release's codename or one
of its suites (CODENAME-updates, CODENAME-security, CODENAME-backports, ...):
that names no address, and it holds for a mirror, a caching proxy or a local
copy alike. The options that let apt take files that fail its checks
(trusted, allow-insecure, allow-weak, allow-downgrade-to-insecure) are left
out, so whatever is fetched through the list is checked against the archive's
signed index.
"""
import os
import re
import sys

UNCHECKED = {'trusted', 'allow-insecure', 'allow-weak', 'allow-downgrade-to-insecure'}
FALSE = {'no', 'false', 'without', 'off', 'disable'}
PART_NAME = re.compile(r'^[A-Za-z0-9_.-]+\.(list|sources)$')


def one_line(text, wanted):
    """The deb-src lines of a file in the one-line form."""
    entries = []
    for line in text.splitlines():
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        kind, rest = (line.split(None, 1) + [''])[:2]
        if kind not in ('deb', 'deb-src'):
            continue
        options = []
        if rest.startswith('['):
            inside, bracket, rest = rest[1:].partition(']')
            if not bracket:
                continue
            options = [o for o in inside.split()
                       if re.split(r'[-+]?=', o, maxsplit=1)[0].lower() not in UNCHECKED]
        words = rest.split()
        if len(words) < 2 or not wanted(words[1]):
            continue
        entries.append(' '.join(['deb-src'] + (['[' + ' '.join(options) + ']'] if options else []) + words))
    return entries


def stanzas(text):
    """The stanzas of a deb822 file, each a list of fields (name, the lines
    that hold it), comments left out."""
    stanza = []
    for line in text.splitlines():
        if line.startswith('#'):
            continue
        if not line.strip():
            if stanza:
                yield stanza
            stanza = []
        elif line[0] in ' \t' and stanza:
            stanza[-1][1].append(line)
        else:
            stanza.append((line.split(':', 1)[0].strip().lower(), [line]))
    if stanza:
        yield stanza


def value(lines):
    return ' '.join([lines[0].split(':', 1)[1]] + lines[1:]).split()


def deb822(text, wanted):
    """The deb-src stanzas of a file in the deb822 form."""
    entries = []
    for stanza in stanzas(text):
        fields = dict(stanza)
        enabled = value(fields.get('enabled', ['Enabled: yes']))
        if enabled and enabled[0].lower() in FALSE:
            continue
        if not set(value(fields.get('types', ['types:']))) & {'deb', 'deb-src'}:
            continue
        suites = [suite for suite in value(fields.get('suites', ['suites:'])) if wanted(suite)]
        if not suites:
            continue
        lines = []
        for name, field in stanza:
            if name == 'types':
                lines.append('Types: deb-src')
            elif name == 'suites':
                lines.append('Suites: ' + ' '.join(suites))
            elif name not in UNCHECKED:
                lines.extend(field)
        entries.append('\n'.join(lines))
    return entries


def files(paths):
    for path in paths:
        if os.path.isdir(path):
            for name in sorted(os.listdir(path)):
                if PART_NAME.match(name) and os.path.isfile(os.path.join(path, name)):
                    yield os.path.join(path, name)
        elif os.path.isfile(path):
            yield path


def main(argv):
    if argv[:1] == ['--release'] and len(argv) >= 3:
        release, out, paths = argv[1], argv[2], argv[3:]

        def wanted(suite):
            return bool(release) and (suite == release or suite.startswith((release + '-', release + '/')))
    elif argv[:1] == ['--any-suite'] and len(argv) >= 2:
        out, paths = argv[1], argv[2:]

        def wanted(suite):
            return True
    else:
        sys.exit('usage: deb_src_list.py (--release CODENAME | --any-suite) OUT_DIR SOURCES...')
    lists, sources = [], []
    for path in files(paths):
        with open(path, encoding='utf-8') as f:
            text = f.read()
        made, entries = (sources, deb822(text, wanted)) if path.endswith('.sources') else (lists, one_line(text, wanted))
        # A deb entry and a deb-src entry of the same archive give one entry.
        for entry in entries:
            if entry not in made:
                made.append(entry)
    for name, entries, gap in (('deb-src.list', lists, '\n'), ('deb-src.sources', sources, '\n\n')):
        target = os.path.join(out, name)
        if entries:
            with open(target, 'w', encoding='utf-8') as f:
                f.write(gap.join(entries) + '\n')
        elif os.path.exists(target):
            os.remove(target)
    return 0 if lists or sources else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
