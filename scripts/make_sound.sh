#!/bin/sh
# Makes one demo sound from synthesised tones and noise.
#   make_sound.sh OUT EFFECT...
# EFFECT... are sox arguments that follow the null input (a "synth" effect
# first). A name ending in .wav gives 16-bit mono PCM at 22,050 Hz; a name
# ending in .mp3 a stereo 44.1 kHz track encoded with lame.
set -eu
out=$1
shift
case "$out" in
  *.[mM][pP]3)
    tmp="$out.tmp.wav"
    sox -R -n -r 44100 -c 2 -b 16 "$tmp" "$@"
    lame --quiet -b 96 "$tmp" "$out"
    rm -f "$tmp"
    ;;
  *)
    sox -R -n -r 22050 -c 1 -b 16 -e signed-integer "$out" "$@"
    ;;
esac
