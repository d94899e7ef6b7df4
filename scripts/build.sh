#!/usr/bin/env bash
# Builds the release game and everything it reads at a start (the music, the sounds and the
# start-up film). run.sh uses it, and so does the test that checks a fresh build is complete.
# An optional argument is the build folder (default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/release}
# A developer digest in the environment is handed to the configure (the password never is).
key=()
if [[ -n "${LZ_DEVELOPER_KEY_SHA256:-}" ]]; then key=(-DLZ_DEVELOPER_KEY_SHA256="$LZ_DEVELOPER_KEY_SHA256"); fi
cmake --preset release -B "$dir" "${key[@]}" >/dev/null
cmake --build "$dir" --target lingzhou generated_assets
