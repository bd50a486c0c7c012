#!/usr/bin/env bash
# Generates every sound clip of the game into assets/sounds/ from sox, festival and espeak-ng.
#
#   tools/make_sounds.sh          (needs sox, and festival with festvox-us-slt-hts for the
#                                  voices, see scripts/setup; without them espeak-ng speaks)
#
# Output format: Ogg Vorbis (quality 5), mono, 22050 Hz, encoded from 16-bit signed PCM; a clip is
# a sixth of its WAV and sounds the same, and the game's mixer decodes it once, as it loads.
# One-shots are normalised to -3 dBFS peak, machine loops to -6 dBFS so they
# sit under the one-shots, voices to -3 dBFS.
#
# Determinism: every sox call runs with -R (repeatable mode: sox seeds its
# noise generator with a fixed value) and -D (no dither), so the same sox and
# espeak-ng versions give byte-identical files on every run. Because each
# `synth whitenoise` call starts from the same seed, different noise layers are
# cut from different offsets of a longer noise run (see `noise`).
#
# Seamless loops: each machine loop is built from a "raw" cycle of exactly
# LOOP seconds in which every tone and every modulation completes a whole
# number of periods and every short event sits fully inside the cycle. The cycle
# is repeated five times, all filters/reverb/drive run over the repeats, and the
# fourth cycle is kept: filters and reverb have settled by then, and it is not
# the last one, so the look-ahead of linear-phase filters (sinc) never sees the
# silence after the end. The kept cycle is exactly what the player hears when
# it plays the file over and over: the end flows sample for sample into the
# start. Layers that get their own filtering before the final mix go through
# the same repeat-and-keep step (`cycle`). No fade is applied to loops.
set -euo pipefail

cd "$(dirname "$0")/.."
OUT=assets/sounds
SR=22050
mkdir -p "$OUT"
rm -f "$OUT"/*.ogg "$OUT"/*.wav
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

SOX=(sox -R -D -V1)
FLOAT=(-e floating-point -b 32)
FINAL=(-r "$SR" -c 1 -b 16 -e signed-integer)

# encode PCM NAME : the finished 16-bit clip, written as the game's Ogg Vorbis file.
encode() { "${SOX[@]}" "$1" -C 5 "$OUT/$2.ogg"; }

calc() { awk "BEGIN { printf \"%.6f\", $* }"; }

# new OUT EFFECTS... : render effects (usually starting with synth) from nothing.
new() { local o=$1; shift; "${SOX[@]}" -n -r "$SR" -c 1 "${FLOAT[@]}" "$o" "$@"; }
# fx IN OUT EFFECTS...
fx() { local i=$1 o=$2; shift 2; "${SOX[@]}" "$i" "${FLOAT[@]}" "$o" "$@"; }
# silence OUT LEN
silence() { new "$1" trim 0 "$2"; }
# noise OUT LEN TYPE OFFSET : noise of TYPE (white/pink/brown), cut from OFFSET
# seconds into the fixed-seed stream so separate layers do not match.
noise() { new "$1" synth "$(calc "$2 + $4")" "${3}noise" trim "$4" "$2"; }
# mixv OUT VOL FILE [VOL FILE ...] : mix with explicit levels (no auto-scaling).
mixv() {
  local o=$1; shift
  local args=()
  while [ $# -gt 0 ]; do args+=(-v "$1" "$2"); shift 2; done
  "${SOX[@]}" -m "${args[@]}" "${FLOAT[@]}" "$o"
}
# place OUT LEN VOL TIME FILE [TIME FILE ...] : drop events onto LEN seconds of silence.
place() {
  local o=$1 len=$2 vol=$3; shift 3
  local base=$T/place_base.wav n=0 args=()
  silence "$base" "$len"
  args=(1 "$base")
  while [ $# -gt 0 ]; do
    local ev=$T/place_ev_$n.wav
    fx "$2" "$ev" pad "$1"
    args+=("$vol" "$ev")
    n=$((n + 1)); shift 2
  done
  mixv "$T/place_mix.wav" "${args[@]}"
  fx "$T/place_mix.wav" "$o" trim 0 "$len"
}
# ping OUT FREQ LEN AMP : one decaying sine partial.
ping() {
  local len=$3
  new "$1" synth "$len" sine "$2" fade l 0.002 "$len" "$(calc "$len - 0.002")" vol "$4"
}
# bell OUT FREQ LEN KIND : pleasant struck tone; KIND "ding" (harmonic) or
# "chime" (glockenspiel-like inharmonic partials). Partials near Nyquist are skipped.
bell() {
  local o=$1 f=$2 len=$3 kind=$4 ratios amps i=0 args=()
  if [ "$kind" = chime ]; then ratios=(1 2.76 5.40 8.93); amps=(0.5 0.25 0.12 0.06)
  else ratios=(1 2 3 4); amps=(0.55 0.22 0.08 0.04); fi
  for r in "${ratios[@]}"; do
    local pf plen
    pf=$(calc "$f * $r")
    if awk "BEGIN { exit !($pf < 10000) }"; then
      plen=$(calc "$len / (1 + $i * 0.8)")
      ping "$T/bell_$i.wav" "$pf" "$plen" "${amps[$i]}"
      args+=(1 "$T/bell_$i.wav")
    fi
    i=$((i + 1))
  done
  if [ ${#args[@]} -eq 2 ]; then cp "${args[1]}" "$o"; else mixv "$o" "${args[@]}"; fi
}
# oneshot IN NAME : final one-shot: tiny fades so it never clicks, -3 dBFS peak.
oneshot() {
  "${SOX[@]}" "$1" "${FINAL[@]}" "$T/final.wav" fade q 0.003 -0 0.012 gain -n -3
  encode "$T/final.wav" "$2"
}
# cycle RAW OUT LOOP EFFECTS... : repeat the raw cycle (LOOP seconds), run the
# effects over the repeats and keep the settled fourth of five cycles.
cycle() {
  local raw=$1 out=$2 len=$3; shift 3
  local n
  n=$(awk "BEGIN { printf \"%d\", $len * $SR + 0.5 }")
  "${SOX[@]}" "$raw" "${FLOAT[@]}" "$T/cycle_rep.wav" repeat 4 "$@"
  "${SOX[@]}" "$T/cycle_rep.wav" "${FLOAT[@]}" "$out" trim "$((3 * n))s" "${n}s"
}
# loop RAW NAME LOOP EFFECTS... : like cycle, written as the final loop at -6 dBFS peak.
loop() {
  local raw=$1 name=$2 len=$3; shift 3
  cycle "$raw" "$T/loop_cycle.wav" "$len" "$@"
  "${SOX[@]}" "$T/loop_cycle.wav" "${FINAL[@]}" "$T/final.wav" gain -n -6
  encode "$T/final.wav" "$name"
}

# Deterministic pseudo random numbers for scattering events: rnd N sets R to 0..N-1.
RS=20240611
rnd() { RS=$(( (RS * 1103515245 + 12345) % 2147483648 )); R=$(( (RS / 65536) % $1 )); }

# ---------------------------------------------------------------- one-shots

# enter: a part is placed - soft "pop-thunk".
new "$T/a.wav" synth 0.26 sine 240:55 fade l 0.002 0.26 0.25
new "$T/b.wav" synth 0.045 sine 1300:420 fade l 0.001 0.045 0.04
noise "$T/c0.wav" 0.03 white 0.1
fx "$T/c0.wav" "$T/c.wav" lowpass 1800 fade l 0.001 0.03 0.028
mixv "$T/m.wav" 0.8 "$T/a.wav" 0.35 "$T/b.wav" 0.25 "$T/c.wav"
fx "$T/m.wav" "$T/e.wav" reverb 15 50 20 100 0 -8
oneshot "$T/e.wav" enter

# exit: a dragged part slides back - gentle falling swoosh (noise swept from
# high to low through overlapping band-pass windows, plus a soft falling tone).
noise "$T/n.wav" 0.7 pink 0.3
args=()
k=0
for fc in 3200 2500 1900 1450 1100 820 600; do
  d=$(calc "$k * 0.075")
  fx "$T/n.wav" "$T/band_$k.wav" trim 0 0.22 sinc -n 256 "$(calc "$fc * 0.7")-$(calc "$fc * 1.3")" fade h 0.1 0.22 0.12 pad "$d"
  args+=(0.5 "$T/band_$k.wav")
  k=$((k + 1))
done
mixv "$T/sw.wav" "${args[@]}"
new "$T/t.wav" synth 0.6 sine 700:220 fade h 0.08 0.6 0.4
mixv "$T/m.wav" 1 "$T/sw.wav" 0.12 "$T/t.wav"
oneshot "$T/m.wav" exit

# otherbtn: interface button - round friendly click/blip.
new "$T/a.wav" synth 0.12 sine 1050:720 fade l 0.002 0.12 0.115
new "$T/b.wav" synth 0.05 sine 2100:1440 fade l 0.001 0.05 0.048
mixv "$T/m.wav" 0.7 "$T/a.wav" 0.15 "$T/b.wav"
oneshot "$T/m.wav" otherbtn

# playbtn: main-menu icon - bubbly, slightly bigger pop (two rising bloops).
new "$T/a.wav" synth 0.14 sine 280:820 fade h 0.004 0.14 0.1
new "$T/b.wav" synth 0.16 sine 430:1250 fade h 0.004 0.16 0.12 pad 0.07
new "$T/c.wav" synth 0.12 sine 1250 fade l 0.001 0.12 0.11 pad 0.2
mixv "$T/m.wav" 0.5 "$T/a.wav" 0.45 "$T/b.wav" 0.12 "$T/c.wav"
fx "$T/m.wav" "$T/e.wav" reverb 25 50 40 100 0 -6
oneshot "$T/e.wav" playbtn

# petrolGun: nozzle off the pump - metallic clunk (thud + inharmonic ring + click).
new "$T/a.wav" synth 0.18 sine 140:65 fade l 0.001 0.18 0.17
args=(0.8 "$T/a.wav")
k=0
for pf in 1530 2210 3170 4020 5230; do
  ping "$T/r_$k.wav" "$pf" "$(calc "0.45 / (1 + $k * 0.5)")" 1
  args+=(0.12 "$T/r_$k.wav")
  k=$((k + 1))
done
noise "$T/c0.wav" 0.02 white 0.2
fx "$T/c0.wav" "$T/c.wav" sinc 1500-5000 fade l 0.001 0.02 0.019
args+=(0.4 "$T/c.wav")
mixv "$T/m.wav" "${args[@]}"
oneshot "$T/m.wav" petrolGun

# itemPick: a part picked up - short rising blip.
new "$T/a.wav" synth 0.11 sine 520:1150 fade h 0.004 0.11 0.06
new "$T/b.wav" synth 0.11 triangle 520:1150 fade h 0.004 0.11 0.06 lowpass 3000
mixv "$T/m.wav" 0.6 "$T/a.wav" 0.15 "$T/b.wav"
oneshot "$T/m.wav" itemPick

# truckExit: friendly double horn "beep-beep", then the engine revs away.
for k in 0 1; do
  new "$T/h_$k.wav" synth 0.15 square 415 synth square mix 523 lowpass 2200 fade h 0.01 0.15 0.03 pad "$(calc "$k * 0.21")"
done
new "$T/e0.wav" synth 1.05 sawtooth 42:95 synth 1.05 sawtooth mix 84:190
fx "$T/e0.wav" "$T/e1.wav" lowpass 700 overdrive 6 tremolo 14 40 fade h 0.15 1.05 0.5 pad 0.4
mixv "$T/m.wav" 0.4 "$T/h_0.wav" 0.4 "$T/h_1.wav" 0.45 "$T/e1.wav"
oneshot "$T/m.wav" truckExit

# levelComplete: happy fanfare - rising C major arpeggio landing on a chord.
args=()
k=0
for f in 523.25 659.26 783.99 1046.5; do
  bell "$T/n_$k.wav" "$f" 0.35 ding
  fx "$T/n_$k.wav" "$T/np_$k.wav" pad "$(calc "$k * 0.12")"
  args+=(0.5 "$T/np_$k.wav")
  k=$((k + 1))
done
for f in 523.25 659.26 783.99 1046.5 1318.5; do
  bell "$T/c_$k.wav" "$f" 1.0 ding
  fx "$T/c_$k.wav" "$T/cp_$k.wav" pad 0.48
  args+=(0.3 "$T/cp_$k.wav")
  k=$((k + 1))
done
bell "$T/s.wav" 2093 0.5 chime
fx "$T/s.wav" "$T/sp.wav" pad 0.5
args+=(0.25 "$T/sp.wav")
mixv "$T/m.wav" "${args[@]}"
fx "$T/m.wav" "$T/e.wav" gain -6 reverb 30 50 60 100 0 -6 trim 0 1.5
oneshot "$T/e.wav" levelComplete

# controller: tap on the machine's control - chunky lever "ka-chunk".
noise "$T/n.wav" 0.03 white 0.4
fx "$T/n.wav" "$T/c1.wav" trim 0 0.015 sinc 1000-2200 fade l 0.001 0.015 0.014
fx "$T/n.wav" "$T/c2.wav" trim 0.01 0.02 sinc 1800-3500 fade l 0.001 0.02 0.019 pad 0.075
new "$T/t.wav" synth 0.12 sine 170:80 fade l 0.002 0.12 0.11 pad 0.075
new "$T/t0.wav" synth 0.06 square 120 lowpass 500 fade l 0.001 0.06 0.055
mixv "$T/m.wav" 0.5 "$T/c1.wav" 0.3 "$T/t0.wav" 0.6 "$T/c2.wav" 0.7 "$T/t.wav"
oneshot "$T/m.wav" controller

# sand: sand pours from a truck - soft grainy shhh.
noise "$T/n.wav" 1.2 pink 0.5
noise "$T/g.wav" 1.2 white 1.9
fx "$T/n.wav" "$T/a.wav" sinc 1500-6500 tremolo 17 35
fx "$T/g.wav" "$T/b.wav" sinc 4000-9000 tremolo 31 80
mixv "$T/m.wav" 0.6 "$T/a.wav" 0.15 "$T/b.wav"
fx "$T/m.wav" "$T/e.wav" fade h 0.15 1.2 0.45
oneshot "$T/e.wav" sand

# digging: digger bites the earth - gritty scrape, then a thud.
noise "$T/n.wav" 0.5 brown 0.7
noise "$T/w.wav" 0.5 white 2.5
mixv "$T/s0.wav" 0.7 "$T/n.wav" 0.3 "$T/w.wav"
fx "$T/s0.wav" "$T/s.wav" sinc 500-2500 tremolo 23 70 fade h 0.05 0.5 0.15
new "$T/t.wav" synth 0.3 sine 110:42 fade l 0.002 0.3 0.29 pad 0.4
noise "$T/d0.wav" 0.2 brown 3.1
fx "$T/d0.wav" "$T/d.wav" lowpass 400 fade l 0.002 0.2 0.19 pad 0.4
mixv "$T/m.wav" 0.5 "$T/s.wav" 0.8 "$T/t.wav" 0.6 "$T/d.wav"
oneshot "$T/m.wav" digging

# soap: squishy, bubbly - a squelch plus a cluster of little bubble bloops.
noise "$T/n.wav" 0.35 pink 3.4
fx "$T/n.wav" "$T/q.wav" lowpass 900 tremolo 9 60 fade h 0.05 0.35 0.2
args=()
RS=777
for k in 0 1 2 3 4 5 6 7; do
  rnd 900; f=$((500 + R))
  rnd 40;  l=$(calc "0.04 + $R / 1000")
  new "$T/b_$k.wav" synth "$l" sine "$f:$((f * 2))" fade h 0.003 "$l" "$(calc "$l * 0.6")"
  rnd 50; args+=("$(calc "0.05 + $k * 0.07 + $R / 1000")" "$T/b_$k.wav")
done
place "$T/bub.wav" 0.75 0.35 "${args[@]}"
mixv "$T/m.wav" 0.6 "$T/q.wav" 1 "$T/bub.wav"
fx "$T/m.wav" "$T/e.wav" reverb 20 50 30 100 0 -8
oneshot "$T/e.wav" soap

# ---------------------------------------------------------------- machine loops
# Tone frequencies and tremolo rates are whole multiples of 1/LOOP Hz.

# petrolFill (2 s): fuel flowing with a gentle gurgle.
L=2
noise "$T/n.wav" $L pink 4.0
RS=4242
args=()
for k in $(seq 0 13); do
  rnd 300; f=$((180 + R))
  rnd 50;  l=$(calc "0.05 + $R / 1000")
  new "$T/g_$k.wav" synth "$l" sine "$f:$((f * 5 / 3))" fade h 0.005 "$l" "$(calc "$l * 0.5")"
  rnd 60; args+=("$(calc "0.02 + $k * 0.135 + $R / 1000")" "$T/g_$k.wav")
done
place "$T/gur.wav" $L 0.5 "${args[@]}"
mixv "$T/raw.wav" 0.5 "$T/n.wav" 0.6 "$T/gur.wav"
loop "$T/raw.wav" petrolFill $L sinc 150-2500 tremolo 6 30 reverb 30 50 40

# demolish (3 s): deep rumble with crumbling debris and a few thumps.
L=3
noise "$T/n.wav" $L brown 5.0
noise "$T/w.wav" 0.06 white 8.0
RS=31337
args=()
for k in $(seq 0 21); do
  rnd 40; l=$(calc "0.015 + $R / 1000")
  rnd 3000; lo=$((700 + R))
  fx "$T/w.wav" "$T/d_$k.wav" trim 0 "$l" sinc "$lo-$((lo * 2))" fade l 0.001 "$l" "$(calc "$l - 0.001")"
  rnd 100; args+=("$(calc "0.03 + $k * 0.13 + $R / 1000")" "$T/d_$k.wav")
done
place "$T/deb.wav" $L 0.6 "${args[@]}"
new "$T/th.wav" synth 0.3 sine 90:40 fade l 0.002 0.3 0.29
place "$T/thumps.wav" $L 0.7 0.2 "$T/th.wav" 1.35 "$T/th.wav" 2.3 "$T/th.wav"
new "$T/hum.wav" synth $L sine 37 synth sine mix 55
mixv "$T/raw.wav" 0.8 "$T/n.wav" 0.5 "$T/deb.wav" 0.6 "$T/thumps.wav" 0.15 "$T/hum.wav"
loop "$T/raw.wav" demolish $L lowpass 3000 tremolo 2 35 overdrive 4 gain -6 reverb 40 50 60

# grassCutting (2 s): buzzy little engine plus swish-swish of the blades in grass.
L=2
new "$T/eng.wav" synth $L sawtooth 55 synth sawtooth mix 110 synth square mix 27.5
cycle "$T/eng.wav" "$T/eng2.wav" $L lowpass 1400 overdrive 8 tremolo 27.5 25
noise "$T/n.wav" $L white 6.0
cycle "$T/n.wav" "$T/sw.wav" $L sinc 2500-8000 tremolo 2 90
mixv "$T/raw.wav" 0.5 "$T/eng2.wav" 0.45 "$T/sw.wav"
loop "$T/raw.wav" grassCutting $L lowpass 7000

# truckIdle (2 s): diesel idle - low steady chug at 12 firings a second.
L=2
new "$T/eng.wav" synth $L square 24 synth sawtooth mix 48 synth sine mix 36
noise "$T/n.wav" $L brown 7.0
mixv "$T/raw.wav" 0.6 "$T/eng.wav" 0.4 "$T/n.wav"
loop "$T/raw.wav" truckIdle $L lowpass 320 tremolo 12 75 overdrive 5 lowpass 900

# cementMixing (4 s): the drum turns once per second, gravel tumbling inside.
L=4
new "$T/mot.wav" synth $L sawtooth 40 synth sine mix 220
cycle "$T/mot.wav" "$T/mot2.wav" $L lowpass 300
noise "$T/n.wav" $L brown 9.0
cycle "$T/n.wav" "$T/ch.wav" $L sinc 200-900 tremolo 1 70
noise "$T/w.wav" 0.05 white 13.0
RS=9090
args=()
for k in $(seq 0 27); do
  rnd 30; l=$(calc "0.012 + $R / 1000")
  rnd 1500; lo=$((500 + R))
  fx "$T/w.wav" "$T/s_$k.wav" trim 0 "$l" sinc "$lo-$((lo * 2))" fade l 0.001 "$l" "$(calc "$l - 0.001")"
  rnd 90; args+=("$(calc "0.02 + $k * 0.14 + $R / 1000")" "$T/s_$k.wav")
done
place "$T/grav.wav" $L 0.5 "${args[@]}"
mixv "$T/raw.wav" 0.4 "$T/mot2.wav" 0.6 "$T/ch.wav" 0.4 "$T/grav.wav"
loop "$T/raw.wav" cementMixing $L reverb 50 50 70 lowpass 4000

# treeCutting (2 s): friendly chainsaw buzz, softened, with a slow rev swell.
L=2
new "$T/saw.wav" synth $L sawtooth 110 synth sawtooth mix 165 synth square mix 55
noise "$T/n.wav" $L white 11.0
cycle "$T/n.wav" "$T/ch.wav" $L sinc 1500-5000 tremolo 55 60
mixv "$T/raw.wav" 0.5 "$T/saw.wav" 0.12 "$T/ch.wav"
loop "$T/raw.wav" treeCutting $L overdrive 10 sinc 200-3200 tremolo 27.5 30 tremolo 1 25

# blower (2 s): air blower whoosh with a soft fan hum.
L=2
noise "$T/n.wav" $L pink 12.0
cycle "$T/n.wav" "$T/air.wav" $L sinc 300-5000 tremolo 0.5 20
new "$T/fan.wav" synth $L sine 180 synth sine mix 360 synth sine mix 540
mixv "$T/raw.wav" 0.7 "$T/air.wav" 0.08 "$T/fan.wav"
loop "$T/raw.wav" blower $L lowpass 6000

# ---------------------------------------------------------------- particles
# Sparkles, chimes, twinkles, pops and dings for stars and confetti bursts.
PENTA=(1046.5 1174.7 1318.5 1568.0 1760.0 2093.0 2349.3 2637.0 3136.0 3520.0)
particle() {
  local i=$1 kind=$2 a=$3 b=$4 name
  name=$(printf 'particle_%02d' "$i")
  case $kind in
    ding|chime)          # one struck note: a = scale step, b = length
      bell "$T/p.wav" "${PENTA[$a]}" "$b" "$kind"
      fx "$T/p.wav" "$T/pe.wav" reverb 30 50 50 100 0 -8 trim 0 "$b" ;;
    twinkle)             # a = first step, b = number of notes, rising
      local args=() k
      for k in $(seq 0 $((b - 1))); do
        bell "$T/tw_$k.wav" "${PENTA[$(( (a + k * 2) % 10 ))]}" 0.25 chime
        args+=("$(calc "$k * 0.065")" "$T/tw_$k.wav")
      done
      place "$T/p.wav" "$(calc "($b - 1) * 0.065 + 0.3")" 0.5 "${args[@]}"
      fx "$T/p.wav" "$T/pe.wav" pad 0 0.12 reverb 35 50 60 ;;
    sparkle)             # a = seed, b = number of tiny high pings
      local args=() k f l
      RS=$a
      for k in $(seq 0 $((b - 1))); do
        rnd 2800; f=$((2600 + R))
        rnd 60;   l=$(calc "0.05 + $R / 1000")
        ping "$T/sp_$k.wav" "$f" "$l" 0.5
        rnd 40; args+=("$(calc "$k * 0.045 + $R / 1000")" "$T/sp_$k.wav")
      done
      place "$T/p.wav" "$(calc "$b * 0.045 + 0.15")" 0.6 "${args[@]}"
      fx "$T/p.wav" "$T/pe.wav" pad 0 0.12 reverb 40 50 70 ;;
    pop)                 # a = start Hz, b = end Hz: bubbly pop with a little sparkle tail
      new "$T/p1.wav" synth 0.07 sine "$a:$b" fade h 0.003 0.07 0.04
      ping "$T/p2.wav" "$(calc "$b * 2")" 0.18 0.3
      fx "$T/p2.wav" "$T/p3.wav" pad 0.04
      mixv "$T/p.wav" 0.6 "$T/p1.wav" 0.4 "$T/p3.wav"
      fx "$T/p.wav" "$T/pe.wav" pad 0 0.1 reverb 25 50 40 ;;
  esac
  oneshot "$T/pe.wav" "$name"
}
particle 0  ding    5 0.6
particle 1  chime   3 0.8
particle 2  twinkle 0 4
particle 3  sparkle 11 6
particle 4  pop     500 1400
particle 5  ding    7 0.45
particle 6  chime   6 0.5
particle 7  twinkle 3 3
particle 8  sparkle 23 8
particle 9  pop     700 1900
particle 10 ding    2 0.9
particle 11 chime   0 1.0
particle 12 twinkle 1 5
particle 13 sparkle 37 4
particle 14 pop     400 1100
particle 15 ding    9 0.3
particle 16 chime   8 0.35
particle 17 twinkle 4 4
particle 18 sparkle 51 10
particle 19 pop     900 2400
particle 20 ding    4 0.7
particle 21 twinkle 2 6

# ---------------------------------------------------------------- voice-overs
# Praise for the child, after a small soft chime, with a touch of room reverb;
# each clip is kept under 2 seconds. Spoken by festival's HTS voice (a natural,
# friendly woman's voice), pitched up a little and brightened; where festival or
# that voice is missing, by espeak-ng's "steph" variant (smooth, warm), slow-ish
# and pitched up, its buzzy top end softened.
VOICE=en-us+steph
HTS=voice_cmu_us_slt_arctic_hts
if command -v text2wave >/dev/null 2>&1 && ls /usr/share/festival/voices/*/cmu_us_slt_arctic_hts >/dev/null 2>&1; then
  SPEAKER=festival
else
  SPEAKER=espeak
  echo "make_sounds: festival's HTS voice is missing; the voices are espeak-ng's" >&2
fi
speak() {  # speak TEXT OUT: the phrase, trimmed of silence, at the clips' rate
  if [ "$SPEAKER" = festival ]; then
    printf '%s\n' "$1" | text2wave -eval "($HTS)" -o "$T/raw.wav"
    fx "$T/raw.wav" "$2" rate "$SR" silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse \
      pitch 260 tempo -s 1.04 highpass 90 equalizer 3000 1.2q 3 pad 0.16 0.25
  else
    espeak-ng -v "$VOICE" -s 135 -p 72 -a 120 -w "$T/raw.wav" "$1"
    fx "$T/raw.wav" "$2" gain -8 rate "$SR" silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse \
      lowpass 6500 equalizer 250 1q 2 pad 0.16 0.25
  fi
}
PHRASES=(
  "Great job!" "Well done!" "You did it!" "Awesome!" "Super!" "Fantastic!"
  "Hooray!" "Good work!" "Yay!" "Brilliant!" "Wow!" "Amazing!" "Nice one!"
  "Keep going!" "You're a great builder!" "Perfect!" "Excellent!" "That's it!"
  "So good!" "Wonderful!" "Bravo!" "High five!" "Terrific!" "Look at that!"
  "Way to go!" "Super builder!" "Yes!" "Beautiful!" "Cool!"
)
bell "$T/ch1.wav" 1568 0.35 chime
bell "$T/ch2.wav" 2093 0.35 chime
fx "$T/ch2.wav" "$T/ch2d.wav" pad 0.06
mixv "$T/chime.wav" 0.5 "$T/ch1.wav" 0.4 "$T/ch2d.wav"
for i in "${!PHRASES[@]}"; do
  name=$(printf 'voice_%02d' "$i")
  speak "${PHRASES[$i]}" "$T/v.wav"
  d=$(soxi -D "$T/v.wav")
  if awk "BEGIN { exit !($d > 1.72) }"; then
    fx "$T/v.wav" "$T/v2.wav" tempo -s "$(calc "$d / 1.72")"
    mv "$T/v2.wav" "$T/v.wav"
  fi
  mixv "$T/vm.wav" 0.25 "$T/chime.wav" 1 "$T/v.wav"
  fx "$T/vm.wav" "$T/ve.wav" reverb 20 50 35 100 0 -10
  d=$(soxi -D "$T/ve.wav")
  if awk "BEGIN { exit !($d > 1.95) }"; then
    fx "$T/ve.wav" "$T/ve2.wav" trim 0 1.95
    mv "$T/ve2.wav" "$T/ve.wav"
  fi
  "${SOX[@]}" "$T/ve.wav" "${FINAL[@]}" "$T/final.wav" fade q 0.003 -0 0.06 gain -n -3
  encode "$T/final.wav" "$name"
done

echo "make_sounds: wrote $(find "$OUT" -name '*.ogg' | wc -l) clips to $OUT"
