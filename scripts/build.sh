#!/usr/bin/env bash
# Builds the release game and everything it reads at a start (the music, the sounds and the
# start-up film). run.sh uses it, and so does the test that checks a fresh build is complete.
# An optional argument is the build folder (default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/release}
cmake --preset release -B "$dir" >/dev/null
cmake --build "$dir" --target lingzhou generated_assets
