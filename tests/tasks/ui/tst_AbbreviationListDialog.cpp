/*
 * Drives the abbreviation list dialog through its buttons and keys and checks the list in memory,
 * the saved file and the message boxes it raised. Each test gets a new TestEnvironment from
 * init(), may put a list file and settings in place, and then builds the dialog. Adding and
 * editing open a modal editor that blocks the click, so answerEditor() has to be called before the
 * click to queue the reply. rowsOf() and rowsOnDisk() give the same "code=text" form, so memory
 * and file can be held against the same expectation.
 */
#include "support/FindControl.h"
#include "support/TestEnvironment.h"
#include "tasks/ui/AbbreviationListDialog.h"

#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "tasks/ui/AbbreviationEditDialog.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// Answers the next edit dialog once its exec() runs: records what it showed, puts in the
// given code and text and presses OK, or Cancel when code is null.
struct EditorAnswer
{
    // Stays false when the timer found no editor open or has not run yet.
    bool seen = false;
    QString shownCode;
    QString shownText;
};

std::shared_ptr<EditorAnswer> answerEditor(const QString& code, const QString& text)
{
    auto answer = std::make_shared<EditorAnswer>();
    // A zero timer runs when an event loop next turns, here the editor's own loop inside the
    // click. The lambda and the caller share the answer, so it stays valid even when the caller
    // drops it, as deleteOnlyRowLeavesEmptyRow() does.
    QTimer::singleShot(0, [answer, code, text] {
        auto* editor = qobject_cast<AbbreviationEditDialog*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        answer->seen = true;
        answer->shownCode = editor->findChild<QLineEdit*>(QStringLiteral("edCode"))->text();
        answer->shownText = editor->findChild<QLineEdit*>(QStringLiteral("edText"))->text();
        // The test is for null, not for empty: an empty but non-null code would be put in and
        // confirmed with OK.
        if (code.isNull()) {
            editor->findChild<QPushButton*>(QStringLiteral("btCancel"))->click();
            return;
        }
        editor->setCode(code);
        editor->setText(text);
        editor->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    });
    return answer;
}

QStringList rowsOf(const AbbreviationList& list)
{
    QStringList out;
    // Data rows count from 1. A row with neither code nor text comes out as "=".
    for (int row = 1; row <= list.dataRowCount(); ++row)
        out << list.code(row) + QLatin1Char('=') + list.text(row);
    return out;
}

} // namespace

class tst_AbbreviationListDialog final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void addAndEditThenClose();
    void cancelledEditorChangesNothing();
    void editEmptyRow();
    void deleteRow_data();
    void deleteRow();
    void deleteOnlyRowLeavesEmptyRow();
    void cloneSavesAtOnce();
    void positionRestoredAndSaved();

private:
    void useFixture();
    QString listPath() const { return m_env->homeFile(QStringLiteral("abbrev.grd")); }
    QStringList rowsOnDisk() const;
    static void click(QPushButton* button);
    RecordingMessageBoxes& boxes() { return m_env->boxes(); }

    // Optional so that init() can build a new environment for each test and cleanup() can end it
    // before the next one.
    std::optional<TestEnvironment> m_env;
};

void tst_AbbreviationListDialog::init()
{
    m_env.emplace();
    QVERIFY(m_env->isValid());
}

void tst_AbbreviationListDialog::cleanup()
{
    m_env.reset();
}

void tst_AbbreviationListDialog::useFixture()
{
    // Has to run before the dialog is made, or the dialog would start with one empty row.
    // QFile::copy does not overwrite, so this works only while there is no list file yet.
    QVERIFY(QFile::copy(fixture(QStringLiteral("abbrev/abbrev.grd")), listPath()));
}

QStringList tst_AbbreviationListDialog::rowsOnDisk() const
{
    // Reads the file into a separate list, so unsaved changes in the dialog cannot show up here. A
    // failed load gives a marker without "=", which no row can equal.
    AbbreviationList list;
    if (!list.load(listPath()))
        return {QStringLiteral("(no file)")};
    return rowsOf(list);
}

void tst_AbbreviationListDialog::click(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

void tst_AbbreviationListDialog::addAndEditThenClose()
{
    AbbreviationListDialog dialog;
    dialog.show();
    // An empty list still has one empty row, which the first Add fills instead of adding a second.
    QCOMPARE(dialog.abbreviations().dataRowCount(), 1);

    // Add into the empty row.
    auto first = answerEditor(QStringLiteral("brb"), QStringLiteral("be right back"));
    click(findControl<QPushButton>(dialog, "btAdd"));
    QVERIFY(first->seen);
    QCOMPARE(first->shownCode, QString());
    QCOMPARE(rowsOf(dialog.abbreviations()), QStringList({"brb=be right back"}));

    // Ins on the list adds again, before the selected filled row.
    auto second = answerEditor(QStringLiteral("ty"), QStringLiteral("thank you"));
    QTest::keyClick(findControl<QTableView>(dialog, "grid"), Qt::Key_Insert);
    QVERIFY(second->seen);
    QCOMPARE(rowsOf(dialog.abbreviations()), QStringList({"ty=thank you", "brb=be right back"}));
    QCOMPARE(dialog.selectedRow(), 1);

    // Edit shows the row and writes the answer back.
    dialog.selectRow(2);
    auto edit = answerEditor(QStringLiteral("brb"), QStringLiteral("back soon"));
    click(findControl<QPushButton>(dialog, "btEdit"));
    QVERIFY(edit->seen);
    QCOMPARE(edit->shownCode, QStringLiteral("brb"));
    QCOMPARE(edit->shownText, QStringLiteral("be right back"));

    // Adding and editing have changed only the list in memory; the file appears when the dialog
    // closes, here by Escape.
    QCOMPARE(rowsOnDisk(), QStringList({"(no file)"}));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(rowsOnDisk(), QStringList({"ty=thank you", "brb=back soon"}));
    QVERIFY(boxes().log().isEmpty());
}

void tst_AbbreviationListDialog::cancelledEditorChangesNothing()
{
    useFixture();
    AbbreviationListDialog dialog;
    dialog.show();
    auto add = answerEditor(QString(), QString());
    click(findControl<QPushButton>(dialog, "btAdd"));
    auto edit = answerEditor(QString(), QString());
    click(findControl<QPushButton>(dialog, "btEdit"));
    QVERIFY(add->seen && edit->seen);
    // These are the three rows of the fixture: a cancelled Add must not leave an empty row behind.
    QCOMPARE(dialog.abbreviations().dataRowCount(), 3);
    QCOMPARE(dialog.abbreviations().code(1), QStringLiteral("brb"));
}

void tst_AbbreviationListDialog::editEmptyRow()
{
    AbbreviationListDialog dialog;
    dialog.show();
    auto editor = answerEditor(QString(), QString());
    click(findControl<QPushButton>(dialog, "btEdit"));
    // The edit was refused, so no modal loop has run the timer. Running it now gives the check
    // below its meaning and keeps the timer from firing into a later dialog.
    QCoreApplication::processEvents();
    QVERIFY(!editor->seen);
    // Nothing to clone either, and no question about it.
    click(findControl<QPushButton>(dialog, "btClone"));
    QCOMPARE(boxes().log(), QStringList({"Error: Nothing to edit"}));
}

void tst_AbbreviationListDialog::deleteRow_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("rows");

    const QStringList all{"brb=be right back", "ty=thank you", "hq=Café Müller, 12 High Street"};
    const QStringList without{"brb=be right back", "hq=Café Müller, 12 High Street"};
    QTest::newRow("confirmed, Yes") << true << true << true << without;
    QTest::newRow("confirmed, No") << true << false << true << all;
    // The queued answer is No here, yet the row goes: with confirmation off, no question is asked.
    QTest::newRow("no confirmation") << false << false << false << without;
}

void tst_AbbreviationListDialog::deleteRow()
{
    QFETCH(bool, confirm);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    QFETCH(QStringList, rows);

    useFixture();
    SettingsStore store;
    QVERIFY(write(store, Opt::Confirm, confirm));
    boxes().setNextAnswer(yes ? MessageBoxes::Answer::Yes : MessageBoxes::Answer::No);

    AbbreviationListDialog dialog;
    dialog.show();
    dialog.selectRow(2);
    QTest::keyClick(findControl<QTableView>(dialog, "grid"), Qt::Key_Delete);
    QCOMPARE(boxes().log(),
             asked ? QStringList({"Question: Confirm | Really delete \"ty\"?"}) : QStringList());
    QCOMPARE(rowsOf(dialog.abbreviations()), rows);

    click(findControl<QPushButton>(dialog, "btClose"));
    QCOMPARE(rowsOnDisk(), rows);
}

void tst_AbbreviationListDialog::deleteOnlyRowLeavesEmptyRow()
{
    AbbreviationListDialog dialog;
    dialog.show();
    answerEditor(QStringLiteral("brb"), QStringLiteral("be right back"));
    click(findControl<QPushButton>(dialog, "btAdd"));
    boxes().setNextAnswer(MessageBoxes::Answer::Yes);
    click(findControl<QPushButton>(dialog, "btDel"));
    // Deleting the only row leaves an empty one in its place, and that row is saved as well.
    QCOMPARE(rowsOf(dialog.abbreviations()), QStringList({"="}));
    dialog.close();
    QCOMPARE(rowsOnDisk(), QStringList({"="}));
}

void tst_AbbreviationListDialog::cloneSavesAtOnce()
{
    useFixture();
    AbbreviationListDialog dialog;
    dialog.show();
    dialog.selectRow(2);

    boxes().setNextAnswer(MessageBoxes::Answer::No);
    click(findControl<QPushButton>(dialog, "btClone"));
    QCOMPARE(dialog.abbreviations().dataRowCount(), 3);

    boxes().setNextAnswer(MessageBoxes::Answer::Yes);
    click(findControl<QPushButton>(dialog, "btClone"));
    QCOMPARE(boxes().texts().constLast(),
             QStringLiteral("Confirm | Clone this abbreviation - \"ty\"?"));
    const QStringList cloned{"brb=be right back", "ty=thank you", "ty=thank you",
                             "hq=Café Müller, 12 High Street"};
    QCOMPARE(rowsOf(dialog.abbreviations()), cloned);
    // The dialog is still open here, so the clone itself wrote the file, unlike Add and Edit,
    // which wait for the close.
    QCOMPARE(rowsOnDisk(), cloned);
    QCOMPARE(dialog.selectedRow(), 2);
}

void tst_AbbreviationListDialog::positionRestoredAndSaved()
{
    {
        // With nothing stored, the default geometry applies. The block ends this dialog before the
        // settings are written, so it cannot affect them.
        AbbreviationListDialog fresh;
        QCOMPARE(fresh.pos(), QPoint(100, 100));
        QCOMPARE(fresh.size(), QSize(530, 400));
    }
    SettingsStore store;
    QVERIFY(write(store, Opt::Root::AbbrevLeft, 150));
    QVERIFY(write(store, Opt::Root::AbbrevTop, 160));
    QVERIFY(write(store, Opt::Root::AbbrevWidth, 480));
    QVERIFY(write(store, Opt::Root::AbbrevHeight, 330));
    {
        AbbreviationListDialog dialog;
        // The stored geometry has to be in force before show().
        QCOMPARE(dialog.pos(), QPoint(150, 160));
        QCOMPARE(dialog.size(), QSize(480, 330));
        dialog.show();
        // The new values differ from the stored ones, so the checks below prove that closing wrote
        // them.
        dialog.move(120, 130);
        dialog.resize(500, 350);
        dialog.close();
    }
    QCOMPARE(read(store, Opt::Root::AbbrevLeft), 120);
    QCOMPARE(read(store, Opt::Root::AbbrevTop), 130);
    QCOMPARE(read(store, Opt::Root::AbbrevWidth), 500);
    QCOMPARE(read(store, Opt::Root::AbbrevHeight), 350);
}

QTEST_MAIN(tst_AbbreviationListDialog)
#include "tst_AbbreviationListDialog.moc"
