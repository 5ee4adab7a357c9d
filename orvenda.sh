#!/usr/bin/env bash
# Installs what is missing, builds the organiser in Release, installs the programs into the
# program folder, writes empty starter task files there when there are none, installs a
# desktop launcher and starts the organiser. A rebuild never touches the user's data files.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
orvenda_install_deps

home=${ORVENDA_HOME:-$HOME/.local/share/orvenda}
build_dir=build-release
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DORVENDA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
mkdir -p "$home"

# An organiser already running from this folder is asked to end (SIGTERM: it saves its tasks
# and quits), so the new build can replace it and start in its place.
stop_running() {
    local pid exe waited
    for pid in $(pgrep -x orvenda || true); do
        exe=$(readlink "/proc/$pid/exe" 2>/dev/null || true)
        [ "$exe" = "$home/orvenda" ] || continue
        echo "Ending the running organiser ($pid) so the new build can start"
        kill -TERM "$pid" 2>/dev/null || continue
        waited=0
        while kill -0 "$pid" 2>/dev/null; do
            if [ "$waited" -ge 100 ]; then
                echo "The running organiser did not end; close it and run this again." >&2
                exit 1
            fi
            sleep 0.1
            waited=$((waited + 1))
        done
    done
}
stop_running
cmake --install "$build_dir" --prefix "$home" >/dev/null

# Starter task files, only when missing: the store (6 columns, an empty header row) and the
# to-do list (3 columns with its headings), each with one empty data row.
if [ ! -e "$home/grid.grd" ]; then
    printf '6,2\r\ncw 0,64\r\ncw 1,64\r\ncw 2,64\r\ncw 3,64\r\ncw 4,64\r\ncw 5,64\r\n' \
        >"$home/grid.grd"
fi
if [ ! -e "$home/gridNon.grd" ]; then
    printf '3,2\r\ncw 0,84\r\ncw 1,400\r\ncw 2,54\r\n0,0,Category\r\n1,0,What\r\n2,0,Done?\r\n' \
        >"$home/gridNon.grd"
fi

# Desktop launcher and icon. The program finds its data beside itself, so the launcher needs
# no environment; the path is quoted for the Exec key's rules.
apps=${XDG_DATA_HOME:-$HOME/.local/share}/applications
icons=${XDG_DATA_HOME:-$HOME/.local/share}/icons/hicolor/scalable/apps
mkdir -p "$apps" "$icons"
cp src/main/ui/icons/orvenda.svg "$icons/orvenda.svg"
# Exec quoting: the path in double quotes with \ " ` $ escaped by a backslash, each such
# backslash doubled again for the key's string form, and % written as %%.
quote_exec() {
    local s=$1
    s=${s//\\/\\\\\\\\}
    s=${s//\"/\\\\\"}
    s=${s//\`/\\\\\`}
    s=${s//\$/\\\\\$}
    s=${s//%/%%}
    printf '"%s"' "$s"
}
exec_line=$(quote_exec "$home/orvenda")
while IFS= read -r line; do
    if [ "$line" = "Exec=@EXEC@" ]; then
        printf 'Exec=%s\n' "$exec_line"
    else
        printf '%s\n' "$line"
    fi
done <data/orvenda.desktop.in >"$apps/orvenda.desktop"

echo "Orvenda is installed in $home"
ORVENDA_HOME="$home" exec "$home/orvenda"
