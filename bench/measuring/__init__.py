"""The measurements of bench/measure.py: helpers for real processes (processes,
servers), the helpers that compute figures (figures), and a module for each
group of measurements, each appending its rows (name, budget, measured, ok)."""
