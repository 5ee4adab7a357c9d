// One version number, declared once in the build, is what every program and every window
// says: the options' footer, the about box, the iCalendar files, the version check and
// "--version" of each program.
#include "help/VersionCheck.h"
#include "help/ui/AboutDialog.h"
#include "importing/ICalendarExport.h"
#include "settings/OptionValues.h"
#include "settings/ui/OptionsDialog.h"
#include "store/FilterState.h"
#include "store/TaskStore.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QProcess>
#include <QtTest>

namespace {
// Holds the version text in one literal and compares it with what the windows and files say inside
// the test process, then with what each built program prints. The first test reads labels and an
// exported calendar directly; the second runs once per row of its data function, as a child
// process. A new version number therefore has to be entered here too.
const QString kVersion = QStringLiteral("3.9.6");
}

class tst_ProgramVersion final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowsAndFilesSayTheVersion();
    void programsPrintTheVersion_data();
    void programsPrintTheVersion();
};

void tst_ProgramVersion::windowsAndFilesSayTheVersion()
{
    TestEnvironment env;
    QCOMPARE(QLatin1String(VersionCheck::ProgramVersion), kVersion);
    VersionCheck::VersionInfo same;
    // An equal version must not count as out of date.
    same.latest = kVersion;
    QVERIFY(!VersionCheck::isOutOfDate(same));

    OptionValues values;
    OptionsDialog options(values);
    // The label is found by object name, so renaming it in the dialog needs the same change here.
    QCOMPARE(options.findChild<QLabel*>(QStringLiteral("lblProduct"))->text(),
             QStringLiteral("Orvenda ") + kVersion);
    AboutDialog about;
    QCOMPARE(about.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
             QStringLiteral("Version ") + kVersion);

    FilterState filter;
    TaskStore tasks(filter);
    // Nothing is loaded into the store: PRODID belongs to the calendar's header and needs no task.
    const QByteArray calendar =
        ICalendarExport::calendarText(tasks, {QDate(2007, 1, 1), QDate(2007, 1, 31), true});
    QVERIFY2(calendar.contains(("PRODID:-//Orvenda//Orvenda " + kVersion + "//EN").toUtf8()),
             calendar.constData());
}

void tst_ProgramVersion::programsPrintTheVersion_data()
{
    QTest::addColumn<QString>("program");
    for (const char* name : {"orvenda", "orvenda-cli", "countdown", "snipdrop"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_ProgramVersion::programsPrintTheVersion()
{
    QFETCH(QString, program);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen, so that the child needs no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORVENDA_BIN_DIR "/") + program, {QStringLiteral("--version")});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // trimmed() drops the line end, leaving for example "countdown 3.9.6".
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
             program + u' ' + kVersion);
}

QTEST_MAIN(tst_ProgramVersion)
#include "tst_ProgramVersion.moc"
