/*
 * Checks how the date range dialog turns one of three kinds of choice into a start and an end
 * date. Between takes the two dates as entered, while months and days count back from the
 * reference date passed last to the constructor. The tests set the controls directly, confirm with
 * the OK button where the result matters, and read start(), end() and choice(). The dialog is
 * never run modally.
 */
#include "output/ui/DateRangeDialog.h"

#include "support/FindControl.h"
#include "support/TestEnvironment.h"

#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

class tst_DateRangeDialog final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The months row counts back one month from 31 March 2008. February has no day 31, so the
    // start becomes 29 February, the last day of that leap-year month. Seven days back from 31
    // March is 24 March.
    void threeKinds_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("kind");
        QTest::newRow("between") << "rbBetween" << QDate(2007, 1, 1) << QDate(2007, 6, 30)
                                 << int(ChartRange::Kind::Between);
        QTest::newRow("months") << "rbMonths" << QDate(2008, 2, 29) << QDate(2008, 3, 31)
                                << int(ChartRange::Kind::Months);
        QTest::newRow("days") << "rbDays" << QDate(2008, 3, 24) << QDate(2008, 3, 31)
                              << int(ChartRange::Kind::Days);
    }
    void threeKinds()
    {
        QFETCH(QString, radio);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(int, kind);
        TestEnvironment env;
        ChartRange last;
        last.days = 7;
        DateRangeDialog dialog(QDate(2007, 1, 1), QDate(2007, 6, 30), last, QDate(2008, 3, 31));
        dialog.show();
        dialog.findChild<QRadioButton*>(radio)->setChecked(true);
        // The comparisons rely on the order Between, Months, Days having the values 0, 1 and 2.
        // Only the fields of the chosen kind may be enabled.
        QCOMPARE(findControl<QDateEdit>(dialog, "dtStart")->isEnabled(), kind == 0);
        QCOMPARE(findControl<QSpinBox>(dialog, "edMonths")->isEnabled(), kind == 1);
        QCOMPARE(findControl<QSpinBox>(dialog, "edDays")->isEnabled(), kind == 2);
        QTest::mouseClick(findControl<QPushButton>(dialog, "btOK"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.start(), start);
        QCOMPARE(dialog.end(), end);
        QCOMPARE(int(dialog.choice().kind), kind);
        // The number of days has to survive even when another kind was chosen, so that it is there
        // the next time.
        QCOMPARE(dialog.choice().days, 7);
    }

    // A dialog that has been neither shown nor confirmed already reports dates from the remembered
    // choice: three months before 31 March 2008 is 31 December 2007.
    void lastChoiceShown()
    {
        TestEnvironment env;
        ChartRange last;
        last.kind = ChartRange::Kind::Months;
        last.months = 3;
        DateRangeDialog dialog(QDate(2007, 1, 1), QDate(2007, 6, 30), last, QDate(2008, 3, 31));
        QVERIFY(findControl<QRadioButton>(dialog, "rbMonths")->isChecked());
        QCOMPARE(findControl<QSpinBox>(dialog, "edMonths")->value(), 3);
        QCOMPARE(dialog.start(), QDate(2007, 12, 31));
    }

    void leavingStartAfterEndMovesEnd()
    {
        TestEnvironment env;
        DateRangeDialog dialog(QDate(2007, 1, 1), QDate(2007, 6, 30), {}, QDate(2008, 3, 31));
        dialog.show();
        auto* start = findControl<QDateEdit>(dialog, "dtStart");
        auto* end = findControl<QDateEdit>(dialog, "dtEnd");
        start->setDate(QDate(2007, 8, 1));
        // Setting a date from code does not emit editingFinished, so the signal is sent by hand,
        // as if the user had left the field.
        Q_EMIT start->editingFinished();
        QCOMPARE(end->date(), QDate(2007, 8, 1));
        // The field edited last wins. The end now lies before the start of 1 August that the first
        // step left behind, so this time the start moves.
        end->setDate(QDate(2007, 7, 1));
        Q_EMIT end->editingFinished();
        QCOMPARE(start->date(), QDate(2007, 7, 1));
    }
};

QTEST_MAIN(tst_DateRangeDialog)
#include "tst_DateRangeDialog.moc"
