#!/usr/bin/env bash
# Formats every C++ file of the repository with its .clang-format, or, with --check, lists the
# files clang-format would change and exits non-zero when there is one (CI runs it so).
#   tools/format.sh            format in place
#   tools/format.sh --check    change nothing; fail on a file that is not formatted
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    if ! clang-format --dry-run --Werror "${files[@]}"; then
        echo "Some files are not formatted; run tools/format.sh and commit the result." >&2
        exit 1
    fi
else
    clang-format -i "${files[@]}"
fi
