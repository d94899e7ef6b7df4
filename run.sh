#!/usr/bin/env bash
# Builds the release with everything it reads and starts the game. Extra arguments go to the
# game.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh
exec ./build/release/lingzhou "$@"
