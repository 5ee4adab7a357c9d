/*
 * Steps through the unknown words of a memo, one at a time, until none is left or the user
 * cancels. SpellCheckSession finds the words and keeps the position; the dialog displays the
 * current word and applies replacements to the memo itself. Every command handler tells the
 * session what was decided and then calls advance(), which shows the next word or closes with OK.
 * The session and the memo document must stay in step, since word offsets from one are used as
 * positions in the other.
 */
#include "tasks/ui/SpellCheckDialog.h"

#include "platform/MessageBoxes.h"
#include "store/FileError.h"
#include "tasks/PersonalWordList.h"
#include "tasks/SpellChecker.h"
#include "widgets/ModalFocus.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// The session works from the memo's plain text as it is at this moment. Plain text has one
// character per document position, line breaks included, so its offsets can address the document
// directly. Text changed in the memo other than through replaceWord would shift them.
SpellCheckDialog::SpellCheckDialog(SpellChecker& checker, QPlainTextEdit* memo, QWidget* parent)
    : QDialog(parent), m_session(checker, memo->toPlainText()), m_memo(memo)
{
    setObjectName(QStringLiteral("frmSpellCheck"));
    setWindowTitle(QStringLiteral("Spelling"));

    m_notFoundLabel = named(new QLabel(QStringLiteral("Not in dictionary:")), "lblNotFound");
    m_contextView = named(new QTextEdit, "memContext");
    m_contextView->setReadOnly(true);
    // Keeps Tab among the controls that act on the word; the context is for reading only.
    m_contextView->setFocusPolicy(Qt::NoFocus);
    m_contextView->setFixedHeight(fontMetrics().lineSpacing() * 4 + 10);

    m_changeToEdit = named(new QLineEdit, "edChangeTo");
    auto* lblChangeTo = new QLabel(QStringLiteral("C&hange to:"));
    lblChangeTo->setBuddy(m_changeToEdit);

    m_suggestionList = named(new QListWidget, "lbSuggestions");
    m_suggestionList->setFixedHeight(fontMetrics().lineSpacing() * 7 + 6);
    auto* lblSuggestions = new QLabel(QStringLiteral("S&uggestions:"));
    lblSuggestions->setBuddy(m_suggestionList);
    connect(m_suggestionList, &QListWidget::currentTextChanged, m_changeToEdit,
            &QLineEdit::setText);
    // replaceWord reads the edit field and not the list; the connection above filled that field
    // when the row became current.
    connect(m_suggestionList, &QListWidget::itemDoubleClicked, this,
            &SpellCheckDialog::replaceWord);

    m_replaceButton = named(new QPushButton(QStringLiteral("&Replace")), "btReplace");
    m_ignoreButton = named(new QPushButton(QStringLiteral("&Ignore")), "btIgnore");
    m_ignoreAllButton = named(new QPushButton(QStringLiteral("I&gnore all")), "btIgnoreAll");
    m_addButton = named(new QPushButton(QStringLiteral("&Add")), "btAdd");
    m_cancelButton = named(new QPushButton(QStringLiteral("Cancel")), "btCancel");
    m_replaceButton->setDefault(true);
    connect(m_replaceButton, &QPushButton::clicked, this, &SpellCheckDialog::replaceWord);
    connect(m_ignoreButton, &QPushButton::clicked, this, &SpellCheckDialog::ignoreWord);
    connect(m_ignoreAllButton, &QPushButton::clicked, this,
            &SpellCheckDialog::ignoreWordEverywhere);
    connect(m_addButton, &QPushButton::clicked, this, &SpellCheckDialog::addWordToDictionary);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_notFoundLabel, 0, 0);
    grid->addWidget(m_contextView, 1, 0);
    auto* topButtons = new QVBoxLayout;
    topButtons->addWidget(m_ignoreButton);
    topButtons->addWidget(m_ignoreAllButton);
    topButtons->addWidget(m_addButton);
    topButtons->addStretch();
    grid->addLayout(topButtons, 1, 1);
    grid->addWidget(lblChangeTo, 2, 0);
    grid->addWidget(m_changeToEdit, 3, 0);
    grid->addWidget(m_replaceButton, 3, 1);
    grid->addWidget(lblSuggestions, 4, 0);
    grid->addWidget(m_suggestionList, 5, 0);
    auto* bottomButtons = new QVBoxLayout;
    bottomButtons->addStretch();
    bottomButtons->addWidget(m_cancelButton);
    grid->addLayout(bottomButtons, 5, 1);
    grid->setColumnMinimumWidth(0, fontMetrics().averageCharWidth() * 48);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

QString SpellCheckDialog::EndMessage()
{
    return QStringLiteral("The spelling check is complete.");
}

bool SpellCheckDialog::checkMemo(SpellChecker& checker, QPlainTextEdit* memo, QWidget* parent)
{
    // Starts as true so that a memo without unknown words counts as completed: start() returns
    // false, no dialog appears, and the end message still follows.
    bool completed = true;
    {
        SpellCheckDialog dialog(checker, memo, parent);
        if (dialog.start())
            completed = execModal(dialog) == QDialog::Accepted;
    }
    // The inner block has destroyed the dialog by now, so focus goes back to the memo before the
    // message box opens.
    memo->setFocus();
    if (completed)
        InfoBox(EndMessage());
    return completed;
}

bool SpellCheckDialog::start()
{
    if (!m_session.findNext())
        return false;
    showWord();
    return true;
}

void SpellCheckDialog::replaceWord()
{
    const QString replacement = m_changeToEdit->text();
    QTextCursor cursor(m_memo->document());
    // Selects the word by anchor and position, then overwrites it: a word at 10 with length 3
    // selects 10 to 13. An empty replacement deletes the word. The offsets are read before the
    // session hears of the change, while they still describe the old word.
    cursor.setPosition(m_session.wordStart());
    cursor.setPosition(m_session.wordStart() + m_session.wordLength(), QTextCursor::KeepAnchor);
    cursor.insertText(replacement);
    m_session.replace(replacement);
    advance();
}

void SpellCheckDialog::ignoreWord()
{
    m_session.ignore();
    advance();
}

void SpellCheckDialog::ignoreWordEverywhere()
{
    m_session.ignoreAll();
    advance();
}

void SpellCheckDialog::addWordToDictionary()
{
    try {
        m_session.addToDictionary(PersonalWordList::path());
    } catch (const FileError& error) {
        // The word is accepted for this run all the same.
        ErrorBox(error.message());
    }
    // Reached after a failed save too, so a write error does not hold the user on the same word.
    advance();
}

void SpellCheckDialog::advance()
{
    if (m_session.findNext())
        showWord();
    else
        accept();
}

void SpellCheckDialog::showWord()
{
    const QString word = m_session.word();
    const QString line = m_session.contextLine();
    const int at = m_session.contextStart();
    // The line is cut around the word and each piece is escaped separately, so characters such as
    // < in the notes show as text. For "Call teh bank" with the word at 5, left(5) gives "Call "
    // and mid(8) gives " bank". The pre-wrap style keeps runs of spaces.
    m_contextView->setHtml(QStringLiteral("<span style=\"white-space:pre-wrap\">") +
                           line.left(at).toHtmlEscaped() +
                           QStringLiteral("<b><font color=\"#c00000\">") + word.toHtmlEscaped() +
                           QStringLiteral("</font></b>") +
                           line.mid(at + word.size()).toHtmlEscaped() + QStringLiteral("</span>"));

    const QStringList suggestions = m_session.suggestions();
    m_suggestionList->clear();
    m_suggestionList->addItems(suggestions);
    // Set after the list is cleared, because a change of the current row writes into this field
    // and clearing would blank it. Without suggestions the unknown word itself is offered for
    // correction.
    m_changeToEdit->setText(suggestions.isEmpty() ? word : suggestions.constFirst());
    if (!suggestions.isEmpty())
        m_suggestionList->setCurrentRow(0);

    // The word is selected in the memo too, so the user sees where it is.
    QTextCursor cursor(m_memo->document());
    cursor.setPosition(m_session.wordStart());
    cursor.setPosition(m_session.wordStart() + m_session.wordLength(), QTextCursor::KeepAnchor);
    m_memo->setTextCursor(cursor);
    m_memo->ensureCursorVisible();
    // Focus ends here with the text selected, so typing replaces the proposal and Enter triggers
    // Replace.
    m_changeToEdit->setFocus();
    m_changeToEdit->selectAll();
}
