#!/usr/bin/env bash
# Writes the seed inputs of the sound decoder fuzzers into fuzz/corpus/ (run from the repository root after
# building vraxwrap in the ci preset). Needs sox.
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p fuzz/corpus/fuzz_wav_decoder fuzz/corpus/fuzz_vrax_decoder
sox -n -r 8000 -c 1 -b 8 -e unsigned-integer fuzz/corpus/fuzz_wav_decoder/w8.wav synth 0.01 sine 440
sox -n -r 22050 -c 2 -b 16 fuzz/corpus/fuzz_wav_decoder/w16.wav synth 0.02 sine 440
sox -n -r 44100 -c 1 "$tmp/s.ogg" synth 0.05 sine 440
build/ci/tools/vraxwrap/vraxwrap --loop-start 10 "$tmp/s.ogg" fuzz/corpus/fuzz_vrax_decoder/s.vrx
