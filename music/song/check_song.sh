#!/usr/bin/env bash
# Renders the song with Debian's adplay (AdPlug's own HSC replayer, Nuked OPL3
# at the chip's native rate) and prints what a listener would check: the
# level of the whole pass and of each of its four bars.
#   music/song/check_song.sh [song.hsc] [out.wav]
set -euo pipefail
song=${1:-loader/assets/song.hsc}
wav=${2:-$(mktemp --suffix=.wav)}
adplay -O disk -d "$wav" -e nuked -f 49716 "$song" >/dev/null 2>&1
echo "one pass of $song ($wav):"
sox "$wav" -n stats 2>&1 | grep -E "Pk lev dB|RMS lev dB|Length s"
bar=$(awk 'BEGIN { print 64 * 2 / 18.2 / 4 }')  # seconds a bar: 16 rows of two ticks
for b in 0 1 2 3; do
  start=$(awk -v b="$b" -v s="$bar" 'BEGIN { print b * s }')
  sox "$wav" -n trim "$start" "$bar" stats 2>&1 |
    awk -v b=$((b + 1)) '/RMS lev dB/ { r = $4 } /Pk lev dB/ { p = $4 } END { printf "bar %d: RMS %s dB, peak %s dB\n", b, r, p }'
done
