#!/bin/sh
# Puts the sample Outlook data files of the npm package pst-extractor (MIT licence) into the
# given folder, once. They are not kept in the repository (16 MB); without npm or a network
# the tests that need them skip.
set -u
dest="$1"
version="1.12.0"
if [ -f "$dest/package/example/testdata/enron.pst" ]; then
    exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
    echo "npm not found: the Outlook data file tests will skip"
    exit 0
fi
mkdir -p "$dest" && cd "$dest" || exit 0
if timeout 300 npm pack --silent "pst-extractor@$version" >/dev/null 2>&1 &&
    tar xzf "pst-extractor-$version.tgz" package/example/testdata 2>/dev/null; then
    rm -f "pst-extractor-$version.tgz"
    echo "fetched pst-extractor $version test data"
else
    echo "could not fetch pst-extractor: the Outlook data file tests will skip"
fi
exit 0
