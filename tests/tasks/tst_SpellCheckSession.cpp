/*
 * Checks a spelling session that walks through a text and stops at unknown words. The pattern is
 * the same throughout: findNext() moves to the next unknown word, one action such as replace or
 * ignore may follow, and a false result ends the check. Most tests use a small checker kept in
 * memory, so their results do not depend on installed dictionaries; the last two use Hunspell and
 * skip themselves when its dictionary is missing. The personal word list lives in a temporary
 * folder and is deleted before each test.
 */
#include "support/ScopedMessageRecorder.h"
#include "tasks/HunspellChecker.h"
#include "tasks/PersonalWordList.h"
#include "tasks/SpellCheckSession.h"
#include "tasks/SpellChecker.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Knows a fixed set of words; suggests numbered variants of an unknown word.
class FakeChecker final : public SpellChecker
{
public:
    explicit FakeChecker(QStringList words) : m_words(std::move(words)) {}
    bool isCorrect(const QString& word) const override
    {
        // Keeps the word exactly as the session passed it, so a test can see which spelling was
        // looked up.
        m_checked.append(word);
        // Ignores case, so "The" at the start of a sentence matches "the".
        return m_words.contains(word, Qt::CaseInsensitive);
    }
    // With the default count, "dgo" gives dgo0, dgo1 and dgo2.
    QStringList suggestions(const QString& word) const override
    {
        QStringList out;
        for (int i = 0; i < m_suggestionCount; ++i)
            out.append(word + QString::number(i));
        return out;
    }
    void addWord(const QString& word) override { m_words.append(word); }

    QStringList m_words;
    // Mutable because isCorrect() is const and still has to record its calls.
    mutable QStringList m_checked;
    int m_suggestionCount = 3;
};

// "I" and "or" are not in the list, which is why some tests expect them as unknown.
const QStringList Dictionary{"the", "cat", "sat", "on", "mat", "don't", "see", "at", "and", "a"};

// Every unknown word of the text, ignoring each once.
QStringList unknownWords(const QString& text)
{
    FakeChecker checker(Dictionary);
    SpellCheckSession session(checker, text);
    QStringList out;
    // No action is taken between calls; findNext() alone moves past the word it found.
    while (session.findNext())
        out.append(session.word());
    return out;
}

} // namespace

class tst_SpellCheckSession final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void findsUnknownWords_data();
    void findsUnknownWords();
    void typographicApostropheIsLookedUpPlain();
    void replaceEditsTheTextAndGoesOn();
    void ignoreOnceAndIgnoreAll();
    void addToDictionaryWritesTheListOnce();
    void contextIsTheWordsLine();
    void suggestionsAreCapped();
    void systemDictionary();
    void missingLibrarySaysSoOnce();

private:
    QTemporaryDir m_dir;
    QString m_listPath;
};

// Sets the path but creates no file; a failure here stops the whole run.
void tst_SpellCheckSession::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_listPath = m_dir.filePath(QStringLiteral("orvenda.dic"));
}

void tst_SpellCheckSession::init()
{
    // The path is shared by all tests, so words added by one would be known to the next. A missing
    // file is no problem, as the result is not used.
    QFile::remove(m_listPath);
}

void tst_SpellCheckSession::findsUnknownWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("unknown");

    QTest::newRow("known words") << "The cat sat on the mat." << QStringList();
    // A repeated word is reported at each place, and a line break does not stop the search.
    QTest::newRow("in order, with repeats")
        << "the dgo sat\r\non teh mat dgo" << QStringList{"dgo", "teh", "dgo"};
    QTest::newRow("apostrophe inside a word") << "I don't see" << QStringList{"I"};
    // Quotes around a word are not part of it, unlike the apostrophe in "don't".
    QTest::newRow("quotes around a word") << "'cat' 'dgo'" << QStringList{"dgo"};
    // A word with a digit or underscore is skipped whole; "my" and "var" are not looked up as
    // parts.
    QTest::newRow("digits and underscores") << "at 10am see v2 and my_var" << QStringList();
    // Web and mail addresses are skipped in full, leaving "or" as the one unknown word.
    QTest::newRow("addresses") << "see https://exmple.org/pth and me@hoem.net or www.abcd.com"
                               << QStringList{"or"};
    QTest::newRow("letters beyond ASCII") << "the caf\u00e9 mat" << QStringList{"caf\u00e9"};
    QTest::newRow("empty text") << "" << QStringList();
}

void tst_SpellCheckSession::findsUnknownWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, unknown);
    QCOMPARE(unknownWords(text), unknown);
}

void tst_SpellCheckSession::typographicApostropheIsLookedUpPlain()
{
    FakeChecker checker(Dictionary);
    SpellCheckSession session(checker, QStringLiteral("I don\u2019t"));
    QVERIFY(session.findNext());
    QCOMPARE(session.word(), QStringLiteral("I"));
    QVERIFY(!session.findNext());
    // The text has the curved apostrophe, but the checker must be asked for the plain one used in
    // its list.
    QVERIFY(checker.m_checked.contains(QStringLiteral("don't")));
}

void tst_SpellCheckSession::replaceEditsTheTextAndGoesOn()
{
    FakeChecker checker(Dictionary);
    SpellCheckSession session(checker, QStringLiteral("teh cat sta on teh mat"));
    QVERIFY(session.findNext());
    QCOMPARE(session.wordStart(), 0);
    // A replacement is not checked again, even when it is unknown itself.
    session.replace(QStringLiteral("thee"));
    QVERIFY(session.findNext());
    QCOMPARE(session.word(), QStringLiteral("sta"));
    // "thee" is one letter longer than "teh", so "sta" has moved from 8 to 9. Positions refer to
    // the edited text.
    QCOMPARE(session.wordStart(), 9);
    session.replace(QStringLiteral("sat"));
    QVERIFY(session.findNext());
    QCOMPARE(session.wordStart(), 16);
    session.replace(QStringLiteral("the"));
    QVERIFY(!session.findNext());
    QCOMPARE(session.text(), QStringLiteral("thee cat sat on the mat"));
    QCOMPARE(session.replacements(), 3);
}

void tst_SpellCheckSession::ignoreOnceAndIgnoreAll()
{
    FakeChecker checker(Dictionary);
    SpellCheckSession session(checker, QStringLiteral("dgo teh dgo teh Dgo"));
    QStringList seen;
    while (session.findNext()) {
        seen.append(session.word());
        if (session.word() == QLatin1String("teh"))
            session.ignoreAll();
        else
            session.ignore();
    }
    // Ignore all is by exact spelling; ignore once skips one place only.
    QCOMPARE(seen, (QStringList{"dgo", "teh", "dgo", "Dgo"}));
    QCOMPARE(session.replacements(), 0);
}

void tst_SpellCheckSession::addToDictionaryWritesTheListOnce()
{
    {
        FakeChecker checker(Dictionary);
        SpellCheckSession session(checker, QStringLiteral("Orvenda cat Orvenda"));
        QVERIFY(session.findNext());
        session.addToDictionary(m_listPath);
        QVERIFY(checker.m_words.contains(QStringLiteral("Orvenda")));
        // The checker learned the word at once, so the second "Orvenda" in the text passes.
        QVERIFY(!session.findNext());
    }
    {
        // A new check that meets the word again and adds it again.
        FakeChecker checker(Dictionary);
        // This checker starts from the plain dictionary, so "Orvenda" is unknown again and is
        // added a second time.
        SpellCheckSession session(checker, QStringLiteral("Orvenda Quillmere"));
        while (session.findNext())
            session.addToDictionary(m_listPath);
    }
    QFile file(m_listPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The repeated word is stored once, and words stand in the order they were added, each ended
    // by CR LF.
    QCOMPARE(file.readAll(), QByteArray("Orvenda\r\nQuillmere\r\n"));
    QCOMPARE(PersonalWordList::read(m_listPath), (QStringList{"Orvenda", "Quillmere"}));
}

void tst_SpellCheckSession::contextIsTheWordsLine()
{
    FakeChecker checker(Dictionary);
    SpellCheckSession session(checker, QStringLiteral("the cat\nsat on teh mat\nthe end"));
    QVERIFY(session.findNext());
    QCOMPARE(session.contextLine(), QStringLiteral("sat on teh mat"));
    // Counted from the start of the line and not of the text: "sat on " is 7 characters long.
    QCOMPARE(session.contextStart(), 7);
    QVERIFY(session.findNext());
    QCOMPARE(session.word(), QStringLiteral("end"));
    QCOMPARE(session.contextLine(), QStringLiteral("the end"));
    QCOMPARE(session.contextStart(), 4);
}

void tst_SpellCheckSession::suggestionsAreCapped()
{
    FakeChecker checker(Dictionary);
    checker.m_suggestionCount = 80;
    SpellCheckSession session(checker, QStringLiteral("dgo"));
    QVERIFY(session.findNext());
    const QStringList suggestions = session.suggestions();
    // Of the 80 suggestions the first ones are kept, so the checker's best guesses should come
    // first.
    QCOMPARE(suggestions.size(), SpellChecker::MaxSuggestions);
    QCOMPARE(suggestions.constFirst(), QStringLiteral("dgo0"));
}

void tst_SpellCheckSession::systemDictionary()
{
    if (!HunspellChecker::dictionaryFound())
        QSKIP("the system's English dictionary is not installed");
    // The list is written before the checker is opened, because open() is given its path.
    PersonalWordList::add(m_listPath, QStringLiteral("Quillmere"));
    PersonalWordList::add(m_listPath, QStringLiteral("M\u00e4laren"));
    const std::unique_ptr<HunspellChecker> checker = HunspellChecker::open(
        HunspellChecker::defaultAffixPath(), HunspellChecker::defaultDictionaryPath(), m_listPath);
    QVERIFY(checker);
    QVERIFY(checker->isCorrect(QStringLiteral("receive")));
    QVERIFY(checker->isCorrect(QStringLiteral("don't")));
    QVERIFY(checker->isCorrect(QStringLiteral("M\u00e4laren")));
    // A near miss with another accented letter must fail, or accents would not count in the
    // comparison.
    QVERIFY(!checker->isCorrect(QStringLiteral("M\u00e5laren")));
    QVERIFY(checker->isCorrect(QStringLiteral("Quillmere")));
    QVERIFY(!checker->isCorrect(QStringLiteral("recieve")));
    QVERIFY(checker->suggestions(QStringLiteral("recieve")).contains(QStringLiteral("receive")));
    checker->addWord(QStringLiteral("Orvenda"));
    // A word added to an open checker counts at once, without opening it again.
    QVERIFY(checker->isCorrect(QStringLiteral("Orvenda")));

    // Files that do not exist give a null pointer.
    QVERIFY(!HunspellChecker::open(m_dir.filePath(QStringLiteral("none.aff")),
                                   m_dir.filePath(QStringLiteral("none.dic")), m_listPath));
}

void tst_SpellCheckSession::missingLibrarySaysSoOnce()
{
    if (!HunspellChecker::dictionaryFound())
        QSKIP("the system's English dictionary is not installed");
    ScopedMessageRecorder boxes;
    // The library name is set through a static call, so it holds for the calls that follow until
    // it is set again.
    HunspellChecker::setLibrary(QStringLiteral("orvenda-no-such-hunspell"), 9);
    QVERIFY(!HunspellChecker::libraryLoaded());
    QVERIFY(!SpellChecker::available());
    QVERIFY(!HunspellChecker::open(HunspellChecker::defaultAffixPath(),
                                   HunspellChecker::defaultDictionaryPath(), m_listPath));
    // Three calls needed the library, but the user is told once.
    QCOMPARE(boxes->log().size(), 1);
    // Just the beginning is compared, since the reason in the brackets depends on the system.
    QVERIFY2(boxes->log().constFirst().startsWith(
                 QStringLiteral("Error: Spelling cannot be checked: the Hunspell library could "
                                "not be loaded (")),
             qPrintable(boxes->log().constFirst()));

    HunspellChecker::setLibrary({});
    QVERIFY(HunspellChecker::libraryLoaded());
    QVERIFY(SpellChecker::available());
    // Loading again with success adds no further message.
    QCOMPARE(boxes->log().size(), 1);
}

QTEST_GUILESS_MAIN(tst_SpellCheckSession)
#include "tst_SpellCheckSession.moc"
