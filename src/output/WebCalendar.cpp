/*
 * Builds the pages of a web calendar as HTML bytes: one page per month and an index page of years.
 * The constructor sorts the store rows that pass the filter by day and counts them by month; the
 * page functions then read only these groups. A month page is put together from the head, an
 * optional navigation table, the grid of days and an optional details table, whose anchors and
 * links point at each other. The text is gathered as one QString with CR LF lines and encoded at
 * the very end.
 */
#include "output/WebCalendar.h"

#include "output/ChunkWriter.h"
#include "output/PrintTable.h"
#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"
#include "store/Utility.h"

#include <QRegularExpression>

#include <QRegularExpression>
#include <vector>

namespace {

const QString Crlf = QStringLiteral("\r\n");
// The credit line's address of the maker.
const QString MakerAddress = QStringLiteral("https://quillmere.example/");

// The head templates: the month page's 84 lines and the year index's 29.
QStringList styleBlocks(const QString& tdFontSize)
{
    // The spacing around the colon matters: head() finds the lines to change by exact text such as
    // "font-size : 9pt;".
    const auto prop = [](const char* name, const char* value) {
        return QStringLiteral(" \t%1 : %2;").arg(QLatin1String(name), QLatin1String(value));
    };
    // The values are also search marks. head() replaces #CCFFFF, #669999, 9pt and Arial with the
    // chosen options; a changed value here would no longer be found and would go out as it stands.
    QStringList lines;
    lines << QString() << QStringLiteral("<style type=\"text/css\"> body  {")
          << prop("font-family", "Arial") << prop("font-size", "9pt") << prop("margin", "0px")
          << QStringLiteral(" }") << QStringLiteral(" ");
    lines << QStringLiteral(" td.CalMonth  {") << prop("font-family", "Arial")
          << QStringLiteral("\tfont-size : 200%;") << prop("font-weight", "bold")
          << prop("background-color", "#669999") << prop("color", "#CCFFFF") << QStringLiteral(" }")
          << QStringLiteral(" ");
    lines << QStringLiteral(" td  {") << prop("font-family", "Arial")
          << QStringLiteral(" \tfont-size : %1;").arg(tdFontSize) << QStringLiteral(" }")
          << QStringLiteral(" ");
    return lines;
}

QStringList monthTemplate()
{
    const auto prop = [](const char* name, const char* value) {
        return QStringLiteral(" \t%1 : %2;").arg(QLatin1String(name), QLatin1String(value));
    };
    const auto borders = [&](const char* bottom, const char* right) {
        // Only the bottom and right edges vary, so neighbouring cells do not draw the same line
        // twice.
        return QStringList{prop("border-width", ".1em"), prop("border-bottom-style", bottom),
                           prop("border-top-style", "none"), prop("border-right-style", right),
                           prop("border-left-style", "none")};
    };
    const auto block = [](const char* selector, const QStringList& props, bool blankAfter) {
        QStringList lines{QStringLiteral(" %1  {").arg(QLatin1String(selector))};
        lines << props << QStringLiteral(" }");
        if (blankAfter)
            lines << QStringLiteral(" ");
        return lines;
    };
    // With 9pt the td size is one of head()'s marks and follows the chosen font size.
    QStringList lines = styleBlocks(QStringLiteral("9pt"));
    lines << block("td.DayHeader",
                   QStringList{prop("font-family", "Arial"), prop("font-style", "italic"),
                               prop("border-width", ".1em"), prop("border-bottom-style", "solid"),
                               prop("border-top-style", "none"), prop("border-right-style", "none"),
                               prop("border-left-style", "none")},
                   true);
    lines << block("td.cell", borders("solid", "solid"), true);
    lines << block("td.bottomcell", borders("solid", "solid"), true);
    lines << block("td.rightcell", borders("none", "solid"), false);
    lines << block("td.numbercell",
                   QStringList{prop("font-family", "Arial")} + borders("none", "solid"), true);
    lines << block("td.FillDay", borders("none", "solid"), true);
    lines << block("td.bottomFillDay", borders("solid", "solid"), true);
    // The head opened in head() is closed here. The font element stays open for the whole grid,
    // and monthPage() closes it after the grid's table.
    lines << QStringLiteral(" </style> ") << QString() << QStringLiteral("</head>")
          << QStringLiteral("<A NAME=\"top\"></A>") << QStringLiteral("<body bgcolor=white>")
          << QStringLiteral("<font face=\"Arial\" size=\"-1\">");
    return lines;
}

QStringList yearTemplate()
{
    // 12pt is none of head()'s marks, so the cells of the index keep this size whatever font size
    // is chosen; the body size still follows it.
    QStringList lines = styleBlocks(QStringLiteral("12pt"));
    // The last line leaves a table cell open: yearIndexPage() must go on with the title and close
    // the cell, the row and the table.
    lines << QStringLiteral(" </style> ") << QString() << QStringLiteral("</head>")
          << QStringLiteral("<body bgcolor=white>")
          << QStringLiteral("<font face=\"Arial\" size=\"-1\">")
          << QStringLiteral("<table width=\"100%\">") << QStringLiteral("  ")
          << QStringLiteral(" <TR>") << QStringLiteral("<td align=\"middle\" class=\"calmonth\">");
    return lines;
}

// Indexed by the letter's code less 160, so the order must not change: 233 gives index 73,
// "eacute".
const char* const Entities[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
    "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
    "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// OutputLine(page).toUtf8() in one pass: the letters 160..255 as entities, the rest as UTF-8.
QByteArray pageBytes(const QString& page)
{
    QByteArray bytes;
    bytes.reserve(page.size() + page.size() / 16 + 16);
    // The sink always takes the bytes, so the result of finish() below carries no news and is
    // dropped.
    const FileChunkSink sink = [&bytes](QByteArrayView chunk) {
        bytes.append(chunk);
        return true;
    };
    ChunkWriter out(sink);
    const QStringView text(page);
    qsizetype from = 0;
    // Runs of other letters are passed on in one piece, and `from` marks where the current run
    // begins. Markup is ASCII and surrogates lie far above 255, so neither is touched and no pair
    // is split.
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t code = text[at].unicode();
        if (code < 160 || code > 255)
            continue;
        out.appendUtf8(text.sliced(from, at - from));
        out.append("&");
        out.append(Entities[code - 160]);
        out.append(";");
        from = at + 1;
    }
    // The rest after the last entity, or the whole page when there was none.
    out.appendUtf8(text.sliced(from));
    out.finish();
    return bytes;
}

QString monthName(int year, int month)
{
    return FormatDate(QStringLiteral("mmmm yyyy"), QDate(year, month, 1));
}

} // namespace

WebCalendar::WebCalendar(const GridTable& store, const FilterState& filter,
                         std::function<QString(const QDate&)> holidayNames, const QDate& today)
    : m_store(store), m_filter(filter), m_holidayNames(std::move(holidayNames)), m_today(today)
{
    // Row 0 holds the headings. Rows without a key have no day and are left out. Each day lists
    // its rows in store order, which is the order they get on the page. Only row numbers are kept;
    // the cells are read when a page is made.
    for (int row = 1; row < store.rowCount(); row = store.nextStoredRow(row + 1)) {
        int day = 0;
        if (!PrintTable::dayOfRow(store, row, &day))
            continue;
        if (filter.PassesFilter(store.cell(StoreColumn::Done, row),
                                store.cell(StoreColumn::Category, row)))
            m_rowsByDay[day].append(row);
    }
    // The counts are taken from the filtered groups, so the numbers in the navigation agree with
    // the tasks the pages show.
    for (auto it = m_rowsByDay.constBegin(); it != m_rowsByDay.constEnd(); ++it) {
        const QDate date = DateSerial::toDate(it.key());
        m_countsByYear[date.year()][date.month() - 1] += int(it.value().size());
    }
}

const QVector<int>& WebCalendar::rowsOf(const QDate& date) const
{
    // A shared empty list lets the function return a reference for a day without tasks too, so
    // callers loop over the result without a test or a copy.
    static const QVector<int> none;
    const auto found = m_rowsByDay.constFind(DateSerial::fromDate(date));
    return found == m_rowsByDay.constEnd() ? none : *found;
}

QString WebCalendar::monthFileName(int year, int month)
{
    // March 2024 gives "3_2024.htm": the month without a leading zero, the year with at least four
    // digits. navigation() and yearIndexPage() spell the same pattern in their links, so a change
    // has to be made in all three.
    return QStringLiteral("%1_%2.htm").arg(month).arg(year, 4, 10, QLatin1Char('0'));
}

QString WebCalendar::yearFileName(int year)
{
    return QStringLiteral("%1.htm").arg(year, 4, 10, QLatin1Char('0'));
}

bool WebCalendar::isYearPublishName(const QString& fileName)
{
    // Accepts the names the two functions above make for four-digit years: "2024.htm" and
    // "12_2024.htm" match, "13_2024.htm" and "03_2024.htm" do not. The anchors at both ends keep
    // out longer names that merely contain such a part.
    static const QRegularExpression names(
        QStringLiteral("^(?:\\d{4}|(?:[1-9]|1[0-2])_\\d{4})\\.htm$"));
    return names.match(fileName).hasMatch();
}

QString WebCalendar::webColor(quint32 color)
{
    // The lowest byte is red and the third byte blue, so 0x336699 becomes "#996633". Each part is
    // padded to two digits; anything above the third byte is ignored.
    return QStringLiteral("#%1%2%3")
        .arg(color & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((color >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

QString WebCalendar::OutputLine(const QString& line)
{
    // pageBytes() does the same conversion on a whole page and must be kept in step with this one.
    QString out;
    out.reserve(line.size() + 16);
    for (const QChar ch : line) {
        const char16_t code = ch.unicode();
        if (code >= 160 && code <= 255) {
            out += QLatin1Char('&');
            out += QLatin1String(Entities[code - 160]);
            out += QLatin1Char(';');
        } else {
            out += ch;
        }
    }
    return out;
}

QString WebCalendar::ConvertToHref(const QString& text)
{
    // The links of each scheme in turn, each up to the first blank or control character.
    QStringList links;
    for (const QString& scheme :
         {QStringLiteral("http:"), QStringLiteral("https:"), QStringLiteral("mailto:")}) {
        // "http:" does not match inside "https:", where an "s" stands before the colon. The search
        // goes on one letter after each find, so a link inside another is listed as well.
        for (qsizetype at = text.indexOf(scheme); at >= 0; at = text.indexOf(scheme, at + 1)) {
            qsizetype end = at;
            while (end < text.size() && text.at(end).unicode() > 32)
                ++end;
            const QString link = text.mid(at, end - at);
            // The same link is listed once; the pass below finds each place where it occurs.
            if (!links.contains(link))
                links.append(link);
        }
    }
    QString out;
    if (links.isEmpty()) {
        out = text;
    } else {
        // One pass over the text: where several links start, the longest wins, so a link
        // inside another or met twice never nests anchors.
        out.reserve(text.size() * 2);
        // With the links "http:a" and "http:ab" both match at the start of "http:ab"; the longer
        // is taken and `at` moves past it by 7. Without that, the "b" would be left outside the
        // anchor.
        for (qsizetype at = 0; at < text.size();) {
            const QString* best = nullptr;
            for (const QString& link : links)
                if ((!best || link.size() > best->size()) &&
                    QStringView(text).mid(at).startsWith(link))
                    best = &link;
            if (best) {
                out += QStringLiteral("<A HREF=") + *best + QLatin1Char('>') + *best +
                       QStringLiteral("</A>");
                at += best->size();
            } else {
                out += text.at(at++);
            }
        }
    }
    // Line breaks are changed last. A link ends at the carriage return, but if "<br>" already
    // stood there it would have no blank before it and would be swallowed into the link.
    out.replace(Crlf, QStringLiteral("<br>"));
    return out;
}

QString WebCalendar::HTMLDumpEventDay(const QDate& date) const
{
    // Stays empty for a day with neither holiday nor task; monthPage() then fills the cell with a
    // blank.
    QString out;
    // The holiday callback may be unset, and calling an empty std::function would throw.
    if (m_holidayNames) {
        const QString names = m_holidayNames(date);
        if (!names.isEmpty())
            out += QStringLiteral("<font color=\"Blue\"><strong>") + names +
                   QStringLiteral("</strong></font><br>");
    }
    const WebCalendarOptions& o = m_options;
    // With the details table on, the entry links to the anchor named after the day number that
    // details() writes. Without it there is no target, so the same place is only made bold.
    const QString open =
        o.details ? QStringLiteral("<A HREF=\"#%1\">").arg(date.day()) : QStringLiteral("<strong>");
    const QString close = o.details ? QStringLiteral("</A>") : QStringLiteral("</strong>");
    for (const int row : rowsOf(date)) {
        const QString time = m_store.cell(StoreColumn::Time, row).toLower();
        const QString& category = m_store.cell(StoreColumn::Category, row);
        const QString& notes = m_store.cell(StoreColumn::Notes, row);
        // A shortened note does not go through ConvertToHref(), so it gets neither links nor
        // "<br>". The length is held at 0 or more because left() returns the whole text for a
        // negative one.
        const QString text =
            o.truncate ? notes.left(std::max(0, o.truncateLength)) : ConvertToHref(notes);
        out += QStringLiteral("&#149;&nbsp;");
        // The link goes around the time when times are shown, otherwise around the category. With
        // both on, a task on the 5th reads as a bullet, "9:00" linked to "#5", the category and
        // the note.
        if (o.withinDay && o.categoryWithinDay) {
            out += open;
            if (o.includeTime)
                out += time + close;
            out += QLatin1Char(' ') + category;
            if (!o.includeTime)
                out += close;
            out += QLatin1Char(' ') + text;
        } else if (o.withinDay) {
            // With neither time nor category to carry it, no link is written and the note stands
            // alone.
            if (o.includeTime)
                out += open + time + close;
            out += QLatin1Char(' ') + text;
        } else {
            // When notes are not shown within the day, the entry is just the time and the
            // category.
            out += open;
            if (o.includeTime)
                out += time + close;
            out += QLatin1Char(' ') + category;
            if (!o.includeTime)
                out += close;
        }
        out += QStringLiteral("<br>");
    }
    return out;
}

QStringList WebCalendar::HTMLDumpEventDetails(const QDate& date) const
{
    QStringList lines;
    for (const int row : rowsOf(date)) {
        // A hidden time leaves an empty field instead of dropping it, because details() reads the
        // fields by number.
        const QString time =
            m_options.includeTime ? m_store.cell(StoreColumn::Time, row).toLower() : QString();
        // The order is fixed as 1 day, 2 time, 3 category, 4 alarm, 5 done, 6 notes, and details()
        // counts on it.
        lines << QStringList{QString::number(date.day()),
                             time,
                             m_store.cell(StoreColumn::Category, row),
                             m_store.cell(StoreColumn::Alarm, row),
                             m_store.cell(StoreColumn::Done, row),
                             m_store.cell(StoreColumn::Notes, row)}
                     .join(QLatin1Char('\t'));
    }
    return lines;
}

std::array<int, 12> WebCalendar::monthlyCounts(int year) const
{
    // A year without tasks gives twelve zeros; index 0 is January.
    return m_countsByYear.value(year, std::array<int, 12>{});
}

bool WebCalendar::weekendColumn(int column) const
{
    // Columns count from 1. With Monday first the weekend is columns 6 and 7, with Sunday first it
    // is the two outer ones.
    return m_options.mondayFirst ? column >= 6 : (column == 1 || column == 7);
}

QString WebCalendar::shade(int row, int column) const
{
    // The weekend is tested first, so its colour wins over the chequered pattern.
    if (weekendColumn(column))
        return QStringLiteral("bgcolor=") + webColor(m_options.weekendColor);
    // Row 1 shades the odd columns, row 2 the even ones, and so on. The other cells get no
    // attribute and keep the page's background.
    if (row % 2 == column % 2)
        return QStringLiteral("bgcolor=") + webColor(m_options.backColor);
    return QString();
}

void WebCalendar::head(QString& out, bool yearIndex) const
{
    const WebCalendarOptions& o = m_options;
    out +=
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">") + Crlf;
    out += QStringLiteral("<html><head>") + Crlf;
    out += QStringLiteral("<META HTTP-EQUIV='Content-Type' content='text/html; charset=utf-8'>") +
           Crlf;
    out += QStringLiteral("<title>") + o.title + QStringLiteral("</title>") + Crlf;
    out += QStringLiteral("<meta name=\"description\" content=\"Orvenda Calendar - freeware "
                          "appointment scheduler.\">") +
           Crlf;
    // The templates are the same for every calendar, so they are built once for the run; the
    // options are put in while the lines are copied.
    static const QStringList month = monthTemplate();
    static const QStringList year = yearTemplate();
    for (const QString& line : yearIndex ? year : month) {
        // At most one replacement is made per line. The text colour and the background colour are
        // told apart by their values, as the words "color :" occur in both lines. The last test
        // also catches the font element that ends the month template.
        if (line.contains(QLatin1String("color : #CCFFFF;")))
            out += QStringLiteral("\tcolor : ") + webColor(o.backColor) + QLatin1Char(';');
        else if (line.contains(QLatin1String("background-color : #669999;")))
            out += QStringLiteral("\tbackground-color : ") + webColor(o.headerColor) +
                   QLatin1Char(';');
        else if (line.contains(QLatin1String("font-size : 9pt;")))
            out += QStringLiteral("\tfont-size : %1pt;").arg(o.fontSize);
        else if (line.contains(QLatin1String("Arial")))
            out += QString(line).replace(QLatin1String("Arial"), o.fontName);
        else
            out += line;
        out += Crlf;
    }
}

void WebCalendar::navigation(QString& out, int year) const
{
    const int s = m_options.startYear;
    const int e = m_options.endYear;
    // For the years 2023 to 2025, 2023 has only a next year, 2025 only a previous one and 2024
    // both. A calendar of one year has neither.
    const bool previous = (s < year && year < e) || (year == e && s != e);
    const bool next = (s < year && year < e) || (year == s && s != e);
    out +=
        QStringLiteral("<table BORDER COLS=%1 WIDTH=\"100%\">").arg(4 + int(previous) + int(next)) +
        Crlf;
    const std::array<int, 12> counts = monthlyCounts(year);
    // A neighbouring year is entered at its January page.
    const auto yearCell = [](int y) {
        return QStringLiteral(
                   "<td ALIGN=CENTER BGCOLOR=\"#FFFFFF\"><a href=\"1_%1.htm\">%1</a></td>")
            .arg(y);
    };
    for (int line = 0; line < 3; ++line) {
        out += QStringLiteral("<tr>") + Crlf;
        if (previous)
            out += (line == 0 ? yearCell(year - 1) : QStringLiteral("<td></td>")) + Crlf;
        for (int month = line * 4 + 1; month <= line * 4 + 4; ++month)
            out +=
                QStringLiteral(
                    "<td ALIGN=CENTER BGCOLOR=\"#FFFFFF\"><a href=\"%1_%2.htm\">%3 (%4)</a></td>")
                    .arg(month)
                    .arg(year, 4, 10, QLatin1Char('0'))
                    .arg(monthName(year, month))
                    .arg(counts[month - 1]) +
                Crlf;
        if (next)
            out += (line == 0 ? yearCell(year + 1) : QStringLiteral("<td></td>")) + Crlf;
        out += QStringLiteral("</tr>") + Crlf;
    }
    // The last tag closes the row that monthPage() opened before the call.
    out += QStringLiteral("</table>") + Crlf + QStringLiteral("</tr>") + Crlf;
}

void WebCalendar::details(QString& out, int year, int month) const
{
    const WebCalendarOptions& o = m_options;
    const QString alt = webColor(o.backColor);
    // The three arrays run in parallel: the switch of a column, its heading and its field number
    // in the tab-separated line. A new column needs an entry in each, and the loops below need the
    // new count.
    const bool shown[4] = {o.includeTime, o.includeCategory, o.includeAlarm, o.includeDone};
    const char* const names[4] = {">Time</td>", ">Category</td>", ">Alarm?</td>", ">Done?</td>"};
    const int fields[4] = {2, 3, 4, 5};
    int optional = 0;
    for (bool on : shown)
        optional += int(on);
    out += QStringLiteral("<p>") + Crlf;
    out +=
        QStringLiteral("<table width=\"100%\" border=\"1\" cellpadding=\"3\" cellspacing=\"0\">") +
        Crlf;
    out += QStringLiteral("<tr>") + Crlf;
    // Day and Notes are always there, so all four optional columns give a span of 6.
    out += QStringLiteral("<td colspan=\"%1\" align=\"center\" class=\"calmonth\">Details</td>")
               .arg(2 + optional) +
           Crlf;
    out += QStringLiteral("</tr>") + Crlf + QStringLiteral("<tr>") + Crlf;
    out += QStringLiteral(
               "<td class=dayheader align=\"center\" bgcolor=%1><a href=\"#Top\">Day</A></td>")
               .arg(alt) +
           Crlf;
    // The names begin with ">" because the tag written before them is still open.
    for (int i = 0; i < 4; ++i)
        if (shown[i])
            out += QStringLiteral("<td class=dayheader align=\"center\" bgcolor=%1").arg(alt) +
                   QLatin1String(names[i]) + Crlf;
    // Each column left out gives its 7 percent to the notes: 55 with all four shown, 83 with none.
    out += QStringLiteral("<td width=%1% class=dayheader bgcolor=%2>Notes</td>")
               .arg(55 + 7 * (4 - optional))
               .arg(alt) +
           Crlf;
    out += QStringLiteral("</tr>") + Crlf;
    const int days = QDate(year, month, 1).daysInMonth();
    for (int day = 1; day <= days; ++day) {
        for (const QString& line : HTMLDumpEventDetails(QDate(year, month, day))) {
            // The line is split once; each field is then read as TabSeparatedField reads it.
            const QStringList parts = line.split(QLatin1Char('\t'));
            // Field numbers start at 1, as in HTMLDumpEventDetails(); one past the end reads as
            // empty.
            const auto field = [&parts](int n) {
                return n <= parts.size() ? TabSeparatedField(parts.at(n - 1), 1) : QString();
            };
            const QString number = field(1);
            out += QStringLiteral("<tr>") + Crlf;
            // The name is the target of the links in the day cells, and the href leads back to the
            // "C" anchor beside the day number in the grid.
            out += QStringLiteral("<td class=detail valign=\"top\" align=\"center\">") +
                   QStringLiteral("<a name=\"%1\" href=\"#C%1\">%1").arg(number) +
                   QStringLiteral("</td>") + Crlf;
            for (int i = 0; i < 4; ++i)
                if (shown[i])
                    out += QStringLiteral("<td class=detail valign=\"top\" align=\"center\">") +
                           field(fields[i]) + QStringLiteral("</td>") + Crlf;
            out += QStringLiteral("<td class=detail valign=\"top\" align=\"left\">") +
                   ConvertToHref(field(6)) + QStringLiteral("</td>") + Crlf;
            out += QStringLiteral("</tr>") + Crlf;
        }
    }
    out += QStringLiteral("</table>") + Crlf;
}

QByteArray WebCalendar::monthPage(int year, int month) const
{
    const WebCalendarOptions& o = m_options;
    QString out;
    out.reserve(64 * 1024);
    head(out, false);
    const QString title = o.title;
    const QString name = monthName(year, month);
    if (!o.yearMode) {
        out += QStringLiteral("<table width=\"100%\">") + Crlf;
        // Both texts go in with one arg() call, so a "%2" in the title is not taken for the place
        // of the month name.
        out += QStringLiteral("<td align=\"center\" class=\"calmonth\">%1<br>%2</td>")
                   .arg(title, name) +
               Crlf;
    } else {
        // In year mode the title cell also holds the navigation table, so the row is opened here
        // and closed by navigation().
        out += QStringLiteral("<table width=\"100%\"><tr>") + Crlf;
        out += QStringLiteral("<td align=\"center\" class=\"calmonth\">%1<br>%2<br>")
                   .arg(title, name) +
               Crlf;
        navigation(out, year);
    }
    out += QStringLiteral("</table>") + Crlf;
    out += QStringLiteral("<table width=\"100%\" border=0 cellspacing=0 cellpadding=1>") + Crlf;
    out += QStringLiteral("<tr>") + Crlf + QStringLiteral("<td width=1>&nbsp;</td>") + Crlf;

    const auto width = [this](int column) {
        return weekendColumn(column) ? QStringLiteral("12%") : QStringLiteral("15%");
    };
    const QStringList& dayNames = LocaleFormats::current().longDayNames;
    for (int column = 1; column <= 7; ++column) {
        // With Monday first, column 1 gives 1 and column 7 gives 0, Sunday; otherwise column 1 is
        // Sunday.
        const int weekday = o.mondayFirst ? column % 7 : column - 1; // 0 = Sunday
        out +=
            QStringLiteral("<td valign=top width=%1 nowrap align=center class=dayheader %2>%3</td>")
                .arg(width(column), shade(1, column), dayNames.value(weekday)) +
            Crlf;
    }
    out += QStringLiteral("<td width=1>&nbsp;</td>") + Crlf + QStringLiteral("</tr>") + Crlf;

    // The month grid: 6 week rows of 7 columns, 0 where no day.
    int grid[7][8] = {};
    const QDate first(year, month, 1);
    // Qt numbers the days Monday 1 to Sunday 7, so the remainder turns Sunday into 0. With Monday
    // first the next line moves Sunday from 1 to 7 and Monday from 2 to 1.
    const int sundayBased = first.dayOfWeek() % 7 + 1; // Sunday 1 .. Saturday 7
    int column = o.mondayFirst ? (sundayBased + 5) % 7 + 1 : sundayBased;
    int row = 1;
    // Six rows are enough: a month of 31 days that starts in column 7 fills 37 places of 42.
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        grid[row][column] = day;
        if (++column > 7) {
            column = 1;
            ++row;
        }
    }
    // Five weeks are written for every month, even when the fifth is blank, and the sixth only
    // when a day falls in its first column.
    for (int r = 1; r <= 6; ++r) {
        if (r == 6 && grid[6][1] == 0)
            break;
        // Each week takes two table rows, the day numbers and below them the contents. The narrow
        // cell at the left is written once and spans 12 rows, for six weeks.
        out += QStringLiteral("<tr>") + Crlf;
        if (r == 1)
            out += QStringLiteral("<td width=1 class=rightcell rowspan=12>&nbsp;</td>") + Crlf;
        for (int c = 1; c <= 7; ++c) {
            const int n = grid[r][c];
            if (n)
                out += QStringLiteral("<td valign=top width=%1 nowrap align=right class=numbercell "
                                      "%2><A NAME=\"C%3\">%3</A></td>")
                           .arg(width(c), shade(r, c))
                           .arg(n);
            else
                out += QStringLiteral("<td width=%1 class=FillDay %2>&nbsp;</td>")
                           .arg(width(c), shade(r, c));
            out += Crlf;
        }
        out += QStringLiteral("</tr>") + Crlf + QStringLiteral("<tr>") + Crlf;
        // shade() gets the same row and column as for the number above, so both halves of a day
        // have one colour.
        for (int c = 1; c <= 7; ++c) {
            const int n = grid[r][c];
            if (n) {
                // An empty text is replaced by a blank so that the cell still has content.
                QString text = HTMLDumpEventDay(QDate(year, month, n));
                if (text.isEmpty())
                    text = QStringLiteral("&nbsp;");
                out += QStringLiteral("<td width=%1 class=cell %2 valign=\"top\" %3>")
                           .arg(width(c), shade(r, c),
                                c == 1 ? QStringLiteral("height=\"90\"") : QString()) +
                       text + QStringLiteral("</td>");
            } else {
                out +=
                    QStringLiteral("<td width=%1 class=BottomFillDay height=\"90\" %2>&nbsp;</td>")
                        .arg(width(c), shade(r, c));
            }
            out += Crlf;
        }
        out += QStringLiteral("</tr>") + Crlf;
    }
    out += QStringLiteral("</table>") + Crlf + QStringLiteral("</font>") + Crlf;
    if (o.details)
        details(out, year, month);
    // The link needs both an address and a text; with only one of them the block is left out.
    if (!o.homePage.isEmpty() && !o.homeDescription.isEmpty()) {
        out += QStringLiteral("<br>&nbsp;") + Crlf + QStringLiteral("<CENTER>") + Crlf;
        out += QStringLiteral("<FONT SIZE=\"-1\" FACE=\"Arial\"><A HREF=\"%1\">%2</A><BR>")
                   .arg(o.homePage, o.homeDescription) +
               Crlf;
        out += QStringLiteral("&nbsp;</FONT></CENTER>") + Crlf;
    }
    out += QStringLiteral("<CENTER>") + Crlf;
    // The date is the one given to the constructor, not read from the clock here.
    if (o.dateGenerated)
        out += QStringLiteral("Calendar generated on ") +
               FormatDate(QStringLiteral("ddddd"), m_today) + QStringLiteral("<br>") + Crlf;
    out += QStringLiteral("<HR width=\"90%\">") + Crlf;
    out += QStringLiteral("<FONT SIZE=\"-1\" FACE=\"Arial\">Orvenda courtesy of <A HREF=\"%1\" "
                          "TARGET=\"_top\">Quillmere Corporation</A><BR>")
               .arg(MakerAddress) +
           Crlf;
    out +=
        QStringLiteral("&nbsp;</FONT></CENTER>") + Crlf + QStringLiteral("</body></html>") + Crlf;
    // Encoding comes last, so the title, holiday names, categories and notes all get their
    // entities in one place.
    return pageBytes(out);
}

QByteArray WebCalendar::yearIndexPage(int year) const
{
    const WebCalendarOptions& o = m_options;
    QString out;
    head(out, true);
    // The head left a cell open, and the title finishes it here. The `year` argument is used only
    // when the options span no more than one year; otherwise the title shows first and last year.
    if (o.startYear < o.endYear)
        out += QStringLiteral("<P>%1<br>%2 - %3</P></td></TR>")
                   .arg(o.title, QString::number(o.startYear), QString::number(o.endYear));
    else
        out += QStringLiteral("<P>%1<br>%2</P></td></TR>")
                   .arg(o.title, QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')));
    out += Crlf;
    out += QStringLiteral("</table>") + Crlf +
           QStringLiteral("<table border=0 cellspacing=0 cellpadding=1></table>") + Crlf +
           QStringLiteral("<DIV align=center>") + Crlf;
    // One table per year, both ends included. With an end before the start no table is written.
    for (int y = o.startYear; y <= o.endYear; ++y) {
        out += QStringLiteral("<p>") + Crlf +
               QStringLiteral("<TABLE style=\"HEIGHT: 116px; WIDTH: 350px\">") + Crlf +
               QStringLiteral("<TR>") + Crlf;
        for (int m = 1; m <= 12; ++m) {
            out += QStringLiteral("<TD><P><A href=\"%1_%2.htm\">%3</A></P></TD>")
                       .arg(m)
                       .arg(y, 4, 10, QLatin1Char('0'))
                       .arg(monthName(y, m));
            // Two months share a row. The first row was opened with the table, each even month
            // closes one, and December opens no new one.
            if (m % 2 == 0) {
                out += QStringLiteral("</TR>");
                if (m != 12)
                    out += Crlf + QStringLiteral("<TR>");
            }
            out += Crlf;
        }
        out += QStringLiteral("</TABLE>") + Crlf + QStringLiteral("</p>") + Crlf;
    }
    out += QStringLiteral("</DIV></font>") + Crlf;
    if (!o.homePage.isEmpty() && !o.homeDescription.isEmpty()) {
        out += QStringLiteral("<br><CENTER>") + Crlf;
        out += QStringLiteral("<FONT SIZE=\"-1\" FACE=\"Arial\"><A HREF=\"%1\">%2</A><BR>")
                   .arg(o.homePage, o.homeDescription) +
               Crlf;
        out += QStringLiteral("&nbsp;</FONT></CENTER>") + Crlf;
    }
    out += QStringLiteral("</body></html>") + Crlf;
    return pageBytes(out);
}
