/*
 * Steps the user through the unknown words of a text editor. The session works on a copy of the
 * text taken at construction and supplies the current word, its position and its suggestions; each
 * command tells the session what to do with the word and then calls advance(), which shows the
 * next one or accepts the dialog. A replacement is made both in the editor and in the session, so
 * that the session's offsets keep matching the editor's document. The editor must therefore
 * outlive the dialog and not be changed by other code during the check.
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

// Sets the object name and returns the same pointer with its own type, so a widget can be created,
// named and assigned in one expression.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// The memo must not be null, as its text is read in the initializer list. A line break in the
// plain text takes one character, as a block boundary does in the document, so session offsets can
// serve as cursor positions.
SpellCheckDialog::SpellCheckDialog(SpellChecker& checker, QPlainTextEdit* memo, QWidget* parent)
    : QDialog(parent), m_session(checker, memo->toPlainText()), m_memo(memo)
{
    setObjectName(QStringLiteral("frmSpellCheck"));
    setWindowTitle(QStringLiteral("Spelling"));

    lblNotFound = named(new QLabel(QStringLiteral("Not in dictionary:")), "lblNotFound");
    memContext = named(new QTextEdit, "memContext");
    memContext->setReadOnly(true);
    memContext->setFocusPolicy(Qt::NoFocus);
    memContext->setFixedHeight(fontMetrics().lineSpacing() * 4 + 10);

    edChangeTo = named(new QLineEdit, "edChangeTo");
    auto* lblChangeTo = new QLabel(QStringLiteral("C&hange to:"));
    lblChangeTo->setBuddy(edChangeTo);

    lbSuggestions = named(new QListWidget, "lbSuggestions");
    lbSuggestions->setFixedHeight(fontMetrics().lineSpacing() * 7 + 6);
    auto* lblSuggestions = new QLabel(QStringLiteral("S&uggestions:"));
    lblSuggestions->setBuddy(lbSuggestions);
    // The edit field follows the current row, also when that row goes away: clearing a filled list
    // sends an empty text. showWord relies on this order and sets the field only after the list is
    // filled.
    connect(lbSuggestions, &QListWidget::currentTextChanged, edChangeTo, &QLineEdit::setText);
    // The first click of a double click has already made the row current and copied its text to
    // the edit field, which is where replaceWord reads it.
    connect(lbSuggestions, &QListWidget::itemDoubleClicked, this, &SpellCheckDialog::replaceWord);

    btReplace = named(new QPushButton(QStringLiteral("&Replace")), "btReplace");
    btIgnore = named(new QPushButton(QStringLiteral("&Ignore")), "btIgnore");
    btIgnoreAll = named(new QPushButton(QStringLiteral("I&gnore all")), "btIgnoreAll");
    btAdd = named(new QPushButton(QStringLiteral("&Add")), "btAdd");
    btCancel = named(new QPushButton(QStringLiteral("Cancel")), "btCancel");
    btReplace->setDefault(true);
    connect(btReplace, &QPushButton::clicked, this, &SpellCheckDialog::replaceWord);
    connect(btIgnore, &QPushButton::clicked, this, &SpellCheckDialog::ignoreWord);
    connect(btIgnoreAll, &QPushButton::clicked, this, &SpellCheckDialog::ignoreWordEverywhere);
    connect(btAdd, &QPushButton::clicked, this, &SpellCheckDialog::addWordToDictionary);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblNotFound, 0, 0);
    grid->addWidget(memContext, 1, 0);
    auto* topButtons = new QVBoxLayout;
    topButtons->addWidget(btIgnore);
    topButtons->addWidget(btIgnoreAll);
    topButtons->addWidget(btAdd);
    topButtons->addStretch();
    grid->addLayout(topButtons, 1, 1);
    grid->addWidget(lblChangeTo, 2, 0);
    grid->addWidget(edChangeTo, 3, 0);
    grid->addWidget(btReplace, 3, 1);
    grid->addWidget(lblSuggestions, 4, 0);
    grid->addWidget(lbSuggestions, 5, 0);
    auto* bottomButtons = new QVBoxLayout;
    bottomButtons->addStretch();
    bottomButtons->addWidget(btCancel);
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
    // A memo without unknown words never shows the dialog and counts as completed, so the end
    // message still appears. The inner block destroys the dialog before the memo takes the focus
    // and the message opens.
    bool completed = true;
    {
        SpellCheckDialog dialog(checker, memo, parent);
        if (dialog.start())
            completed = execModal(dialog) == QDialog::Accepted;
    }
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
    const QString replacement = edChangeTo->text();
    // The range is taken from the session before session.replace() is told of the change. A word
    // at 10 with length 3 is selected from 10 to 13, and insertText puts the replacement in its
    // place.
    QTextCursor cursor(m_memo->document());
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
    // Placed after the catch so that the check moves on whether or not the word list could be
    // written.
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
    // The line is cut around the word and each piece is escaped, so that characters such as < show
    // as text. For "see teh cat" with the word at 4, left(4) gives "see " and mid(7) gives " cat".
    // The pre-wrap style keeps runs of spaces.
    memContext->setHtml(QStringLiteral("<span style=\"white-space:pre-wrap\">") +
                        line.left(at).toHtmlEscaped() +
                        QStringLiteral("<b><font color=\"#c00000\">") + word.toHtmlEscaped() +
                        QStringLiteral("</font></b>") + line.mid(at + word.size()).toHtmlEscaped() +
                        QStringLiteral("</span>"));

    const QStringList suggestions = m_session.suggestions();
    lbSuggestions->clear();
    lbSuggestions->addItems(suggestions);
    // Without suggestions the word itself is offered for editing. This has to come after clear(),
    // whose signal may empty the field; selecting row 0 below only sets the same first suggestion
    // again.
    edChangeTo->setText(suggestions.isEmpty() ? word : suggestions.constFirst());
    if (!suggestions.isEmpty())
        lbSuggestions->setCurrentRow(0);

    // The word is selected in the memo too, so the user sees where it is.
    QTextCursor cursor(m_memo->document());
    cursor.setPosition(m_session.wordStart());
    cursor.setPosition(m_session.wordStart() + m_session.wordLength(), QTextCursor::KeepAnchor);
    m_memo->setTextCursor(cursor);
    m_memo->ensureCursorVisible();
    // The focus returns to the field for each word with its text selected, so typing replaces the
    // proposal at once.
    edChangeTo->setFocus();
    edChangeTo->selectAll();
}
