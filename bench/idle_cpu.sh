#!/usr/bin/env bash
# CPU used by the idle app (offline, start-up done, nothing touched) next to an
# idle hello-world Qt Quick window of the same build, in one run: both settle
# for SETTLE seconds, then their user+system time is read from /proc over
# SECONDS seconds. Needs the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
settle=${1:-4}
span=${2:-10}
app=build/release/src/app/tervoxa
hello=build/release/bench/hello_quick
[[ -x $app && -x $hello ]] || { echo "build the release preset first" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
work=$(mktemp -d)
"$app" --config bench/loopback.ini --offline --data-dir "$work/data" --prefs "$work/prefs.ini" >/dev/null 2>&1 &
app_pid=$!
"$hello" >/dev/null 2>&1 &
hello_pid=$!
trap 'kill $app_pid $hello_pid 2>/dev/null; rm -rf "$work"' EXIT

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; } # utime + stime, in clock ticks
sleep "$settle"
a0=$(ticks $app_pid); h0=$(ticks $hello_pid)
sleep "$span"
a1=$(ticks $app_pid); h1=$(ticks $hello_pid)
hz=$(getconf CLK_TCK)
awk -v a=$((a1 - a0)) -v h=$((h1 - h0)) -v hz="$hz" -v s="$span" 'BEGIN {
    printf "idle CPU over %d s: app %.1f ms/s, hello-world %.1f ms/s\n", s, a * 1000 / hz / s, h * 1000 / hz / s }'
