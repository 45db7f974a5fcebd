#!/usr/bin/env python3
"""appgen run as a door, as a board runs it, with a telnet client of the
test's own on the other end of the connection.

Usage: door_run.py APPGEN FIXTURES SCENARIO
       door_run.py --windows LAUNCHER APPGEN_EXE APPGEN FIXTURES SCENARIO

The client answers the door's offers as a telnet client does (DO ECHO, DO
SUPPRESS-GO-AHEAD, BINARY both ways, its window and its type), checks that
the screen it is sent is ANSI-BBS (no sequence beyond cursor positions,
forward moves, the screen's clear, ?7 and ?25, and SGR 0, 1, 5, 30-37 and
40-47), and types the keys of the appgen fixtures' key scripts in the forms
callers' clients send them, each form in turn: Enter as CR NUL, CR LF and a
lone CR, arrows as ESC [ and ESC O, Backspace as 7Fh and 08h, IAC NOP and
IAC sequences split over two writes among them. The file the door writes
must be the fixture, byte for byte: the one the terminal program writes from
the same keys.

Scenarios: the name of a key script (the whole run, the connection an
inherited socket named by DOOR32.SYS), stdio (the connection on standard input and output: a socket
pair gets telnet, a pipe and a pseudo-terminal plain bytes), hangup (the caller leaves at each
screen: by closing, by a reset, by a write that fails, by the output going unwritten), idle, time (the
minutes left of a DOOR.SYS), subnegotiation (endless and malformed ones
before the keys), flood (a paste far larger than any field), callers (two
callers with the same initials on two nodes at once), dropfiles (a table of
missing, short and foreign drop files, and a handle that is not open).

With --windows, mvt-appgen.exe is the door, under Wine, and APPGEN the native
program whose files it must write. The board is LAUNCHER (door_launcher.exe):
it accepts the caller's connection and starts the door with the socket
inherited, its handle in the DOOR32.SYS. The Windows build speaks plain bytes
on a socket. Scenarios: windows_socket (a whole application over the
inherited socket), windows_pipes (over standard input and output as pipes),
windows_hangup (the caller leaves mid-form, by closing, by a reset and by a
write that fails),
windows_dropfiles (bad drop files and connections, refused before anything
is sent).
"""
import os
import re
import select
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ARGS = sys.argv[1:]
LAUNCHER = APPGEN_EXE = None
if ARGS[0] == "--windows":
    LAUNCHER, APPGEN_EXE = os.path.realpath(ARGS[1]), os.path.realpath(ARGS[2])
    ARGS = ARGS[3:]
APPGEN = os.path.realpath(ARGS[0])
FIXTURES = Path(ARGS[1])
SCENARIO = ARGS[2]

IAC, DONT, DO, WONT, WILL, SB, SE, NOP = 255, 254, 253, 252, 251, 250, 240, 241
ECHO, SGA, BINARY, TTYPE, NAWS = 1, 3, 0, 24, 31

faults = []


def fault(text):
    faults.append(text)
    print("FAIL:", text)


def ok(since, text):
    """Tells `text` where no fault came since `since` (len(faults) then)."""
    if len(faults) == since:
        print("ok:", text)


# ------------------------------------------------------------------ key scripts

def script(name):
    """The key script of a fixture, its @include lines read in."""
    text = ""
    for line in (FIXTURES / name).read_text().split("\n"):
        if line.startswith("@include "):
            text += script(line.split(" ", 1)[1].strip())
        else:
            text += line
    return text


def keys(text):
    """The script as a list of key names ("<Enter>") and characters."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c in "\r\n\t":
            i += 1
        elif c == "<":
            end = text.index(">", i)
            out.append(text[i:end + 1].lower())
            i = end + 1
        else:
            out.append(c)
            i += 1
    return out


FORMS = {
    "<enter>": [b"\r\0", b"\r\n", b"\r"],
    "<up>": [b"\x1b[A", b"\x1bOA"],
    "<down>": [b"\x1b[B", b"\x1bOB"],
    "<right>": [b"\x1b[C", b"\x1bOC"],
    "<left>": [b"\x1b[D", b"\x1bOD"],
    "<home>": [b"\x1b[H", b"\x1b[1~", b"\x1bOH"],
    "<end>": [b"\x1b[F", b"\x1b[4~", b"\x1b[K"],
    "<del>": [b"\x1b[3~"],
    "<ins>": [b"\x1b[2~", b"\x1b[@"],
    "<pgup>": [b"\x1b[5~", b"\x1b[V"],
    "<pgdn>": [b"\x1b[6~", b"\x1b[U"],
    "<backspace>": [b"\x7f", b"\x08"],
    "<space>": [b" "],
    "<tab>": [b"\t"],
    "<lt>": [b"<"],
    "<esc>": [b"\x1b"],
}


class Typist:
    """Each key in the next of its forms."""

    def __init__(self):
        self.turn = {}

    def bytes_of(self, key):
        if key not in FORMS:
            return key.encode("cp437")
        forms = FORMS[key]
        k = self.turn.get(key, 0)
        self.turn[key] = k + 1
        return forms[k % len(forms)]


# ------------------------------------------------------------------ the client

CSI = re.compile(rb"\x1b\[([0-9;?]*)([@-~])")
SGR_ALLOWED = {0, 1, 5, 7} | set(range(30, 38)) | set(range(40, 48))


class Caller:
    """A telnet client on one end of the connection (telnet=False: plain bytes)."""

    def __init__(self, read_fd, write_fd, telnet=True, ttype=b"ANSI"):
        self.read_fd, self.write_fd = read_fd, write_fd
        self.telnet = telnet
        self.ttype = ttype
        self.screen = bytearray()  # what the door sent, the protocol taken out
        self.offers = []           # (command, option) the door sent
        self.pending = bytearray()
        self.closed = False
        self.subneg_asked = False

    def send(self, data):
        os.write(self.write_fd, data)

    def answer(self, command, option):
        if not self.telnet:
            return
        replies = {
            (WILL, ECHO): [DO], (WILL, SGA): [DO], (WILL, BINARY): [DO],
            (DO, BINARY): [WILL], (DO, NAWS): [WILL], (DO, TTYPE): [WILL],
        }
        for reply in replies.get((command, option), [DONT if command == WILL else WONT]):
            self.send(bytes([IAC, reply, option]))
        if (command, option) == (DO, NAWS):
            self.send(bytes([IAC, SB, NAWS]) + struct.pack(">HH", 80, 25) + bytes([IAC, SE]))

    def take(self, timeout):
        """Reads what comes within `timeout`; False once the door has closed."""
        ready, _, _ = select.select([self.read_fd], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(self.read_fd, 65536)
        except OSError:
            data = b""
        if not data:
            self.closed = True
            return False
        if not self.telnet:
            self.screen += data
            return True
        self.pending += data
        self.parse()
        return True

    def parse(self):
        p = self.pending
        i = 0
        while i < len(p):
            if p[i] != IAC:
                self.screen.append(p[i])
                i += 1
                continue
            if i + 1 >= len(p):
                break
            command = p[i + 1]
            if command == IAC:
                self.screen.append(IAC)
                i += 2
            elif command in (WILL, WONT, DO, DONT):
                if i + 2 >= len(p):
                    break
                self.offers.append((command, p[i + 2]))
                self.answer(command, p[i + 2])
                i += 3
            elif command == SB:
                end = p.find(bytes([IAC, SE]), i)
                if end < 0:
                    break
                body = bytes(p[i + 2:end])
                if body == bytes([TTYPE, 1]):
                    self.subneg_asked = True
                    self.send(bytes([IAC, SB, TTYPE, 0]) + self.ttype + bytes([IAC, SE]))
                i = end + 2
            else:
                i += 2
        del p[:i]

    def wait(self, seconds):
        """Reads what comes for `seconds`."""
        end = time.monotonic() + seconds
        while time.monotonic() < end and not self.closed:
            self.take(max(end - time.monotonic(), 0))

    def quiet(self, seconds=0.4, limit=20.0):
        """Reads until the door has sent nothing for `seconds`."""
        start = time.monotonic()
        last = len(self.screen)
        quiet_since = time.monotonic()
        while time.monotonic() - start < limit and not self.closed:
            self.take(0.05)
            if len(self.screen) != last:
                last = len(self.screen)
                quiet_since = time.monotonic()
            elif time.monotonic() - quiet_since >= seconds:
                return

    def check_ansi_bbs(self, what):
        data = bytes(self.screen)
        for m in CSI.finditer(data):
            params, final = m.group(1), m.group(2)
            if params in (b"?7", b"?25") and final in b"hl":
                continue
            if b"?" in params or final not in b"HCJm":
                fault(f"{what}: a sequence board clients do not know: {m.group(0)!r}")
                return
            if final == b"m":
                for n in (params or b"0").split(b";"):
                    if int(n or b"0") not in SGR_ALLOWED:
                        fault(f"{what}: SGR {n!r} in {m.group(0)!r}")
                        return
            if final == b"J" and params != b"2":
                fault(f"{what}: {m.group(0)!r}")
                return
        # Outside the sequences: code page 437 characters, never a control
        # code but ESC and BEL, never UTF-8 (E2 94 xx would be box drawing).
        plain = CSI.sub(b"", data)
        controls = {b for b in plain if b < 0x20 and b not in (0x1B, 0x07)}
        if controls:
            fault(f"{what}: control codes {sorted(controls)} among the characters")
        if b"\xe2\x95" in plain or b"\xe2\x94" in plain:
            fault(f"{what}: UTF-8 among the characters")


def play(caller, keylist, typist=None, extra=None, gap=0.002):
    """Types the keys; `extra(k)` may add bytes before key k."""
    typist = typist or Typist()
    for k, key in enumerate(keylist):
        if caller.closed:
            return k
        if extra:
            more = extra(k)
            if more:
                caller.send(more)
        data = typist.bytes_of(key)
        if caller.telnet:
            data = data.replace(b"\xff", b"\xff\xff")
        caller.send(data)
        caller.take(gap)
        if key == "<esc>":
            # A lone Esc is told from the start of a sequence by the pause after it.
            caller.wait(0.2)
    return len(keylist)


# ------------------------------------------------------------------ the board

def door32(kind=2, handle=0, record=17, minutes=30, node=1):
    return (f"{kind}\r\n{handle}\r\n38400\r\nTest Board 1.0\r\n{record}\r\nJo Doe\r\nZed Cipher\r\n"
            f"20\r\n{minutes}\r\n1\r\n{node}\r\n")


def door_sys(seconds=1800, record=42, node=2):
    lines = ["X"] * 52
    lines[0] = "COM1:"
    lines[3] = str(node)
    lines[9] = "JO DOE"
    lines[17] = str(seconds)
    lines[18] = str(max(seconds // 60, 0))
    lines[25] = str(record)
    lines[35] = "Zed Cipher"
    return "\r\n".join(lines) + "\r\n"


class Door:
    """appgen --door in a folder of its own, with the caller on a socket."""

    def __init__(self, work, drop_text, how="handle", env=None, drop_name="door32.sys"):
        self.work = Path(work)
        self.drop = self.work / drop_name
        self.drop.write_text(drop_text)
        self.board = self.work / "board"
        self.board.mkdir(exist_ok=True)
        environment = dict(os.environ, PC_DOOR_FOLDER=str(self.work / "applications"))
        environment.pop("PC_BACKEND", None)
        environment.update(env or {})
        self.started = time.monotonic()
        if how == "launcher":  # a board on Windows, under Wine: the socket inherited
            self.proc = subprocess.Popen(["wine", LAUNCHER, "0", str(self.drop), APPGEN_EXE], cwd=self.board,
                                         env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                         stderr=subprocess.PIPE)
            told = self.proc.stdout.readline().split()
            self.sock = socket.create_connection(("127.0.0.1", int(told[1]) if len(told) == 2 else 1))
            self.caller = Caller(self.sock.fileno(), self.sock.fileno(), telnet=False)
        elif how == "wine pipes":  # the same, on standard input and output
            to_door_r, to_door_w = os.pipe()
            from_door_r, from_door_w = os.pipe()
            self.proc = subprocess.Popen(["wine", APPGEN_EXE, "--door", str(self.drop)], cwd=self.board,
                                         env=environment, stdin=to_door_r, stdout=from_door_w, stderr=subprocess.PIPE)
            os.close(to_door_r)
            os.close(from_door_w)
            self.sock = None
            self.pipes = (to_door_w, from_door_r)
            self.caller = Caller(from_door_r, to_door_w, telnet=False)
        elif how == "handle":
            door_end, caller_end = socket.socketpair()
            fd = door_end.fileno()
            self.drop.write_text(drop_text.replace("\r\n0\r\n", f"\r\n{fd}\r\n", 1))
            self.proc = subprocess.Popen([APPGEN, "--door", str(self.drop)], cwd=self.board, env=environment,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.PIPE, pass_fds=[fd])
            door_end.close()
            self.sock = caller_end
            self.caller = Caller(caller_end.fileno(), caller_end.fileno())
        elif how == "stdio":
            door_end, caller_end = socket.socketpair()
            self.proc = subprocess.Popen([APPGEN, "--door", str(self.drop)], cwd=self.board, env=environment,
                                         stdin=door_end, stdout=door_end, stderr=subprocess.PIPE)
            door_end.close()
            self.sock = caller_end
            self.caller = Caller(caller_end.fileno(), caller_end.fileno())
        elif how == "pty":  # a board's pseudo-terminal, as it made it (echo, lines)
            import pty
            master, slave = pty.openpty()
            self.proc = subprocess.Popen([APPGEN, "--door", str(self.drop)], cwd=self.board, env=environment,
                                         stdin=slave, stdout=slave, stderr=subprocess.PIPE)
            os.close(slave)
            self.sock = None
            self.caller = Caller(master, master, telnet=False)
        else:  # pipes: the board has spoken telnet already
            to_door_r, to_door_w = os.pipe()
            from_door_r, from_door_w = os.pipe()
            self.proc = subprocess.Popen([APPGEN, "--door", str(self.drop)], cwd=self.board, env=environment,
                                         stdin=to_door_r, stdout=from_door_w, stderr=subprocess.PIPE)
            os.close(to_door_r)
            os.close(from_door_w)
            self.sock = None
            self.pipes = (to_door_w, from_door_r)
            self.caller = Caller(from_door_r, to_door_w, telnet=False)
        if how in ("launcher", "wine pipes"):
            # Wine takes a while to start the door: the keys wait for its
            # first screen, so that a lone Esc is not typed together with the
            # keys after it.
            while not self.caller.screen and not self.caller.closed:
                self.caller.take(0.05)

    def end(self, limit=240.0):
        """Waits for the door to end, reading what it sends; its exit status and standard error."""
        deadline = time.monotonic() + limit
        while self.proc.poll() is None and time.monotonic() < deadline:
            if not self.caller.closed:
                self.caller.take(0.05)
            else:
                time.sleep(0.02)
        # When it ended: the standard error read below may stay open longer
        # (Wine's server, started with it, outlives the program a while).
        self.ended = time.monotonic()
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
            return None, self.proc.stderr.read().decode(errors="replace")
        while not self.caller.closed and self.caller.take(0.05):
            pass
        return self.proc.returncode, self.proc.stderr.read().decode(errors="replace")

    def files(self):
        root = self.work / "applications"
        return sorted(str(p.relative_to(root)) for p in root.rglob("*") if p.is_file()) if root.exists() else []


_references = {}


def reference(keys_name, text=None):
    """The file the program writes from the same keys (the key script
    `keys_name`, or the script `text`) on the headless machine, which writes
    what the terminal program writes (tests/appgen checks both)."""
    if text is not None or keys_name not in _references:
        with tempfile.TemporaryDirectory() as work:
            environment = dict(os.environ, PC_BACKEND="headless", PC_KEYS=text or script(keys_name))
            subprocess.run([APPGEN], cwd=work, env=environment, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=120)
            files = list(Path(work).glob("*-MVT.APP"))
            found = files[0].read_bytes() if files else None
            if text is not None:
                return found
            _references[keys_name] = found
    return _references[keys_name]


def expect_file(door, record, keys_name, what, expected=None, name="ab-MVT.APP"):
    path = door.work / "applications" / str(record) / name
    if not path.exists():
        fault(f"{what}: no {path} (files: {door.files()})")
        return False
    if path.read_bytes() != (expected or reference(keys_name)):
        fault(f"{what}: {path} differs from the terminal program's file from the same keys")
        return False
    return True


# ------------------------------------------------------------------ scenarios



def iac_among(k):
    """IAC NOP now and then, and an option's answer split over two writes."""
    if k % 17 == 5:
        return bytes([IAC, NOP])
    if k % 23 == 11:
        return bytes([IAC, WONT, 6])
    return None


def whole(keys_name):
    if True:
        before = len(faults)
        with tempfile.TemporaryDirectory() as work:
            door = Door(work, door32())
            play(door.caller, keys(script(keys_name)), extra=iac_among)
            code, errors = door.end()
            if code != 0:
                fault(f"{keys_name}: exit status {code}: {errors}")
            expect_file(door, 17, keys_name, keys_name)
            if door.files() != ["17/ab-MVT.APP"]:
                fault(f"{keys_name}: files {door.files()}")
            offers = door.caller.offers
            for offer in [(WILL, ECHO), (WILL, SGA), (WILL, BINARY), (DO, BINARY), (DO, NAWS), (DO, TTYPE)]:
                if offer not in offers:
                    fault(f"{keys_name}: the door did not send {offer}")
            if not door.caller.subneg_asked:
                fault(f"{keys_name}: the door never asked the terminal type")
            door.caller.check_ansi_bbs(keys_name)
            ok(before, f"{keys_name} as a door: {len(door.caller.screen)} bytes of screen, the file as the terminal's")


def stdio():
    for how, telnet in [("stdio", True), ("pipes", False), ("pty", False)]:
        before = len(faults)
        with tempfile.TemporaryDirectory() as work:
            door = Door(work, door32(handle=0), how=how)
            # A pseudo-terminal echoes and gathers lines until the door takes
            # it over, which it has done by the time it draws.
            while how == "pty" and not door.caller.screen and not door.caller.closed:
                door.caller.take(0.05)
            play(door.caller, keys(script("every_role.keys")))
            code, errors = door.end()
            if code != 0:
                fault(f"{how}: exit status {code}: {errors}")
            expect_file(door, 17, "every_role.keys", how)
            if bool(door.caller.offers) != telnet:
                fault(f"{how}: telnet offers {door.caller.offers}, telnet expected: {telnet}")
            door.caller.check_ansi_bbs(how)
            ok(before, f"on {how}, {'telnet' if telnet else 'plain bytes'}, the file as the terminal's")


def judge_hangup(door, what, code, errors, expected):
    """A door the caller left: status 129 told as a hang-up, no temporary
    left, and the file, if any, a whole state of the application."""
    if code != 128 + signal.SIGHUP or "hung up" not in errors:
        fault(f"{what}: exit status {code}: {errors!r}")
    stray = [f for f in door.files() if Path(f).name.startswith(".")]
    if stray:
        fault(f"{what}: left {stray}")
    path = door.work / "applications" / "17" / "ab-MVT.APP"
    if path.exists() and not expected.startswith(path.read_bytes()):
        fault(f"{what}: the file is not a whole state of the application")


def hangup():
    full = keys(script("role_twice.keys"))
    applicant = len(keys(script("applicant.keys")))
    cuts = [("title", 0), ("initials typed", 2), ("applicant form", 4), ("role menu", 4 + applicant),
            ("role's questions", 4 + applicant + 5), ("notes", len(full) - 2), ("closing", len(full) - 1)]
    expected = reference("role_twice.keys")
    # "output gone": the board's side stops reading and nothing more is
    # typed: the door sees its output go all the same, not only at its next
    # screen (which could be minutes away).
    ways = ("close", "reset", "output gone", "write fails")
    for n, (screen, cut) in enumerate(cuts):
        for way in (ways[n % 4], ways[(n + 1) % 4]):
            if way == "write fails" and screen == "closing":
                way = "close"  # a key there ends the program, a hang-up or not
            before = len(faults)
            with tempfile.TemporaryDirectory() as work:
                door = Door(work, door32(handle=0), how="pipes" if way in ("write fails", "output gone") else "handle")
                play(door.caller, full[:cut])
                # "output gone" waits until the door has nothing more to
                # write: past the first screen, held back for the opening
                # fade (some 2.4 s after the start), and any other fade's.
                door.caller.quiet(seconds=3.0 if way == "output gone" else 0.4)
                left = time.monotonic()
                if way == "close":
                    door.sock.close()
                elif way == "reset":
                    door.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                    door.sock.close()
                else:
                    # The caller's side stops reading: the next screen cannot be written.
                    os.close(door.pipes[1])
                    door.caller.closed = True
                    # The marquee writes by itself; elsewhere a key makes a screen.
                    if way == "write fails" and screen != "title":
                        os.write(door.pipes[0], b"\x1b[A\x1b[B" if screen == "role menu" else b" ")
                door.caller.closed = True
                code, errors = door.end(limit=20)
                judge_hangup(door, f"hang-up ({way}) at the {screen}", code, errors, expected)
                ok(before, f"hang-up ({way}) at the {screen}: ended {time.monotonic() - left:.2f} s after, status {code}")


def idle():
    before = len(faults)
    with tempfile.TemporaryDirectory() as work:
        door = Door(work, door32(), env={"PC_DOOR_IDLE": "2"})
        code, errors = door.end(limit=20)
        screen = bytes(door.caller.screen)
        if code != 124:
            fault(f"idle: exit status {code}: {errors}")
        if b"\x07" not in screen or b"closes in a minute unless you press one" not in screen:
            fault("idle: no warning before the end")
        if b"No key for too long" not in screen:
            fault("idle: the caller was not told why")
        # A key after the warning keeps the door open.
    with tempfile.TemporaryDirectory() as work:
        door = Door(work, door32(), env={"PC_DOOR_IDLE": "3"})
        door.caller.wait(2.0)
        door.caller.send(b"x")
        door.caller.wait(2.0)
        if door.proc.poll() is not None:
            fault("idle: a key did not keep the door open")
        code, errors = door.end(limit=20)
        if code != 124:
            fault(f"idle after a key: exit status {code}: {errors}")
    ok(before, "an idle caller is warned, then the door ends (status 124); a key in between keeps it open")


def time_left():
    before = len(faults)
    with tempfile.TemporaryDirectory() as work:
        door = Door(work, door_sys(seconds=2), how="stdio", drop_name="DOOR.SYS")
        play(door.caller, keys("<Right>ab<Enter>Zed"))
        code, errors = door.end(limit=20)
        screen = bytes(door.caller.screen)
        if code != 125:
            fault(f"time: exit status {code}: {errors}")
        if b"runs out in a minute" not in screen or b"has run out" not in screen:
            fault("time: the caller was not warned and told")
        if door.files():
            fault(f"time: files {door.files()}")
    ok(before, "the time left in a DOOR.SYS runs out: warned, told, status 125, no file")


def subnegotiation():
    before = len(faults)
    with tempfile.TemporaryDirectory() as work:
        door = Door(work, door32())
        door.caller.send(bytes([IAC, SB, TTYPE, 0]))
        for _ in range(100):
            door.caller.send(b"z" * 1000)
            door.caller.take(0)
        door.caller.send(bytes([IAC, SE]))
        # A window of three bytes, and a subnegotiation broken by another command.
        door.caller.send(bytes([IAC, SB, NAWS, 0, 80, 0, IAC, SE, IAC, SB, NAWS, 1, IAC, NOP, IAC, SE]))
        play(door.caller, keys(script("every_role.keys")))
        code, errors = door.end()
        if code != 0:
            fault(f"subnegotiation: exit status {code}: {errors}")
        expect_file(door, 17, "every_role.keys", "subnegotiation")
    ok(before, "100 KB of endless subnegotiation and two malformed ones typed nothing")


def flood():
    before = len(faults)
    with tempfile.TemporaryDirectory() as work:
        door = Door(work, door32())
        # A script without Esc: keys typed behind a paste wait behind it, and
        # an Esc among them would reach the door with the key after it.
        full = keys(script("exit_at_once.keys"))
        # "<Right>ab" then a paste far beyond the field, then Backspace.
        play(door.caller, full[:3])
        door.caller.send(b"x" * (256 << 10))
        play(door.caller, ["<backspace>"] + full[3:])
        code, errors = door.end(limit=120)
        if code != 0:
            fault(f"flood: exit status {code}: {errors}")
        # The same as a paste of ten characters.
        ten = script("exit_at_once.keys").replace("<Right>ab", "<Right>ab" + "x" * 10 + "<Backspace>", 1)
        expect_file(door, 17, None, "flood", expected=reference(None, ten), name="ax-MVT.APP")
    ok(before, "a paste of 256 KiB fills only the field it lands in")


def callers():
    before = len(faults)
    with tempfile.TemporaryDirectory() as work:
        (Path(work) / "one").mkdir()
        (Path(work) / "two").mkdir()
        shared = str(Path(work) / "applications")
        one = Door(Path(work) / "one", door32(record=1, node=1), env={"PC_DOOR_FOLDER": shared})
        two = Door(Path(work) / "two", door32(record=2, node=2), env={"PC_DOOR_FOLDER": shared})
        a, b = keys(script("every_role.keys")), keys(script("role_twice.keys"))
        ta, tb = Typist(), Typist()
        for k in range(max(len(a), len(b))):
            for caller, keylist, typist in ((one.caller, a, ta), (two.caller, b, tb)):
                if k < len(keylist):
                    play(caller, [keylist[k]], typist)
        for door in (one, two):
            code, errors = door.end()
            if code != 0:
                fault(f"callers: exit status {code}: {errors}")
        for record, keys_name in ((1, "every_role.keys"), (2, "role_twice.keys")):
            path = Path(shared) / str(record) / "ab-MVT.APP"
            if not path.exists() or path.read_bytes() != reference(keys_name):
                fault(f"callers: {path} is not the file of {keys_name}")
        # The first caller again replaces their own file alone.
        again = Door(Path(work) / "one", door32(record=1, node=3), env={"PC_DOOR_FOLDER": shared})
        play(again.caller, keys(script("exit_at_once.keys")))
        again.end()
        if (Path(shared) / "1" / "ab-MVT.APP").read_bytes() != reference("exit_at_once.keys"):
            fault("callers: calling again did not replace the caller's own file")
        if (Path(shared) / "2" / "ab-MVT.APP").read_bytes() != reference("role_twice.keys"):
            fault("callers: calling again touched another caller's file")
    ok(before, "two callers with the same initials on two nodes at once keep their own files")


def dropfiles():
    before = len(faults)
    cases = [
        ("missing", None, "cannot read it"),
        ("empty", "", "empty"),
        ("short DOOR32.SYS", "2\r\n0\r\n38400\r\n", "3 lines"),
        ("short DOOR.SYS", "COM1:\r\n38400\r\n8\r\n1\r\n", "4 lines"),
        ("foreign", "[caller]\r\nname=Jo\r\n", "neither"),
        ("record not a number", door32().replace("\r\n17\r\n", "\r\n../x\r\n"), "line 5"),
        ("handle not open", door32(handle=0).replace("\r\n0\r\n", "\r\n77\r\n", 1), "handle 77"),
        # A link the board made is followed: what it leads to is read (and refused here for being short).
        ("a link to a short one", "link:2\r\n0\r\n38400\r\n", "3 lines"),
    ]
    for what, text, told in cases:
        with tempfile.TemporaryDirectory() as work:
            door_end, caller_end = socket.socketpair()
            drop = Path(work) / "door32.sys"
            if text is not None and text.startswith("link:"):
                os.makedirs(Path(work) / "node")
                (Path(work) / "node" / "door32.sys").write_text(text[len("link:"):])
                drop.symlink_to(Path("node") / "door32.sys")
            elif text is not None:
                drop.write_text(text)
            proc = subprocess.Popen([APPGEN, "--door", str(drop)], cwd=work, stdin=door_end, stdout=door_end,
                                    stderr=subprocess.PIPE)
            door_end.close()
            code = proc.wait(timeout=20)
            errors = proc.stderr.read().decode(errors="replace")
            caller_end.setblocking(False)
            try:
                sent = caller_end.recv(100)
            except BlockingIOError:
                sent = b""
            caller_end.close()
            if code != 2 or told not in errors or sent:
                fault(f"drop file {what}: status {code}, sent {sent!r}, told {errors!r}")
            if sorted(os.listdir(work)) != sorted(["door32.sys"] + (["node"] if text and text.startswith("link:") else [])
                                                  if text is not None else []):
                fault(f"drop file {what}: made {os.listdir(work)}")
    ok(before, "every bad drop file refused with status 2 before anything was sent")


# ------------------------------------------------------------------ on Windows

def windows_whole(how):
    """A whole application through the Windows door, the file the native program's."""
    before = len(faults)
    with tempfile.TemporaryDirectory() as work:
        door = Door(work, door32(), how=how)
        play(door.caller, keys(script("every_role.keys")))
        code, errors = door.end()
        if code != 0:
            fault(f"{how}: exit status {code}: {errors}")
        expect_file(door, 17, "every_role.keys", how)
        if door.files() != ["17/ab-MVT.APP"]:
            fault(f"{how}: files {door.files()}")
        if door.caller.offers:
            fault(f"{how}: telnet offers {door.caller.offers} from a door of plain bytes")
        door.caller.check_ansi_bbs(how)
        ok(before, f"on Windows ({how}): {len(door.caller.screen)} bytes of screen, the file as the native program's")


def windows_hangup():
    full = keys(script("role_twice.keys"))
    applicant = len(keys(script("applicant.keys")))
    expected = reference("role_twice.keys")
    cases = [("applicant form", 4, "close"), ("role's questions", 4 + applicant + 5, "reset"),
             ("applicant form", 4, "write fails")]
    for screen, cut, way in cases:
        before = len(faults)
        with tempfile.TemporaryDirectory() as work:
            door = Door(work, door32(), how="wine pipes" if way == "write fails" else "launcher")
            play(door.caller, full[:cut])
            door.caller.quiet()
            left = time.monotonic()
            if way == "write fails":
                # The board stops reading: the screen a key makes cannot be written.
                os.close(door.pipes[1])
                os.write(door.pipes[0], b" ")
            else:
                if way == "reset":
                    door.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                door.sock.close()
            door.caller.closed = True
            code, errors = door.end(limit=30)
            what = f"on Windows, hang-up ({way}) at the {screen}"
            judge_hangup(door, what, code, errors, expected)
            ok(before, f"{what}: ended {door.ended - left:.2f} s after, status {code}")


def windows_dropfiles():
    before = len(faults)
    # The launcher writes the first two lines (comm type 2, the handle) over
    # whatever stands there; the rest is the case's.
    through_launcher = [
        ("short DOOR32.SYS", "2\r\n0\r\n38400\r\n", "3 lines"),
        ("record not a number", door32().replace("\r\n17\r\n", "\r\n../x\r\n"), "line 5"),
    ]
    for what, text, told in through_launcher:
        with tempfile.TemporaryDirectory() as work:
            door = Door(work, text, how="launcher")
            code, errors = door.end(limit=30)
            if code != 2 or told not in errors or door.caller.screen:
                fault(f"on Windows, drop file {what}: status {code}, sent {bytes(door.caller.screen)[:40]!r}, "
                      f"told {errors!r}")
    # Started by hand: a handle that is no socket, and a drop file naming
    # standard input and output that are neither a socket nor pipes.
    by_hand = [
        ("handle not a socket", door32().replace("\r\n0\r\n", "\r\n1564\r\n", 1), "handle 1564 is no socket", {}),
        ("no connection on standard input and output", door32(), "standard input and output are", {}),
        ("missing", None, "cannot read it", {}),
        ("telnet asked of a build without it", door32(), "libtelnet is not in the Windows build",
         {"PC_DOOR_TELNET": "yes"}),
    ]
    for what, text, told, env in by_hand:
        with tempfile.TemporaryDirectory() as work:
            drop = Path(work) / "door32.sys"
            if text is not None:
                drop.write_text(text)
            # The telnet case on pipes, which the door would otherwise take.
            given = {"input": b""} if env else {"stdin": subprocess.DEVNULL}
            proc = subprocess.run(["wine", APPGEN_EXE, "--door", str(drop)], cwd=work, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, timeout=60, env=dict(os.environ, **env), **given)
            errors = proc.stderr.decode(errors="replace")
            if proc.returncode != 2 or told not in errors or proc.stdout:
                fault(f"on Windows, {what}: status {proc.returncode}, sent {proc.stdout[:40]!r}, told {errors!r}")
            if sorted(os.listdir(work)) != (["door32.sys"] if text is not None else []):
                fault(f"on Windows, {what}: made {os.listdir(work)}")
    ok(before, "on Windows, every bad drop file and connection refused with status 2 before anything was sent")


{"windows_socket": lambda: windows_whole("launcher"), "windows_pipes": lambda: windows_whole("wine pipes"),
 "windows_hangup": windows_hangup, "windows_dropfiles": windows_dropfiles,
 "stdio": stdio, "hangup": hangup, "idle": idle, "time": time_left,
 "subnegotiation": subnegotiation, "flood": flood, "callers": callers, "dropfiles": dropfiles}.get(SCENARIO, lambda: whole(SCENARIO))()
sys.exit(1 if faults else 0)
