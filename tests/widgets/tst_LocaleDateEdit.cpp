// The date fields take a typed date, year included, in every date format of the locales.
#include "platform/LocaleFormats.h"
#include "support/TestEnvironment.h"
#include "widgets/LocaleDateEdit.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// The program's formats with the given short date format (program format codes).
void useShortDateFormat(const QString& format, QChar separator)
{
    // Only the two given fields differ from the defaults. The formats set here are shared by the
    // whole program, so the tests call this before they build a field, and cleanup() puts the
    // defaults back.
    LocaleFormats formats;
    formats.shortDateFormat = format;
    formats.dateSeparator = separator;
    LocaleFormats::setCurrent(formats);
}
} // namespace

class tst_LocaleDateEdit final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test and each data row, also when a failed check has returned
    // early, so one row's format doesn't reach the next.
    void cleanup() { LocaleFormats::setCurrent(LocaleFormats()); }
    void typedDateOverTheWholeText_data();
    void typedDateOverTheWholeText();
    void typedYearOverThePartSelected();
    void twoDigitYearFormatShowsFourDigits();
    void textThatIsNoDateKeepsTheDate();
    void returnTakesTheTypedDateBeforeTheDefaultButton();
};

void tst_LocaleDateEdit::typedDateOverTheWholeText_data()
{
    // The slash in a format only marks where the separator goes: "yyyy/mm/dd" with "-" takes
    // 2020-05-05. The separator must not be empty, as the test reads its first character.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::newRow("ISO") << "yyyy/mm/dd"
                         << "-"
                         << "2020-05-05" << QDate(2020, 5, 5);
    // 31 can't be a month, so this row fails if day and month are swapped; a date like 5.5.2020
    // would not show that.
    QTest::newRow("British") << "dd/mm/yyyy"
                             << "/"
                             << "31/12/2019" << QDate(2019, 12, 31);
    QTest::newRow("American, one digit") << "m/d/yyyy"
                                         << "/"
                                         << "2/28/2031" << QDate(2031, 2, 28);
    QTest::newRow("German") << "d.m.yyyy"
                            << "."
                            << "5.5.2020" << QDate(2020, 5, 5);
    QTest::newRow("month name") << "dd-mmm-yyyy"
                                << "-"
                                << "05-May-2020" << QDate(2020, 5, 5);
    // The format has two year digits but four are typed, and all four must count.
    QTest::newRow("two-digit year typed") << "d/m/yy"
                                          << "/"
                                          << "5/5/2020" << QDate(2020, 5, 5);
}

void tst_LocaleDateEdit::typedDateOverTheWholeText()
{
    QFETCH(QString, format);
    QFETCH(QString, separator);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    TestEnvironment env;
    useShortDateFormat(format, separator.at(0));
    QWidget window;
    auto* edit = new LocaleDateEdit(&window);
    auto* next = new QLineEdit(&window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(edit);
    window.layout()->addWidget(next);
    // No row uses this date, so a field that ignores the typing can't pass.
    edit->setDate(QDate(2027, 1, 2));
    window.show();
    // Focus moves only within an active window, and the check on focusWidget() below depends on
    // it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, typed);
    // One Tab must both take the typed text and leave the field; a plain QDateTimeEdit can use Tab
    // to step from one section to the next.
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(edit->date(), date);
    QCOMPARE(QApplication::focusWidget(), next);
    QCOMPARE(edit->text(), date.toString(edit->displayFormat()));
    // The arrows step the date as before.
    edit->setFocus();
    edit->setCurrentSection(QDateTimeEdit::YearSection);
    QTest::keyClick(edit, Qt::Key_Up);
    // No row has 29 February, so addYears() changes the year alone: 2020-05-05 becomes 2021-05-05.
    QCOMPARE(edit->date(), date.addYears(1));
}

void tst_LocaleDateEdit::typedYearOverThePartSelected()
{
    TestEnvironment env;
    useShortDateFormat(QStringLiteral("dd/mm/yyyy"), u'/');
    LocaleDateEdit edit;
    edit.setDate(QDate(2027, 1, 2));
    edit.show();
    edit.setFocus();
    edit.setSelectedSection(QDateTimeEdit::YearSection);
    // Only the year is selected, so 02/01/2027 becomes 02/01/2020 and the day and month stay.
    QTest::keyClicks(&edit, QStringLiteral("2020"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.date(), QDate(2020, 1, 2));
    // A whole date typed over the first part, as after Tab into the field.
    edit.setSelectedSection(QDateTimeEdit::DaySection);
    // Just the day is selected, yet the ten characters must be read as a whole date and not as a
    // day of 05 followed by leftovers.
    QTest::keyClicks(&edit, QStringLiteral("05/05/2021"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.date(), QDate(2021, 5, 5));
}

void tst_LocaleDateEdit::twoDigitYearFormatShowsFourDigits()
{
    TestEnvironment env;
    useShortDateFormat(QStringLiteral("d/m/yy"), u'/');
    LocaleDateEdit edit;
    // The program's m for month becomes Qt's M, since m means minutes there; yy widens to yyyy,
    // and the separators are quoted as literal text.
    QCOMPARE(edit.displayFormat(), QStringLiteral("d'/'M'/'yyyy"));
    edit.setDate(QDate(2027, 1, 1));
    QCOMPARE(edit.text(), QStringLiteral("1/1/2027"));
}

void tst_LocaleDateEdit::textThatIsNoDateKeepsTheDate()
{
    TestEnvironment env;
    useShortDateFormat(QStringLiteral("yyyy/mm/dd"), u'-');
    LocaleDateEdit edit;
    edit.setDate(QDate(2027, 1, 2));
    edit.show();
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    // The shape fits the format, but there is no month 13 or day 45. Nothing of it may be kept,
    // not even the valid year 2020, and the text must return to the old date.
    QTest::keyClicks(&edit, QStringLiteral("2020-13-45"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.date(), QDate(2027, 1, 2));
    QCOMPARE(edit.text(), QStringLiteral("2027-01-02"));
}

void tst_LocaleDateEdit::returnTakesTheTypedDateBeforeTheDefaultButton()
{
    TestEnvironment env;
    useShortDateFormat(QStringLiteral("yyyy/mm/dd"), u'-');
    QDialog dialog;
    auto* edit = new LocaleDateEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // Return in a dialog clicks the default button, so the same key press must first store the
    // date and then reach OK.
    ok->setDefault(true);
    new QVBoxLayout(&dialog);
    dialog.layout()->addWidget(edit);
    dialog.layout()->addWidget(ok);
    edit->setDate(QDate(2027, 1, 2));
    // Stays a null date until OK is clicked, so the last check fails both when the click never
    // comes and when it comes too early and reads 2027-01-02.
    QDate taken;
    connect(ok, &QPushButton::clicked, &dialog, [&] { taken = edit->date(); });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("2020-05-05"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(taken, QDate(2020, 5, 5));
}

QTEST_MAIN(tst_LocaleDateEdit)
#include "tst_LocaleDateEdit.moc"
