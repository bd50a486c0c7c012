#!/usr/bin/env bash
# Checks the generated clips in assets/sounds/:
#  - every clip is Ogg Vorbis, mono, 22050 Hz, and the folder stays under 1 MB;
#  - every machine loop, as decoded, joins its end to its start without a click or bump.
# Prints one line per loop; exits non-zero if anything is wrong.
#
# The seam is judged by wrapping the loop around (last sample followed by the
# first, as the player does):
#  - the sample step across the seam must be no bigger than 4x the RMS step
#    inside the clip (a click is a step far out of the ordinary);
#  - the peak and RMS of a 20 ms window centred on the seam must stay within
#    1.5x of the loudest of the four 20 ms windows on each side of it (a bump).
set -euo pipefail

cd "$(dirname "$0")/../assets/sounds"
LOOPS=(petrolFill demolish grassCutting truckIdle cementMixing treeCutting blower)
status=0

for f in *; do
  fmt="$(soxi -t "$f") $(soxi -c "$f") $(soxi -r "$f") $(soxi -e "$f")"
  if [ "$fmt" != "vorbis 1 22050 Vorbis" ]; then
    echo "FORMAT $f: $fmt"; status=1
  fi
done
total=$(cat ./* | wc -c)
if [ "$total" -ge $((1024 * 1024)) ]; then echo "SIZE assets/sounds is $total bytes (limit 1 MB)"; status=1; fi

for name in "${LOOPS[@]}"; do
  f=$name.ogg
  if [ ! -f "$f" ]; then echo "MISSING $f"; status=1; continue; fi
  len=$(soxi -D "$f")
  if ! awk "BEGIN { exit !($len >= 2 && $len <= 4) }"; then
    echo "LENGTH $f: $len s (want 2..4 s)"; status=1
  fi
  line=$(sox "$f" -t dat - | awk -v name="$name" -v sr=22050 '
    /^;/ { next }
    { x[n++] = $2 }
    END {
      for (i = 1; i < n; i++) { d = x[i] - x[i - 1]; s2 += d * d }
      rms_step = sqrt(s2 / (n - 1))
      seam = x[0] - x[n - 1]; if (seam < 0) seam = -seam
      w = int(0.02 * sr)
      # window k covers wrapped samples starting at (k - 0.5) * w around the seam at index 0
      for (k = -4; k <= 4; k++) {
        pk = 0; ss = 0
        for (j = 0; j < w; j++) {
          i = int((k - 0.5) * w) + j; i = ((i % n) + n) % n
          v = x[i]; if (v < 0) v = -v
          if (v > pk) pk = v; ss += x[i] * x[i]
        }
        r = sqrt(ss / w)
        if (k == 0) { seam_pk = pk; seam_rms = r }
        else { if (pk > nb_pk) nb_pk = pk; if (r > nb_rms) nb_rms = r }
      }
      ok = (seam <= 4 * rms_step + 1e-4) && (seam_pk <= 1.5 * nb_pk) && (seam_rms <= 1.5 * nb_rms)
      printf "%s %-13s first=% .5f last=% .5f seam_step=%.5f rms_step=%.5f win_peak=%.3f/%.3f win_rms=%.3f/%.3f\n",
        ok ? "OK  " : "BAD ", name, x[0], x[n - 1], seam, rms_step, seam_pk, nb_pk, seam_rms, nb_rms
    }')
  echo "$line"
  case $line in BAD*) status=1 ;; esac
done
exit $status
