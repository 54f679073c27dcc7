#!/usr/bin/env bash
# Every test suite (make test), once the default preset is built: the Linux suites, the unit
# tests under ASan + UBSan, and the Windows executable's suites under Wine.
#
# The Linux end-to-end tests spend most of their time waiting on windows and pages, which
# leaves about half of a small machine's processors idle. The ASan and Windows builds use that
# time: they compile meanwhile at the lowest CPU priority (nice 19), so that they take only
# what the tests leave and the tests' windows are never starved. Their output is printed when
# they end.
#
#   scripts/run-tests.sh [JOBS]
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}

log=build/background-builds.log
mkdir -p build
# The Makefile's own targets, without their prerequisites (-o): the packages are installed and
# the default preset is built, and no second build may run in its folder beside its tests.
nice -n 19 "${MAKE:-make}" --no-print-directory -o deps -o build JOBS="$jobs" \
  build-asan build-windows >"$log" 2>&1 &
builds=$!

failed=()
ctest --preset default -j "$jobs" || failed+=(default)

built=0
wait "$builds" || built=$?
echo "--- the ASan and Windows builds (run beside the Linux tests):"
cat "$log"
if ((built != 0)); then
  echo "the ASan or Windows build failed" >&2
  exit 1
fi

ctest --preset asan -L unit -j "$jobs" || failed+=(asan)
ctest --preset windows -j "$jobs" || failed+=(windows)

if ((${#failed[@]} != 0)); then
  echo "failed suites: ${failed[*]}" >&2
  exit 1
fi
