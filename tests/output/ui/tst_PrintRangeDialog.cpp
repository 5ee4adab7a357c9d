/*
 * Checks the range dialog that printing, exporting and clearing share. setMode() adapts the texts
 * and the visible controls to the task at hand, and range() reports the choice after OK. The same
 * dialog object can change mode several times, so the tests also look at what a mode leaves behind
 * for the next one. Message boxes are recorded by the TestEnvironment instead of waiting for a
 * user.
 */
#include "output/ui/PrintRangeDialog.h"

#include "platform/DateSerial.h"
#include "support/FindControl.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class tst_PrintRangeDialog final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One expected text serves as the window title, as the label of the first radio button and as
    // the start of the second label. The to-do checkbox is absent in export mode only, and the
    // Font button appears in print mode only.
    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QString>("all");
        QTest::addColumn<bool>("todoShown");
        QTest::addColumn<bool>("fontShown");
        QTest::newRow("print") << int(PrintRangeDialog::Mode::Print) << false << "Print all tasks"
                               << true << true;
        QTest::newRow("print filtered")
            << int(PrintRangeDialog::Mode::Print) << true << "Print filtered tasks" << true << true;
        QTest::newRow("export") << int(PrintRangeDialog::Mode::Export) << false
                                << "Export all tasks" << false << false;
        QTest::newRow("clear filtered") << int(PrintRangeDialog::Mode::Clear) << true
                                        << "Clear filtered tasks" << true << false;
    }
    void modes()
    {
        QFETCH(int, mode);
        QFETCH(bool, filtered);
        QFETCH(QString, all);
        QFETCH(bool, todoShown);
        QFETCH(bool, fontShown);
        TestEnvironment env;
        PrintRangeDialog dialog(QDate(2007, 1, 1));
        // A print after another mode still shows the Font button.
        dialog.setMode(PrintRangeDialog::Mode::Clear, false);
        dialog.setMode(PrintRangeDialog::Mode(mode), filtered);
        // isVisible() is false for every child until the window itself is shown, so the visibility
        // checks need this call.
        dialog.show();
        QCOMPARE(dialog.windowTitle(), all);
        QCOMPARE(findControl<QRadioButton>(dialog, "rbAll")->text(), all);
        QCOMPARE(findControl<QRadioButton>(dialog, "rbDate")->text(),
                 all + QStringLiteral(" within a range of dates"));
        QCOMPARE(findControl<QCheckBox>(dialog, "cbNonDate")->isVisible(), todoShown);
        QCOMPARE(findControl<QPushButton>(dialog, "btFont")->isVisible(), fontShown);
    }

    // The date panel follows the radio buttons in both directions, and it starts hidden because a
    // new dialog does not have the date choice selected.
    void dateRadioShowsDatePanel()
    {
        TestEnvironment env;
        PrintRangeDialog dialog(QDate(2007, 1, 1));
        dialog.show();
        auto* panel = findControl<QWidget>(dialog, "pnlDate");
        QVERIFY(!panel->isVisible());
        findControl<QRadioButton>(dialog, "rbDate")->setChecked(true);
        QVERIFY(panel->isVisible());
        findControl<QRadioButton>(dialog, "rbAll")->setChecked(true);
        QVERIFY(!panel->isVisible());
    }

    void reversedRangeStaysOpen()
    {
        TestEnvironment env;
        PrintRangeDialog dialog(QDate(2007, 1, 5));
        dialog.show();
        findControl<QRadioButton>(dialog, "rbDate")->setChecked(true);
        // The first date is the 5 January given to the constructor, so 4 January reverses the
        // range. OK must then warn and leave the dialog open instead of accepting.
        findControl<QDateEdit>(dialog, "dt2")->setDate(QDate(2007, 1, 4));
        QTest::mouseClick(findControl<QPushButton>(dialog, "btOK"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(env.boxes().texts(),
                 QStringList{QStringLiteral("The second date must be AFTER the first date!")});
        auto* dt2 = findControl<QDateEdit>(dialog, "dt2");
        // The focus should return to the wrong date. It may be reported for the date edit or for
        // the line edit inside it, so both count. focusWidget() is asked because it also works
        // when the window is not the active one.
        QVERIFY(dialog.focusWidget() == dt2 || dialog.focusWidget()->parentWidget() == dt2);
    }

    // The clear mode hands the range and the to-do choice back; the dialog keeps them.
    void rangeHandedBack()
    {
        TestEnvironment env;
        PrintRangeDialog dialog(QDate(2007, 1, 5));
        dialog.setMode(PrintRangeDialog::Mode::Clear, false);
        dialog.show();
        findControl<QRadioButton>(dialog, "rbDate")->setChecked(true);
        findControl<QCheckBox>(dialog, "cbNonDate")->setChecked(false);
        QTest::mouseClick(findControl<QPushButton>(dialog, "btOK"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Both dates are still 5 January. Equal dates form a valid range of one day, so no warning
        // may appear, although the text of the warning speaks of a date after the first.
        QVERIFY(env.boxes().texts().isEmpty());
        const PrintRange range = dialog.range();
        QVERIFY(range.byDate);
        QCOMPARE(range.fromDay, DateSerial::fromDate(QDate(2007, 1, 5)));
        QCOMPARE(range.toDay, range.fromDay);
        QVERIFY(!range.includeTodo);
        // Export hides the to-do checkbox, and the tasks without a date must stay excluded there
        // too. Going on to print mode must not reset the choice of a date range either.
        dialog.setMode(PrintRangeDialog::Mode::Export, false);
        QVERIFY(!dialog.range().includeTodo);
        dialog.setMode(PrintRangeDialog::Mode::Print, false);
        QVERIFY(dialog.byDate());
    }
};

QTEST_MAIN(tst_PrintRangeDialog)
#include "tst_PrintRangeDialog.moc"
