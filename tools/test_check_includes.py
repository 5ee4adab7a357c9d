#!/usr/bin/env python3
"""Tests of check_includes.py: the folder-order rules case by case, and a run over a small tree
that must fail with the file and line of the wrong include."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_includes  # noqa: E402

ALLOWED = [
    ("store/TaskStore.cpp", "platform/Clock.h"),
    ("store/TaskStore.cpp", "store/FilterState.h"),
    ("settings/OptionValues.cpp", "store/Utility.h"),
    ("widgets/MonthCalendar.cpp", "store/CalendarMath.h"),
    ("widgets/DialogButton.cpp", "platform/ui/DesktopServices.h"),
    ("settings/ui/OptionsDialog.cpp", "widgets/ColorPanel.h"),
    ("tasks/ui/TaskEditDialog.cpp", "widgets/ShadowLabel.h"),
    ("tasks/ui/TaskEditDialog.cpp", "tasks/ui/NotesEdit.h"),
    ("alarms/AlarmScheduler.cpp", "tasks/Recurrence.h"),
    ("output/ui/PrintRangeDialog.cpp", "tasks/Recurrence.h"),
    ("main/ui/MainWindow.cpp", "tasks/ui/FilterDialog.h"),
    ("main/ui/MainWindow.cpp", "output/ui/YearViewWindow.h"),
    ("app/orvenda/main.cpp", "main/ui/MainWindow.h"),
    ("cli/main.cpp", "store/TaskStore.h"),
    ("sync/SyncICalendarMapping.cpp", "importing/ICalendarTask.h"),
    ("sync/ui/SyncOptionsPage.cpp", "sync/SyncPasswordStore.h"),
    ("main/ui/SyncCommands.cpp", "sync/ui/SyncOptionsPage.h"),
    ("cli/StoreAccess.cpp", "sync/CalDavSyncEngine.h"),
    ("countdown/ui/CountdownWindow.cpp", "countdown/CountdownTimer.h"),
    ("help/ui/HelpWindow.cpp", "help/HelpPages.h"),
    ("help/ui/AboutDialog.cpp", "widgets/DialogButton.h"),
    ("main/ui/AlarmCenter.cpp", "help/ui/AboutDialog.h"),
]

REFUSED = [
    ("store/TaskStore.cpp", "tasks/FilterState.h", "comes after it"),
    ("platform/Clock.cpp", "store/Utility.h", "comes after it"),
    ("store/StoreTables.cpp", "platform/ui/SingleInstance.h", "logic includes the window"),
    ("settings/Options.cpp", "widgets/ColorPanel.h", "logic includes the window"),
    ("tasks/Recurrence.cpp", "tasks/ui/RecurrenceDialog.h", "logic includes the window"),
    ("widgets/TaskColorDialog.cpp", "tasks/ui/NotesEdit.h", "comes after it"),
    ("widgets/MonthCalendar.cpp", "main/ui/MainWindow.h", "comes after it"),
    ("tasks/ui/TaskEditDialog.cpp", "main/ui/MainWindow.h", "comes after it"),
    ("tasks/ui/TaskEditDialog.cpp", "alarms/ui/SoundFileDialog.h", "window header"),
    ("tasks/Recurrence.cpp", "alarms/AlarmScheduler.h", "later feature"),
    ("cli/main.cpp", "main/ui/MainWindow.h", "logic includes the window"),
    ("importing/ICalendarTask.cpp", "sync/SyncTask.h", "later feature"),
    ("sync/ui/SyncOptionsPage.cpp", "importing/ui/OutlookImportDialog.h", "window header"),
    ("sync/SyncState.cpp", "sync/ui/SyncOptionsPage.h", "logic includes the window"),
    ("help/ui/AboutDialog.cpp", "tasks/ui/TimePicker.h", "window header"),
    ("alarms/ui/AlarmPanel.cpp", "help/ui/HelpWindow.h", "window header"),
    ("help/HelpPages.cpp", "help/ui/HelpWindow.h", "logic includes the window"),
    ("reminders/Options.cpp", "platform/Clock.h", "not a known folder"),
]


class Rules(unittest.TestCase):
    def test_allowed(self):
        for source, header in ALLOWED:
            with self.subTest(source=source, header=header):
                self.assertIsNone(check_includes.problem(source, header))

    def test_refused(self):
        for source, header, reason in REFUSED:
            with self.subTest(source=source, header=header):
                self.assertIn(reason, check_includes.problem(source, header) or "")


class WholeTree(unittest.TestCase):
    def run_on(self, files):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)
            return subprocess.run([sys.executable, os.path.join(HERE, "check_includes.py"), root],
                                  capture_output=True, text=True)

    def test_clean_tree_passes(self):
        result = self.run_on({"store/A.h": '#include "platform/Clock.h"\n#include <QString>\n'})
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_wrong_include_names_file_and_line(self):
        result = self.run_on({
            "store/A.cpp": '#include "store/A.h"\n\n#include "tasks/ui/TaskEditDialog.h"\n',
            "tasks/B.cpp": '#include "platform/Clock.h"\n',
        })
        self.assertEqual(result.returncode, 1)
        self.assertIn("store/A.cpp:3: logic includes the window header", result.stdout)
        self.assertNotIn("tasks/B.cpp", result.stdout)


if __name__ == "__main__":
    unittest.main()
