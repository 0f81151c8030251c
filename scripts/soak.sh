#!/usr/bin/env bash
# Runs N crash trials (default 200) of the writer through the program's own routines, killed at
# random moments, and prints "N passed, M failed": scripts/soak.sh [N] [seed] [build folder]
set -uo pipefail
trials=${1:-200}
seed=${2:-$(date +%s)}
build=${3:-build}
exe="$build/bin/reliability_crash"
[ -x "$exe" ] || { echo "no $exe: build first" >&2; exit 2; }
echo "seed $seed"
QT_QPA_PLATFORM=offscreen nice -n 10 "$exe" --trials "$trials" --seed "$seed" 2>/dev/null
