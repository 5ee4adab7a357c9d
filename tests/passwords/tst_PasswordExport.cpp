/*
 * Checks the export of a password table to HTML, both as bytes from ToHtml() and as a file written
 * by ExportHtml(). The first test fills one row with a plain name, a web address, a mail address,
 * markup and empty cells, then compares whole output lines, so attribute order and spacing count.
 * The second expects the file to equal ToHtml() for the same table and colours, and a failed write
 * to explain itself through the error argument.
 */
#include "passwords/PasswordExport.h"
#include "passwords/PasswordList.h"
#include "store/GridTable.h"
#include "support/Files.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class tst_PasswordExport final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cellsAlignToTheTopAndLinksLink();
    void fileIsWrittenWholeForTheUserAlone();
};

void tst_PasswordExport::cellsAlignToTheTopAndLinksLink()
{
    GridTable table = PasswordList::designTable();
    table.setRow(1, {"Bank", "https://bank.example", "pw", "", "", "mailto:me@x.example"});
    // The column comes first, then the row. The text holds both "://", which suggests a link, and
    // "</", which rules one out, and it must come through unchanged.
    table.setCell(3, 1, QStringLiteral("see <a href=x>this</a> ://"));
    // In order, the three colours turn up below as the heading background, the cell background and
    // the font colour.
    const QString html = QString::fromUtf8(PasswordExport::ToHtml(table, {0xC0C0C0, 0xFFFFFF, 0}));
    // Output lines end in CR LF; splitting on LF alone would leave a CR on the lines and break the
    // exact comparisons.
    const QStringList lines = html.split(QStringLiteral("\r\n"));
    QCOMPARE(
        lines.value(0),
        QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">"));
    // Heading cells put bgcolor before valign, while data cells use the reverse order and a space
    // before the closing bracket of the font tag.
    QCOMPARE(lines.value(2), QStringLiteral("<td bgcolor=\"#C0C0C0\" valign=\"top\"><font "
                                            "color=\"#000000\">Description</font></td>"));
    QVERIFY(lines.contains(QStringLiteral("<td valign=\"top\" bgcolor=\"#FFFFFF\"><font "
                                          "color=\"#000000\" >Bank</font></td>")));
    QVERIFY(lines.contains(
        QStringLiteral("<td valign=\"top\" bgcolor=\"#FFFFFF\"><font color=\"#000000\" ><a "
                       "href=https://bank.example>https://bank.example</a></font></td>")));
    QVERIFY(lines.contains(
        QStringLiteral("<td valign=\"top\" bgcolor=\"#FFFFFF\"><font color=\"#000000\" ><a "
                       "href=mailto:me@x.example>mailto:me@x.example</a></font></td>")));
    // Clear text, whatever the masking; a cell with "</" is no link; an empty cell has no
    // alignment.
    QVERIFY(lines.contains(QStringLiteral(
        "<td valign=\"top\" bgcolor=\"#FFFFFF\"><font color=\"#000000\" >pw</font></td>")));
    QVERIFY(html.contains(QStringLiteral(">see <a href=x>this</a> ://</font>")));
    QVERIFY(lines.contains(
        QStringLiteral("<td bgcolor=\"#FFFFFF\"><font color=\"#000000\" ><br></font></td>")));
}

void tst_PasswordExport::fileIsWrittenWholeForTheUserAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("passwd.htm"));
    GridTable table = PasswordList::designTable();
    QString error;
    QVERIFY(PasswordExport::ExportHtml(path, table, {}, &error));
    QCOMPARE(fileBytes(path), PasswordExport::ToHtml(table, {}));
    // In Qt's flags 0x0077 covers group and others, so neither may have any access to the exported
    // passwords.
    QCOMPARE(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions());
    // The parent directory does not exist, so the file cannot be created; the message must end
    // with the full path that was asked for.
    QVERIFY(!PasswordExport::ExportHtml(dir.filePath(QStringLiteral("no/such/x.htm")), table, {},
                                        &error));
    QCOMPARE(error, QStringLiteral("Cannot Create file ") + dir.filePath("no/such/x.htm"));
}

QTEST_GUILESS_MAIN(tst_PasswordExport)
#include "tst_PasswordExport.moc"
