#!/usr/bin/env bash
# Builds the release and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target lingzhou
exec ./build/release/lingzhou "$@"
