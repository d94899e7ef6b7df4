#!/usr/bin/env bash
# Builds with warnings as errors and runs every test label, then builds the sanitizer preset
# (build/debug) and runs the unit tests again under AddressSanitizer and UBSan, leaks included.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
summary() {
  # What a failing test said comes first, so a short excerpt of this output still shows why.
  grep -E -B 2 -A 6 'Failure$|runtime error:|ERROR: (AddressSanitizer|LeakSanitizer)' "$1" | head -n 80 || true
  grep -E '^[0-9]+% tests passed|tests failed|^The following tests FAILED' -A 200 "$1" | head -n 60 || true
}

cmake --preset test >/dev/null
cmake --build --preset test
set +e
(cd build/test && ctest --no-tests=error --output-on-failure -j"$(nproc)" -L 'unit|gl|game' \
  > ctest.log 2>&1)
rc=$?
set -e
summary build/test/ctest.log

cmake --preset debug >/dev/null
cmake --build --preset debug
set +e
ctest --preset debug -j"$(nproc)" > build/debug/ctest.log 2>&1
sanitizer_rc=$?
set -e
echo "Under the sanitizers (build/debug):"
summary build/debug/ctest.log
if [ "$rc" -ne 0 ]; then exit "$rc"; fi
exit "$sanitizer_rc"
