#include "tasks/AbbreviationList.h"

#include "platform/ProgramFolder.h"

namespace {

// Blanks and control characters: what is trimmed from a word before it is looked up.
bool isTrimmed(QChar ch)
{
    return ch.unicode() <= 0x20;
}

qsizetype leadingTrimmed(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && isTrimmed(text.at(n)))
        ++n;
    return n;
}

qsizetype trailingTrimmed(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && isTrimmed(text.at(text.size() - 1 - n)))
        ++n;
    return n;
}

} // namespace

QString AbbreviationList::fileName()
{
    return QStringLiteral("abbrev.grd");
}

QString AbbreviationList::defaultPath()
{
    return ProgramFolder::filePath(fileName());
}

AbbreviationList::AbbreviationList()
    : ListFile({{QStringLiteral("Abbreviation"), CodeWidth}, {QStringLiteral("Text"), TextWidth}})
{}

QString AbbreviationList::find(const QString& word) const
{
    const qsizetype lead = leadingTrimmed(word);
    if (lead == word.size())
        return {};
    const QString trimmed = word.mid(lead, word.size() - lead - trailingTrimmed(word));
    for (int row = 1; row <= dataRowCount(); ++row)
        if (code(row) == trimmed)
            return text(row);
    return {};
}

int AbbreviationList::add(int row, const QString& code, const QString& text)
{
    return ListFile::add(row, {code, text});
}

void AbbreviationList::edit(int row, const QString& code, const QString& text)
{
    ListFile::edit(row, {code, text});
}

bool StartsExpansion(QChar typed)
{
    const char16_t ch = typed.unicode();
    if (ch == u'\b')
        return false;
    if ((ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'))
        return false;
    return true;
}

std::optional<AbbreviationExpansion> ExpandAbbreviation(const QString& textBeforeCaret, QChar typed,
                                                        const AbbreviationList& list)
{
    if (!StartsExpansion(typed))
        return std::nullopt;

    const QString& t = textBeforeCaret;
    const qsizetype p = t.size();
    // f: the 1-based position of the nearest LF or space before the caret, 0 for none; the
    // word is then the characters after it, which start at 0-based index f.
    qsizetype f = 0;
    for (qsizetype pos = p; pos >= 1; --pos) {
        const QChar ch = t.at(pos - 1);
        if (ch == QLatin1Char('\n') || ch == QLatin1Char(' ')) {
            f = pos;
            break;
        }
    }
    const QString word = t.mid(f, p - f);
    QString text = list.find(word);
    if (text.isEmpty())
        return std::nullopt;

    bool capital = f == 0;
    if (!capital && f >= 4) {
        const QString before = t.mid(f - 4, 3); // positions f - 3 to f - 1
        capital = before.contains(QLatin1Char('\r')) || before.contains(QLatin1Char('.'));
    }
    if (capital)
        text[0] = text.at(0).toUpper();

    // Only the code is replaced: blanks and control characters that the look-up trimmed off
    // (a tab before the code) stay in the text.
    const qsizetype lead = leadingTrimmed(word);
    const qsizetype trail = trailingTrimmed(word);
    return AbbreviationExpansion{f + lead, word.size() - lead - trail, text};
}
