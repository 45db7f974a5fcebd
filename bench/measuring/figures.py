"""The helpers that turn what a run left (its figures file, its trace, its
samples, the benchmarks' results, a recording's reads) into figures."""

import math
import statistics


def read_figures(path):
    """A figures file of the timing driver: a name and a value a line; a name
    may come again, its values kept in order."""
    figures = {}
    with open(path) as f:
        for line in f:
            name, value = line.split()
            figures.setdefault(name, []).append(float(value))
    return figures


def percentile(values, q):
    """The value at quantile q (0 to 1) of values, the nearest rank."""
    values = sorted(values)
    return values[min(len(values) - 1, max(0, round(q * (len(values) - 1))))]


def retrace_gaps(lines, start_us, end_us):
    """The mean and the largest time in ms between the retraces of a PC_TRACE
    (lines "retrace <us> ...") from start_us to end_us; 0 and 0 without two."""
    retraces = []
    for line in lines:
        kind, t = line.split()[:2]
        if kind == "retrace" and start_us <= int(t) <= end_us:
            retraces.append(int(t))
    gaps = [(b - a) / 1000 for a, b in zip(retraces, retraces[1:])]
    return (statistics.mean(gaps), max(gaps)) if gaps else (0, 0)


def loudness(samples, pass_frames, passes=10):
    """Of interleaved stereo 16-bit samples: the RMS in dBFS over the first
    pass, and over the first `passes` passes the peak, the trough, the
    samples at full scale and the mean."""
    one, all_passes = samples[:2 * pass_frames], samples[:2 * passes * pass_frames]
    rms = 20 * math.log10(math.sqrt(sum(s * s for s in one) / len(one)) / 32768)
    full = all_passes.count(32767) + all_passes.count(-32768)
    return rms, max(all_passes), min(all_passes), full, sum(all_passes) / len(all_passes)


def benchmark_us(result):
    """A Google Benchmark result's real time in microseconds."""
    return result["real_time"] * {"ns": 1e-3, "us": 1, "ms": 1e3}[result["time_unit"]]


def handed_by(handed_at, t):
    """Of (time, frames handed before it) in time order, the frames handed to
    the device by time t."""
    n = 0
    for at, before in handed_at:
        if at > t:
            break
        n = before
    return n


def burst_starts(reads, gap=0.002):
    """Of a recording's reads (arrival, first frame), those that start a
    burst: more than `gap` seconds after the read before."""
    bursts, last = [], -1.0
    for arrival, first in reads:
        if arrival - last > gap:
            bursts.append((arrival, first))
        last = arrival
    return bursts
