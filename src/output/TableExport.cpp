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
    QString out = text;
    out.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    return out;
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
    const QString headingCell =
        QStringLiteral("<td bgcolor=\"%1\"><font color=\"%2\">").arg(heading, text);
    const QString dataCell =
        QStringLiteral("<td bgcolor=\"%1\"><font color=\"%2\" >").arg(window, text);
    const QString cellEnd = QStringLiteral("</font></td>") + Crlf;

    QString out;
    out.reserve(table.rowCount() * table.columnCount() * 64 + 128);
    out +=
        QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">");
    out += Crlf;
    for (int row = 0; row < table.rowCount(); ++row) {
        out += QStringLiteral("<tr>") + Crlf;
        const QString& open = row == 0 ? headingCell : dataCell;
        for (int column = 0; column < table.columnCount(); ++column) {
            out += open;
            out += htmlCell(table.cellUnchecked(column, row));
            out += cellEnd;
        }
        out += QStringLiteral("</tr>") + Crlf;
    }
    out += QStringLiteral("</table>") + Crlf + Crlf;
    return out.toUtf8();
}

QString CsvCell(const QString& text)
{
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
    QString out;
    out.reserve(table.rowCount() * table.columnCount() * 16 + 16);
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < table.columnCount(); ++column) {
            if (column > 0)
                out += QLatin1Char(',');
            out += CsvCell(table.cellUnchecked(column, row));
        }
        out += Crlf;
    }
    return out.toUtf8();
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
