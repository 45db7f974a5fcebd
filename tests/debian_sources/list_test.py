# The deb-src list that the fetch of Debian's source packages makes from a
# machine's apt sources, from fixtures of each form, and the fetch where
# there is nothing to fetch from or nothing to fetch: no network is used.
# Usage: list_test.py CMAKE_FOLDER FIXTURES
import os
import subprocess
import sys
import tempfile

tools, fixtures = sys.argv[1:3]
maker = os.path.join(tools, 'deb_src_list.py')
fetch = os.path.join(tools, 'fetch_debian_sources.sh')
failed = []


def fixture(name):
    return os.path.join(fixtures, name)


def read(path):
    with open(path, encoding='utf-8') as f:
        return f.read()


# The list: the suites taken, the sources read, the maker's exit status and
# the files it writes.
bookworm = ['--release', 'bookworm']
both = [fixture('sources.list'), fixture('sources.list.d')]
lists = [
    ('the one-line form', bookworm, [fixture('sources.list')], 0, {'deb-src.list': read(fixture('expected.list'))}),
    ('the deb822 form, from a folder read as apt reads it', bookworm, [fixture('sources.list.d')], 0,
     {'deb-src.sources': read(fixture('expected.sources'))}),
    ('both forms at once', bookworm, both, 0,
     {'deb-src.list': read(fixture('expected.list')), 'deb-src.sources': read(fixture('expected.sources'))}),
    ('another release', ['--release', 'trixie'], both, 1, {}),
    ('no release known', ['--release', ''], both, 1, {}),
    ('a setting: any suite, checked all the same', ['--any-suite'], [fixture('foreign.list')], 0,
     {'deb-src.list': 'deb-src https://vendor.example/apt stable main\n'
                      'deb-src [signed-by=/usr/share/keyrings/vendor.gpg] https://vendor.example/node nodistro main\n'}),
]
for name, suites, sources, status, expected in lists:
    with tempfile.TemporaryDirectory() as out:
        got = subprocess.run([sys.executable, maker] + suites + [out] + sources).returncode
        made = {file: read(os.path.join(out, file)) for file in sorted(os.listdir(out))}
    if got != status or made != expected:
        failed.append('%s: exit %d, made %r' % (name, got, made))

# The fetch: its setting, what it recorded as fetched before, what it is
# asked for, and the one line it writes where it fetches nothing.
no_archive = 'No archive of '
fetches = [
    ('a machine whose sources name no archive of its release', None, None, ['adplug=1.0'], 1,
     no_archive, 'set MVT_DEB_SRC to a deb-src line of one'),
    ('a setting that holds no source line', 'not a source line', None, ['adplug=1.0'], 1,
     'MVT_DEB_SRC holds no deb-src line', ''),
    ('the same packages again: fetched once', None, 'adplug=1.0\nlibbinio=1.5\n', ['adplug=1.0', 'libbinio=1.5'], 0,
     None, None),
    ('another version than the one fetched', None, 'adplug=1.0\n', ['adplug=1.1'], 1, no_archive, 'MVT_DEB_SRC'),
]
with tempfile.TemporaryDirectory() as work:
    parts = os.path.join(work, 'parts')
    os.mkdir(parts)
    config = os.path.join(work, 'apt.conf')
    with open(config, 'w', encoding='utf-8') as f:
        f.write('Dir::Etc::SourceList "%s";\nDir::Etc::SourceParts "%s";\n' % (fixture('foreign.list'), parts))
    for n, (name, setting, fetched, packages, status, start, within) in enumerate(fetches):
        out = os.path.join(work, 'out%d' % n)
        os.mkdir(out)
        if fetched is not None:
            with open(os.path.join(out, 'fetched'), 'w', encoding='utf-8') as f:
                f.write(fetched)
        env = dict(os.environ, APT_CONFIG=config)
        env.pop('MVT_DEB_SRC', None)
        if setting is not None:
            env['MVT_DEB_SRC'] = setting
        run = subprocess.run(['bash', fetch, out] + packages, env=env, capture_output=True, text=True)
        lines = run.stderr.splitlines()
        if start is None:
            right = not lines
        else:
            right = len(lines) == 1 and lines[0].startswith(start) and within in lines[0]
        if run.returncode != status or not right or (status == 0) != os.path.exists(os.path.join(out, 'fetched')):
            failed.append('%s: exit %d, said %r' % (name, run.returncode, run.stderr))

for failure in failed:
    print('FAIL', failure, file=sys.stderr)
sys.exit(1 if failed else 0)
