/*
 * Checks how a typed character turns the abbreviation before it into its full text, and how the
 * list behind it is searched, loaded, saved and edited. The expansion and find tests are
 * table-driven: a _data slot supplies rows, and the slot of the same name runs once per row on a
 * list built by listOf. The file tests compare a missing file, which empties the list, with an
 * unreadable one, which throws and leaves it alone. Tests share no state, since each builds its
 * own list and temporary folder.
 */
#include "tasks/AbbreviationList.h"

#include "store/FileError.h"
#include "support/Files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString fixturePath()
{
    return QStringLiteral(ORVENDA_TEST_DATA "/abbrev/abbrev.grd");
}

// Builds a list with the pairs in the given order, duplicates and empty codes included.
AbbreviationList listOf(const QList<std::pair<QString, QString>>& rows)
{
    AbbreviationList list;
    // Row 0 holds the headings, so data starts at 1. A new list already has one empty data row, so
    // the first pair goes there and a row is appended from the second pair on: three pairs need
    // two appends.
    int row = 1;
    for (const auto& [code, text] : rows) {
        if (row > list.dataRowCount())
            list.table().appendRow();
        list.edit(row++, code, text);
    }
    return list;
}

} // namespace

class tst_AbbreviationList final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void expansion_data();
    void expansion();
    void find_data();
    void find();
    void loadAndSaveRoundTrip();
    void missingFileIsEmptyList();
    void unreadableFileKeepsList();
    void dialogRules();
};

// Each row gives the text before the cursor, the character typed and the text expected. Where
// "after" equals "before", no expansion may take place.
void tst_AbbreviationList::expansion_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    // The text after the replacement, before the typed character goes in.
    QTest::addColumn<QString>("after");

    const QString bs = QString(QChar(u'\b'));
    QTest::newRow("full stop after code") << "see you, brb"
                                          << "."
                                          << "see you, be right back";
    QTest::newRow("comma after code") << "see brb"
                                      << ","
                                      << "see be right back";
    // A code that starts a sentence gets a capital: here a full stop and a blank stand before it.
    // After plain words, as in "see brb", the text stays in lower case.
    QTest::newRow("space after sentence") << "Done. brb"
                                          << " "
                                          << "Done. Be right back";
    QTest::newRow("start of text") << "brb"
                                   << " "
                                   << "Be right back";
    QTest::newRow("Enter ends a code") << "see brb"
                                       << "\r"
                                       << "see be right back";
    QTest::newRow("Tab ends a code") << "see brb"
                                     << "\t"
                                     << "see be right back";
    QTest::newRow("control character ends a code") << "see brb"
                                                   << "\x1b"
                                                   << "see be right back";
    // Letters outside a to z end a code, while the "x" and "2" rows below do not.
    QTest::newRow("other letter ends a code")
        << "see brb" << QStringLiteral("é") << "see be right back";
    QTest::newRow("start of a line") << "line one\r\nbrb"
                                     << " "
                                     << "line one\r\nBe right back";
    // A line break gives a capital if the code starts at index 4 or later. In "ab\r\nbrb" it
    // starts at 4 and is capitalised; in the next row, "a\r\nbrb", it starts at 3 and is not.
    QTest::newRow("start of a line after two characters") << "ab\r\nbrb"
                                                          << " "
                                                          << "ab\r\nBe right back";
    QTest::newRow("start of a line, too near the start") << "a\r\nbrb"
                                                         << " "
                                                         << "a\r\nbe right back";
    // Up to three blanks may stand between the full stop and the code; with four, as in the next
    // row, the sentence start is no longer seen.
    QTest::newRow("full stop three before") << "Done.   brb"
                                            << " "
                                            << "Done.   Be right back";
    QTest::newRow("full stop four before") << "Done.    brb"
                                           << " "
                                           << "Done.    be right back";
    // The word reaches back to the last blank, so it is "Done.brb" here, which is not in the list.
    // The same goes for "(brb" below.
    QTest::newRow("full stop without space is part of word") << "Done.brb"
                                                             << " "
                                                             << "Done.brb";
    QTest::newRow("code on the second line mid-text") << "x\r\nwe say ty"
                                                      << "!"
                                                      << "x\r\nwe say thank you";
    QTest::newRow("upper case does not match") << "see BRB"
                                               << " "
                                               << "see BRB";
    QTest::newRow("digit does not end a code") << "see brb"
                                               << "2"
                                               << "see brb";
    QTest::newRow("letter does not end a code") << "see brb"
                                                << "x"
                                                << "see brb";
    QTest::newRow("backspace does nothing") << "see brb" << bs << "see brb";
    QTest::newRow("code with digit is no code") << "see brb2"
                                                << " "
                                                << "see brb2";
    QTest::newRow("punctuation glued in front") << "see (brb"
                                                << ")"
                                                << "see (brb";
    // The tab is not part of the replaced range, so it must survive the expansion.
    QTest::newRow("tab before the code stays") << "see \tbrb"
                                               << " "
                                               << "see \tbe right back";
    QTest::newRow("empty word after a space") << "see "
                                              << " "
                                              << "see ";
    QTest::newRow("empty text") << ""
                                << " "
                                << "";
    // With equal codes the upper row wins.
    QTest::newRow("first of two equal codes") << "see dup"
                                              << " "
                                              << "see first";
}

void tst_AbbreviationList::expansion()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);

    // A row without a code but with a text must not fire on an empty word.
    const AbbreviationList list = listOf({{"brb", "be right back"},
                                          {"ty", "thank you"},
                                          {"", "empty code"},
                                          {"dup", "first"},
                                          {"dup", "second"}});
    const std::optional<AbbreviationExpansion> result =
        ExpandAbbreviation(before, typed.at(0), list);
    // Applies the result as an editor would: replaces the given range and leaves the typed
    // character out.
    QString text = before;
    if (result) {
        // The range must lie inside the text, or replace() would hide a wrong length by cutting it
        // short.
        QVERIFY(result->start >= 0 && result->start + result->length <= before.size());
        text.replace(result->start, result->length, result->text);
    }
    QCOMPARE(text, after);
    // No match must give no result at all, not a result that replaces the code with itself.
    QCOMPARE(result.has_value(), after != before);
}

void tst_AbbreviationList::find_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("text");
    QTest::newRow("exact") << "brb"
                           << "be right back";
    QTest::newRow("blanks and controls trimmed") << " \tbrb\r "
                                                 << "be right back";
    QTest::newRow("case matters") << "Brb"
                                  << "";
    QTest::newRow("prefix is no match") << "br"
                                        << "";
    // The list in find() has a row with an empty code and a text; an empty word must not return
    // that text.
    QTest::newRow("empty word") << ""
                                << "";
}

void tst_AbbreviationList::find()
{
    QFETCH(QString, word);
    QFETCH(QString, text);
    QCOMPARE(listOf({{"", "empty code"}, {"brb", "be right back"}}).find(word), text);
}

// The fixture holds three records, one with accented letters. Comparing the saved bytes with the
// fixture also covers encoding, line ends and headings, which a comparison of cells could miss.
void tst_AbbreviationList::loadAndSaveRoundTrip()
{
    AbbreviationList list;
    QVERIFY(list.load(fixturePath()));
    QCOMPARE(list.dataRowCount(), 3);
    QCOMPARE(list.find(QStringLiteral("hq")), QStringLiteral("Café Müller, 12 High Street"));
    QCOMPARE(list.table().cell(0, 0), QStringLiteral("Abbreviation"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(AbbreviationList::fileName());
    list.save(path);
    QCOMPARE(fileBytes(path), fileBytes(fixturePath()));
}

// load() returns false for a missing file and does not throw. The old rows are dropped, and what
// remains is the headings and one empty row.
void tst_AbbreviationList::missingFileIsEmptyList()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    AbbreviationList list = listOf({{"brb", "be right back"}});
    QVERIFY(!list.load(dir.filePath(QStringLiteral("abbrev.grd"))));
    QCOMPARE(list.dataRowCount(), 1);
    QVERIFY(list.code(1).isEmpty());
    QCOMPARE(list.find(QStringLiteral("brb")), QString());
    QCOMPARE(list.table().row(0), QStringList({"Abbreviation", "Text"}));
}

void tst_AbbreviationList::unreadableFileKeepsList()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("abbrev.grd"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a grid\r\n");
    // Closing writes the buffered bytes out, so load() sees the content and not an empty file.
    file.close();

    AbbreviationList list = listOf({{"brb", "be right back"}});
    QVERIFY_THROWS_EXCEPTION(FileError, list.load(path));
    // The old entry still being there shows that a failed load does not clear the list first.
    QCOMPARE(list.find(QStringLiteral("brb")), QStringLiteral("be right back"));
}

// The steps build on one another, so their order matters. The rows go from b to a, b, then to a,
// b, b after the clone. The removals leave a, b, then b, then one empty row; each returned number
// is a row that exists afterwards.
void tst_AbbreviationList::dialogRules()
{
    AbbreviationList list;
    // Add into the empty row, then before a filled row.
    QCOMPARE(list.add(1, QStringLiteral("b"), QStringLiteral("bee")), 1);
    QCOMPARE(list.dataRowCount(), 1);
    QCOMPARE(list.add(1, QStringLiteral("a"), QStringLiteral("ay")), 1);
    QCOMPARE(list.dataRowCount(), 2);
    QCOMPARE(list.code(1), QStringLiteral("a"));
    QCOMPARE(list.code(2), QStringLiteral("b"));

    // Clone puts the copy above the original.
    QCOMPARE(list.clone(2), 2);
    QCOMPARE(list.dataRowCount(), 3);
    QCOMPARE(list.table().row(2), list.table().row(3));

    // Removing the last row selects the new last row; the only row is emptied, not removed.
    QCOMPARE(list.remove(3), 2);
    QCOMPARE(list.remove(1), 1);
    QCOMPARE(list.remove(1), 1);
    QCOMPARE(list.dataRowCount(), 1);
    QVERIFY(list.table().isRowEmpty(1));
}

// Runs without an application object; a test that needs an event loop would need another main
// macro.
QTEST_APPLESS_MAIN(tst_AbbreviationList)
#include "tst_AbbreviationList.moc"
