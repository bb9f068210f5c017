#!/usr/bin/env bash
# Writes the seed inputs of the sound decoder fuzzers into fuzz/corpus/ (run from the repository root after
# building vraxwrap in the ci preset). Needs sox and python3.
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p fuzz/corpus/fuzz_wav_decoder fuzz/corpus/fuzz_vrax_decoder fuzz/corpus/fuzz_map_audio_section
sox -n -r 8000 -c 1 -b 8 -e unsigned-integer fuzz/corpus/fuzz_wav_decoder/w8.wav synth 0.01 sine 440
sox -n -r 22050 -c 2 -b 16 fuzz/corpus/fuzz_wav_decoder/w16.wav synth 0.02 sine 440
sox -n -r 44100 -c 1 "$tmp/s.ogg" synth 0.05 sine 440
build/ci/tools/vraxwrap/vraxwrap --loop-start 10 "$tmp/s.ogg" fuzz/corpus/fuzz_vrax_decoder/s.vrx
# A map audio section: the chosen music, two music references, one environment reference.
python3 - <<'PY'
import struct
def text(t):
    b = t.encode() + b'\0'
    return struct.pack('<H', len(b)) + b
d = text("MUSICA_1") + struct.pack('<I', 2) + text("MUSICA_1") + struct.pack('<i', 80)
d += text("NINGUN SONIDO") + struct.pack('<i', 100)
d += struct.pack('<I', 1) + text("LLUVIA") + struct.pack('<iii', 50, 0, 0) + struct.pack('<fff', 10.0, 0.0, 20.0)
open('fuzz/corpus/fuzz_map_audio_section/two_music_one_rain.bin', 'wb').write(d)
PY
