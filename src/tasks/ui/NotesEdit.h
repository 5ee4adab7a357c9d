#pragma once

#include "tasks/AbbreviationList.h"

#include <QList>
#include <QPlainTextEdit>

class QAction;
class QMenu;

// The notes memo: a multi-line plain-text editor (undo, clipboard) that expands abbreviations
// while the user types. It keeps its own copy of the abbreviation list, read from
// "abbrev.grd" when it is created, so it expands the codes as they were then.
//
// The memo is always plain text: pasted formatting is dropped. Its text is read and set in the
// stored form of task notes, every line followed by CR LF. Tab moves the focus on.
class NotesEdit final : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit NotesEdit(QWidget* parent = nullptr);

    // Fills the memo's list from "abbrev.grd" in the program folder when the file exists; a
    // file that cannot be read leaves the list empty.
    void LoadAbbreviations();
    void setAbbreviations(const AbbreviationList& list) { m_abbreviations = list; }
    const AbbreviationList& abbreviationTable() const { return m_abbreviations; }

    // The text with every line followed by CR LF; empty for an empty memo.
    QString storedText() const;
    // Shows the text's lines (split at CR LF, a blank last piece dropped); the caret goes to
    // the start and the memo is unmodified.
    void setStoredText(const QString& text);

    // The most characters the user can type or paste (a line break counts one); 0 for no
    // limit. Text set by the program is not cut.
    void setMaxLength(int length) { m_maxLength = length; }
    int maxLength() const { return m_maxLength; }

    // Actions shown at the top of the context menu, then a separator, then the edit commands
    // (the task editor puts "Abbreviations" and "Spell Check" there).
    void setLeadingContextActions(const QList<QAction*>& actions) { m_leading = actions; }
    // The context menu: the leading actions, "&Undo", "Cu&t", "&Copy", "&Paste", "&Delete",
    // "Select &All", each enabled when it can act. The caller owns the menu.
    QMenu* createContextMenu(QWidget* parent);

Q_SIGNALS:
    // The focus moved away from the memo (not to its own context menu): the time to write the
    // notes back.
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Replaces the code before the caret when the typed character ends it.
    void expandBeforeTyped(QChar typed);
    int textLength() const;
    // Characters that may still be added when the selection is replaced.
    int room() const;

    AbbreviationList m_abbreviations;
    QList<QAction*> m_leading;
    int m_maxLength = 0;
};
