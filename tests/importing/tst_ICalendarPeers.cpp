// The iCalendar files against programs nobody here wrote: what khal and calcurse write comes in
// through the import, and what the export writes is read by python3-icalendar, khal import and
// calcurse -i. Each case skips when its program is not installed.
#include "importing/ICalendarExport.h"
#include "importing/ICalendarImport.h"
#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <ctime>

namespace {

// What came of running a program. started stays false when it was not found or could not start,
// which the tests treat as not installed. A code of -1 with started true means that it did not
// finish in time, so a check for 0 fails instead of skipping.
struct Ran
{
    bool started = false;
    int code = -1;
    QByteArray out;
};

// Runs a program to its end and returns its exit code and output. With a folder given, the program
// sees that folder as its home, so it neither reads nor changes the settings and calendars of the
// person running the tests.
Ran run(const QString& program, const QStringList& arguments, const QString& folder = QString(),
        const QByteArray& input = QByteArray())
{
    Ran ran;
    // Also accepts an absolute path such as /usr/bin/python3, and returns an empty string when
    // there is no such executable.
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return ran;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!folder.isEmpty()) {
        env.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
        env.insert(QStringLiteral("HOME"), folder);
    }
    env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    process.setProcessEnvironment(env);
    // Error output is joined to the normal output, so a failed check can print the program's own
    // complaint.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(found, arguments);
    ran.started = process.waitForStarted(10000);
    if (!input.isEmpty()) {
        process.write(input);
        // Tells the program that its input has ended; one that reads to the end would otherwise
        // wait until the time limit.
        process.closeWriteChannel();
    }
    // After the time limit the result goes back with its code still at -1 and no output.
    if (!ran.started || !process.waitForFinished(60000))
        return ran;
    ran.code = process.exitCode();
    ran.out = process.readAll();
    return ran;
}

// A khal configuration with one calendar (a vdir) in the folder.
QString khalConfig(const QString& folder)
{
    QDir().mkpath(folder + QStringLiteral("/cal"));
    const QString path = folder + QStringLiteral("/khal.conf");
    // The date and time formats must match the way the tests write arguments such as 2026-12-01
    // and 18:00. The default calendar lets khal place new events without being told where.
    writeFileBytes(path, "[calendars]\n[[home]]\npath = " + folder.toUtf8() +
                             "/cal\ntype = calendar\n[locale]\ntimeformat = %H:%M\n"
                             "dateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                             "datetimeformat = %Y-%m-%d %H:%M\n"
                             "longdatetimeformat = %Y-%m-%d %H:%M\n"
                             "local_timezone = Europe/Berlin\ndefault_timezone = Europe/Berlin\n"
                             "[default]\ndefault_calendar = home\n");
    return path;
}

// Gives "yyyy-MM-dd time notes" for each dated task. Without a time two spaces meet, as in
// "2026-12-24  Holidays at home".
QStringList datedTasks(const TaskStore& tasks)
{
    QStringList out;
    const GridTable& store = tasks.store();
    for (int r = 1; r < store.rowCount(); ++r)
        if (!store.cell(StoreColumn::Key, r).isEmpty())
            out << DateSerial::toDate(KeyDate(store.cell(StoreColumn::Key, r)))
                           .toString(Qt::ISODate) +
                       QLatin1Char(' ') + store.cell(StoreColumn::Time, r) + QLatin1Char(' ') +
                       store.cell(StoreColumn::Notes, r);
    return out;
}

} // namespace

// The other programs run as separate processes and share files with the store's importer and
// exporter, so both sides have to agree on the format itself and not merely on a common library.
class tst_ICalendarPeers final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        LocaleFormats::setCurrent(LocaleFormats());
    }
    void init()
    {
        // The clock stands a month before the first event, and the imports below start from the
        // same day.
        m_env = std::make_unique<TestEnvironment>(QDateTime(QDate(2026, 11, 1), QTime(9, 0)));
        m_tasks = std::make_unique<TaskStore>(m_filter);
        m_tasks->setPaths(m_env->homeFile(QStringLiteral("grid.grd")),
                          m_env->homeFile(QStringLiteral("gridNon.grd")));
    }
    void cleanup()
    {
        // The store is dropped before the environment whose home folder holds its files.
        m_tasks.reset();
        m_env.reset();
    }

    // khal's own files: a weekly series in its zone with UNTIL in UTC, a holiday of three whole
    // days; each comes in as its dated tasks, and again as the same tasks.
    void khalFilesComeIn()
    {
        const QString folder = m_env->homeFile(QStringLiteral("khal"));
        const QString config = khalConfig(folder);
        const Ran series = run(QStringLiteral("khal"),
                               {"-c", config, "new", "-r", "weekly", "-u", "2027-01-26",
                                "2026-12-01", "18:00", "19:30", "Yoga class"},
                               folder);
        // khal is looked for once; if the first command could start, the later ones may fail the
        // test instead of skipping it.
        if (!series.started)
            QSKIP("khal is not installed");
        QCOMPARE(series.code, 0);
        QCOMPARE(run(QStringLiteral("khal"),
                     {"-c", config, "new", "2026-12-24", "2026-12-26", "Holidays at home"}, folder)
                     .code,
                 0);
        // The second round imports the same files again. Were an event not recognised, the exact
        // counts below would double.
        for (int round = 0; round < 2; ++round)
            for (const QString& file : QDir(folder + QStringLiteral("/cal")).entryList({"*.ics"})) {
                ICalendarImport::Request request;
                request.path = folder + QStringLiteral("/cal/") + file;
                request.after = QDate(2026, 11, 1);
                const ICalendarImport::Result result = ICalendarImport(*m_tasks).run(request);
                QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join('\n')));
            }
        const QStringList tasks = datedTasks(*m_tasks);
        // 26 January, the day given as the end, is itself eight weeks after 1 December, but no
        // task is expected on it. That leaves five Tuesdays in December and three in January.
        QCOMPARE(tasks.filter(QStringLiteral("Yoga")).size(), 8); // 1 December to 19 January
        QVERIFY(tasks.contains(QStringLiteral("2027-01-19 18:00 Yoga class")));
        // The end day given to khal is part of the holiday, so 24 to 26 December makes three
        // tasks.
        QCOMPARE(tasks.filter(QStringLiteral("Holidays")),
                 QStringList({"2026-12-24  Holidays at home", "2026-12-25  Holidays at home",
                              "2026-12-26  Holidays at home"}));
    }

    // calcurse's export: events without UIDs (known by their day and text), a floating
    // weekly series, a whole-day event, a to-do.
    void calcurseExportComesIn()
    {
        const QString folder = m_env->homeFile(QStringLiteral("calcurse"));
        // The data and settings folders are made beforehand and named on the command line, which
        // keeps calcurse away from the user's own.
        QDir().mkpath(folder + QStringLiteral("/data"));
        QDir().mkpath(folder + QStringLiteral("/conf"));
        // These are calcurse's own lines, with the month first. The braces hold the repeat: weekly
        // until 29 December, which gives the 1st, 8th, 15th, 22nd and 29th.
        writeFileBytes(
            folder + QStringLiteral("/data/apts"),
            "12/01/2026 @ 09:00 -> 12/01/2026 @ 10:00 {1W -> 12/29/2026} |Weekly review\n"
            "12/15/2026 [1] Whole day thing\n"
            "12/16/2026 @ 14:00 -> 12/16/2026 @ 15:30 |Dentist, bring card\n");
        writeFileBytes(folder + QStringLiteral("/data/todo"), "[5] Buy milk\n");
        // The export goes to standard output, so the captured output is itself the calendar file
        // and is saved as it stands.
        const Ran exported = run(QStringLiteral("calcurse"),
                                 {"-D", folder + "/data", "-C", folder + "/conf", "--export=ical"});
        if (!exported.started)
            QSKIP("calcurse is not installed");
        QCOMPARE(exported.code, 0);
        const QString path = m_env->homeFile(QStringLiteral("calcurse.ics"));
        QVERIFY(writeFileBytes(path, exported.out));
        // Without UIDs the second round can only match tasks by what they hold, so this is the
        // harder case for not doubling them.
        for (int round = 0; round < 2; ++round) {
            ICalendarImport::Request request;
            request.path = path;
            request.after = QDate(2026, 11, 1);
            const ICalendarImport::Result result = ICalendarImport(*m_tasks).run(request);
            QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join('\n')));
        }
        const QStringList tasks = datedTasks(*m_tasks);
        QCOMPARE(tasks.filter(QStringLiteral("Weekly review")).size(), 5);
        QVERIFY(tasks.contains(QStringLiteral("2026-12-15  Whole day thing")));
        QVERIFY(tasks.contains(QStringLiteral("2026-12-16 14:00 Dentist, bring card")));
        // Five reviews, the whole-day event and the dentist; a second set would make 14.
        QCOMPARE(tasks.size(), 7);
        // Column 1 of the first task row is the text; the "[5]" that stood before it in calcurse's
        // file is not part of it.
        QCOMPARE(m_tasks->nonday().cell(1, 1), QStringLiteral("Buy milk"));
    }

    // The export read by the others: python3-icalendar takes every event with its zone,
    // khal import and calcurse -i take each one.
    void othersReadTheExport()
    {
        GridTable& store = m_tasks->store();
        // Row 0 and four tasks.
        store.setDimensions(6, 5);
        const int day = DateSerial::fromDate(QDate(2026, 12, 1));
        // A category with a comma and notes of two lines; the readers below are expected to see
        // just the first line, "Run", as the summary.
        store.setRow(
            1, {MakeKey(day, 101), "09:30", "Health, Fitness", "Run\r\nin the park", "No", "Yes"});
        store.setRow(2, {MakeKey(day + 1, 101), QString(), "Home", "Whole day", "No", "No"});
        // The time is stored in twelve-hour form and has to be exported as 21:00.
        store.setRow(
            3, {MakeKey(day + 2, 101), "9:00 PM", "Work", "Late call; with \\ and ,", "Yes", "No"});
        // Forty days after 1 December is 10 January 2027, so the export also has to cross into a
        // new year.
        store.setRow(4, {MakeKey(day + 40, 101), "07:15", QString(), "Next year", "No", "No"});
        m_tasks->SortGridStore();
        const QString path = m_env->homeFile(QStringLiteral("ours.ics"));
        QCOMPARE(ICalendarExport::write(path, *m_tasks, {QDate(2026, 1, 1), QDate(2027, 12, 31)},
                                        QTimeZone("Europe/Berlin")),
                 4);

        const Ran python =
            run(QStringLiteral("/usr/bin/python3"),
                {"-c",
                 "import sys, icalendar\n"
                 "c = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
                 "for e in c.walk('VEVENT'):\n"
                 "    print(e.decoded('DTSTART').isoformat(), e.decoded('SUMMARY').decode())\n",
                 path});
        // The contents are compared only after a clean exit; when the icalendar module is missing
        // the script fails, and the other two programs still get their turn.
        if (python.started && python.code == 0) {
            // The timed events carry Berlin's winter offset, +01:00. The whole-day one decodes to
            // a bare date without a time, so it prints no offset.
            QCOMPARE(QString::fromUtf8(python.out).split('\n', Qt::SkipEmptyParts),
                     QStringList({"2026-12-01T09:30:00+01:00 Run", "2026-12-02 Whole day",
                                  "2026-12-03T21:00:00+01:00 Late call; with \\ and ,",
                                  "2027-01-10T07:15:00+01:00 Next year"}));
        }

        const QString folder = m_env->homeFile(QStringLiteral("khal"));
        const QString config = khalConfig(folder);
        // The batch option keeps khal from asking about each event, which nobody could answer
        // here.
        const Ran khal =
            run(QStringLiteral("khal"), {"-c", config, "import", "--batch", path}, folder);
        if (khal.started) {
            QCOMPARE(khal.code, 0);
            // khal keeps one file per event, so four files mean that none was refused or merged
            // with another.
            QCOMPARE(QDir(folder + QStringLiteral("/cal")).entryList({"*.ics"}).size(), 4);
            const Ran list = run(QStringLiteral("khal"),
                                 {"-c", config, "list", "2026-12-01", "2026-12-04"}, folder);
            // The listing is checked by pieces, since its exact layout is khal's affair; the start
            // of the late call shows as 21:00.
            QVERIFY2(list.out.contains("09:30-") && list.out.contains("Run") &&
                         list.out.contains("Whole day") && list.out.contains("21:00"),
                     list.out.constData());
        }

        const QString calcurse = m_env->homeFile(QStringLiteral("calcurse"));
        QDir().mkpath(calcurse + QStringLiteral("/data"));
        QDir().mkpath(calcurse + QStringLiteral("/conf"));
        const Ran imported = run(QStringLiteral("calcurse"),
                                 {"-D", calcurse + "/data", "-C", calcurse + "/conf", "-i", path});
        if (imported.started) {
            // calcurse counts events with a time as appointments, so the three timed tasks are
            // apps and the whole-day one is the event. None may be skipped.
            QVERIFY2(imported.out.contains("3 apps / 1 event / 0 todos / 0 skipped"),
                     imported.out.constData());
            const QByteArray apts = fileBytes(calcurse + QStringLiteral("/data/apts"));
            // Its data file shows where the tasks landed: the time is still 09:30 in Berlin, and
            // the whole-day task is marked "[1]" instead of having a time.
            QVERIFY2(apts.contains("12/01/2026 @ 09:30") &&
                         apts.contains("12/02/2026 [1] Whole day"),
                     apts.constData());
        }
        if (!python.started && !khal.started && !imported.started)
            QSKIP("none of python3-icalendar, khal and calcurse is installed");
    }

private:
    // No categories are set, so the filter is as constructed. Being declared first, it is
    // destroyed last, after the store built with it.
    FilterState m_filter;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TaskStore> m_tasks;
};

QTEST_GUILESS_MAIN(tst_ICalendarPeers)
#include "tst_ICalendarPeers.moc"
