#!/usr/bin/env bash
# with-xvfb.sh TEST [ARGS...]: runs TEST on a private X server (Xvfb, on a display number it
# picks itself) with the xcb platform, so windows are really shown and really activated. The
# server goes when TEST ends. Without Xvfb the test fails: it cannot show what it is for.
set -u

if ! command -v Xvfb >/dev/null; then
    echo "with-xvfb.sh: Xvfb is not installed (scripts/deps installs it)" >&2
    exit 1
fi

scratch="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb writes the display number it chose to the pipe once it accepts clients.
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" \
    >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! read -r -t 10 display <"$scratch/display"; then
    echo "with-xvfb.sh: Xvfb did not start:" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
fi

export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
# No session bus: an address that cannot be reached. Left unset beside a display, the D-Bus
# library would start a bus itself, forking the test while its threads run, and a sanitizer
# build's child can hang there on a lock that another thread held.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus
"$@"
