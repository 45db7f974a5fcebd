"""The helpers of bench/measure.py that compute figures, on small runs made
up for them: a figures file, a trace, samples, benchmark results, reads."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
from measuring import figures  # noqa: E402


class Figures(unittest.TestCase):
    def test_a_figures_file_keeps_every_value_of_a_name_in_order(self):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
            f.write("fadeout_s 0.96\nrate 49716\nfadeout_s 0.97\n")
        try:
            self.assertEqual(figures.read_figures(f.name), {"fadeout_s": [0.96, 0.97], "rate": [49716.0]})
        finally:
            os.unlink(f.name)

    def test_percentile_takes_the_nearest_rank(self):
        for values, q, expected in (([5, 1, 4, 2, 3], 0.9, 5), ([5, 1, 4, 2, 3], 0.1, 1), ([5, 1, 4, 2, 3], 0.5, 3),
                                    ([7], 0.9, 7), ([1, 2, 3, 4], 0.0, 1), ([1, 2, 3, 4], 1.0, 4)):
            self.assertEqual(figures.percentile(values, q), expected, (values, q))

    def test_retrace_gaps_within_the_stretch_only(self):
        trace = ["retrace 1000000 0", "dac 1000100 1 2 3", "retrace 1014286 1", "retrace 1028572 2",
                 "retrace 1050000 3", "retrace 9000000 4"]
        mean, longest = figures.retrace_gaps(trace, 1000000, 1050000)
        self.assertAlmostEqual(mean, 50000 / 3 / 1000)
        self.assertAlmostEqual(longest, 21.428)
        self.assertEqual(figures.retrace_gaps(trace[:1], 0, 2e6), (0, 0))

    def test_loudness_of_a_square_wave(self):
        # Half scale, one frame high and one low, both channels: -6.02 dBFS,
        # mean 0; a sample at full scale counted in the passes after the first.
        one_pass = [16384, 16384, -16384, -16384]
        rms, peak, trough, full, mean = figures.loudness(one_pass + [32767, -32768, 0, 0], 2, passes=2)
        self.assertAlmostEqual(rms, -6.0206, places=3)
        self.assertEqual((peak, trough, full), (32767, -32768, 2))
        self.assertAlmostEqual(mean, -1 / 8)

    def test_benchmark_times_in_microseconds(self):
        for time, unit, expected in ((1500, "ns", 1.5), (2.5, "us", 2.5), (3, "ms", 3000)):
            self.assertAlmostEqual(figures.benchmark_us({"real_time": time, "time_unit": unit}), expected)

    def test_frames_handed_by_a_time(self):
        handed_at = [(1.0, 0), (1.1, 4096), (1.2, 8192)]
        for t, expected in ((0.5, 0), (1.0, 0), (1.15, 4096), (1.2, 8192), (9.0, 8192)):
            self.assertEqual(figures.handed_by(handed_at, t), expected, t)

    def test_a_burst_starts_after_a_pause(self):
        reads = [(1.0, 0), (1.001, 10), (1.0015, 20), (1.010, 30), (1.0111, 40), (1.5, 50)]
        self.assertEqual(figures.burst_starts(reads), [(1.0, 0), (1.010, 30), (1.5, 50)])


if __name__ == "__main__":
    unittest.main()
