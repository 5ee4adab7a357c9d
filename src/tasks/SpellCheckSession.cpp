/*
 * Steps through the text with one current word, held as m_start and m_length. findNext searches
 * from the end of that word and the answers act on it, so an answer needs a findNext that returned
 * true before it. Edits change m_text at once, and the search then goes on in the edited text.
 */
#include "tasks/SpellCheckSession.h"

#include "tasks/PersonalWordList.h"
#include "tasks/SpellChecker.h"

namespace {

bool isApostrophe(QChar ch)
{
    return ch == QLatin1Char('\'') || ch == QChar(0x2019);
}

bool isTokenChar(QChar ch)
{
    // Combining marks count, so a letter with a separate accent does not split its word.
    return ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch.isMark();
}

// The word as the dictionary spells it: typographic apostrophes become plain ones.
QString dictionaryForm(QString word)
{
    word.replace(QChar(0x2019), QLatin1Char('\''));
    return word;
}

} // namespace

SpellCheckSession::SpellCheckSession(SpellChecker& checker, QString text)
    : m_checker(checker), m_text(std::move(text))
{}

bool SpellCheckSession::findNext()
{
    int from = m_start + m_length;
    int start = 0;
    int length = 0;
    while (nextWord(from, start, length)) {
        const QString candidate = m_text.mid(start, length);
        // m_ignored holds words exactly as they stand in the text, so case and the kind of
        // apostrophe matter there; only the checker gets the dictionary form.
        if (!m_ignored.contains(candidate) && !m_checker.isCorrect(dictionaryForm(candidate))) {
            m_start = start;
            m_length = length;
            return true;
        }
        from = start + length;
    }
    // Leaves an empty word at the end of the text, so another call finds nothing again.
    m_start = int(m_text.size());
    m_length = 0;
    return false;
}

QStringList SpellCheckSession::suggestions() const
{
    return m_checker.suggestions(dictionaryForm(word())).mid(0, SpellChecker::MaxSuggestions);
}

QString SpellCheckSession::contextLine() const
{
    const int begin = m_start - contextStart();
    int end = int(m_text.indexOf(QLatin1Char('\n'), m_start));
    if (end < 0)
        end = int(m_text.size());
    QString line = m_text.mid(begin, end - begin);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

int SpellCheckSession::contextStart() const
{
    // Searches from the character before the word. At position 0 that would be -1, which Qt takes
    // as the last character, hence the separate case. With no line break, -1 + 1 makes the line
    // begin at 0.
    const int lineBreak =
        m_start > 0 ? int(m_text.lastIndexOf(QLatin1Char('\n'), m_start - 1)) : -1;
    return m_start - (lineBreak + 1);
}

void SpellCheckSession::replace(const QString& replacement)
{
    m_text.replace(m_start, m_length, replacement);
    // The next search starts after the replacement, which is therefore not checked itself.
    m_length = int(replacement.size());
    ++m_replacements;
}

// Nothing to record: findNext already goes on after the word, and a later occurrence is reported
// again.
void SpellCheckSession::ignore() {}

void SpellCheckSession::ignoreAll()
{
    m_ignored.insert(word());
}

void SpellCheckSession::addToDictionary(const QString& personalListPath)
{
    const QString added = word();
    // Accepted in the session and the checker before the file is written, because the write can
    // throw.
    m_ignored.insert(added);
    m_checker.addWord(dictionaryForm(added));
    PersonalWordList::add(personalListPath, dictionaryForm(added));
}

bool SpellCheckSession::nextWord(int from, int& start, int& length) const
{
    const int size = int(m_text.size());
    int i = from;
    while (i < size) {
        if (!isTokenChar(m_text.at(i))) {
            ++i;
            continue;
        }
        // A token: letters, digits, underscores, and apostrophes between letters.
        const int tokenStart = i;
        // A digit or underscore does not end the token but marks it, so that "abc1" is passed over
        // whole.
        bool lettersOnly = true;
        while (i < size) {
            const QChar ch = m_text.at(i);
            if (isTokenChar(ch)) {
                if (ch.isNumber() || ch == QLatin1Char('_'))
                    lettersOnly = false;
                ++i;
            } else if (isApostrophe(ch) && i + 1 < size && m_text.at(i + 1).isLetter()) {
                ++i;
            } else {
                // An apostrophe with no letter after it ends the token: "don't" stays whole, while
                // "dogs'" gives "dogs".
                break;
            }
        }
        if (lettersOnly && m_text.at(tokenStart).isLetter() &&
            !skipped(tokenStart, i - tokenStart)) {
            start = tokenStart;
            length = i - tokenStart;
            return true;
        }
    }
    return false;
}

bool SpellCheckSession::skipped(int start, int length) const
{
    // Widens the word to the white space on both sides, since the signs of an address may lie
    // outside the word itself.
    int begin = start;
    while (begin > 0 && !m_text.at(begin - 1).isSpace())
        --begin;
    int end = start + length;
    while (end < m_text.size() && !m_text.at(end).isSpace())
        ++end;
    const QString chunk = m_text.mid(begin, end - begin);
    return chunk.contains(QLatin1String("://")) || chunk.contains(QLatin1Char('@')) ||
           chunk.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}
