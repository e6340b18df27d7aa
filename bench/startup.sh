#!/usr/bin/env bash
# Cold start to the first drawn frame, offline, next to a hello-world Qt Quick
# window of the same build, in one run: RUNS alternating starts of each, then
# the median of each and their ratio. Needs the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
app=build/release/src/app/tervoxa
hello=build/release/bench/hello_quick
[[ -x $app && -x $hello ]] || { echo "build the release preset first" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ms() { # command... -> wall milliseconds
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# One start of each first so that both read warm files.
"$app" --config bench/loopback.ini --offline --data-dir "$work/data" --prefs "$work/prefs.ini" --quit-after-first-frame >/dev/null 2>&1
"$hello" --quit-after-first-frame >/dev/null 2>&1
: >"$work/app" ; : >"$work/hello"
for ((i = 0; i < runs; ++i)); do
    rm -rf "$work/data" "$work/prefs.ini" # a cold data folder each time
    ms "$app" --config bench/loopback.ini --offline --data-dir "$work/data" --prefs "$work/prefs.ini" --quit-after-first-frame >>"$work/app"
    ms "$hello" --quit-after-first-frame >>"$work/hello"
done
a=$(median <"$work/app")
h=$(median <"$work/hello")
echo "first frame, median of $runs: app ${a} ms, hello-world ${h} ms, ratio $(awk -v a="$a" -v h="$h" 'BEGIN {printf "%.2f", a / h}')x"
