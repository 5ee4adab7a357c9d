#pragma once

#include "tasks/SpellCheckSession.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class SpellChecker;

// "Spelling": walks through the words of a memo that the dictionary does not know, showing
// each in its line with the checker's suggestions. Replace changes the word in the memo (one
// undo step), Ignore skips it, Ignore all skips it for the rest of the check, Add puts it into
// the personal word list "orvenda.dic". Closes with OK after the last word, with Cancel when
// the user stops; replacements made before a Cancel stay.
class SpellCheckDialog final : public QDialog
{
    Q_OBJECT
public:
    SpellCheckDialog(SpellChecker& checker, QPlainTextEdit* memo, QWidget* parent = nullptr);

    // The interactive check of the memo; the message EndMessage follows unless the user
    // cancelled. False when cancelled.
    static bool checkMemo(SpellChecker& checker, QPlainTextEdit* memo, QWidget* parent = nullptr);
    static QString EndMessage();

    // Finds the first unknown word and shows it; false when there is none.
    bool start();
    const SpellCheckSession& session() const { return m_session; }

public Q_SLOTS:
    void replaceWord();
    void ignoreWord();
    void ignoreWordEverywhere();
    void addWordToDictionary();

private:
    QLabel* m_notFoundLabel = nullptr;
    QTextEdit* m_contextView = nullptr;
    QLineEdit* m_changeToEdit = nullptr;
    QListWidget* m_suggestionList = nullptr;
    QPushButton* m_replaceButton = nullptr;
    QPushButton* m_ignoreButton = nullptr;
    QPushButton* m_ignoreAllButton = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    // On to the next unknown word; closes with OK when there is none.
    void advance();
    void showWord();

    SpellCheckSession m_session;
    QPlainTextEdit* m_memo;
};
