/*
 * Works the holiday list, edit and import dialogs through their own widgets and then compares the
 * saved holiday list with the expected rows. A typical test stores rows with writeList(), opens
 * the dialog, clicks, closes it and reads the result with rowsOnDisk(). A modal dialog holds up
 * the click that opens it, so the code that answers it is registered with onModal before that
 * click. Clones and imports are checked on disk while the list dialog is still open, the other
 * changes after Close. The clock, date format and message boxes are set up afresh for each test.
 */
#include "tasks/ui/HolidayListDialog.h"

#include "platform/LocaleFormats.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "support/OnModal.h"
#include "support/TestEnvironment.h"
#include "tasks/HolidayCalendar.h"
#include "tasks/HolidayImport.h"
#include "tasks/ui/HolidayEditDialog.h"
#include "tasks/ui/HolidayImportDialog.h"
#include "widgets/LocaleDateEdit.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

namespace {

using Rows = QList<QStringList>;

QDate iso(const char* text)
{
    return QDate::fromString(QLatin1String(text), Qt::ISODate);
}

// The data rows of "holiday.grd" as read back from disk.
Rows rowsOnDisk()
{
    HolidayList list;
    // The marker row makes a list that cannot be loaded differ from an empty one in a failed
    // comparison.
    if (!list.load())
        return {{QStringLiteral("(no file)")}};
    Rows rows;
    // Data rows count from 1, while the grid's model counts them from 0. The four columns kept are
    // name, month number, month name and day.
    for (int row = 1; row <= list.dataRowCount(); ++row)
        rows << list.row(row).mid(0, 4);
    return rows;
}

void writeList(const Rows& rows)
{
    HolidayList list;
    for (int i = 0; i < rows.size(); ++i) {
        // A new list already has one empty data row. The first entry fills it and later ones need
        // a row appended; appending for the first as well would leave a blank row at the end.
        if (i > 0)
            list.table().appendRow();
        list.table().setRow(i + 1, rows.at(i));
    }
    list.save();
}

// Fills the edit dialog once it shows and presses OK.
using EditorAction = std::function<void(HolidayEditDialog*)>;
// Call this before the click that opens the editor, because that click returns only after the
// editor has closed. The action is copied, since it runs after this function has returned; locals
// it captures by reference must live until the click is over.
void answerEditor(const EditorAction& fill)
{
    onModal<HolidayEditDialog>([fill](HolidayEditDialog* editor) {
        fill(editor);
        editor->m_okButton->click();
    });
}

// The last column holds one of three forms: a day number as here, an ordinal and weekday such as
// "Fourth : Thursday", or a full date such as "20010415" for a one-time holiday.
const QStringList kChristmas{"Christmas", "12", "December", "25"};
const QStringList kThanksgiving{"Thanksgiving", "11", "November", "Fourth : Thursday"};

} // namespace

class tst_HolidayListDialog final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void showsTheListWithDatesInTheShortFormat();
    void addRules_data();
    void addRules();
    void addWithBlankNameStaysOpen();
    void editFillsTheEditorAndRewritesTheRow();
    void editOnEmptyRow();
    void deleteRow_data();
    void deleteRow();
    void deleteOnlyRowLeavesEmptyRow();
    void cloneSavesAtOnce();
    void dragMovesTheRow();
    void editorDaysFollowTheMonth();
    void importOneCountryTwice();
    void importNothingSelected();
    void importTableIsWhole();
    void importInGermanMatchesItsDays();
    void unreadableFileIsNotReplaced();

private:
    // Made new in init() and dropped in cleanup(), so a test begins without the rows, settings and
    // message log of the one before.
    std::unique_ptr<TestEnvironment> m_env;
};

void tst_HolidayListDialog::init()
{
    // The fixed date of 10 March 2024 is what editorDaysFollowTheMonth() expects as the editor's
    // default month and day.
    m_env = std::make_unique<TestEnvironment>(QDateTime(QDate(2024, 3, 10), QTime(10, 0)));
    QVERIFY(m_env->isValid());
    // A set format keeps the expected "15/04/2001" independent of the locale of the machine
    // running the tests.
    LocaleFormats formats;
    formats.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    LocaleFormats::setCurrent(formats);
}

void tst_HolidayListDialog::cleanup()
{
    // The current formats are shared by the whole program, and importInGermanMatchesItsDays()
    // replaces them, so they are put back after each test.
    LocaleFormats::setCurrent(LocaleFormats());
    m_env.reset();
}

void tst_HolidayListDialog::showsTheListWithDatesInTheShortFormat()
{
    writeList({kChristmas, {"Easter Sunday", "04", "April", "20010415"}});
    HolidayListDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Holidays"));
    const QAbstractItemModel* model = dialog.m_holidayGrid->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Holiday name"));
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Day of month"));
    QCOMPARE(dialog.m_holidayGrid->columnWidth(0), 286);
    QCOMPARE(dialog.m_holidayGrid->columnWidth(3), 147);
    // Model row 1 is the second data row, Easter Sunday.
    const QModelIndex easter = model->index(1, 3);
    // The column's delegate turns the stored date into the short format when it is drawn. The
    // model keeps "20010415", so what is shown never gets mixed up with what is saved.
    const auto* delegate =
        qobject_cast<QStyledItemDelegate*>(dialog.m_holidayGrid->itemDelegateForColumn(3));
    QVERIFY(delegate);
    QCOMPARE(delegate->displayText(easter.data(), QLocale()), QStringLiteral("15/04/2001"));
    QCOMPARE(easter.data().toString(), QStringLiteral("20010415"));
    QCOMPARE(dialog.m_importButton->toolTip(), QStringLiteral("Import International holidays"));
}

void tst_HolidayListDialog::addRules_data()
{
    // "kind" picks the branch that fills the editor in addRules(); "row" is what the file must
    // then hold.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("row");
    QTest::newRow("one-time") << "one-time" << QStringList{"Party", "07", "July", "20240704"};
    QTest::newRow("specific day") << "specific" << QStringList{"Party", "02", "February", "29"};
    QTest::newRow("floating") << "floating" << QStringList{"Party", "05", "May", "Last : Monday"};
}

void tst_HolidayListDialog::addRules()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, row);
    writeList({kChristmas});
    HolidayListDialog dialog;
    answerEditor([kind](HolidayEditDialog* editor) {
        editor->m_nameEdit->setText(QStringLiteral("Party"));
        // One-time is already chosen in a new editor, so this branch sets the date alone. Month
        // number and name are derived from it: 4 July 2024 gives "07" and "July".
        if (kind == QLatin1String("one-time")) {
            editor->m_oneTimeDate->setDate(QDate(2024, 7, 4));
            return;
        }
        editor->m_annualOption->setChecked(true);
        if (kind == QLatin1String("specific")) {
            // The boxes count from 0: index 1 is February and index 28 is the 29th, the last day
            // offered for that month.
            editor->m_monthBox->setCurrentIndex(1);
            editor->m_dayOfMonthBox->setCurrentIndex(28);
            return;
        }
        // Index 4 is May here and "Last" in the ordinal box, after First to Fourth. The weekday
        // box begins with Sunday, so index 1 is Monday.
        editor->m_monthBox->setCurrentIndex(4);
        editor->m_floatingDayOption->setChecked(true);
        editor->m_ordinalBox->setCurrentIndex(4);
        editor->m_weekdayBox->setCurrentIndex(1);
    });
    dialog.m_addButton->click();
    // The new holiday goes above the selected one.
    dialog.m_closeButton->click();
    QCOMPARE(rowsOnDisk(), Rows({row, kChristmas}));
}

void tst_HolidayListDialog::addWithBlankNameStaysOpen()
{
    HolidayListDialog dialog;
    bool stayedOpen = false;
    onModal<HolidayEditDialog>([&stayedOpen](HolidayEditDialog* editor) {
        // A name of spaces alone counts as blank.
        editor->m_nameEdit->setText(QStringLiteral("  "));
        editor->m_okButton->click();
        // Read straight after OK: an editor that accepted the name would be hidden by now.
        stayedOpen = editor->isVisible();
    });
    dialog.m_addButton->click();
    QVERIFY(stayedOpen);
    QCOMPARE(m_env->boxes().log(),
             QStringList{QStringLiteral("Error: The holiday name cannot be blank")});
    dialog.m_closeButton->click();
    // No file was written before. Closing still saves the list, with its one empty row and nothing
    // of the refused holiday.
    QCOMPARE(rowsOnDisk(), Rows({{"", "", "", ""}}));
}

void tst_HolidayListDialog::editFillsTheEditorAndRewritesTheRow()
{
    writeList({kChristmas, kThanksgiving, {"Easter Sunday", "04", "April", "20010415"}});
    HolidayListDialog dialog;
    QStringList shown;
    dialog.selectRow(2);
    answerEditor([&shown](HolidayEditDialog* editor) {
        // The values are collected here and compared once the click has returned.
        shown << editor->m_nameEdit->text() << editor->m_monthBox->currentText()
              << QString::number(editor->m_floatingDayOption->isChecked())
              << editor->m_ordinalBox->currentText() << editor->m_weekdayBox->currentText();
        // Index 2 is "Third", so "Fourth : Thursday" must become "Third : Thursday" while name and
        // month stay as they were.
        editor->m_ordinalBox->setCurrentIndex(2);
    });
    dialog.m_editButton->click();
    QCOMPARE(shown, QStringList({"Thanksgiving", "November", "1", "Fourth", "Thursday"}));

    dialog.selectRow(3);
    answerEditor([&shown](HolidayEditDialog* editor) {
        shown = {QString::number(editor->m_oneTimeOption->isChecked()),
                 editor->m_oneTimeDate->date().toString(Qt::ISODate)};
        // The new date lies in another month, so the month number and name have to change along
        // with the day column.
        editor->m_oneTimeDate->setDate(QDate(2002, 3, 31));
    });
    dialog.m_editButton->click();
    QCOMPARE(shown, QStringList({"1", "2001-04-15"}));
    dialog.m_closeButton->click();
    QCOMPARE(rowsOnDisk(), Rows({kChristmas,
                                 {"Thanksgiving", "11", "November", "Third : Thursday"},
                                 {"Easter Sunday", "03", "March", "20020331"}}));
}

void tst_HolidayListDialog::editOnEmptyRow()
{
    // With no file on disk the dialog shows a single empty row. Edit must refuse it with a
    // message, so no editor is awaited here.
    HolidayListDialog dialog;
    dialog.m_editButton->click();
    QCOMPARE(m_env->boxes().log(), QStringList{QStringLiteral("Error: Nothing to edit")});
}

void tst_HolidayListDialog::deleteRow_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("deleted");
    const QStringList asked{QStringLiteral("Question: Confirm | Really delete \"Thanksgiving\"?")};
    QTest::newRow("confirm on, Yes") << true << int(MessageBoxes::Answer::Yes) << asked << true;
    QTest::newRow("confirm on, No") << true << int(MessageBoxes::Answer::No) << asked << false;
    // The prepared answer is No, yet the row goes: with confirmation off no question is asked and
    // the answer is not used.
    QTest::newRow("confirm off") << false << int(MessageBoxes::Answer::No) << QStringList() << true;
}

void tst_HolidayListDialog::deleteRow()
{
    QFETCH(bool, confirm);
    QFETCH(int, answer);
    QFETCH(QStringList, log);
    QFETCH(bool, deleted);
    SettingsStore settings;
    // Written before the dialog is made, so that it applies from the start.
    write(settings, Opt::Confirm, confirm);
    writeList({kChristmas, kThanksgiving});
    HolidayListDialog dialog;
    dialog.selectRow(2);
    // The question comes up during the key press, so its answer has to be ready beforehand.
    m_env->boxes().setNextAnswer(static_cast<MessageBoxes::Answer>(answer));
    // Sent to the grid, to test the Delete key; deleteOnlyRowLeavesEmptyRow() uses the button.
    QTest::keyClick(dialog.m_holidayGrid, Qt::Key_Delete);
    QCOMPARE(m_env->boxes().log(), log);
    dialog.m_closeButton->click();
    QCOMPARE(rowsOnDisk(), deleted ? Rows({kChristmas}) : Rows({kChristmas, kThanksgiving}));
}

void tst_HolidayListDialog::deleteOnlyRowLeavesEmptyRow()
{
    SettingsStore settings;
    write(settings, Opt::Confirm, false);
    writeList({kChristmas});
    HolidayListDialog dialog;
    dialog.m_deleteButton->click();
    // The message shows that an empty row has taken the place of the deleted one and is selected.
    dialog.m_editButton->click();
    QCOMPARE(m_env->boxes().log(), QStringList{QStringLiteral("Error: Nothing to edit")});
    dialog.m_closeButton->click();
    QCOMPARE(rowsOnDisk(), Rows({{"", "", "", ""}}));
}

void tst_HolidayListDialog::cloneSavesAtOnce()
{
    writeList({kChristmas, kThanksgiving});
    HolidayListDialog dialog;
    dialog.selectRow(2);
    m_env->boxes().setNextAnswer(MessageBoxes::Answer::Yes);
    dialog.m_cloneButton->click();
    QCOMPARE(
        m_env->boxes().log(),
        QStringList{QStringLiteral("Question: Confirm | Clone this holiday - \"Thanksgiving\"?")});
    // Written before the dialog closes.
    QCOMPARE(rowsOnDisk(), Rows({kChristmas, kThanksgiving, kThanksgiving}));
    // The selection stays on row 2 and does not move to the copy in row 3.
    QCOMPARE(dialog.selectedRow(), 2);
    m_env->boxes().setNextAnswer(MessageBoxes::Answer::No);
    dialog.m_cloneButton->click();
    dialog.m_closeButton->click();
    QCOMPARE(rowsOnDisk(), Rows({kChristmas, kThanksgiving, kThanksgiving}));
}

void tst_HolidayListDialog::dragMovesTheRow()
{
    const QStringList third{"Third", "01", "January", "3"};
    writeList({kChristmas, kThanksgiving, third});
    HolidayListDialog dialog;
    // The grid needs its real layout before visualRect() can give usable positions, hence the wait
    // for the window.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Item views take mouse events on their viewport, and visualRect() is given in its
    // coordinates.
    QWidget* viewport = dialog.m_holidayGrid->viewport();
    const QPoint from =
        dialog.m_holidayGrid->visualRect(dialog.m_holidayGrid->model()->index(0, 0)).center();
    const QPoint to =
        dialog.m_holidayGrid->visualRect(dialog.m_holidayGrid->model()->index(2, 0)).center();
    // Press and release alone make the move, with no mouse movement sent in between. The first row
    // lands in the place of the third, the other two move up by one, and the selection goes along
    // to row 3.
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    QCOMPARE(dialog.selectedRow(), 3);
    dialog.m_closeButton->click();
    QCOMPARE(rowsOnDisk(), Rows({kThanksgiving, third, kChristmas}));
}

void tst_HolidayListDialog::editorDaysFollowTheMonth()
{
    HolidayEditDialog editor;
    // A new holiday: this month (March), today's day, the first Sunday.
    QCOMPARE(editor.m_monthBox->currentIndex(), 2);
    QCOMPARE(editor.m_dayOfMonthBox->currentText(), QStringLiteral("10"));
    QCOMPARE(editor.m_ordinalBox->currentText(), QStringLiteral("First"));
    QCOMPARE(editor.m_weekdayBox->currentText(), QStringLiteral("Sunday"));
    QVERIFY(editor.m_oneTimeOption->isChecked());
    // Day 31 does not exist in February, so the choice falls back to the last day, 29. Going on to
    // January brings back 31 entries but keeps 29: the earlier 31 is not remembered.
    editor.m_dayOfMonthBox->setCurrentIndex(30);
    editor.m_monthBox->setCurrentIndex(1);
    QCOMPARE(editor.m_dayOfMonthBox->count(), 29);
    QCOMPARE(editor.m_dayOfMonthBox->currentText(), QStringLiteral("29"));
    editor.m_monthBox->setCurrentIndex(0);
    QCOMPARE(editor.m_dayOfMonthBox->count(), 31);
    QCOMPARE(editor.m_dayOfMonthBox->currentText(), QStringLiteral("29"));
    QCOMPARE(editor.m_nameEdit->maxLength(), 30);
}

void tst_HolidayListDialog::importOneCountryTwice()
{
    writeList({kChristmas});
    HolidayListDialog dialog;
    // United States: the 2nd and the 23rd line (Thanksgiving), twice.
    const auto importUs = [] {
        onModal<HolidayImportDialog>([](HolidayImportDialog* importer) {
            // Row 22 is the country with 24 holidays, as in the counts of importTableIsWhole().
            // Inserting a country before it in the table would shift this row.
            importer->m_countryList->setCurrentRow(22);
            QCOMPARE(importer->m_holidayList->count(), 24);
            QCOMPARE(importer->m_holidayList->item(21)->text(),
                     QStringLiteral("4th Thu in Nov\tThanksgiving"));
            importer->m_holidayList->item(1)->setSelected(true);
            importer->m_holidayList->item(21)->setSelected(true);
            importer->m_okButton->click();
        });
    };
    const QStringList mlk{"Martin Luther King, Jr.", "01", "January", "Third : Monday"};
    importUs();
    dialog.m_importButton->click();
    // The later line of the importer ends up on top, as if each holiday were put above the one
    // before it.
    QCOMPARE(rowsOnDisk(), Rows({kThanksgiving, mlk, kChristmas}));
    // The open dialog must have taken in the imported rows. With its old list of one row, Close
    // would write over the import; the check for 5 rows after Close covers the same point.
    QCOMPARE(dialog.holidays().dataRowCount(), 3);
    // Imported again: the same holidays are added again above the others.
    importUs();
    dialog.m_importButton->click();
    QCOMPARE(rowsOnDisk(), Rows({kThanksgiving, mlk, kThanksgiving, mlk, kChristmas}));
    dialog.m_closeButton->click();
    QCOMPARE(rowsOnDisk().size(), 5);
    QVERIFY(m_env->boxes().log().isEmpty());
    HolidayList list;
    list.load();
    // 28 November 2024 is the fourth Thursday of that month, after the 7th, 14th and 21st. Both
    // copies are named, since equal holidays are not merged.
    QCOMPARE(HolidayCalendar(list.table()).namesOn(iso("2024-11-28")),
             QStringLiteral("Thanksgiving; Thanksgiving"));
}

void tst_HolidayListDialog::importNothingSelected()
{
    writeList({kChristmas});
    HolidayImportDialog importer;
    QCOMPARE(importer.windowTitle(), QStringLiteral("Import International Holidays"));
    QCOMPARE(importer.m_countryList->currentRow(), 0);
    QCOMPARE(importer.m_holidayList->count(), 6);
    importer.m_okButton->click();
    QCOMPARE(m_env->boxes().log(),
             QStringList{
                 QStringLiteral("Error: Nothing selected!  Click on holiday(s) above to select.")});
    importer.m_closeButton->click();
    QCOMPARE(rowsOnDisk(), Rows({kChristmas}));
}

void tst_HolidayListDialog::importTableIsWhole()
{
    const QList<HolidayImport::Record>& table = HolidayImportDialog::table();
    // The counts by country below add up to the same 311.
    QCOMPARE(table.size(), 311);
    const QList<int> counts{6, 9, 9, 14, 8,  8,  5, 7,  8, 11, 9,  9, 13,
                            5, 7, 5, 10, 10, 30, 9, 11, 9, 24, 35, 40};
    QList<int> found(25, 0);
    int previous = 0;
    for (const HolidayImport::Record& record : table) {
        // Countries come in rising order, so the holidays of one country stand together.
        QVERIFY(record.country >= previous);
        previous = record.country;
        ++found[record.country];
        QVERIFY(!record.name.isEmpty());
        QVERIFY(record.rule.size() <= 11);
    }
    QCOMPARE(found, counts);
    // Compares country, rule and name as a whole. The names are read as UTF-8, so a letter such as
    // ö or ß damaged in the table would make the match fail.
    const auto has = [&table](int country, const char* rule, const char* name) {
        return table.contains(
            HolidayImport::Record{country, QString::fromUtf8(rule), QString::fromUtf8(name)});
    };
    QVERIFY(has(1, "Jan06", "Heilige Drei Könige"));
    QVERIFY(has(2, "Sep27", "Feest. Franst. Cultuurgem./Fête Comm. cult. franç"));
    QVERIFY(has(7, "Dec06", "Itsenäisyyspäivä"));
    QVERIFY(has(9, "34Nov", "Buß- und Bettag"));
    QVERIFY(has(15, "Jan01", "Nyttårsdag"));
    QVERIFY(has(16, "Dec08", "Imaculada Conceiçao de Nossa Senhora"));
    QVERIFY(has(18, "Sep08", "Día de Asturias/V. de San Lorenzo/V. Guadalupe"));
    QVERIFY(has(19, "Jun24", "Johannes Döparens dag"));
    QVERIFY(has(21, "22Jul", "Public Holiday, Northern Ireland"));
    QVERIFY(has(23, "20070527", "Pentecost"));
    QVERIFY(has(24, "20060603", "Shavuot"));
    // The inner parentheses are needed because QCOMPARE is a macro and would take the commas
    // within the braces as separators of its arguments.
    QCOMPARE(table.first(), (HolidayImport::Record{0, "Jan01", "New Year's Day"}));
    QCOMPARE(table.last(), (HolidayImport::Record{24, "20060603", "Shavuot"}));
}

void tst_HolidayListDialog::importInGermanMatchesItsDays()
{
    // Replaces the formats set in init() before the importer is made, so the weekday is written in
    // German.
    LocaleFormats::setCurrent(LocaleFormats::fromLocale(QLocale(QLocale::German)));
    HolidayImportDialog importer;
    importer.m_countryList->setCurrentRow(22);
    importer.m_holidayList->item(21)->setSelected(true);
    importer.m_okButton->click();
    // Only the weekday follows the language; the ordinal stays "Fourth". No file existed before,
    // and the import leaves no empty row beneath the new one.
    QCOMPARE(rowsOnDisk(), Rows({{"Thanksgiving", "11", "November", "Fourth : Donnerstag"}}));
    HolidayList list;
    list.load();
    // The calendar has to understand "Donnerstag" in the stored rule, or the imported holiday
    // would fall on no day.
    QCOMPARE(HolidayCalendar(list.table()).namesOn(iso("2024-11-28")),
             QStringLiteral("Thanksgiving"));
}

void tst_HolidayListDialog::unreadableFileIsNotReplaced()
{
    const QString path = HolidayList::defaultPath();
    QVERIFY(QFile::copy(fixture(QStringLiteral("grid/broken_header.grd")), path));
    // QFile::copy takes over the permissions of the source. Making the copy writable means that
    // unchanged bytes come from the dialogs holding back and not from a failed write.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const auto bytes = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray original = bytes();
    {
        HolidayListDialog dialog;
        // Opening the dialog on a file it cannot read brings up one message.
        QCOMPARE(m_env->boxes().log().size(), 1);
        bool importerRefused = false;
        onModal<HolidayImportDialog>([&importerRefused](HolidayImportDialog* importer) {
            importer->m_holidayList->item(0)->setSelected(true);
            importer->m_okButton->click();
            // An importer still open after OK has refused to add to the unreadable file.
            importerRefused = importer->isVisible();
        });
        dialog.m_importButton->click();
        QVERIFY(importerRefused);
        QCOMPARE(bytes(), original);
        // Close normally saves the list. Here it must not, or an empty list would replace the
        // user's file.
        dialog.m_closeButton->click();
    }
    QCOMPARE(bytes(), original);
}

// Widgets need a full QApplication, which QTEST_MAIN creates here.
QTEST_MAIN(tst_HolidayListDialog)
#include "tst_HolidayListDialog.moc"
