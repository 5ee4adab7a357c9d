#include "tasks/AbbreviationList.h"

#include "platform/ProgramFolder.h"
#include "store/GridFile.h"

#include <QFileInfo>

#include <algorithm>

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

AbbreviationList::AbbreviationList() : m_table(2, 2)
{
    m_table.setColumnWidth(CodeColumn, CodeWidth);
    m_table.setColumnWidth(TextColumn, TextWidth);
    ensureShape();
}

bool AbbreviationList::load(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        *this = AbbreviationList();
        return false;
    }
    GridTable loaded;
    GridFile::LoadGridFile(loaded, path);
    m_table = std::move(loaded);
    ensureShape();
    return true;
}

void AbbreviationList::save(const QString& path) const
{
    GridFile::SaveGridFile(m_table, path);
}

QString AbbreviationList::find(const QString& word) const
{
    const qsizetype lead = leadingTrimmed(word);
    if (lead == word.size())
        return {};
    const QString trimmed = word.mid(lead, word.size() - lead - trailingTrimmed(word));
    for (int row = 1; row < m_table.rowCount(); ++row)
        if (m_table.cell(CodeColumn, row) == trimmed)
            return m_table.cell(TextColumn, row);
    return {};
}

int AbbreviationList::add(int row, const QString& code, const QString& text)
{
    row = clampRow(row);
    if (!this->code(row).isEmpty())
        m_table.insertRow(row);
    edit(row, code, text);
    return row;
}

void AbbreviationList::edit(int row, const QString& code, const QString& text)
{
    row = clampRow(row);
    m_table.setCell(CodeColumn, row, code);
    m_table.setCell(TextColumn, row, text);
}

int AbbreviationList::remove(int row)
{
    row = clampRow(row);
    if (dataRowCount() == 1) {
        for (int column = 0; column < m_table.columnCount(); ++column)
            m_table.setCell(column, row, QString());
        return row;
    }
    m_table.removeRow(row);
    return std::min(row, dataRowCount());
}

int AbbreviationList::clone(int row)
{
    row = clampRow(row);
    const QStringList cells = m_table.row(row);
    m_table.insertRow(row);
    m_table.setRow(row, cells);
    return row;
}

int AbbreviationList::clampRow(int row) const
{
    return std::clamp(row, 1, m_table.rowCount() - 1);
}

// Two columns with their headings and at least one data row, whatever the file held.
void AbbreviationList::ensureShape()
{
    m_table.setDimensions(std::max(2, m_table.columnCount()), std::max(2, m_table.rowCount()));
    m_table.setCell(CodeColumn, 0, QStringLiteral("Abbreviation"));
    m_table.setCell(TextColumn, 0, QStringLiteral("Text"));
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
