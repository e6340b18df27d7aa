#!/usr/bin/env bash
# scripts/run against stand-ins for the build, the demo services and the app:
# the terminal shows the script's steps and its result; what the app writes
# goes to the log file the terminal names.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree="$work/tree"
mkdir -p "$tree/scripts" "$tree/build/release/src/app" "$tree/build/release/demo" "$work/bin"
cp "$source_dir/scripts/run" "$tree/scripts/run"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/setup"
# The build prints as much as a real one.
printf '#!/bin/sh\nfor i in $(seq 1 400); do echo "[$i/400] Building CXX object"; done\n' >"$work/bin/cmake"
cat >"$tree/build/release/demo/tervoxa-demo-services" <<'SERVICES'
#!/bin/sh
while [ $# -gt 0 ]; do
  [ "$1" = --write-config ] && printf '[General]\n' >"$2"
  shift
done
echo ready
exec sleep 30
SERVICES
cat >"$tree/build/release/src/app/tervoxa" <<'APP'
#!/bin/sh
echo "m_manager.m_user.m_userAuthorized False" >&2
for i in $(seq 1 700); do echo "debug line $i {\"email\":\"customer@example.com\"}" >&2; done
tour=""
while [ $# -gt 0 ]; do
  [ "$1" = --tour ] && tour=$2
  shift
done
if [ -n "$tour" ]; then
  mkdir -p "$tour"
  printf '1. start-up: ok (01-start-up.png, screen LoginScreen)\n2. series list: FAILED (02-series-list.png, screen LoginScreen)\n' >"$tour/steps.txt"
  exit 1
fi
exit 0
APP
chmod +x "$tree/scripts/run" "$tree/scripts/setup" "$work/bin/cmake" "$tree/build/release/demo/tervoxa-demo-services" \
  "$tree/build/release/src/app/tervoxa"

fail() {
  echo "FAIL: $*" >&2
  echo "--- terminal ---" >&2
  cat "$work/out" >&2
  exit 1
}

check_quiet() {
  local lines
  lines=$(grep -c '' "$work/out")
  [ "$lines" -le 12 ] || fail "$lines lines on the terminal"
  ! grep -q 'debug line\|customer@example.com\|Building CXX' "$work/out" || fail "the app's or the build's output on the terminal"
  grep -qF "$tree/build/run/tervoxa.log" "$work/out" || fail "the log file is not named"
  [ "$(grep -c 'debug line' "$tree/build/run/tervoxa.log")" -eq 700 ] || fail "the log file lacks the app's lines"
}

# No display: the tour, its failed step and where the pictures are.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" "$tree/scripts/run" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "the tour's status $status"
check_quiet
grep -qF "The pictures are in $tree/build/run/tour" "$work/out" || fail "where the pictures are"
grep -q '1 of 2 steps failed' "$work/out" || fail "the tour's result"
grep -q '2. series list: FAILED' "$work/out" || fail "the failed step"

# A display: the window.
status=0
env -u WAYLAND_DISPLAY DISPLAY=:99 PATH="$work/bin:$PATH" "$tree/scripts/run" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the app's status $status"
check_quiet
grep -q "The app's window is open" "$work/out" || fail "that the window opened"
echo "scripts/run: quiet terminal, both modes"
