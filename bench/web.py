#!/usr/bin/python3
"""The web build's figures: the site's size as transferred, the time from
navigation to the first drawn frame, and the loader's first scene in headless
Chromium (frames shown late, the browser's CPU).

  /usr/bin/python3 bench/web.py SITE [--seconds S] [--native-cpu PERCENT]

Prints the rows as JSON (name, budget, measured, ok) for bench/measure.py,
or a line on stderr and no rows where the site, Chromium, its driver or
Debian's selenium is missing. The browser's CPU is that of all its processes
(from /proc), in % of a core, split by thread, held against the floor that no
page can go under in the same browser: an empty page that asks for every
display frame and plays sound, measured the same way; beside it a page that
only puts a picture on a canvas of the loader's at every display frame; then
the loader and that canvas page again at device scale 2.
--native-cpu is the native window's figure of the same run, reported beside
it."""

import argparse
import gzip
import json
import os
import shutil
import statistics
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))

# What a display frame shows: the time of its callback, and when the picture
# on the canvas came from the program (the page's latest).
WATCH = """window.mvtDisplay = [];
           const look = (t) => { const s = Module.page.shown();
                                 mvtDisplay.push([performance.now(), s ? s.at : null]);
                                 if (mvtDisplay.length < 100000) requestAnimationFrame(look); };
           requestAnimationFrame(look);"""


# The floor: a blank page that asks for every display frame and does nothing
# in it, with an audio context playing silence through an audio worklet, as
# the loader page's sound plays on a local server (the browser is started
# with autoplay allowed).
FLOOR_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>floor</title></head>
<body style="margin:0; background:#000">
<script>
const q = new URLSearchParams(location.search);
// With a canvas: one of the given size and place, an unchanging picture put
// on it at every display frame, as the loader page puts its frames (with
// rows=N, only N rows of it).
if (q.has('canvas')) {
  const [width, height, left, top, cssWidth, cssHeight] = q.get('canvas').split(',').map(Number);
  const rows = q.has('rows') ? Number(q.get('rows')) : height;
  const canvas = document.createElement('canvas');
  Object.assign(canvas, { width, height });
  Object.assign(canvas.style, { position: 'absolute', left: left + 'px', top: top + 'px',
                                width: cssWidth + 'px', height: cssHeight + 'px' });
  document.body.appendChild(canvas);
  const context = canvas.getContext('2d', { alpha: false }), image = context.createImageData(width, height);
  new Uint32Array(image.data.buffer).fill(0xff336699);
  const frame = () => {
    context.putImageData(image, 0, 0, 0, (height - rows) >> 1, width, rows);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}
if (q.has('frames')) {
  const frame = () => requestAnimationFrame(frame);
  requestAnimationFrame(frame);
}
if (q.has('sound')) {
  const audio = new AudioContext();
  audio.resume();
  const silence = "registerProcessor('silence', class extends AudioWorkletProcessor { process() { return true; } });";
  audio.audioWorklet.addModule(URL.createObjectURL(new Blob([silence], { type: 'text/javascript' }))).then(() =>
    new AudioWorkletNode(audio, 'silence', { numberOfInputs: 0, outputChannelCount: [2] }).connect(audio.destination));
}
</script>
</body></html>
"""


def descendants(pid):
    """pid and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except (FileNotFoundError, ProcessLookupError, IndexError):
                continue
            children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def cpu_seconds(pids):
    """On-CPU time of every thread of the pids, in seconds, by process and
    thread (so that one that ends meanwhile can be left out of both ends)."""
    times = {}
    for pid in pids:
        try:
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    ns = int(f.read().split()[0])
                with open(f"/proc/{pid}/task/{task}/comm") as f:
                    name = "main" if int(task) == pid else f.read().strip()
                times[(pid, int(task))] = (name, ns / 1e9)
        except (FileNotFoundError, ProcessLookupError):
            continue
    return times


def kind(pid):
    """What a process of the browser does: its --type (renderer, gpu-process,
    utility and the service), the browser itself where it has none."""
    try:
        with open(f"/proc/{pid}/cmdline") as f:
            args = f.read().replace("\0", " ").split()
    except (FileNotFoundError, ProcessLookupError):
        return "?"
    found = dict(a[2:].split("=", 1) for a in args if a.startswith("--") and "=" in a)
    if "type" not in found:
        return "browser"
    if found["type"] == "utility" and "utility-sub-type" in found:
        return found["utility-sub-type"].split(".")[-1]
    return found["type"]


# Short names of the threads that do the most of a page's work.
THREADS = {("renderer", "main"): "page", ("renderer", "Compositor"): "page compositor",
           ("gpu-process", "VizCompositorTh"): "GPU process compositor", ("renderer", "Realtime AudioW"): "audio worklet"}


def browser_cpu(driver, seconds):
    """The browser's CPU over `seconds` from now, in % of a core: in all and
    by thread (its kind of process and name)."""
    browser = descendants(driver.service.process.pid)
    kinds = {p: kind(p) for p in browser}
    before, start = cpu_seconds(browser), time.monotonic()
    time.sleep(seconds)
    after, elapsed = cpu_seconds(browser), time.monotonic() - start
    by_thread = {}
    for (pid, task), (name, t) in after.items():
        if (pid, task) in before:
            key = THREADS.get((kinds[pid], name), kinds[pid] + " " + name)
            by_thread[key] = by_thread.get(key, 0) + 100 * (t - before[(pid, task)][1]) / elapsed
    return sum(by_thread.values()), by_thread


def split(by_thread):
    """The larger shares of the browser's CPU by thread."""
    return ", ".join(f"{k} {v:.1f}" for k, v in sorted(by_thread.items(), key=lambda kv: -kv[1]) if v >= 0.5)


def site_size(site, rows):
    """Every file of the site gzipped as a common server does (level 6)."""
    total, wasm = 0, {}
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            size = len(gzip.compress(f.read(), compresslevel=6))
        total += size
        if name.endswith(".wasm"):
            wasm[name] = size
    rows.append(("the site as transferred (every file, gzip level 6)", "under 512 KiB", f"{total / 1024:.0f} KiB",
                 total < 512 * 1024))
    rows.append(("  of which the programs' wasm", "(report)",
                 ", ".join(f"{n} {s / 1024:.0f} KiB" for n, s in wasm.items()), None))


def first_frame(driver, url, By):
    """From navigation to the first picture drawn on the canvas, less the
    time the page waited for the start click; median of five loads, each
    fetching every file anew."""
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    totals, readies = [], []
    for _ in range(5):
        driver.get(url + "loader.html")
        driver.find_element(By.ID, "prompt").click()
        deadline = time.time() + 10
        times = None
        while time.time() < deadline:
            times = driver.execute_script("return Module.page.times")
            if times["firstFrame"] is not None:
                break
            time.sleep(0.02)
        if times is None or times["firstFrame"] is None or times["ready"] is None:
            continue
        # A click that came before the code was ready started it at once.
        waited = max(0.0, times["start"] - times["ready"])
        totals.append(times["firstFrame"] - waited)
        readies.append(times["ready"])
    return totals, readies


def first_scene(driver, url, By, seconds):
    """The loader's first scene in real time: the display frames' callbacks
    over `seconds`, and the browser's CPU meanwhile."""
    driver.get(url + "loader.html")
    driver.find_element(By.ID, "prompt").click()
    time.sleep(4.0)  # the fade, the white flash, into the first scene
    driver.execute_script(WATCH)
    share, by_thread = browser_cpu(driver, seconds)
    display = driver.execute_script("return mvtDisplay")
    view = driver.execute_script("const v = Module.page.view(); return [v.width, v.height]")
    # The canvas's own size and its place on the page, for the floor's.
    place = driver.execute_script("""const c = document.getElementById('screen'), r = c.getBoundingClientRect();
                                      return [c.width, c.height, r.left, r.top, r.width, r.height].join(',')""")
    return display, share, by_thread, view, place


def floor(driver, url, seconds, queries=("frames", "sound", "frames&sound")):
    """The browser's CPU on the floor page: display frames alone, sound alone,
    and both."""
    shares = {}
    for query in queries:
        driver.get(url + "floor.html?" + query)
        time.sleep(2.0)
        shares[query] = browser_cpu(driver, seconds)
    return shares


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--native-cpu", type=float)
    parser.add_argument("--floor-seconds", type=float, default=20, help="each of the floor's three pages")
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.site, "loader.js")):
        sys.exit(print("  (no web build in %s: ./dev web makes one)" % args.site, file=sys.stderr))
    try:
        from page_driver import chromium, serve
        from selenium.webdriver.common.by import By
    except ImportError:
        sys.exit(print("  (Debian's python3-selenium is not installed)", file=sys.stderr))
    if not (shutil.which("chromium") and shutil.which("chromedriver")):
        sys.exit(print("  (chromium or chromedriver is not installed)", file=sys.stderr))

    rows = []
    site_size(args.site, rows)
    downloads = tempfile.mkdtemp(prefix="mvt-bench-web-")
    empty = tempfile.mkdtemp(prefix="mvt-bench-floor-")
    with open(os.path.join(empty, "floor.html"), "w") as f:
        f.write(FLOOR_PAGE)
    try:
        # The canvas about as large as the native window measured (640 x 480),
        # with the page's bar below it; then the same at two device pixels to
        # the page's pixel, beside the floor page at both.
        with serve(args.site) as url, chromium(downloads, 660, 640) as driver:
            totals, readies = first_frame(driver, url, By)
            if totals:
                t = statistics.median(totals)
                rows.append(("loader page: navigation to the first drawn frame (local server, median of 5)",
                             "under 500 ms", f"{t:.0f} ms", t < 500))
                rows.append(("  of which until the program could start (code loaded and compiled)", "(report)",
                             f"{statistics.median(readies):.0f} ms", None))
            display, share, by_thread, view, place = first_scene(driver, url, By, args.seconds)
        with serve(empty) as url, chromium(downloads, 660, 640) as driver:
            floors = floor(driver, url, args.floor_seconds,
                           ("frames", "sound", "frames&sound", "sound&canvas=" + place, "sound&rows=20&canvas=" + place))
        with serve(args.site) as url, chromium(downloads, 660, 640, scale=2) as driver:
            _, share2, by_thread2, view2, place2 = first_scene(driver, url, By, args.seconds)
        with serve(empty) as url, chromium(downloads, 660, 640, scale=2) as driver:
            canvas2 = floor(driver, url, args.floor_seconds, ("sound&canvas=" + place2,))["sound&canvas=" + place2]
    finally:
        shutil.rmtree(downloads)
        shutil.rmtree(empty)

    # A display frame shows a late picture when the latest one the program
    # handed over came more than 50 ms before it: in the first scene the
    # program hands one over at every retrace (70 a second). A gap of more
    # than 50 ms between display frames is late as well.
    ages = [now - at for now, at in display if at is not None]
    gaps = [b[0] - a[0] for a, b in zip(display, display[1:])]
    late = sum(1 for age in ages if age > 50) + sum(1 for gap in gaps if gap > 50)
    rate = (len(display) - 1) / ((display[-1][0] - display[0][0]) / 1000) if len(display) > 1 else 0
    rows.append((f"loader's first scene in headless Chromium, {args.seconds:.0f} s: frames shown more than 50 ms late",
                 "none", f"{late} of {len(display)} display frames ({rate:.1f} a second)", late == 0))
    rows.append(("  age of the picture at each display frame", "(report)",
                 f"median {statistics.median(ages):.1f}, max {max(ages):.1f} ms; longest gap {max(gaps):.1f} ms"
                 if ages and gaps else "n/a", None))
    both, both_threads = floors["frames&sound"]
    native = f"; the native window's {args.native_cpu:.2f} %" if args.native_cpu is not None else ""
    rows.append((f"  the browser's CPU, all its processes (the picture {view[0]}x{view[1]}, sound)",
                 f"under twice the floor's ({2 * both:.2f} %)", f"{share:.2f} % ({split(by_thread)}){native}",
                 share < 2 * both))
    rows.append((f"  the floor: an empty page asking for every display frame, playing sound ({args.floor_seconds:.0f} s each)",
                 "(report: no page goes under it)",
                 f"{both:.2f} % ({split(both_threads)}); the frames alone {floors['frames'][0]:.2f} %, "
                 f"the sound alone {floors['sound'][0]:.2f} %", None))
    # The browser's own cost of a canvas of the loader's size and place that
    # changes at every display frame, at device scale 1 and 2: at 2 it
    # composites four times the pixels, which the loader page may cost more
    # by, and no more.
    canvas1, canvas1_threads = floors["sound&canvas=" + place]
    canvas2, canvas2_threads = canvas2
    rows.append((f"  beside it, a page putting an unchanging picture on a canvas of the loader's ({place.split(',')[0]}x"
                 f"{place.split(',')[1]}, in its place) at every display frame, with sound", "(report)",
                 f"{canvas1:.2f} % ({split(canvas1_threads)})", None))
    band, band_threads = floors["sound&rows=20&canvas=" + place]
    rows.append(("  the same canvas page putting 20 of its rows at every display frame (what any canvas that changes "
                 "at the display's rate costs)", "(report)", f"{band:.2f} % ({split(band_threads)})", None))
    # A page doing nothing but a canvas that changes at the display's rate,
    # the floor as a canvas page knows it.
    rows.append(("  the loader's CPU against that canvas page's", f"under twice it ({2 * canvas1:.2f} %)",
                 f"{share:.2f} % ({share / canvas1:.2f} times)", share < 2 * canvas1))
    rows.append((f"  the loader at device scale 2 (the picture {view2[0]}x{view2[1]}): its rise over scale 1",
                 f"no more than that canvas page's ({canvas2:.2f} % at scale 2, {canvas2 - canvas1:+.2f})",
                 f"{share2 - share:+.2f} ({share2:.2f} %: {split(by_thread2)})", share2 - share <= canvas2 - canvas1))
    json.dump(rows, sys.stdout)


if __name__ == "__main__":
    main()
