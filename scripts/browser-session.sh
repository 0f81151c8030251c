# shellcheck shell=bash
# The set-up the browser scripts share, sourced by them (scripts/capture-in-browser.sh,
# scripts/capture-fixtures.sh): a work folder with a portable copy of the program, a private X
# server with openbox, screenshots, the program started with its browser manifests written, a
# category to capture into, and Chromium or Firefox ESR with the unpacked extension.
#
# Before sourcing, set BUILD (the build folder); BROWSER=chromium|firefox (default chromium) and
# XVFB_DISPLAY=:N (default: a free display) are read from the environment.

BROWSER=${BROWSER:-chromium}
browser_cmd=$BROWSER
browser_class=chromium
if [ "$BROWSER" = firefox ]; then browser_cmd=firefox-esr browser_class=firefox; fi

pids=()
session_cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap session_cleanup EXIT

# session_require "tool ..." "built file ...": stops with a hint when something is missing.
session_require() {
  local tool file
  for tool in $1; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 2; }
  done
  for file in $2; do
    [ -e "$BUILD/bin/$file" ] || { echo "missing $BUILD/bin/$file: build first" >&2; exit 2; }
  done
}

# session_folder PREFIX: the work folder WORK, with the program copied into WORK/app and a private
# home, so no browser profile or setting of the user is touched.
session_folder() {
  WORK=$(mktemp -d "/tmp/$1.XXXXXX")
  echo "work folder: $WORK"
  mkdir -p "$WORK/app" "$WORK/home/.config"
  cp -r "$BUILD/bin/Scrivlet" "$BUILD/bin/libScrivletLib.so" "$BUILD/bin/libTraylum32.so" \
        "$BUILD/bin/scrivora-capture-host" "$BUILD/bin/browser-extension" "$WORK/app/"
  export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
}

# The X server (on XVFB_DISPLAY when set, else a free display) and openbox; exports DISPLAY.
session_display() {
  local number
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
}

shot() { import -window root "$WORK/$1.png"; echo "screenshot: $WORK/$1.png"; }
fail() { echo "FAILED: $*" >&2; shot failure; exit 1; }

# Starts the program from its portable folder (its pid in `program`) and waits for the browser's
# host manifest, which it writes as the main window opens after the splash.
session_program() {
  (cd "$WORK/app" && exec ./Scrivlet) >"$WORK/program.log" 2>&1 & pids+=($!)
  program=$!
  local manifest="$XDG_CONFIG_HOME/chromium/NativeMessagingHosts/org.scrivora.capture.json"
  [ "$BROWSER" = firefox ] && manifest="$HOME/.mozilla/native-messaging-hosts/org.scrivora.capture.json"
  for _ in $(seq 100); do [ -f "$manifest" ] && break; sleep 0.2; done
  [ -f "$manifest" ] || fail "no host manifest at $manifest"
  sleep 2
  grep -q "\"path\": \"$WORK/app/scrivora-capture-host\"" "$manifest" || fail "manifest points elsewhere"
}

# Positions inside the maximised main window, measured below its menu bar ("其他(E)"); a layout
# change above the toolbar moves everything by the same height.
MENU=24
# A category to capture into: "添加类别" on the toolbar, a name, then select it in the tree.
session_category() {
  xdotool mousemove 37 $((45 + MENU)) click 1; sleep 1
  xdotool type --delay 40 "web"; xdotool key Return; sleep 1
  xdotool mousemove 69 $((117 + MENU)) click 1; xdotool key Down; sleep 1
}

# session_browser URL: the browser with the unpacked extension, showing URL (its pid in `browser`).
# Firefox ESR gets a profile of its own that lets the unsigned extension load.
session_browser() {
  if [ "$BROWSER" = firefox ]; then
    local profile="$WORK/firefox-profile"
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
    firefox-esr --no-remote --profile "$profile" --width 1000 --height 700 "$1" \
      >"$WORK/browser.log" 2>&1 & pids+=($!)
  else
    chromium --no-sandbox --no-first-run --no-default-browser-check --disable-gpu --password-store=basic \
      --enable-logging=stderr --load-extension="$WORK/app/browser-extension" \
      --window-position=0,0 --window-size=1000,700 "$1" >"$WORK/browser.log" 2>&1 & pids+=($!)
  fi
  browser=$!
}
