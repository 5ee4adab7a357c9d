/*
 * Types into the notes editor and checks how abbreviations expand, how the shown text maps to the
 * stored text, and how the length limit, context menu and focus signal behave. The abbreviations
 * come from a file in the environment's home folder, which an editor reads when it is created.
 * Hence init puts the fixture in place first, and a changed list affects only editors created
 * later. Codes are typed key by key, because expansion is triggered by the key that follows a
 * code.
 */
#include "support/TestEnvironment.h"
#include "tasks/ui/NotesEdit.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTextCursor>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// Separators become "-", so one comparison covers the captions, their order and their grouping.
QStringList captions(const QMenu& menu)
{
    QStringList out;
    for (const QAction* action : menu.actions())
        out << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return out;
}

} // namespace

class tst_NotesEdit final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void typing_data();
    void typing();
    void enterExpandsAndStoresCrLf();
    void storedTextForm_data();
    void storedTextForm();
    void listIsReadWhenCreated();
    void commandChordsDoNotExpand();
    void maxLength();
    void contextMenu();
    void focusLost();

private:
    std::unique_ptr<NotesEdit> newMemo();
    void writeList(const QByteArray& bytes);

    std::optional<TestEnvironment> m_env;
};

void tst_NotesEdit::init()
{
    // emplace destroys the environment of the previous test before building the new one, so no
    // cleanup slot is needed.
    m_env.emplace();
    QVERIFY(m_env->isValid());
    // QFile::copy does not overwrite, so this also requires a home folder without such a file.
    QVERIFY(QFile::copy(fixture(QStringLiteral("abbrev/abbrev.grd")),
                        m_env->homeFile(QStringLiteral("abbrev.grd"))));
}

std::unique_ptr<NotesEdit> tst_NotesEdit::newMemo()
{
    auto memo = std::make_unique<NotesEdit>();
    memo->resize(300, 120);
    memo->show();
    return memo;
}

// Replaces the whole list. The file is closed, and so flushed, on return, before a new editor can
// read it.
void tst_NotesEdit::writeList(const QByteArray& bytes)
{
    QFile file(m_env->homeFile(QStringLiteral("abbrev.grd")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void tst_NotesEdit::typing_data()
{
    QTest::addColumn<QString>("stored");
    // Where the caret is put before typing; -1 for the end.
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");

    // The character that ends the code is kept after the expansion, and in mid-sentence the text
    // keeps its small letter.
    QTest::newRow("full stop") << "" << -1 << "see you, brb."
                               << "see you, be right back.";
    // After a full stop, as at the start of the notes, the expansion gets a capital.
    QTest::newRow("after a sentence") << "" << -1 << "Done. brb "
                                      << "Done. Be right back ";
    QTest::newRow("start of the notes") << "" << -1 << "brb "
                                        << "Be right back ";
    // Codes are matched with regard to case, so BRB is not brb.
    QTest::newRow("upper case is another code") << "" << -1 << "BRB "
                                                << "BRB ";
    // A digit continues the word, so "brb2" is never seen as the code brb.
    QTest::newRow("digit after code") << "" << -1 << "brb2 "
                                      << "brb2 ";
    // A comma does not start a new sentence: the first code is capitalised, the second is not.
    QTest::newRow("two codes") << "" << -1 << "ty, brb!"
                               << "Thank you, be right back!";
    // One final break is dropped on loading, which leaves an empty third line for the caret.
    QTest::newRow("third line") << "one\r\ntwo\r\n\r\n"
                                << -1 << "ok brb "
                                << "one\ntwo\nok be right back ";
    // "one" and its break take positions 0 to 3, so 4 is the start of the empty line, where the
    // expansion is capitalised.
    QTest::newRow("start of an empty line") << "one\r\n\r\ntwo" << 4 << "ty,"
                                            << "one\nThank you,\ntwo";
    // Caret after "brb" on the second line: positions count each break as one character.
    QTest::newRow("middle of the second line") << "first\r\nsee brb later" << 13 << ","
                                               << "first\nsee be right back, later";
}

void tst_NotesEdit::typing()
{
    QFETCH(QString, stored);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, shown);

    auto memo = newMemo();
    memo->setStoredText(stored);
    QTextCursor cursor = memo->textCursor();
    if (caret < 0)
        cursor.movePosition(QTextCursor::End);
    else
        cursor.setPosition(caret);
    memo->setTextCursor(cursor);
    QTest::keyClicks(memo.get(), keys);
    QCOMPARE(memo->toPlainText(), shown);
}

void tst_NotesEdit::enterExpandsAndStoresCrLf()
{
    auto memo = newMemo();
    QTest::keyClicks(memo.get(), QStringLiteral("see brb"));
    QTest::keyClick(memo.get(), Qt::Key_Return);
    QTest::keyClicks(memo.get(), QStringLiteral("ty"));
    // Qt's text editors treat Shift+Return as a line break within the paragraph. Here it must
    // expand the code like Return does and be stored as an ordinary CR LF.
    QTest::keyClick(memo.get(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(memo.get(), QStringLiteral("end"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("see be right back\nThank you\nend"));
    // The last line gains a closing CR LF although none was typed after it.
    QCOMPARE(memo->storedText(), QStringLiteral("see be right back\r\nThank you\r\nend\r\n"));
}

void tst_NotesEdit::storedTextForm_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("storedBack");
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    // Stored text ends each line with CR LF, so "a" comes back as "a\r\n", whereas empty text
    // stays empty. The closing break is not shown as an extra line.
    QTest::newRow("one line without break") << "a"
                                            << "a"
                                            << "a\r\n";
    QTest::newRow("lines with breaks") << "a\r\nb\r\n"
                                       << "a\nb"
                                       << "a\r\nb\r\n";
    QTest::newRow("empty line inside") << "a\r\n\r\nb\r\n"
                                       << "a\n\nb"
                                       << "a\r\n\r\nb\r\n";
}

void tst_NotesEdit::storedTextForm()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, storedBack);
    auto memo = newMemo();
    memo->setStoredText(stored);
    QCOMPARE(memo->toPlainText(), shown);
    QCOMPARE(memo->storedText(), storedBack);
    // Loading must not count as an edit by the user.
    QVERIFY(!memo->document()->isModified());
}

void tst_NotesEdit::listIsReadWhenCreated()
{
    auto before = newMemo();
    // The first line gives the size of the grid; the others give column, row and text. Row 0 holds
    // the headings, so the list has a single code, nw.
    writeList("2,2\r\n0,0,Abbreviation\r\n1,0,Text\r\n0,1,nw\r\n1,1,new code\r\n");
    auto after = newMemo();

    QTest::keyClicks(before.get(), QStringLiteral("a nw brb "));
    QTest::keyClicks(after.get(), QStringLiteral("a nw brb "));
    // The older editor still uses the list it read at creation, so brb expands and nw does not.
    QCOMPARE(before->toPlainText(), QStringLiteral("a nw be right back "));
    QCOMPARE(after->toPlainText(), QStringLiteral("a new code brb "));

    QVERIFY(QFile::remove(m_env->homeFile(QStringLiteral("abbrev.grd"))));
    // Without a list file the editor still works and leaves codes as typed.
    auto missing = newMemo();
    QTest::keyClicks(missing.get(), QStringLiteral("brb "));
    QCOMPARE(missing->toPlainText(), QStringLiteral("brb "));
}

void tst_NotesEdit::commandChordsDoNotExpand()
{
    auto memo = newMemo();
    QTest::keyClicks(memo.get(), QStringLiteral("see brb"));
    // The caret stands right after a code, so a chord wrongly taken for an ending key would expand
    // it. Copying must also leave the selection in place.
    QTest::keyClick(memo.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), QStringLiteral("see brb"));
    QVERIFY(memo->textCursor().hasSelection());
}

void tst_NotesEdit::maxLength()
{
    auto memo = newMemo();
    // "see be right back" needs 17 characters. With the code left alone, "see brb 1234" fills the
    // 12 exactly and the remaining digits are dropped.
    memo->setMaxLength(12);
    // The text would not fit, so the code stays as typed.
    QTest::keyClicks(memo.get(), QStringLiteral("see brb 1234567890"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("see brb 1234"));

    memo->setMaxLength(40);
    // The first key replaces the selected text, so the code stands at the start and gets its
    // capital. The result is 10 characters long, within the limit of 40.
    memo->selectAll();
    QTest::keyClicks(memo.get(), QStringLiteral("ty "));
    QCOMPARE(memo->toPlainText(), QStringLiteral("Thank you "));
}

void tst_NotesEdit::contextMenu()
{
    auto memo = newMemo();
    QAction abbreviations(QStringLiteral("Abbreviations"));
    QAction spell(QStringLiteral("Spell Check"));
    memo->setLeadingContextActions({&abbreviations, &spell});
    memo->setStoredText(QStringLiteral("some notes"));

    // The caller owns the menu. It is declared after the two actions it shows, so it is destroyed
    // before them.
    std::unique_ptr<QMenu> menu(memo->createContextMenu(nullptr));
    QCOMPARE(captions(*menu),
             QStringList({"Abbreviations", "Spell Check", "-", "&Undo", "-", "Cu&t", "&Copy",
                          "&Paste", "&Delete", "-", "Select &All"}));
    // Holds the pointer by reference, so the same lookup works on the menu created later. It
    // returns null when no caption matches.
    const auto action = [&menu](const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        return static_cast<QAction*>(nullptr);
    };
    QVERIFY(!action(QStringLiteral("Cu&t"))->isEnabled());
    // Text set by setStoredText leaves nothing to undo.
    QVERIFY(!action(QStringLiteral("&Undo"))->isEnabled());

    memo->selectAll();
    // Typing over the selection creates a step to undo, and selecting again gives Cut something to
    // act on. A new menu is then made to reflect that state.
    QTest::keyClicks(memo.get(), QStringLiteral("x"));
    memo->selectAll();
    menu.reset(memo->createContextMenu(nullptr));
    QVERIFY(action(QStringLiteral("Cu&t"))->isEnabled());
    QVERIFY(action(QStringLiteral("&Undo"))->isEnabled());
    action(QStringLiteral("&Delete"))->trigger();
    QCOMPARE(memo->toPlainText(), QString());
}

void tst_NotesEdit::focusLost()
{
    auto memo = newMemo();
    QSignalSpy spy(memo.get(), &NotesEdit::focusLost);
    // The events are sent directly, so the outcome does not depend on which window really has the
    // focus. Losing it to a popup, such as the context menu, must not be reported, while leaving
    // by Tab must be reported once.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(memo.get(), &popup);
    QCOMPARE(spy.count(), 0);
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(memo.get(), &tab);
    QCOMPARE(spy.count(), 1);
}

QTEST_MAIN(tst_NotesEdit)
#include "tst_NotesEdit.moc"
