/*
 * Edits notes as plain text, expands abbreviation codes while the user types and holds user input
 * to an optional length limit. A typed character or a committed input-method text first passes
 * through expandBeforeTyped, which may replace the code before the caret; only then is the
 * remaining room measured and the input handed to the base class. Pasted text skips the expansion,
 * but its line breaks are unified and it is cut to the room left. Inside the document a line break
 * is one position, while the stored text and the abbreviation look-up use CR LF, so the code
 * converts between the two forms.
 */
#include "tasks/ui/NotesEdit.h"

#include "platform/MessageBoxes.h"
#include "store/FileError.h"
#include "store/Utility.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace {

// The document's text with every line break as LF, positions matching the document's.
QString documentText(const QTextDocument* document)
{
    // The raw text holds each break as one separator character, so swapping it for LF moves no
    // position. It also keeps non-breaking spaces, which toPlainText would turn into ordinary
    // ones.
    QString text = document->toRawText();
    for (QChar& ch : text)
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = QLatin1Char('\n');
    return text;
}

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

NotesEdit::NotesEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    LoadAbbreviations();
}

void NotesEdit::LoadAbbreviations()
{
    // A failed load also drops the entries the memo held before, since the handler assigns a fresh
    // list.
    try {
        m_abbreviations.load();
    } catch (const FileError& error) {
        // An unreadable list only means that nothing expands; it is reported once a run.
        m_abbreviations = AbbreviationList();
        // The flag is shared by all memos, and exchange sets it before the box opens, so a second
        // memo that fails stays quiet.
        static bool reported = false;
        if (!std::exchange(reported, true))
            ErrorBox(error.message());
    }
}

QString NotesEdit::storedText() const
{
    // The split gives at least one piece, so constLast has something to read even for an empty
    // memo. One empty last piece is dropped: "a" and "a" plus a break both give "a" CR LF, while
    // "a" plus two breaks keeps one blank line.
    QStringList lines = documentText(document()).split(QLatin1Char('\n'));
    if (lines.constLast().isEmpty())
        lines.removeLast();
    QString out;
    for (const QString& line : lines)
        out += line + QLatin1String("\r\n");
    return out;
}

void NotesEdit::setStoredText(const QString& text)
{
    setPlainText(MemoLines(text).join(QLatin1Char('\n')));
    moveCursor(QTextCursor::Start);
    // Undo in the context menu also looks at this flag, so it stays off until the user edits the
    // new text.
    document()->setModified(false);
}

QMenu* NotesEdit::createContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    if (!m_leading.isEmpty()) {
        // The menu does not take ownership of these actions, so they outlive it and can be shown
        // again next time.
        menu->addActions(m_leading);
        menu->addSeparator();
    }
    // The enabled states are taken once, here, so a menu has to be built anew each time it is
    // shown.
    const bool editable = !isReadOnly();
    const bool selected = textCursor().hasSelection();

    QAction* undoAction = menu->addAction(QStringLiteral("&Undo"), this, &QPlainTextEdit::undo);
    undoAction->setEnabled(editable && document()->isModified() && document()->isUndoAvailable());
    menu->addSeparator();
    menu->addAction(QStringLiteral("Cu&t"), this, &QPlainTextEdit::cut)
        ->setEnabled(editable && selected);
    menu->addAction(QStringLiteral("&Copy"), this, &QPlainTextEdit::copy)->setEnabled(selected);
    menu->addAction(QStringLiteral("&Paste"), this, &QPlainTextEdit::paste)
        ->setEnabled(editable && canPaste());
    menu->addAction(QStringLiteral("&Delete"), this,
                    [this] {
                        // textCursor returns a copy: removing through it changes the document, but
                        // the memo's own caret has to be set from it.
                        QTextCursor cursor = textCursor();
                        cursor.removeSelectedText();
                        setTextCursor(cursor);
                    })
        ->setEnabled(editable && selected);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Select &All"), this, &QPlainTextEdit::selectAll)
        ->setEnabled(!document()->isEmpty());
    return menu;
}

void NotesEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const QString typed = event->text();
    // Shift is left out on purpose of the mask, since capitals are typed text.
    const bool chord =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    const bool tabMovesFocus = tabChangesFocus() && (key == Qt::Key_Tab || key == Qt::Key_Backtab);
    // A typed character is a key that gives one character and is no command chord; Delete
    // gives a character on some systems but types nothing.
    const bool isTyped =
        !isReadOnly() && typed.size() == 1 && !chord && !tabMovesFocus && key != Qt::Key_Delete;
    if (!isTyped) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }

    const QChar ch = typed.at(0);
    // This comes before the room check because an expansion changes the text's length. If it fills
    // the memo exactly, the typed character itself is then refused below.
    expandBeforeTyped(ch);

    // Backspace and Escape also give one character but insert nothing, so they must pass even when
    // the memo is full.
    const bool inserts = isEnterKey(key) || ch == QLatin1Char('\t') ||
                         (ch.unicode() >= 0x20 && ch.unicode() != 0x7f);
    if (inserts && m_maxLength > 0 && room() < 1) {
        event->accept();
        return;
    }
    if (isEnterKey(key) && (event->modifiers() & Qt::ShiftModifier)) {
        // Shift+Enter starts a new line like Enter: the notes know only one kind of break.
        QKeyEvent plain(event->type(), key, event->modifiers() & ~Qt::ShiftModifier, typed,
                        event->isAutoRepeat(), static_cast<quint16>(event->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NotesEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (isReadOnly() || commit.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // Only a finished single character counts like a typed key; a longer commit is inserted
    // without looking for a code.
    if (commit.size() == 1 && event->preeditString().isEmpty())
        expandBeforeTyped(commit.at(0));
    // With a limit of 100, 98 characters and no selection, a commit of 5 is cut to its first 2.
    // Room is negative when the program set a longer text, hence the lower bound of 0.
    if (m_maxLength > 0 && room() < commit.size()) {
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(commit.left(std::max(0, room())), event->replacementStart(),
                            event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&cut);
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void NotesEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu(this);
    menu->exec(event->globalPos());
    // The memo is the menu's parent, so without this every right click would leave a menu behind
    // for the memo's lifetime.
    delete menu;
}

void NotesEdit::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT focusLost();
}

void NotesEdit::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    // CR LF goes first; otherwise the CR step would turn each pair into two breaks. Both steps
    // come before the cut, so a break counts one against the limit.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (m_maxLength > 0)
        text = text.left(std::max(0, room()));
    insertPlainText(text);
    ensureCursorVisible();
}

void NotesEdit::expandBeforeTyped(QChar typed)
{
    if (!StartsExpansion(typed))
        return;
    const int end = textCursor().selectionEnd();
    QString before = documentText(document()).left(end);
    // The look-up reads line breaks as CR LF; each break before the caret is one position
    // more there than in the memo.
    const qsizetype lineIndex = before.count(QLatin1Char('\n'));
    before.replace(QLatin1String("\n"), QLatin1String("\r\n"));

    const std::optional<AbbreviationExpansion> expansion =
        ExpandAbbreviation(before, typed, m_abbreviations);
    if (!expansion)
        return;
    // A text that would not fit under the length limit is not put in; the code stays.
    if (m_maxLength > 0 && textLength() - expansion->length + expansion->text.size() > m_maxLength)
        return;

    // Taking off all breaks before the caret fits a code on the caret's line. With "ab", a break
    // and "cd", the code "cd" starts at 4 in the CR LF text and at 4 - 1 = 3 in the memo.
    const int start = static_cast<int>(expansion->start - lineIndex);
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(start + static_cast<int>(expansion->length), QTextCursor::KeepAnchor);
    cursor.insertText(expansion->text);
    // The caret now stands behind the inserted text, where the typed character goes next.
    setTextCursor(cursor);
}

int NotesEdit::textLength() const
{
    // The count includes the document's closing separator, so an empty memo gives 1 - 1 = 0.
    return document()->characterCount() - 1;
}

int NotesEdit::room() const
{
    const QTextCursor cursor = textCursor();
    // Selected text counts as free because the input replaces it: limit 10, 9 characters, 3
    // selected gives 10 - (9 - 3) = 4. The result means something only with a limit above 0, which
    // callers check first.
    return m_maxLength - (textLength() - (cursor.selectionEnd() - cursor.selectionStart()));
}
