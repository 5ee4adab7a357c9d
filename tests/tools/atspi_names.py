#!/usr/bin/env python3
"""What a screen reader hears of the organiser's main window, read over the desktop's
accessibility bus (AT-SPI) with the client Orca uses (pyatspi): the task lists are named by
their headings, the toolbars and every shown toolbar button have names.

Usage: atspi_names.py ORVENDA_PROGRAM TEST_DATA_FOLDER  (under xvfb-run and dbus-run-session)
Exits 77 (skipped) without pyatspi or an X server.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77

try:
    import pyatspi
except ImportError:
    print("skipped: no pyatspi")
    sys.exit(SKIP)


def find_app(name, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                frames = [app.getChildAtIndex(i) for i in range(app.childCount)]
                if any(f is not None and f.getRoleName() == "frame" for f in frames):
                    return app
        time.sleep(0.3)
    return None


def walk(node, found, depth=0):
    if node is None or depth > 60:
        return
    role = node.getRoleName()
    states = node.getState()
    showing = states.contains(pyatspi.STATE_SHOWING)
    found.append((role, node.name, showing, node.parent.getRoleName() if node.parent else ""))
    if role == "table":
        return
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), found, depth + 1)


def problems_in(found):
    problems = []
    tables = [name for role, name, showing, _ in found if role == "table" and showing]
    toolbars = sorted(name for role, name, showing, _ in found if role == "tool bar" and showing)
    buttons = [(name, parent) for role, name, showing, parent in found
               if role == "push button" and showing and parent == "tool bar"]
    if "2 To-do Tasks" not in tables:
        problems.append("no table named '2 To-do Tasks' (the to-do list): %s" % tables)
    if not any(name.endswith("  Today") for name in tables):
        problems.append("no table named by the date heading (the day list): %s" % tables)
    if any(not name.strip() for name in tables):
        problems.append("a table without a name: %s" % tables)
    wanted = sorted(["Main toolbar", "Day list toolbar", "To-do list toolbar", "Month navigation"])
    if toolbars != wanted:
        problems.append("toolbars %s, wanted %s" % (toolbars, wanted))
    nameless = [parent for name, parent in buttons if not name.strip()]
    if nameless or len(buttons) < 30:
        problems.append("%d toolbar buttons, %d without a name" % (len(buttons), len(nameless)))
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, data = sys.argv[1], sys.argv[2]
    if not os.environ.get("DISPLAY"):
        print("skipped: no X server")
        return SKIP
    home = tempfile.mkdtemp(prefix="atspi-names-")
    try:
        folder = os.path.join(home, "data")
        config = os.path.join(home, "config", "orvenda")
        runtime = os.path.join(home, "run")
        for path in (folder, config, runtime):
            os.makedirs(path)
        os.chmod(runtime, 0o700)
        for name in ("grid.grd", "gridNon.grd"):
            shutil.copy(os.path.join(data, "startup", name), folder)
        with open(os.path.join(config, "HKEY_CURRENT_USER.ini"), "w") as settings:
            settings.write("[SOFTWARE\\Quillmere Corporation\\Task\\Options]\nDays=0\n")
        env = dict(os.environ, ORVENDA_HOME=folder, XDG_CONFIG_HOME=os.path.dirname(config),
                   XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        organiser = subprocess.Popen([program], env=env)
        try:
            app = find_app("orvenda")
            if app is None:
                print("FAIL: the organiser did not appear on the accessibility bus")
                return 1
            # The window fills its lists and headings after it shows: read until what is
            # heard is right, or a loaded machine has had its time.
            end = time.monotonic() + 30
            while True:
                found = []
                walk(app, found)
                problems = problems_in(found)
                if not problems or time.monotonic() > end:
                    break
                time.sleep(0.5)
        finally:
            organiser.send_signal(signal.SIGTERM)
            try:
                organiser.wait(20)
            except subprocess.TimeoutExpired:
                organiser.kill()
    finally:
        shutil.rmtree(home, ignore_errors=True)

    for problem in problems:
        print("FAIL:", problem)
    if not problems:
        tables = [name for role, name, showing, _ in found if role == "table" and showing]
        print("tables %s: the lists, the toolbars and their buttons have names" % tables)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
