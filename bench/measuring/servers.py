"""Private servers for the measurements: an X server for the window, and a
sound server whose null sink's monitor is recorded."""

import os
import subprocess
import tempfile
import threading
import time

from measuring.processes import wait_for_path


class Xvfb:
    """A private X server; it takes a free display number itself (-displayfd)
    and tells it once it listens, so that servers started side by side never
    race for one."""

    def __enter__(self):
        read, write = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], pass_fds=(write,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as told:
            number = told.readline().strip()
        if not number:
            self.proc.wait()
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


class SoundServer:
    """A private sound server whose only output is a null sink at the OPL's
    rate (so nothing resamples the song), with its own runtime folder."""

    RATE = 49716

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="mvt-pulse-")
        self.socket = os.path.join(self.dir, "native")
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.dir, HOME=self.dir, PULSE_SERVER=f"unix:{self.socket}")
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disallow-exit",
             "-L", f"module-null-sink sink_name=out rate={self.RATE} channels=2",
             "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for_path(self.socket)
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()
        subprocess.run(["rm", "-rf", self.dir], check=False)


class MonitorRecording:
    """The null sink's monitor recorded by parec with small fragments, each
    read kept with when it arrived (monotonic clock) and where it starts in
    the recording (frames)."""

    def __init__(self, server):
        self.proc = subprocess.Popen(["parec", "-d", "out.monitor", "--format=s16le", f"--rate={server.RATE}",
                                      "--channels=2", "--latency-msec=2", "--raw"],
                                     env=server.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.data = bytearray()
        self.reads = []  # (arrival, first frame)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        fd = self.proc.stdout.fileno()
        while True:
            chunk = os.read(fd, 1 << 16)
            if not chunk:
                return
            self.reads.append((time.monotonic(), len(self.data) // 4))
            self.data += chunk

    def stop(self):
        self.proc.terminate()
        self.proc.wait()
        self.reader.join(2)
