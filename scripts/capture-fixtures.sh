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
BROWSER=${BROWSER:-chromium}
REPEAT=${REPEAT:-3}
PAGE_PORT=${PAGE_PORT:-8747}
PICTURE_PORT=${PICTURE_PORT:-8748}
browser_cmd=$BROWSER
browser_class=chromium
[ "$BROWSER" = firefox ] && browser_cmd=firefox-esr browser_class=firefox
for tool in Xvfb openbox "$browser_cmd" chromium xdotool import python3 node; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 2; }
done
for file in Scrivlet libScrivletLib.so libTraylum32.so scrivora-capture-host browser-extension capture_check; do
  [ -e "$BUILD/bin/$file" ] || { echo "missing $BUILD/bin/$file: build first (targets Scrivlet capture_check)" >&2; exit 2; }
done

WORK=$(mktemp -d /tmp/scrivora-fixtures.XXXXXX)
echo "work folder: $WORK"
mkdir -p "$WORK/app" "$WORK/home/.config" "$WORK/out"
cp -r "$BUILD/bin/Scrivlet" "$BUILD/bin/libScrivletLib.so" "$BUILD/bin/libTraylum32.so" \
      "$BUILD/bin/scrivora-capture-host" "$BUILD/bin/browser-extension" "$WORK/app/"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

python3 "$SRC/tests/capture/fixture/server.py" "$PAGE_PORT" "$PICTURE_PORT" "$WORK/fixture" >"$WORK/server.log" 2>&1 &
server=$!
pids+=($server)

if [ -n "${XVFB_DISPLAY:-}" ]; then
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

(cd "$WORK/app" && exec ./Scrivlet) >"$WORK/program.log" 2>&1 & pids+=($!)
manifest="$XDG_CONFIG_HOME/chromium/NativeMessagingHosts/org.scrivora.capture.json"
[ "$BROWSER" = firefox ] && manifest="$HOME/.mozilla/native-messaging-hosts/org.scrivora.capture.json"
for _ in $(seq 100); do [ -f "$manifest" ] && break; sleep 0.2; done
[ -f "$manifest" ] || fail "no host manifest at $manifest"
sleep 2
grep -q "serving" "$WORK/server.log" || fail "the fixture server did not start (server.log)"

# A category to capture into, as scripts/capture-in-browser.sh makes it.
MENU=24
xdotool mousemove 37 $((45 + MENU)) click 1; sleep 1
xdotool type --delay 40 "web"; xdotool key Return; sleep 1
xdotool mousemove 69 $((117 + MENU)) click 1; xdotool key Down; sleep 1

if [ "$BROWSER" = firefox ]; then
  profile="$WORK/firefox-profile"
  mkdir -p "$profile/extensions"
  # ESR loads an unsigned extension when asked to; MV3 host access is granted at install.
  cat >"$profile/user.js" <<'PREFS'
user_pref("xpinstall.signatures.required", false);
user_pref("extensions.autoDisableScopes", 0);
user_pref("extensions.enabledScopes", 15);
user_pref("extensions.originControls.grantByDefault", true);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("trailhead.firstrun.didSeeAboutWelcome", true);
PREFS
  (cd "$WORK/app/browser-extension" && zip -qr "$profile/extensions/capture@scrivora.org.xpi" .)
  firefox-esr --no-remote --profile "$profile" --width 1000 --height 700 "http://127.0.0.1:$PAGE_PORT/lazy.html" \
    >"$WORK/browser.log" 2>&1 & pids+=($!)
else
  chromium --no-sandbox --no-first-run --no-default-browser-check --disable-gpu --password-store=basic \
    --enable-logging=stderr \
    --load-extension="$WORK/app/browser-extension" --window-position=0,0 --window-size=1000,700 \
    "http://127.0.0.1:$PAGE_PORT/lazy.html" >"$WORK/browser.log" 2>&1 & pids+=($!)
fi
browser=$!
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
