"""Real processes and what they cost: CPU time and peak memory from /proc, a
program on a pseudo-terminal read as a terminal emulator would, the settings
of a run in a terminal or in a window, and the timing driver's runs."""

import fcntl
import os
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

from measuring.figures import read_figures

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def cpu_seconds(pid):
    """On-CPU time of every thread of pid, in seconds."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
    except FileNotFoundError:
        pass
    return total / 1e9


def thread_seconds(pid, prefix):
    """On-CPU time of the threads of pid whose name starts with prefix."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/comm") as f:
                if not f.read().startswith(prefix):
                    continue
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
    except FileNotFoundError:
        pass
    return total / 1e9


def peak_kib(pid):
    """The resident high-water mark of pid (read while it runs: the kernel's
    figure at its end would also count the forked Python before the exec)."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def cpu_share(pid, seconds):
    start_cpu, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start)


class Pty:
    """A program on the slave side of a pseudo-terminal (80 x 25 unless
    given, and `pixels` wide and high when given, as a terminal that draws
    pixels tells); a thread drains the master side and keeps what arrives, at
    most `rate` bytes a second when given (a slow terminal or link)."""

    def __init__(self, argv, env, cwd, size=(80, 25), rate=None, pixels=(0, 0)):
        self.started = time.monotonic()
        self.rate = rate
        # The program is spawned, not forked from Python: a fork of this
        # process costs about 5 ms of Python's own before the program even
        # runs, which the start figures would count. It leads a session of
        # its own, and opening the slave side makes that its controlling
        # terminal, as with pty.fork; the size is set before it starts.
        # posix_spawn takes no working folder: this process changes its own.
        self.fd, slave = os.openpty()
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", size[1], size[0], *pixels))
        here = os.getcwd()
        os.chdir(cwd)
        try:
            self.pid = os.posix_spawn(argv[0], argv, env, setsid=True,
                                      file_actions=[(os.POSIX_SPAWN_OPEN, 0, os.ttyname(slave), os.O_RDWR, 0),
                                                    (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)])
        finally:
            os.chdir(here)
            os.close(slave)
        self.output = bytearray()
        # (length of the output, when it arrived) for every read, so that a
        # wait for text times its arrival, not this thread's look at it.
        self.arrivals = []
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            if self.rate:
                # Ahead of the rate: wait until it has caught up.
                ahead = len(self.output) / self.rate - (time.monotonic() - self.started)
                if ahead > 0:
                    time.sleep(ahead)
            try:
                data = os.read(self.fd, 1024 if self.rate else 65536)
            except OSError:
                return
            if not data:
                return
            now = time.monotonic()
            with self.lock:
                self.output += data
                self.arrivals.append((len(self.output), now))

    def wait_for(self, text, timeout=5.0):
        """Seconds from the start until text first appears in the output."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                at = self.output.find(text)
                if at >= 0:
                    end = at + len(text)
                    return next(t for length, t in self.arrivals if length >= end) - self.started
            time.sleep(0.0005)
        return None

    def type(self, keys):
        os.write(self.fd, keys)

    def end(self, timeout=10.0):
        """Waits for the program to end; returns its exit code."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                return os.waitstatus_to_exitcode(status)
            time.sleep(0.01)
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        return None


def wait_for_path(path, seconds=5):
    """Waits until a server's socket appears, and a moment more for it to listen."""
    deadline = time.monotonic() + seconds
    while not os.path.exists(path) and time.monotonic() < deadline:
        time.sleep(0.02)
    time.sleep(0.2)


def terminal_env():
    env = {k: v for k, v in os.environ.items() if not k.startswith("PC_") and k != "DISPLAY"}
    env.update(TERM="xterm-256color", COLORTERM="truecolor")
    return env


def window_env(display, scale=None):
    env = {k: v for k, v in os.environ.items() if not k.startswith("PC_")}
    env.update(DISPLAY=display, SDL_AUDIODRIVER="dummy", PC_BACKEND="window")
    if scale:
        env["PC_SCALE"] = str(scale)
    return env


def run_timing(build, mode, env, pty_needed, extra=(), timeout=120):
    """Runs the timing driver in a mode; returns its figures."""
    out = tempfile.NamedTemporaryFile(prefix="mvt-timing-", delete=False).name
    argv = [os.path.join(build, "bench", "mvt_timing"), mode, out, *extra]
    if pty_needed:
        p = Pty(argv, env, tempfile.gettempdir())
        code = p.end(timeout)
    else:
        code = subprocess.run(argv, env=env, timeout=timeout, stdout=subprocess.DEVNULL).returncode
    figures = read_figures(out) if os.path.getsize(out) > 0 else {}
    os.unlink(out)
    if code != 0:
        print(f"  (mvt_timing {mode} ended with {code})", file=sys.stderr)
    return figures
