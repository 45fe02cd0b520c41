#!/usr/bin/env bash
# with-keyring.sh TEST [ARGS...]: runs TEST inside a private D-Bus session that has its own
# GNOME Keyring, with a throw-away home folder, so the secure store meets a real secret service
# without touching the user's. Where none can be started, TEST still runs and is told why
# (ZOR_SECRET_SERVICE), so it skips the secret-service cases with that reason.
set -u

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null; then
        ZOR_SECRET_SERVICE="unavailable: $tool is not installed" "$@"
        exit $?
    fi
done

# Inside the session: unlock a new login keyring with a throw-away password, wait until the
# secret service is on the bus (at most five seconds), then run the test.
# shellcheck disable=SC2016
dbus-run-session -- bash -c '
    printf "%s" zor-test-keyring | gnome-keyring-daemon --unlock --components=secrets \
        >/dev/null 2>&1
    export ZOR_SECRET_SERVICE="unavailable: gnome-keyring-daemon did not register its service"
    for _ in $(seq 50); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
                org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null \
                | grep -q "boolean true"; then
            export ZOR_SECRET_SERVICE=running
            break
        fi
        sleep 0.1
    done
    "$@"
' with-keyring "$@" 2> >(grep -v "Failed to set fd limit" >&2)
