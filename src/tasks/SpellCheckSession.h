#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class SpellChecker;

// One interactive spelling check of a text: finds the words the dictionary does not know, one
// after another, and carries out the user's answer to each (replace, ignore once, ignore all,
// add to the personal word list). The text is kept here as it is edited, so a caller that
// shows it can make the same replacement at the same position.
//
// A word is a run of letters with apostrophes inside it. Words joined to digits or
// underscores, and every word of a web or mail address, are not checked.
class SpellCheckSession final
{
public:
    SpellCheckSession(SpellChecker& checker, QString text);

    // Moves to the next unknown word after the current one; false when there is none.
    bool findNext();

    const QString& text() const { return m_text; }
    // The unknown word found last, its position in the text and its length.
    QString word() const { return m_text.mid(m_start, m_length); }
    int wordStart() const { return m_start; }
    int wordLength() const { return m_length; }
    // The checker's suggestions for the word, at most SpellChecker::MaxSuggestions.
    QStringList suggestions() const;
    // The text of the line that holds the word, and the word's position in it.
    QString contextLine() const;
    int contextStart() const;

    // The answers; each continues after the word.
    void replace(const QString& replacement);
    void ignore();
    void ignoreAll();
    // Accepts the word from now on and adds it to the personal word list file (throws
    // FileError when the list cannot be written; the word is then still accepted).
    void addToDictionary(const QString& personalListPath);

    int replacements() const { return m_replacements; }

private:
    // The next word to check at or after position from; false when there is none.
    bool nextWord(int from, int& start, int& length) const;
    bool skipped(int start, int length) const;

    SpellChecker& m_checker;
    QString m_text;
    QSet<QString> m_ignored;
    int m_start = 0;
    int m_length = 0;
    int m_replacements = 0;
};
