/*
 * Renders a grid as an HTML table and writes it to a file. Row 0 is taken as the heading and
 * differs from the other rows only in its background colour and tag layout. ToHtml() builds the
 * whole text in memory first, so ExportHtml() has a single write that either succeeds or is
 * reported.
 */
#include "passwords/PasswordExport.h"

#include "platform/AtomicFile.h"
#include "store/GridTable.h"

#include <algorithm>

namespace PasswordExport {

namespace {
const QString Crlf = QStringLiteral("\r\n");

QString cellText(const QString& text)
{
    // Also true for an empty text, so blank cells get a line break as their content.
    if (std::all_of(text.begin(), text.end(), [](QChar ch) { return ch == QLatin1Char(' '); }))
        return QStringLiteral("<br>");
    // The whole cell becomes both target and label, the one arg filling both places. A cell with a
    // closing tag is taken to hold markup already and is not wrapped again.
    if ((text.contains(QLatin1String("://")) || text.contains(QLatin1String("mailto:"))) &&
        !text.contains(QLatin1String("</")))
        return QStringLiteral("<a href=%1>%1</a>").arg(text);
    QString out = text;
    // Of a CR LF pair only the CR becomes a break; the LF stays and counts as mere white space in
    // HTML.
    out.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    return out;
}
} // namespace

QByteArray ToHtml(const GridTable& table, const TableExport::HtmlColors& colors)
{
    const QString heading = TableExport::HtmlColor(colors.heading);
    const QString window = TableExport::HtmlColor(colors.window);
    const QString text = TableExport::HtmlColor(colors.text);
    const QString cellEnd = QStringLiteral("</font></td>") + Crlf;
    QString out =
        QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">");
    out += Crlf;
    for (int row = 0; row < table.rowCount(); ++row) {
        out += QStringLiteral("<tr>") + Crlf;
        for (int column = 0; column < table.columnCount(); ++column) {
            const QString& cell = table.cell(column, row);
            const QString top = cell.isEmpty() ? QString() : QStringLiteral(" valign=\"top\"");
            if (row == 0)
                out += QStringLiteral("<td bgcolor=\"%1\"%2><font color=\"%3\">")
                           .arg(heading, top, text);
            else
                out += QStringLiteral("<td%1 bgcolor=\"%2\"><font color=\"%3\" >")
                           .arg(top, window, text);
            out += cellText(cell);
            out += cellEnd;
        }
        out += QStringLiteral("</tr>") + Crlf;
    }
    out += QStringLiteral("</table>") + Crlf + Crlf;
    return out.toUtf8();
}

bool ExportHtml(const QString& path, const GridTable& table, const TableExport::HtmlColors& colors,
                QString* error)
{
    // An empty path fails before anything is rendered or written, with the same message as a
    // failed write.
    if (!path.isEmpty() &&
        WriteFileAtomicallyOwnerOnly(path, PasswordExport::ToHtml(table, colors)))
        return true;
    if (error)
        *error = QStringLiteral("Cannot Create file ") + path;
    return false;
}

} // namespace PasswordExport
