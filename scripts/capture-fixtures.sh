#!/usr/bin/env bash
# Captures the local fixture pages (tests/capture/fixture/server.py) in a real browser with the
# extension, through both context-menu entries, saves each capture in the program, then stops the
# server and checks offline what arrived:
#   - per page, how many of its pictures the reading view shows from the data file;
#   - the whole-page archive, opened in the browser with the network gone, and its pictures;
#   - the time from the menu click to the filled form, and the picture bytes after capturing the
#     same article more than once.
#
#   scripts/capture-fixtures.sh [build-dir]
#       BROWSER=chromium|firefox   (default chromium)
#       XVFB_DISPLAY=:N            display to use (default: a free one)
#       REPEAT=n                   captures of the 30-picture article (default 3)
#
# Screenshots, logs and the extracted archives stay in the printed work folder.
set -euo pipefail

BUILD=$(cd "${1:-build}" && pwd)
SRC=$(cd "$(dirname "$0")/.." && pwd)
REPEAT=${REPEAT:-3}
PAGE_PORT=${PAGE_PORT:-8747}
PICTURE_PORT=${PICTURE_PORT:-8748}
# shellcheck source=scripts/browser-session.sh
. "$SRC/scripts/browser-session.sh"
session_require "Xvfb openbox $browser_cmd chromium xdotool import python3 node zip" \
  "Scrivlet libScrivletLib.so libTraylum32.so scrivora-capture-host browser-extension capture_check"
session_folder scrivora-fixtures
mkdir -p "$WORK/out"

python3 "$SRC/tests/capture/fixture/server.py" "$PAGE_PORT" "$PICTURE_PORT" "$WORK/fixture" >"$WORK/server.log" 2>&1 &
server=$!
pids+=($server)

session_display
session_program
grep -q "serving" "$WORK/server.log" || fail "the fixture server did not start (server.log)"

session_category
session_browser "http://127.0.0.1:$PAGE_PORT/lazy.html"
for _ in $(seq 100); do xdotool search --name '懒加载' >/dev/null 2>&1 && break; sleep 0.3; done
sleep 6

taken() { grep -c "took a hand-over" "$WORK/program.log" || true; }
# Opens a page, selects all of it, and uses the extension's entry number $2 (1: the selection,
# 2: the whole page); the form's title comes with the capture, so the add button saves it.
# Prints the seconds from the menu click to the filled form.
capture() {
  local url=$1 entry=$2 name=$3
  # The program came to the front with the last capture; the browser goes back there.
  local window
  window=$(xdotool search --onlyvisible --class "$browser_class" 2>/dev/null | tail -1)
  [ -n "$window" ] && xdotool windowactivate --sync "$window" 2>/dev/null; sleep 0.5
  xdotool key ctrl+l; sleep 0.3
  xdotool type --delay 10 "$url"; xdotool key Return; sleep 3
  xdotool mousemove 400 400 click 1; xdotool key ctrl+a; sleep 0.5
  xdotool mousemove 400 400 click 3; sleep 1
  shot "menu-$name"
  local before
  before=$(taken)
  if [ "$BROWSER" = firefox ]; then
    # Firefox lists an extension's entries in a submenu named after it, at the foot of the menu.
    xdotool key Up Right; sleep 0.5
  else
    # Chromium lists them in a submenu just above "Inspect".
    xdotool key Up Up Right; sleep 0.5
  fi
  [ "$entry" = 2 ] && xdotool key Down
  local start end
  start=$(date +%s.%N)
  xdotool key Return
  for _ in $(seq 600); do [ "$(taken)" -gt "$before" ] && break; sleep 0.05; done
  end=$(date +%s.%N)
  [ "$(taken)" -gt "$before" ] || { shot "nothing-$name"; echo "no capture of $name" >&2; return 0; }
  sleep 1
  shot "form-$name"
  xdotool key alt+a; sleep 2
  echo "$name $(echo "$end - $start" | bc)" >>"$WORK/times.txt"
}

base="http://127.0.0.1:$PAGE_PORT"
capture "$base/lazy.html" 1 lazy
capture "$base/guarded.html" 1 guarded
for n in $(seq "$REPEAT"); do capture "$base/thirty.html" 1 "thirty-$n"; done
capture "$base/article.html" 2 article
shot done

kill "$browser" 2>/dev/null || true
kill "$server" 2>/dev/null || true
sleep 2
echo "server stopped: the checks below run with the pages and pictures gone"
curl -s -m 2 "$base/lazy.html" >/dev/null && fail "the fixture server still answers"

"$BUILD/bin/capture_check" "$WORK/app" "$WORK/out" >"$WORK/check.txt"
echo "== articles: title, pictures shown, pictures missing, files"
cat "$WORK/check.txt"
echo "== seconds from the menu click to the filled form"
cat "$WORK/times.txt"
sort -k2 -n "$WORK/times.txt" | awk '/^thirty/ {t[++n]=$2} END {if (n) print "median for the 30-picture article:", t[int((n+1)/2)], "s over", n}'
echo "== archives opened offline: pictures decoded / pictures"
for archive in "$WORK"/out/*; do
  [ -f "$archive" ] || continue
  echo "$(basename "$archive"): $(node --experimental-websocket "$SRC/tests/capture/fixture/count-images.js" "$archive" 2>/dev/null)"
done
