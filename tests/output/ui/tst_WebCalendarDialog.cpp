/*
 * Drives the web publishing dialog through its controls and checks messages, written files, stored
 * settings and the options it reports. The tests create a TestEnvironment first, which supplies
 * the home folder and stands in for message and input boxes, then a calendar and the dialog on top
 * of it. Answers have to be queued before PublishIt() is called, because the boxes come up during
 * that call; afterwards the recorded texts or log show what was asked. PublishIt() returns false
 * when a check fails or the user declines.
 */
#include "output/ui/WebCalendarDialog.h"

#include "platform/DateSerial.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "support/FindControl.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

namespace {

GridTable store()
{
    // Two rows are created at once, the header and one task, so row 1 can be set without
    // appending.
    GridTable table(6, 2);
    table.setRow(0, {"Key", "Time", "Category", "Notes", "Done", "Alarm"});
    table.setRow(1, {QStringLiteral("%1.101").arg(DateSerial::fromDate(QDate(2007, 1, 5))),
                     "9:00am", "Work", "Caf\u00e9 <b>", "No", "No"});
    return table;
}

} // namespace

class tst_WebCalendarDialog final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void monthChecks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // Both rows stop before a page is written: one has no file name, the other a name with the
        // wrong extension.
        QTest::newRow("empty") << ""
                               << "An HTML file has not been specified";
        QTest::newRow("no extension") << "page.txt"
                                      << "Filename needs \".htm\" or \".html\" extension";
    }
    void monthChecks()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        // Declared before the dialog and so destroyed after it, which keeps the replacement boxes
        // in place for the dialog's whole life.
        TestEnvironment env;
        const GridTable table = store();
        FilterState filter;
        WebCalendar calendar(table, filter, {}, QDate(2007, 1, 2));
        WebCalendarDialog dialog(calendar, QDate(2007, 1, 5), true);
        findControl<QRadioButton>(dialog, "rbMonth")->setChecked(true);
        findControl<QLineEdit>(dialog, "edFile")->setText(file);
        QVERIFY(!dialog.PublishIt());
        // Compares the whole list, so a second message after the first would fail the test too.
        QCOMPARE(env.boxes().texts(), QStringList{message});
    }

    void monthPageWritten()
    {
        TestEnvironment env;
        const GridTable table = store();
        FilterState filter;
        WebCalendar calendar(table, filter, {}, QDate(2007, 1, 2));
        WebCalendarDialog dialog(calendar, QDate(2007, 1, 5), true);
        dialog.show();
        findControl<QRadioButton>(dialog, "rbMonth")->setChecked(true);
        // The heading is made from the month of the date given to the dialog, here 5 January 2007,
        // once the month choice is on.
        QCOMPARE(findControl<QLabel>(dialog, "lblTitle")->text(),
                 QStringLiteral("Publish January 2007 as a web page"));
        // The blank and the accented letter check that such a path survives both the writing of
        // the file and the round trip through the settings.
        const QString path = env.homeFile(QStringLiteral("my page \u00e9.htm"));
        findControl<QLineEdit>(dialog, "edFile")->setText(path);
        // Answers the prompt for the calendar title. The same text is expected in the page's title
        // element and later in the settings.
        env.boxes().setNextInput(QStringLiteral("Family"));
        QVERIFY(dialog.PublishIt());
        QFile page(path);
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray bytes = page.readAll();
        QVERIFY(bytes.contains("<title>Family</title>\r\n"));
        QVERIFY(bytes.contains("Caf&eacute; <b>"));
        dialog.accept();
        // Read after accept(), by which time the title and the path must have been stored.
        SettingsStore settings;
        QCOMPARE(read(settings, Opt::WebCal::Title), QStringLiteral("Family"));
        QCOMPARE(read(settings, Opt::WebCal::LastFile), path);
    }

    void titleCancelledWritesNothing()
    {
        TestEnvironment env;
        const GridTable table = store();
        FilterState filter;
        WebCalendar calendar(table, filter, {}, QDate(2007, 1, 2));
        WebCalendarDialog dialog(calendar, QDate(2007, 1, 5), true);
        findControl<QRadioButton>(dialog, "rbMonth")->setChecked(true);
        const QString path = env.homeFile(QStringLiteral("page.htm"));
        findControl<QLineEdit>(dialog, "edFile")->setText(path);
        // An input without a value stands for a cancelled title prompt. Publishing then has to
        // fail and leave no file behind, not even an empty one.
        env.boxes().setNextInput(std::nullopt);
        QVERIFY(!dialog.PublishIt());
        QVERIFY(!QFileInfo::exists(path));
    }

    void yearPagesInANewFolder()
    {
        TestEnvironment env;
        const GridTable table = store();
        FilterState filter;
        WebCalendar calendar(table, filter, {}, QDate(2007, 1, 2));
        WebCalendarDialog dialog(calendar, QDate(2007, 1, 5), true);
        dialog.show();
        findControl<QRadioButton>(dialog, "rbYear")->setChecked(true);
        // Neither part of this path exists yet, so the dialog has to create a nested folder.
        const QString folder = env.homeFile(QStringLiteral("web/new folder"));
        findControl<QLineEdit>(dialog, "edFolder")->setText(folder);
        findControl<QSpinBox>(dialog, "edStartYear")->setValue(2007);
        findControl<QSpinBox>(dialog, "edEndYear")->setValue(2008);
        QCOMPARE(findControl<QLabel>(dialog, "lblTitle")->text(),
                 QStringLiteral("Publish 2007 - 2008 as a set of web pages"));
        // Two boxes are expected here: the question whether to create the folder, and the title
        // prompt. The new folder holds no pages, so no answer about replacing files is prepared.
        env.boxes().setNextAnswer(MessageBoxes::Answer::Yes);
        env.boxes().setNextInput(QStringLiteral("Years"));
        QVERIFY(dialog.PublishIt());
        // Two years with twelve month pages and one index page each: 2 x 13 = 26 files.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 26);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/12_2008.htm")));
        // After a range of years the reported file is the index of the last year, not a month
        // page.
        QCOMPARE(dialog.outputFile(), folder + QStringLiteral("/2008.htm"));
        QVERIFY(env.boxes().texts().contains(
            QStringLiteral("The web pages for the year are stored in ") + folder));
    }

    void monthAfterAYearProposesItsOwnPageAndAsksBeforeReplacing()
    {
        TestEnvironment env;
        const GridTable table = store();
        FilterState filter;
        WebCalendar calendar(table, filter, {}, QDate(2007, 1, 2));
        const QString folder = env.homeFile(QStringLiteral("web"));
        // The folder is created beforehand so that no question about creating it comes up; the
        // title is then the one answer the year's publish needs.
        QVERIFY(QDir().mkpath(folder));
        {
            // The inner block ends this dialog before the second one is made, so what the second
            // one shows has to come from stored state.
            WebCalendarDialog dialog(calendar, QDate(2007, 1, 5), true);
            findControl<QRadioButton>(dialog, "rbYear")->setChecked(true);
            findControl<QLineEdit>(dialog, "edFolder")->setText(folder);
            findControl<QSpinBox>(dialog, "edStartYear")->setValue(2007);
            findControl<QSpinBox>(dialog, "edEndYear")->setValue(2007);
            env.boxes().setNextInput(QStringLiteral("Years"));
            QVERIFY(dialog.PublishIt());
            dialog.accept();
        }
        // The last file of the year's publish was its index; the month gets its own page.
        const QString index = folder + QStringLiteral("/2007.htm");
        // Keeps the bytes of the index for a later comparison. The file is closed when the lambda
        // returns, before the dialog tries to publish again.
        const QByteArray indexBytes = [&index] {
            QFile f(index);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!indexBytes.isEmpty());
        WebCalendarDialog dialog(calendar, QDate(2007, 3, 5), true);
        auto* edFile = findControl<QLineEdit>(dialog, "edFile");
        // The new dialog starts with the last published file, the 2007 index. Choosing a month
        // must move it off that page, to the name for March 2007 in the same folder.
        QCOMPARE(edFile->text(), index);
        findControl<QRadioButton>(dialog, "rbMonth")->setChecked(true);
        QCOMPARE(edFile->text(), folder + QStringLiteral("/3_2007.htm"));
        // That page, and the index, were written by the year's publish: asked, No keeps them.
        for (const QString& file : {edFile->text(), index}) {
            // The two paths were copied into the list before the loop began, so changing the edit
            // field here does not alter what the second pass uses.
            edFile->setText(file);
            // Empties the log first, so that its last entry belongs to this pass.
            env.boxes().clear();
            env.boxes().setNextInput(QStringLiteral("Month"));
            env.boxes().setNextAnswer(MessageBoxes::Answer::No);
            QVERIFY(!dialog.PublishIt());
            // The replace question has to be the last entry, so after the answer No nothing more
            // is asked.
            QCOMPARE(env.boxes().log().last(),
                     QStringLiteral("Question: Publish Calendar as Web Page | The file \"") + file +
                         QStringLiteral("\" already exists.  Replace it?"));
        }
        QFile kept(index);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Equal bytes show that No left the index as the year's publish wrote it.
        QCOMPARE(kept.readAll(), indexBytes);
        // Yes replaces it; the month's own page again is replaced without a question.
        edFile->setText(folder + QStringLiteral("/3_2007.htm"));
        env.boxes().setNextInput(QStringLiteral("Month"));
        env.boxes().setNextAnswer(MessageBoxes::Answer::Yes);
        QVERIFY(dialog.PublishIt());
        // Without this the log would still hold the replace question from the publish just before,
        // and the comparison below could not show that none was asked this time.
        env.boxes().clear();
        env.boxes().setNextInput(QStringLiteral("Month"));
        QVERIFY(dialog.PublishIt());
        QCOMPARE(env.boxes().log(),
                 QStringList{"Input: Calendar Title | Enter the calendar title:"});
    }

    void yearChecks()
    {
        TestEnvironment env;
        const GridTable table = store();
        FilterState filter;
        WebCalendar calendar(table, filter, {}, QDate(2007, 1, 2));
        WebCalendarDialog dialog(calendar, QDate(2007, 1, 5), true);
        findControl<QRadioButton>(dialog, "rbYear")->setChecked(true);
        findControl<QLineEdit>(dialog, "edFolder")->setText(QString());
        QVERIFY(!dialog.PublishIt());
        // An existing folder gets past the folder check, so this call reaches the check of the
        // years, 2009 to 2008.
        findControl<QLineEdit>(dialog, "edFolder")->setText(env.homePath());
        findControl<QSpinBox>(dialog, "edStartYear")->setValue(2009);
        findControl<QSpinBox>(dialog, "edEndYear")->setValue(2008);
        QVERIFY(!dialog.PublishIt());
        const QString missing = env.homeFile(QStringLiteral("missing"));
        findControl<QLineEdit>(dialog, "edFolder")->setText(missing);
        // The years are still in the wrong order, yet the third message is about the folder: the
        // folder is dealt with before the years. Answering No ends the attempt and must not create
        // it.
        env.boxes().setNextAnswer(MessageBoxes::Answer::No);
        QVERIFY(!dialog.PublishIt());
        QVERIFY(!QFileInfo::exists(missing));
        const QStringList texts = env.boxes().texts();
        // Three failed calls, one message each, in the order of the calls.
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.at(0), QStringLiteral("An output folder has not been specified"));
        QCOMPARE(
            texts.at(1),
            QStringLiteral("The starting year needs to be the same or before the ending year"));
        QVERIFY(texts.at(2).endsWith(QStringLiteral("The folder \"") + missing +
                                     QStringLiteral("\" does not exist.  Create this folder?")));
    }

    void optionControlsFollow()
    {
        TestEnvironment env;
        const GridTable table = store();
        FilterState filter;
        WebCalendar calendar(table, filter, {}, QDate(2007, 1, 2));
        WebCalendarDialog dialog(calendar, QDate(2007, 1, 5), true);
        dialog.show();
        auto* within = findControl<QCheckBox>(dialog, "cbWithinDay");
        QVERIFY(!within->isChecked());
        // The options sit on pages of a tab control: hidden means hidden by the dialog.
        QVERIFY(findControl<QWidget>(dialog, "rgTrunc")->isHidden());
        // The truncation group follows this box: hidden while it is off, shown as soon as it is
        // on.
        within->setChecked(true);
        QVERIFY(!findControl<QWidget>(dialog, "rgTrunc")->isHidden());
        QVERIFY(!findControl<QCheckBox>(dialog, "cbIncludeDone")->isHidden());
        // The done column belongs to the details table, so switching details off hides its check
        // box as well.
        findControl<QCheckBox>(dialog, "cbDetails")->setChecked(false);
        QVERIFY(findControl<QCheckBox>(dialog, "cbIncludeDone")->isHidden());
        // Reads the current state of the controls without publishing. The two changed boxes must
        // show up in it, next to a colour and a home page that the test never set.
        const WebCalendarOptions options = dialog.currentOptions();
        QVERIFY(options.withinDay);
        QVERIFY(!options.details);
        QCOMPARE(options.backColor, 0xFFFFD9u);
        QCOMPARE(options.homePage, QStringLiteral("https://quillmere.example/"));
    }
};

// Creates a full QApplication, which the widgets of the dialog need.
QTEST_MAIN(tst_WebCalendarDialog)
#include "tst_WebCalendarDialog.moc"
