#!/usr/bin/env bash
# Runs the whole capture road in a real browser under a private X server:
#   Chromium with the extension loaded, a local page with a selection, the context-menu entry
#   "添加到Scrivora", the native host, the clipboard hand-over, and the new article in the program.
# Then measures the idle program's CPU use over a minute while another program owns 1 MB of
# clipboard text.
#
#   scripts/capture-in-browser.sh [build-dir]      (CPU_SECONDS=0 skips the measurement;
#                                                   XVFB_DISPLAY=:N uses display :N instead of a free one)
#
# Screenshots and logs stay in the printed work folder.
set -euo pipefail

BUILD=$(cd "${1:-build}" && pwd)
CPU_SECONDS=${CPU_SECONDS:-60}
BROWSER=chromium
# shellcheck source=scripts/browser-session.sh
. "$(dirname "$0")/browser-session.sh"
session_require "Xvfb openbox chromium xdotool xclip import" \
  "Scrivlet libScrivletLib.so libTraylum32.so scrivora-capture-host browser-extension"
session_folder scrivora-capture
mkdir -p "$WORK/page"
session_display
# The program in a portable folder; it writes the browser manifests as it starts.
session_program
session_category
shot 1-category

cat >"$WORK/page/index.html" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>capture page</title></head>
<body style="font-size:32px"><p id="pick">床前明月光，<b>疑是地上霜</b>。Moon &amp; frost.</p>
<script>const r=document.createRange();r.selectNodeContents(document.getElementById('pick'));getSelection().addRange(r);</script>
</body></html>
HTML
session_browser "file://$WORK/page/index.html"
# Windows come and go while the browser starts; a search may meet one that is already gone.
for _ in $(seq 100); do xdotool search --name 'capture page' >/dev/null 2>&1 && break; sleep 0.3; done
sleep 4
shot 2-page

# The context menu on the selection; the extension's entry sits just above "Inspect".
xdotool mousemove 300 195 click 3; sleep 1
shot 3-menu
xdotool key Up Up Return
# Without a selected category the program leaves the hand-over alone; the browser would then still
# be in front and a copy below would read the page's own selection, so wait for the program first.
for _ in $(seq 50); do grep -q "took a hand-over" "$WORK/program.log" && break; sleep 0.2; done
sleep 1
shot 4-captured
grep -q "took a hand-over" "$WORK/program.log" \
  || fail "the program took no hand-over (no category selected? see 1-category.png, program.log)"

# The new form's content box, copied out with the keyboard, holds the selection's HTML.
xdotool mousemove 700 500 click 1; sleep 0.3
xdotool key ctrl+a ctrl+c; sleep 0.5
content=$(xclip -o -selection clipboard 2>/dev/null || true)
expected='床前明月光，<b>疑是地上霜</b>。Moon &amp; frost.'
[ "$content" = "$expected" ] || fail "content box holds '$content'"
echo "content box: $content"
pgrep -f "$WORK/app/scrivora-capture-host" >/dev/null && fail "the host still runs after the hand-over was taken"

# Save it: a title, then the add button of the article panel by its mnemonic "添加(A)" (the
# attachment buttons above it move it down as the panel grows).
xdotool mousemove 620 $((128 + MENU)) click 1; xdotool type --delay 30 "moon"
xdotool key alt+a; sleep 2
shot 5-saved
echo "capture road: passed"

if [ "$CPU_SECONDS" -gt 0 ]; then
  head -c 1048576 /dev/zero | tr '\0' 'x' >"$WORK/1mb.txt"
  xclip -selection clipboard -i "$WORK/1mb.txt"
  sleep 1
  ticks=$(getconf CLK_TCK)
  before=$(awk '{print $14 + $15}' "/proc/$program/stat")
  sleep "$CPU_SECONDS"
  after=$(awk '{print $14 + $15}' "/proc/$program/stat")
  echo "idle with 1 MB of another program's clipboard text: $((after - before)) ticks in ${CPU_SECONDS} s" \
       "= $(echo "scale=3; 100 * ($after - $before) / ($ticks * $CPU_SECONDS)" | bc) % of one core"
fi
