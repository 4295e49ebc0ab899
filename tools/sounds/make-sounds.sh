#!/usr/bin/env bash
# Builds the game's five sound effects into resources/sounds/ from nothing but synthesis, so
# they can be remade (or retuned) on any machine with Debian's sox and lame.
#
#   tools/sounds/make-sounds.sh            writes the MP3s
#   tools/sounds/make-sounds.sh --report   also prints each file's length and peak
#
# All five are mono 44.1 kHz, 128 kbit/s, peak-normalised to -3 dBFS, with short fades at both
# ends so nothing clicks. The beep lives alone in the high range (B6, about 1976 Hz); the other
# effects keep their fundamentals between 130 Hz and 1100 Hz, so a clock beep over a chime or a
# pass is still heard as a sound of its own.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out="$here/../../resources/sounds"
for tool in sox lame; do
  command -v "$tool" >/dev/null || { echo "make-sounds: needs $tool (apt-get install -y sox lame)" >&2; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=44100
# -R: the same noise on every run, so remaking the files changes nothing that was not tuned.
sx() { sox -R -V1 "$@"; }

# note FILE LENGTH FREQ ATTACK RELEASE [TYPE]: one note with a soft second harmonic and a
# quarter-sine envelope, so it rings like a small bell rather than a test tone.
note() {
  local file=$1 len=$2 freq=$3 attack=$4 release=$5 type=${6:-sine}
  sx -n -r $rate -c 1 "$work/f.wav" synth "$len" "$type" "$freq"
  sx -n -r $rate -c 1 "$work/h.wav" synth "$len" sine "$(awk "BEGIN{print $freq*2}")"
  sx -m -v 0.8 "$work/f.wav" -v 0.2 "$work/h.wav" "$file" fade q "$attack" "$len" "$release"
}

# finish NAME WAV: normalise, trim to the sound, encode.
finish() {
  local name=$1 wav=$2
  sx "$wav" "$work/$name.norm.wav" gain -n -3
  lame --quiet --noreplaygain -m m -b 128 -q 2 "$work/$name.norm.wav" "$out/$name.mp3"
}

# BeepTimer: the clock. One short, pure high tone.
sx -n -r $rate -c 1 "$work/beep.wav" synth 0.12 sine B6 fade h 0.004 0.12 0.03
finish BeepTimer "$work/beep.wav"

# StartGameSound: a quick rising arpeggio C5 E5 G5 landing on a held C6.
note "$work/s1.wav" 0.09 523.25 0.006 0.03 triangle
note "$work/s2.wav" 0.09 659.26 0.006 0.03 triangle
note "$work/s3.wav" 0.09 783.99 0.006 0.03 triangle
note "$work/s4.wav" 0.33 1046.50 0.006 0.25 triangle
sx "$work/s1.wav" "$work/s2.wav" "$work/s3.wav" "$work/s4.wav" "$work/start.wav"
finish StartGameSound "$work/start.wav"

# Correct: two bright notes a fourth apart, the first still ringing under the second.
note "$work/c1.wav" 0.30 659.26 0.008 0.25
note "$work/c2.wav" 0.38 880.00 0.008 0.32
sx "$work/c2.wav" "$work/c2d.wav" pad 0.12 0
sx -m -v 0.7 "$work/c1.wav" -v 0.9 "$work/c2d.wav" "$work/correct.wav" trim 0 0.5
finish Correct "$work/correct.wav"

# WrongOrNext: a soft downward swoosh (band-limited noise) under a falling two-tone A4 -> E4.
sx -n -r $rate -c 1 "$work/air.wav" synth 0.40 pinknoise highpass 300 lowpass 1800 \
  fade q 0.06 0.40 0.30
note "$work/w1.wav" 0.16 440.00 0.01 0.06 triangle
note "$work/w2.wav" 0.24 329.63 0.01 0.18 triangle
sx "$work/w1.wav" "$work/w2.wav" "$work/tones.wav"
sx -n -r $rate -c 1 "$work/sweep.wav" synth 0.40 sine 600/260 fade q 0.02 0.40 0.30
sx -m -v 0.25 "$work/air.wav" -v 0.6 "$work/tones.wav" -v 0.25 "$work/sweep.wav" \
  "$work/pass.wav" lowpass 2500
finish WrongOrNext "$work/pass.wav"

# GameOverVelmoras: time's up. Two short brass stabs and a held C major chord (saw waves,
# rounded off with a low-pass filter), with a little vibrato on the last chord.
chord() {  # chord FILE LENGTH RELEASE
  local file=$1 len=$2 release=$3
  sx -n -r $rate -c 1 "$work/n1.wav" synth "$len" sawtooth C4
  sx -n -r $rate -c 1 "$work/n2.wav" synth "$len" sawtooth G4
  sx -n -r $rate -c 1 "$work/n3.wav" synth "$len" sawtooth C5
  sx -n -r $rate -c 1 "$work/n4.wav" synth "$len" sawtooth E5
  sx -m -v 0.35 "$work/n1.wav" -v 0.25 "$work/n2.wav" -v 0.22 "$work/n3.wav" -v 0.18 "$work/n4.wav" \
    "$file" lowpass 1400 lowpass 2200 fade q 0.01 "$len" "$release"
}
chord "$work/g1.wav" 0.12 0.04
chord "$work/g2.wav" 0.12 0.04
chord "$work/g3.wav" 0.84 0.45
sx "$work/g3.wav" "$work/g3v.wav" tremolo 6 25
sx -n -r $rate -c 1 "$work/gap.wav" trim 0 0.06
sx "$work/g1.wav" "$work/gap.wav" "$work/g2.wav" "$work/gap.wav" "$work/g3v.wav" "$work/over.wav"
finish GameOverVelmoras "$work/over.wav"

if [ "${1:-}" = "--report" ]; then
  for f in BeepTimer StartGameSound Correct WrongOrNext GameOverVelmoras; do
    len=$(soxi -D "$out/$f.mp3")
    peak=$(sox "$out/$f.mp3" -n stats 2>&1 | awk '/Pk lev dB/ {print $4}')
    printf '%-18s %6.3f s  peak %6s dBFS\n' "$f" "$len" "$peak"
  done
fi
