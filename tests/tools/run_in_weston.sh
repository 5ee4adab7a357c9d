#!/usr/bin/env bash
# Runs a command as a client of a Weston compositor of its own: the headless backend with the
# pixman renderer (so that a screenshot has pixels), in a runtime folder of its own, without
# the X display or the session bus of the caller. Exits 77 (skipped) where Weston or Qt's
# wayland platform is missing.
set -u
if ! command -v weston >/dev/null; then
    echo "SKIP: weston is not installed"
    exit 77
fi
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
if ! ls "$plugins"/platforms/libqwayland-generic.so >/dev/null 2>&1; then
    echo "SKIP: Qt's wayland platform (qt6-wayland) is not installed"
    exit 77
fi
runtime=$(mktemp -d)
chmod 700 "$runtime"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" \
    weston --backend=headless-backend.so --use-pixman --socket=wayland-test \
    --width=1280 --height=800 --idle-time=0 --debug --log="$runtime/weston.log" &
weston=$!
cleanup() {
    kill "$weston" 2>/dev/null
    wait "$weston" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -S "$runtime/wayland-test" ] && break
    if ! kill -0 "$weston" 2>/dev/null; then
        echo "weston did not start:"
        cat "$runtime/weston.log"
        exit 1
    fi
    sleep 0.1
done
env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-test \
    QT_QPA_PLATFORM=wayland "$@"
