#!/usr/bin/env bash
# Installs what is missing, builds the programs in Release, installs them under ~/.local
# (orvenda, orvenda-cli, countdown and snipdrop in ~/.local/bin; the menu launcher, icons,
# manual pages and completion beside them under ~/.local/share) and starts the organiser.
# The data stay in the data folder ($XDG_DATA_HOME/orvenda, or ORVENDA_HOME), which the
# organiser makes on its first start; a rebuild never touches it.
# ORVENDA_PREFIX installs under another prefix.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
orvenda_install_deps

prefix=${ORVENDA_PREFIX:-$HOME/.local}
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
[[ $data_home == /* ]] || data_home=$HOME/.local/share
data=${ORVENDA_HOME:-$data_home/orvenda}
build_dir=build-release
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DORVENDA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)"

# An organiser already running from this install, or from an older install inside the data
# folder, is asked to end (SIGTERM: it saves its tasks and quits), so that the new build can
# replace it and start in its place.
stop_running() {
    local pid exe waited
    for pid in $(pgrep -x orvenda || true); do
        exe=$(readlink "/proc/$pid/exe" 2>/dev/null || true)
        [ "$exe" = "$prefix/bin/orvenda" ] || [ "$exe" = "$data/orvenda" ] || continue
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
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
if command -v update-desktop-database >/dev/null && [ -d "$prefix/share/applications" ]; then
    update-desktop-database -q "$prefix/share/applications" || true
fi

echo "Orvenda is installed in $prefix/bin; its data folder is $data"
# An older install kept its programs inside the data folder: they are left where they are
# (the tasks beside them are this install's data now), and can be removed by hand.
if [ -x "$data/orvenda" ] && [ "$data" != "$prefix/bin" ]; then
    echo "Note: the programs of an older install are still in $data; your tasks there are"
    echo "      used as they are. See \"Moving from an older install\" in README.md to remove"
    echo "      the old programs."
fi
if [ "$prefix" != /usr ] && [ -x /usr/bin/orvenda ]; then
    echo "Note: Orvenda is also installed in /usr/bin (the package); both use the same data"
    echo "      folder, and the shell starts the one that comes first in PATH."
fi
case ":$PATH:" in
*":$prefix/bin:"*) ;;
*)
    echo "Note: $prefix/bin is not on your PATH yet; on Debian a new login adds ~/.local/bin,"
    echo "      or add it to PATH in ~/.profile to run orvenda-cli from the shell."
    ;;
esac
exec "$prefix/bin/orvenda"
