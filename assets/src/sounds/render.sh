#!/usr/bin/env bash
# Synthesises the game's three sound cues with sox (and espeak-ng for the shout)
# into ../../lyd/. Every stage runs with a fixed seed and no dither, and any
# clipping warning from sox stops the build, so the files repeat byte for byte.
set -euo pipefail
# Fixed number formatting for the frequency arithmetic below.
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../lyd"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

RATE=44100
# Intermediate stages stay in float so quiet partials keep their detail.
F=(-r "$RATE" -c 1 -e floating-point -b 32)

# sox with a repeatable seed and no dither; a "clip" warning is a failure.
sx() {
  local err
  if ! err=$(sox -R -D -V2 "$@" 2>&1); then
    printf '%s\n' "$err" >&2
    return 1
  fi
  if [ -n "$err" ]; then
    printf 'sox: %s\n' "$err" >&2
    if grep -qi clip <<<"$err"; then
      echo "render.sh: clipping in stage: sox $*" >&2
      exit 1
    fi
  fi
}

# One struck sine partial: name freq amp decay [delay], where decay is the
# time it takes to fall by 100 dB. sox's logarithmic fade is a straight line
# in dB, which is how a struck metal partial dies away; 1.5 ms of linear rise
# keeps the strike from popping.
partial() {
  local name=$1 freq=$2 amp=$3 decay=$4 delay=${5:-0}
  sx -n "${F[@]}" "$tmp/$name.wav" synth "$decay" sine "$freq" \
     vol "$amp" fade t 0.0015 "$decay" "$decay" fade l 0 "$decay" "$decay" \
     pad "$delay"
}

# Arithmetic for partial frequencies, printed with fixed decimals.
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }

# Mix the given stems (already levelled) without sox's automatic 1/n scaling,
# cut to the given length with a short closing fade: dst length stems...
mix() {
  local dst=$1 len=$2; shift 2
  local args=()
  for s in "$@"; do args+=(-v 1 "$tmp/$s.wav"); done
  sx -m "${args[@]}" "${F[@]}" "$tmp/$dst.wav" trim 0 "$len" fade h 0 "$len" 0.3
}

# Final stage: 16-bit mono, peak at -1 dBFS; the highpass takes out the
# slight DC the brown noise and the voice leave behind.
finish() {
  local src=$1 dst=$2
  sx "$tmp/$src.wav" -r "$RATE" -c 1 -e signed-integer -b 16 "$dst" \
     highpass 25 gain -n -1
}


# Noise burst: name colour amp length delay filter-effects...
# The level drops before filtering so the filters' overshoot has headroom.
burst() {
  local name=$1 colour=$2 amp=$3 len=$4 delay=$5; shift 5
  sx -n "${F[@]}" "$tmp/$name.wav" synth "$len" "$colour" \
     vol "$amp" "$@" fade l 0 "$len" "$len" pad "$delay"
}

# ---------------------------------------------------------------- kasse
# An item lands in its box: the register's drawer clunks open at once (a low
# thud, a wooden knock and two latch clicks), the bell answers "ka-ching"
# with two quick bright strikes, the second a fourth higher and longer, and
# the drawer rolls out and stops with a rattle of coins.
# The first sound is at sample 0 so the cue lands with the drop.
burst  k_body   brownnoise 0.90 0.16 0     lowpass 900 bandpass 260 250h
sx -n "${F[@]}" "$tmp/k_thud.wav" synth 0.25 sine 210:70 vol 0.55 fade l 0 0.25 0.25
burst  k_click1 whitenoise 0.30 0.014 0     highpass 1500 lowpass 7000
burst  k_click2 whitenoise 0.45 0.020 0.040 bandpass 2400 1400h
burst  k_knock  brownnoise 1.00 0.09  0.040 bandpass 380 260h
# The drawer rolls out under the bell and stops against its rail.
burst  k_roll   brownnoise 0.50 0.30  0.080 bandpass 900 700h tremolo 38 60
burst  k_stop   brownnoise 1.00 0.10  0.300 bandpass 300 220h
burst  k_coins  whitenoise 0.18 0.04  0.305 bandpass 6500 2500h
# Small plate-like bells: partials near 1 : 2.76 : 5.40 with a beating twin.
bell() {
  local tag=$1 f=$2 amp=$3 decay=$4 delay=$5
  partial "${tag}_1"  "$f"                        "$(calc "$amp*0.55")" "$decay"                  "$delay"
  partial "${tag}_1b" "$(calc "$f+4.1")"          "$(calc "$amp*0.18")" "$(calc "$decay*0.9")"   "$delay"
  partial "${tag}_2"  "$(calc "$f*2.756")"        "$(calc "$amp*0.30")" "$(calc "$decay*0.55")"  "$delay"
  partial "${tag}_3"  "$(calc "$f*5.404")"        "$(calc "$amp*0.07")" "$(calc "$decay*0.30")"  "$delay"
  partial "${tag}_4"  "$(calc "$f*1.504")"        "$(calc "$amp*0.10")" "$(calc "$decay*0.45")"  "$delay"
}
bell k_a 1568.0 0.38 0.75 0.060
bell k_b 2093.0 0.42 1.60 0.135
burst  k_ting   whitenoise 0.07 0.005 0.135 highpass 4000
mix kasse_mix 0.95 k_body k_thud k_click1 k_click2 k_knock k_roll k_stop k_coins \
  k_a_1 k_a_1b k_a_2 k_a_3 k_a_4 k_b_1 k_b_1b k_b_2 k_b_3 k_b_4 k_ting
finish kasse_mix "$out/kasse.wav"

# ---------------------------------------------------------------- ching
# End of shift: one strike of a bright hand bell on D. The partials follow a
# cast bell (hum, prime, minor third, fifth, nominal, upper partials), a little
# off the harmonic series, and the nominal has a slightly detuned twin so the
# tone beats slowly as it rings out; high partials die first.
b=587.3
partial c_hum     "$(calc "$b*0.502")" 0.07 3.20
partial c_prime   "$(calc "$b*1.000")" 0.16 3.00
partial c_tierce  "$(calc "$b*1.194")" 0.10 2.40
partial c_quint   "$(calc "$b*1.506")" 0.05 1.80
partial c_nom     "$(calc "$b*2.000")" 0.20 2.80
partial c_nom2    "$(calc "$b*2.000+2.7")" 0.07 2.60
partial c_up1     "$(calc "$b*2.662")" 0.07 1.40
partial c_up2     "$(calc "$b*3.012")" 0.06 1.10
partial c_up3     "$(calc "$b*4.087")" 0.045 0.70
partial c_up4     "$(calc "$b*5.397")" 0.035 0.45
partial c_up5     "$(calc "$b*6.814")" 0.025 0.25
# The clapper's hit: a few ms of bright noise.
burst c_hit whitenoise 0.07 0.008 0 highpass 2500 highpass 2500
mix ching_mix 1.95 c_hum c_prime c_tierce c_quint c_nom c_nom2 c_up1 c_up2 c_up3 c_up4 c_up5 c_hit
finish ching_mix "$out/ching.wav"

# ---------------------------------------------------------------- argh
# Morv stamps in anger after a miss. The game restarts this cue every 50 ms a
# few times before letting it play out, so the shout must start at full
# voice on sample 0: a fast compressor lifts espeak's soft onset, and the
# leading edge is trimmed right to the first sound.
espeak-ng -v en-us+m3 -p 70 -s 80 -a 100 -w "$tmp/argh_voice.wav" "Argh!"
# espeak-ng is not sox, so check its raw output for a full-scale peak here.
pk=$(sox "$tmp/argh_voice.wav" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4 }')
if awk "BEGIN { exit !($pk > -0.1) }"; then
  echo "render.sh: espeak-ng output reaches full scale ($pk dB)" >&2
  exit 1
fi
# Drawn out a little, then sped up like tape for the cartoon pitch, given a
# growl (a fast flutter of the level), compressed hard and driven into a soft
# overdrive for grit. Levels drop before each boosting stage so that
# nothing clips on the way.
sx "$tmp/argh_voice.wav" "${F[@]}" "$tmp/argh_drive.wav" \
   silence 1 0.0005 -40d reverse silence 1 0.005 -50d reverse \
   tempo -s 0.9 speed 1.15 rate -v "$RATE" highpass 140 tremolo 48 35 \
   vol 0.5 compand 0.002,0.12 -70,-70,-45,-20,-20,-9,0,-6 -2 -50 \
   vol 0.7 overdrive 9 30 \
   equalizer 2600 1.2q 3 lowpass 7500 vol 0.7
len=$(soxi -D "$tmp/argh_drive.wav")
sx "$tmp/argh_drive.wav" "${F[@]}" "$tmp/argh_mix.wav" \
   fade t 0.002 "$len" 0.14
finish argh_mix "$out/argh.wav"
