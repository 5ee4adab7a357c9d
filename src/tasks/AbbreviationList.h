#pragma once

#include "store/ListFile.h"

#include <QChar>
#include <QString>

#include <optional>

// The user's abbreviations: a two-column list ("Abbreviation", "Text") kept in "abbrev.grd"
// in the program folder. Column 0 holds the code, column 1 the text that replaces it.
class AbbreviationList final : public ListFile
{
public:
    static constexpr int CodeColumn = 0;
    static constexpr int TextColumn = 1;
    static constexpr int CodeWidth = 122;
    static constexpr int TextWidth = 383;

    // "abbrev.grd".
    static QString fileName();
    // "abbrev.grd" in the program folder.
    static QString defaultPath();

    AbbreviationList();

    // LoadAbbreviations (see ListFile::load and save).
    bool load(const QString& path = defaultPath()) { return ListFile::load(path); }
    void save(const QString& path = defaultPath()) const { ListFile::save(path); }

    // FindAbbreviation: the text of the first data row whose code equals the word without its
    // leading and trailing blanks and control characters (case matters); empty when none does.
    // An empty word matches nothing.
    QString find(const QString& word) const;

    QString code(int row) const { return table().cell(CodeColumn, row); }
    QString text(int row) const { return table().cell(TextColumn, row); }

    // The list dialog's Add and Edit (see ListFile::add and edit).
    int add(int row, const QString& code, const QString& text);
    void edit(int row, const QString& code, const QString& text);
};

// What one typed character does to the text before the caret: the characters from start,
// length long, are replaced by text; the typed character is then inserted after it as usual.
// Positions count the text as given (line breaks as CR LF).
struct AbbreviationExpansion
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString text;
};

// False for backspace, the digits 0-9 and the ASCII letters; every other typed character
// (space, Enter, Tab, punctuation, other letters, control characters) ends a word.
bool StartsExpansion(QChar typed);

// The expansion of the word that ends at the caret when the character typed is one that
// StartsExpansion accepts. textBeforeCaret is the text up to the caret (or up to the end of the
// selection) with line breaks as CR LF. The word runs back to the nearest space or LF. Its
// text is capitalised at the start of the text, and when one of the three characters before
// that space or LF is a CR or a full stop. Nothing when the word is no code of the list.
std::optional<AbbreviationExpansion> ExpandAbbreviation(const QString& textBeforeCaret, QChar typed,
                                                        const AbbreviationList& list);
