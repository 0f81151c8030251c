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
for tool in Xvfb openbox chromium xdotool xclip import; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 2; }
done
for file in Scrivlet libScrivletLib.so libTraylum32.so scrivora-capture-host browser-extension; do
  [ -e "$BUILD/bin/$file" ] || { echo "missing $BUILD/bin/$file: build first" >&2; exit 2; }
done

WORK=$(mktemp -d /tmp/scrivora-capture.XXXXXX)
echo "work folder: $WORK"
mkdir -p "$WORK/app" "$WORK/home/.config" "$WORK/page"
cp -r "$BUILD/bin/Scrivlet" "$BUILD/bin/libScrivletLib.so" "$BUILD/bin/libTraylum32.so" \
      "$BUILD/bin/scrivora-capture-host" "$BUILD/bin/browser-extension" "$WORK/app/"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

if [ -n "${XVFB_DISPLAY:-}" ]; then
  # A display number of the caller's choosing, e.g. one set aside for this machine's user.
  number=${XVFB_DISPLAY#:}
  Xvfb ":$number" -noreset -screen 0 1400x900x24 -nolisten tcp 2>"$WORK/xvfb.log" & pids+=($!)
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.2; done
else
  exec 3< <(Xvfb -displayfd 1 -noreset -screen 0 1400x900x24 -nolisten tcp 2>"$WORK/xvfb.log")
  pids+=($!)
  read -r -t 10 number <&3
fi
export DISPLAY=":$number"
openbox >"$WORK/openbox.log" 2>&1 & pids+=($!)
sleep 1

shot() { import -window root "$WORK/$1.png"; echo "screenshot: $WORK/$1.png"; }
fail() { echo "FAILED: $*" >&2; shot failure; exit 1; }

# The program in a portable folder; it writes the browser manifests as it starts.
(cd "$WORK/app" && exec ./Scrivlet) >"$WORK/program.log" 2>&1 & pids+=($!)
program=$!
# The manifests are written as the main window opens, after the splash.
manifest="$XDG_CONFIG_HOME/chromium/NativeMessagingHosts/org.scrivora.capture.json"
for _ in $(seq 100); do [ -f "$manifest" ] && break; sleep 0.2; done
[ -f "$manifest" ] || fail "no host manifest at $manifest"
sleep 2
grep -q "\"path\": \"$WORK/app/scrivora-capture-host\"" "$manifest" || fail "manifest points elsewhere"

# Positions inside the maximised main window, measured below its menu bar ("其他(E)"); a layout
# change above the toolbar moves everything by the same height.
MENU=24
# A category to capture into: "添加类别" on the toolbar, a name, then select it in the tree.
xdotool mousemove 37 $((45 + MENU)) click 1; sleep 1
xdotool type --delay 40 "web"; xdotool key Return; sleep 1
xdotool mousemove 69 $((117 + MENU)) click 1; xdotool key Down; sleep 1
shot 1-category

cat >"$WORK/page/index.html" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>capture page</title></head>
<body style="font-size:32px"><p id="pick">床前明月光，<b>疑是地上霜</b>。Moon &amp; frost.</p>
<script>const r=document.createRange();r.selectNodeContents(document.getElementById('pick'));getSelection().addRange(r);</script>
</body></html>
HTML
chromium --no-sandbox --no-first-run --no-default-browser-check --disable-gpu --password-store=basic --enable-logging=stderr \
  --load-extension="$WORK/app/browser-extension" --window-position=0,0 --window-size=1000,700 \
  "file://$WORK/page/index.html" >"$WORK/chromium.log" 2>&1 & pids+=($!)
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
