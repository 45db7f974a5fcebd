"""The loader in a window with sound against a peer doing the same kind of
work: DOSBox running a small DOS program of ours (bench/dos/bars.asm: mode
13h, the palette rotated at every retrace, an OPL2 tune), built from source
with nasm. Both run on one private X server and play through one private
sound server's null sink, one after the other, round after round, so that
whatever else the machine does falls on both alike; each figure is the
median of the rounds, and the budgets are the ratios of the two medians."""

import os
import shutil
import statistics
import subprocess
import tempfile
import time

from measuring.processes import ROOT, cpu_seconds


def wakeups(pid):
    """The times the threads of pid went to sleep so far (each such sleep
    ends in a wake-up): their voluntary context switches."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
    except (FileNotFoundError, ProcessLookupError):
        pass
    return total


def dos_program(build):
    """Assembles the DOS program into a folder of its own; its path, or None
    without nasm."""
    if not shutil.which("nasm"):
        return None
    folder = os.path.join(build, "bench", "dos")
    os.makedirs(folder, exist_ok=True)
    program = os.path.join(folder, "BARS.COM")
    subprocess.run(["nasm", "-f", "bin", "-o", program, os.path.join(ROOT, "bench", "dos", "bars.asm")], check=True)
    return program


def dosbox_config(folder, program, scale):
    """A configuration that shows mode 13h at `scale` x 320 x 240 (the 4:3
    shape, as the loader's window) and plays the OPL2 at the OPL's rate,
    with nothing else emulated that makes sound, starting the program."""
    path = os.path.join(folder, f"dosbox-{scale}.conf")
    with open(path, "w") as f:
        f.write(f"""[sdl]
fullscreen=false
output=surface
autolock=false
waitonerror=false
[dosbox]
machine=svga_s3
memsize=16
[render]
frameskip=0
aspect=true
scaler=normal{scale}x
[cpu]
core=auto
cycles=auto
[mixer]
nosound=false
rate=49716
blocksize=2048
prebuffer=20
[sblaster]
sbtype=sb1
oplmode=opl2
oplemu=default
oplrate=49716
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
[dos]
xms=false
ems=false
umb=false
[autoexec]
mount c "{os.path.dirname(program)}"
c:
{os.path.basename(program)}
exit
""")
    return path


def measure(argv, env, servers, settle, seconds):
    """Starts argv, lets it settle, then measures `seconds` of it: its CPU,
    its wake-ups a second, and the X and sound servers' CPU meanwhile (all
    in % of a core)."""
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            stdin=subprocess.DEVNULL)
    try:
        time.sleep(settle)
        start = time.monotonic()
        own, woke = cpu_seconds(proc.pid), wakeups(proc.pid)
        others = [cpu_seconds(s.proc.pid) for s in servers]
        time.sleep(seconds)
        elapsed = time.monotonic() - start
        alive = proc.poll() is None
        figures = {
            "cpu": 100 * (cpu_seconds(proc.pid) - own) / elapsed,
            "wakeups": (wakeups(proc.pid) - woke) / elapsed,
            "servers": sum(100 * (cpu_seconds(s.proc.pid) - o) / elapsed for s, o in zip(servers, others)),
        }
    finally:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return figures if alive else None


def median_of(runs, key):
    values = [r[key] for r in runs if r]
    return statistics.median(values) if values else None


def spread(runs, key):
    values = sorted(r[key] for r in runs if r)
    return f"{values[0]:.2f} / {statistics.median(values):.2f} / {values[-1]:.2f}" if values else "n/a"


def loader_against_dosbox(build, x, sound, rows, rounds=5, seconds=8):
    """The loader's first scene and DOSBox's program, alternating; adds the
    rows and returns the loader's and DOSBox's median CPU by case."""
    program = dos_program(build)
    if program is None or not shutil.which("dosbox"):
        rows.append(("loader in a window against DOSBox", "(needs dosbox and nasm)", "skipped", None))
        return {}
    loader = os.path.join(build, "loader", "loader")
    folder = tempfile.mkdtemp(prefix="mvt-dosbox-")
    base = {k: v for k, v in sound.env.items() if not k.startswith("PC_")}
    base.update(DISPLAY=x.display)
    kit_env = dict(base, PC_BACKEND="window", SDL_AUDIODRIVER="pulseaudio")
    # DOSBox's SDL 1.2 names its sound server driver otherwise.
    peer_env = dict(base, SDL_AUDIODRIVER="pulse", HOME=folder)
    servers = [x, sound]
    cases = [("640x480", 2, {}), ("960x720", 3, {}), ("640x480 on Nuked OPL3", 2, {"PC_OPL": "nuked"})]
    results = {}
    try:
        for name, scale, extra in cases:
            config = dosbox_config(folder, program, scale)
            ours, theirs = [], []
            for _ in range(rounds):
                # The loader's fade and white flash take some 4 s before its first scene.
                ours.append(measure([loader], dict(kit_env, PC_SCALE=str(scale), **extra), servers, 4.5, seconds))
                theirs.append(measure(["dosbox", "-conf", config, "-noconsole"], peer_env, servers, 3.0, seconds))
            results[name] = (ours, theirs)
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    budgets = {"640x480": 0.25, "960x720": 0.3, "640x480 on Nuked OPL3": 0.45}
    for name, (ours, theirs) in results.items():
        mine, peer = median_of(ours, "cpu"), median_of(theirs, "cpu")
        if mine is None or peer is None:
            rows.append((f"loader, first scene in a {name} window with sound", "", "a run failed", False))
            continue
        ratio = mine / peer
        rows.append((f"loader, first scene in a {name} window with sound: CPU against DOSBox",
                     f"ratio at most {budgets[name]:g}", f"{ratio:.2f} ({spread(ours, 'cpu')} % against "
                     f"{spread(theirs, 'cpu')} %, min / median / max)", ratio <= budgets[name]))
        if name == "640x480":
            both = statistics.median(r["cpu"] + r["servers"] for r in ours if r)
            peer_both = statistics.median(r["cpu"] + r["servers"] for r in theirs if r)
            rows.append(("  the same with the X and sound servers' CPU", "ratio at most 0.35",
                         f"{both / peer_both:.2f} ({both:.2f} % against {peer_both:.2f} %)",
                         both / peer_both <= 0.35))
            woke, peer_woke = median_of(ours, "wakeups"), median_of(theirs, "wakeups")
            rows.append(("  wake-ups a second, all threads", "at most 90",
                         f"{woke:.0f} (DOSBox {peer_woke:.0f}: ratio {woke / peer_woke:.2f})", woke <= 90))
    keys = {"640x480": ("640x480", "ym3812"), "960x720": ("960x720", "ym3812"),
            "640x480 on Nuked OPL3": ("640x480", "nuked")}
    return {keys[name]: (median_of(ours, "cpu"), median_of(theirs, "cpu")) for name, (ours, theirs) in results.items()
            if median_of(ours, "cpu") and median_of(theirs, "cpu")}


def libraries(pid):
    """The shared libraries mapped into pid now (the dynamic loader among them)."""
    found = set()
    try:
        with open(f"/proc/{pid}/maps") as f:
            for line in f:
                path = line.split()[-1] if len(line.split()) >= 6 else ""
                name = os.path.basename(path)
                if path.startswith("/") and (name.endswith(".so") or ".so." in name):
                    found.add(name)
    except FileNotFoundError:
        pass
    return sorted(found)


def appgen_against_dialog(build, rows, rounds=21):
    """appgen and dialog started in a pseudo-terminal one after the other:
    from the start (the key press that runs it) until its first screen is
    there, and the libraries each has loaded by then."""
    from measuring.processes import Pty, terminal_env

    if not shutil.which("dialog"):
        rows.append(("appgen's first screen against dialog's", "(needs dialog)", "skipped", None))
        return
    appgen = os.path.join(build, "appgen", "appgen")
    dialog = shutil.which("dialog")
    # dialog's first screen: a message box, its text the last thing it draws.
    peer = [dialog, "--msgbox", "MvT application generator", "8", "40"]
    ours, theirs, libs = [], [], {}
    with tempfile.TemporaryDirectory() as cwd:
        for _ in range(rounds):
            for name, argv, text in (("appgen", [appgen], b"MVT>appgen"), ("dialog", peer, b"generator")):
                p = Pty(argv, terminal_env(), cwd)
                start = p.wait_for(text)
                if start is not None:
                    (ours if name == "appgen" else theirs).append(start)
                libs[name] = libraries(p.pid)
                p.type(b"\x1b")
                time.sleep(0.05)
                try:
                    os.kill(p.pid, 15)
                except ProcessLookupError:
                    pass
                p.end()
    if not ours or not theirs:
        rows.append(("appgen's first screen against dialog's", "", "a run failed", False))
        return
    mine, peer_median = statistics.median(ours), statistics.median(theirs)
    rows.append((f"appgen: start until its first screen in a pty, against dialog (median of {rounds}, alternating)",
                 "ratio at most 0.8", f"{mine / peer_median:.2f} ({1000 * min(ours):.2f} / {1000 * mine:.2f} / "
                 f"{1000 * max(ours):.2f} ms against {1000 * min(theirs):.2f} / {1000 * peer_median:.2f} / "
                 f"{1000 * max(theirs):.2f} ms)", mine / peer_median <= 0.8))
    extra = [n for n in libs["appgen"] if n not in libs["dialog"]]
    allowed = [n for n in extra if n.startswith(("libtermkey", "libunibilium"))]
    budget = len(libs["dialog"]) + len(allowed)
    rows.append(("appgen in a terminal: shared libraries loaded, against dialog's and libtermkey's",
                 f"at most {budget}", f"{len(libs['appgen'])} ({', '.join(libs['appgen'])}; dialog "
                 f"{len(libs['dialog'])})", len(libs["appgen"]) <= budget))


def loader_terminal_against_mpv(build, rows, rounds=3, seconds=6):
    """The loader's first scene in an 80 x 25 pseudo-terminal against mpv
    drawing a 320 x 200 picture at 70 frames a second into the same terminal
    with its text-mode output (--vo=tct), alternating: CPU and bytes a second."""
    from measuring.processes import Pty, cpu_share, terminal_env
    from measuring.terminal import loader_terminal_scene

    if not shutil.which("mpv"):
        rows.append(("loader in a terminal against mpv --vo=tct", "(needs mpv)", "skipped", None))
        return
    peer = [shutil.which("mpv"), "--vo=tct", "--no-audio", "--really-quiet", "--no-config",
            "av://lavfi:testsrc=size=320x200:rate=70"]
    ours, theirs = [], []
    for _ in range(rounds):
        per_second, share, _, _ = loader_terminal_scene(build, (80, 25), seconds=seconds)
        ours.append({"cpu": share, "bytes": per_second})
        with tempfile.TemporaryDirectory() as cwd:
            p = Pty(peer, terminal_env(), cwd)
            time.sleep(2.0)
            with p.lock:
                start_bytes = len(p.output)
            start = time.monotonic()
            share = cpu_share(p.pid, seconds)
            elapsed = time.monotonic() - start
            with p.lock:
                per_second = (len(p.output) - start_bytes) / elapsed
            os.kill(p.pid, 15)
            p.end()
        theirs.append({"cpu": share, "bytes": per_second})
    cpu, peer_cpu = median_of(ours, "cpu"), median_of(theirs, "cpu")
    out, peer_out = median_of(ours, "bytes"), median_of(theirs, "bytes")
    rows.append(("loader, first scene in an 80x25 terminal against mpv --vo=tct (320x200, 70 fps): CPU",
                 "(report)", f"{cpu / peer_cpu:.2f} ({cpu:.2f} % against {peer_cpu:.2f} %)", None))
    rows.append(("  bytes written a second", "(report)",
                 f"{out / peer_out:.2f} ({out / 1000:.0f} kB/s against {peer_out / 1000:.0f} kB/s)", None))
