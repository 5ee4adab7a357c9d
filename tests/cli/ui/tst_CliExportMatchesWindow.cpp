// orvenda-cli export writes the bytes that the window's range export writes for the same range
// and the same saved filter: the window exports through its menu here, orvenda-cli runs as a
// process on the same data and settings folders.
#include "main/ui/MainActions.h"
#include "main/ui/MainWindow.h"
#include "output/ui/PrintRangeDialog.h"
#include "platform/LocaleFormats.h"
#include "platform/SettingsStore.h"
#include "platform/ui/Pickers.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "support/FindControl.h"
#include "support/OnModal.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QtTest>

namespace {

// Gives an empty array both for an empty file and for one that can't be opened, so a caller has to
// check the content before comparing. sameBytes does this with its startsWith test, which fails if
// the window wrote nothing.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Save dialogs answer with the given path.
class PathPickers final : public Pickers
{
public:
    // Has to be set before the object is moved into Pickers::setInstance, as sameBytes does; every
    // save dialog then gets this same answer, whatever name or filter it was asked with.
    QString path;
    std::optional<QString> openFileName(QWidget*, const QString&, const QString&,
                                        const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> saveFileName(QWidget*, const QString&, const QString&,
                                        const QString&) override
    {
        return path;
    }
    std::optional<QFont> font(QWidget*, const QFont& initial, const QString&) override
    {
        return initial;
    }
    std::optional<QColor> color(QWidget*, const QColor& initial) override { return initial; }
};

} // namespace

class tst_CliExportMatchesWindow final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameBytes_data();
    void sameBytes();
};

// Covers both formats with and without the saved filter. Each row runs sameBytes from the start,
// with its own environment, settings and window.
void tst_CliExportMatchesWindow::sameBytes_data()
{
    QTest::addColumn<bool>("html");
    QTest::addColumn<bool>("filtered");
    QTest::newRow("csv") << false << false;
    QTest::newRow("html") << true << false;
    QTest::newRow("csv, saved filter") << false << true;
    QTest::newRow("html, saved filter") << true << true;
}

void tst_CliExportMatchesWindow::sameBytes()
{
    QFETCH(bool, html);
    QFETCH(bool, filtered);
    TestEnvironment env(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    for (const char* name : {"grid.grd", "gridNon.grd"}) {
        const QString target = env.homeFile(QLatin1String(name));
        QVERIFY(QFile::copy(fixture(QStringLiteral("cli/export/") + QLatin1String(name)), target));
        // QFile::copy carries the permissions of the source over, so a read-only fixture would
        // leave the data folder with files that can't be written.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    if (filtered) {
        // The saved filter: done tasks only (the window reads it at its start).
        SettingsStore settings;
        write(settings, Opt::Filter::Done, true);
        write(settings, Opt::Filter::NotDone, false);
    }
    {
        SettingsStore settings;
        // With Days at 0 no version reminder comes up at the window's start.
        write(settings, Opt::Days, 0);
    }
    // The formats of the system, as both programs take them at their start.
    LocaleFormats::setCurrent(LocaleFormats::fromSystem());
    auto pickers = std::make_unique<PathPickers>();
    pickers->path = env.homeFile(QStringLiteral("window.out"));
    Pickers::setInstance(std::move(pickers));
    FilterState filter;
    OptionValues options;
    MainWindow window(filter, options);
    QVERIFY(window.loadAndBuild());
    window.show();
    // The handler is set up before the trigger because a modal dialog holds up the code that
    // opened it until it is closed; accept() lets the export go on.
    onModal<PrintRangeDialog>([](PrintRangeDialog* dialog) {
        findControl<QRadioButton>(*dialog, "rbDate")->setChecked(true);
        findControl<QDateEdit>(*dialog, "dt1")->setDate(QDate(2026, 12, 15));
        findControl<QDateEdit>(*dialog, "dt2")->setDate(QDate(2026, 12, 17));
        dialog->accept();
    });
    (html ? window.actions().exportDailyHtml : window.actions().exportDailyCsv)->trigger();
    Pickers::setInstance(nullptr);
    const QByteArray fromWindow = bytesOf(env.homeFile(QStringLiteral("window.out")));
    QVERIFY(fromWindow.startsWith(html ? "<table" : "Date,"));
    // "Line one" has to be there without the filter and gone with it. Without this check, two
    // exports that both ignored the filter would still match.
    QCOMPARE(fromWindow.contains("Line one"), !filtered);

    // No environment is set on the process, so it inherits this one's, and with it the folders the
    // window used.
    QProcess cli;
    cli.start(QStringLiteral(ORVENDA_BIN_DIR "/orvenda-cli"),
              {QStringLiteral("export"), html ? QStringLiteral("html") : QStringLiteral("csv"),
               QStringLiteral("2026-12-15"), QStringLiteral("2026-12-17")});
    QVERIFY(cli.waitForFinished(20000));
    // Compared before the exit code, so that a failing run shows its message first.
    QCOMPARE(cli.readAllStandardError(), QByteArray());
    QCOMPARE(cli.exitCode(), 0);
    QCOMPARE(cli.readAllStandardOutput(), fromWindow);
}

// The window needs a QApplication, which QTEST_GUILESS_MAIN would not create.
QTEST_MAIN(tst_CliExportMatchesWindow)
#include "tst_CliExportMatchesWindow.moc"
