#!/usr/bin/env bash
# Fuzzes one target for a while: scripts/fuzz.sh <statement|ini> [seconds] [build folder]
# The libFuzzer builds need clang (the main build makes them under <build>/fuzz/bin when clang
# is present). New inputs go to a scratch corpus, never into the repository's seed corpus; an
# input that makes the target fail is saved under tests/fuzz/crashes/<target>/, where the replay
# test of CTest picks it up.
set -euo pipefail
target=${1:?usage: fuzz.sh <statement|ini> [seconds] [build folder]}
seconds=${2:-300}
build=${3:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
exe="$build/fuzz/bin/fuzz_$target"
[ -x "$exe" ] || { echo "no $exe: build with clang installed first" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/scrivora-fuzz-$target.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$root/tests/fuzz/corpus/$target/"* "$work/"
nice -n 15 "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
  -artifact_prefix="$root/tests/fuzz/crashes/$target/" "$work"
