#include "output/TableExport.h"

#include "platform/AtomicFile.h"
#include "store/GridTable.h"

#include <algorithm>

namespace TableExport {

namespace {

const QString Crlf = QStringLiteral("\r\n");

QString htmlCell(const QString& text)
{
    if (std::all_of(text.begin(), text.end(), [](QChar ch) { return ch == QLatin1Char(' '); }))
        return QStringLiteral("<br>");
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString out = text;
    out.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    return out;
}

// Appends the text as UTF-8: ASCII is copied byte by byte, the rest goes through the codec.
void appendUtf8(QByteArray& out, const QString& text)
{
    const qsizetype start = out.size();
    const qsizetype length = text.size();
    const QChar* source = text.constData();
    out.resize(start + length);
    char* target = out.data() + start;
    qsizetype i = 0;
    for (; i < length && source[i].unicode() < 0x80; ++i)
        target[i] = char(source[i].unicode());
    if (i == length)
        return;
    out.resize(start + i);
    out += QStringView(text).mid(i).toUtf8();
}

} // namespace

GridTable TableFromRows(const QStringList& headings, const QList<QStringList>& rows)
{
    int columns = int(headings.size());
    for (const QStringList& row : rows)
        columns = std::max(columns, int(row.size()));
    GridTable table(std::max(columns, 1), int(rows.size()) + 1);
    table.setRow(0, headings);
    for (int r = 0; r < rows.size(); ++r)
        table.setRow(r + 1, rows.at(r));
    return table;
}

QString HtmlColor(quint32 rgb)
{
    return QLatin1Char('#') +
           QString::number(rgb & 0xFFFFFF, 16).rightJustified(6, QLatin1Char('0')).toUpper();
}

QByteArray ToHtml(const GridTable& table, const HtmlColors& colors)
{
    const QString heading = HtmlColor(colors.heading);
    const QString window = HtmlColor(colors.window);
    const QString text = HtmlColor(colors.text);
    const QByteArray headingCell =
        QStringLiteral("<td bgcolor=\"%1\"><font color=\"%2\">").arg(heading, text).toUtf8();
    const QByteArray dataCell =
        QStringLiteral("<td bgcolor=\"%1\"><font color=\"%2\" >").arg(window, text).toUtf8();
    const QByteArray cellEnd = QByteArrayLiteral("</font></td>\r\n");

    // Built as UTF-8 bytes straight away: the markup is copied as it is and only the cells are
    // encoded, so the cost stays close to writing the bytes.
    QByteArray out;
    out.reserve(qsizetype(table.rowCount()) * table.columnCount() * (dataCell.size() + 32) + 128);
    out += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">\r\n";
    for (int row = 0; row < table.rowCount(); ++row) {
        out += "<tr>\r\n";
        const QByteArray& open = row == 0 ? headingCell : dataCell;
        for (int column = 0; column < table.columnCount(); ++column) {
            out += open;
            appendUtf8(out, htmlCell(table.cellUnchecked(column, row)));
            out += cellEnd;
        }
        out += "</tr>\r\n";
    }
    out += "</table>\r\n\r\n";
    return out;
}

QString CsvCell(const QString& text)
{
    // Most cells need no change: no copy for them.
    const auto special = [](QChar ch) {
        return ch == QLatin1Char('"') || ch == QLatin1Char(',') || ch == QLatin1Char('\r');
    };
    if (!text.isEmpty() && std::none_of(text.begin(), text.end(), special))
        return text;
    QString cell = text;
    cell.replace(QLatin1Char('"'), QLatin1String("\"\""));
    const bool hasComma = cell.contains(QLatin1Char(','));
    bool quoted = false;
    if (cell.contains(QLatin1Char('"')) && !hasComma) {
        cell = QLatin1Char('"') + cell + QLatin1Char('"');
        quoted = true;
    }
    if (cell.isEmpty())
        cell = QStringLiteral("\"\"");
    if (hasComma || cell.contains(QLatin1Char('\r'))) {
        if (quoted) {
            cell.replace(Crlf, QStringLiteral("\n"));
        } else {
            cell.replace(Crlf, QString(QChar(0x0B)));
            cell = QLatin1Char('"') + cell + QLatin1Char('"');
        }
    }
    return cell;
}

QByteArray ToCsv(const GridTable& table)
{
    QByteArray out;
    out.reserve(qsizetype(table.rowCount()) * table.columnCount() * 16 + 16);
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < table.columnCount(); ++column) {
            if (column > 0)
                out += ',';
            appendUtf8(out, CsvCell(table.cellUnchecked(column, row)));
        }
        out += "\r\n";
    }
    return out;
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    if (!path.isEmpty() && WriteFileAtomically(path, bytes))
        return true;
    if (error)
        *error = QStringLiteral("Cannot Create file ") + path;
    return false;
}

bool ExportHtml(const QString& path, const GridTable& table, const HtmlColors& colors,
                QString* error)
{
    return WriteWhole(path, ToHtml(table, colors), error);
}

bool ExportCsv(const QString& path, const GridTable& table, QString* error)
{
    return WriteWhole(path, ToCsv(table), error);
}

} // namespace TableExport
