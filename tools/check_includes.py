#!/usr/bin/env python3
"""Checks that every #include "..." under a source tree follows the folder order.

Folders, each depending only on those before it:
    platform, store, settings, widgets, the features (tasks, alarms, output, passwords,
    importing, sync, help), main, and the programs (app, countdown, snipdrop, cli).
A ui/ folder may also use platform/ui/ and widgets/. Logic (a folder's top level) never
includes a ui/ header or widgets/. A feature may use an earlier feature's logic, never another
feature's ui/. Prints each wrong include as "file:line: reason" and exits 1 when there is one.

Usage: check_includes.py SOURCE_DIR
"""
import os
import re
import sys

FEATURES = ["tasks", "alarms", "output", "passwords", "importing", "sync", "help"]
PROGRAMS = ["app", "countdown", "snipdrop", "cli"]
RANK = {"platform": 0, "store": 1, "settings": 2, "widgets": 3}
RANK.update({name: 4 for name in FEATURES})
RANK["main"] = 5
RANK.update({name: 6 for name in PROGRAMS})
# Folders that are windows as a whole, with no logic level of their own.
WHOLLY_UI = {"widgets", "app", "snipdrop"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def place(path):
    """(top folder, is ui) of a path relative to the source folder."""
    parts = path.split("/")
    top = parts[0]
    return top, top in WHOLLY_UI or "ui" in parts[1:-1]


def problem(source, header):
    """Why source (a path relative to the source folder) may not include header, or None."""
    src_top, src_ui = place(source)
    inc_top, inc_ui = place(header)
    if src_top not in RANK:
        return f"'{src_top}/' is not a known folder"
    if inc_top not in RANK:
        return f"'{header}' is not in a known folder"
    if inc_ui and not src_ui:
        return f"logic includes the window header '{header}'"
    if src_top == inc_top:
        return None
    if inc_top == "widgets" or (inc_top == "platform" and inc_ui):
        return None  # every ui/ may use the shared widgets and the desktop backends
    if src_top in FEATURES and inc_top in FEATURES:
        if src_ui and inc_ui:
            return f"the {src_top} windows include the {inc_top} window header '{header}'"
        if FEATURES.index(inc_top) > FEATURES.index(src_top):
            return f"{src_top}/ includes the later feature '{header}'"
        return None
    if RANK[inc_top] >= RANK[src_top]:
        return f"{src_top}/ includes '{header}' from {inc_top}/, which comes after it"
    return None


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root = argv[1]
    failures = 0
    for folder, _, names in sorted(os.walk(root)):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match or "/" not in match.group(1):
                        continue
                    why = problem(rel, match.group(1))
                    if why:
                        print(f"{rel}:{number}: {why}")
                        failures += 1
    if failures:
        print(f"{failures} include(s) against the folder order")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
