#!/usr/bin/env bash
# Builds with warnings as errors and runs every test label.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake --preset test >/dev/null
cmake --build --preset test
cd build/test
set +e
ctest --no-tests=error --output-on-failure -j"$(nproc)" -L 'unit|gl|game' > ctest.log 2>&1
rc=$?
set -e
grep -E '^[0-9]+% tests passed|tests failed|^The following tests FAILED' -A 200 ctest.log | head -n 60
exit $rc
