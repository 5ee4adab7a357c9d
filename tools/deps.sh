#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, only when one is
# missing. Sourced by orvenda.sh and test.sh.
set -euo pipefail

ORVENDA_PACKAGES=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-svg-dev
    qt6-multimedia-dev qt6-charts-dev gstreamer1.0-plugins-good gstreamer1.0-libav
    libhunspell-dev hunspell-en-us libxcb1-dev
    libbenchmark-dev
    libical-dev libpst-dev
    gstreamer1.0-plugins-base gstreamer1.0-pulseaudio
    clang libclang-rt-dev clang-format
    desktop-file-utils xvfb xauth python3
    libcrypto++-dev xdotool
    poppler-utils
    radicale qtkeychain-qt6-dev
    dbus gnome-keyring
    lintian appstream bash-completion man-db groff-base binutils dpkg-dev
    qt6-wayland weston python3-dbus python3-gi
)

orvenda_install_deps() {
    local missing=()
    local pkg
    for pkg in "${ORVENDA_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed'; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}
