/*
 * Checks the settings store against the file behind it: where the file lies, how values and names
 * are spelled in it, and what outlives concurrent, failed and foreign writes. Each test and each
 * data row gets its own folders from init(), so it starts without a settings file. Results are
 * looked at through the same store, through a second one, or as raw bytes with fileBytes(). A rule
 * runs through the tests: a store has to follow the file as it stands now, whoever wrote it last.
 */
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include "support/ScopedFileSizeLimit.h"
#include "support/ScopedTestFolders.h"

#include <climits>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <thread>

namespace {

const QString Options = QStringLiteral("Options");

// Reads the file past the store, so a test can check what is really on disk. A file that is
// missing or cannot be opened gives an empty array, the same as an empty file.
QByteArray fileBytes()
{
    QFile file(SettingsStore::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_SettingsStore final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before each test function and each data row, and cleanup() after it.
    // Some tests leave XDG_CONFIG_HOME pointing elsewhere, so the next one needs folders set up
    // anew.
    void init() { m_folders.emplace(); }
    void cleanup() { m_folders.reset(); }

    void fileFollowsEnvironment();
    void roundTripOfEachType();
    void matchingIgnoresCase();
    void keysAndSectionsAreSeparate();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void awkwardTextsRoundTrip_data();
    void awkwardTextsRoundTrip();
    void deleteValue();
    void storesSeeEachOthersWrites();
    void concurrentWritersLoseNothing();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void handWrittenFile();
    void untouchedLinesKeepTheirBytes_data();
    void untouchedLinesKeepTheirBytes();
    void largeFileIsParsedOnce();

private:
    // Optional, so that the folders can be made and dropped between tests while the test object
    // lives on.
    std::optional<ScopedTestFolders> m_folders;
};

void tst_SettingsStore::fileFollowsEnvironment()
{
    QTemporaryDir other;
    QCOMPARE(SettingsStore::filePath(), m_folders->configPath() + "/orvenda/HKEY_CURRENT_USER.ini");

    SettingsStore store;
    QVERIFY(store.WriteString(Options, QStringLiteral("Where"), QStringLiteral("first")));
    // The same store object is used on purpose: the path is worked out anew at each call, so a
    // change of the environment takes effect at once and the first value is no longer found.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(other.path()));
    QVERIFY(!store.ValueExists(Options, QStringLiteral("Where")));
    QVERIFY(store.WriteString(Options, QStringLiteral("Where"), QStringLiteral("second")));
    QVERIFY(QFile::exists(other.path() + "/orvenda/HKEY_CURRENT_USER.ini"));

    const QByteArray home = qgetenv("HOME");
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(other.path()));
    // The path is kept in a variable so that HOME can be put back before the comparison; a failed
    // QCOMPARE returns at once and would leave HOME changed.
    const QString fallback = SettingsStore::filePath();
    qputenv("HOME", home);
    QCOMPARE(fallback, other.path() + "/.config/orvenda/HKEY_CURRENT_USER.ini");
}

void tst_SettingsStore::roundTripOfEachType()
{
    SettingsStore store;
    QVERIFY(store.WriteString(Options, QStringLiteral("Text"), QStringLiteral("Times New Roman")));
    QVERIFY(store.WriteInteger(Options, QStringLiteral("Neg"), -42));
    // The two ends of the int range show that nothing is lost in the way through decimal text.
    QVERIFY(store.WriteInteger(Options, QStringLiteral("Min"), INT_MIN));
    QVERIFY(store.WriteInteger(Options, QStringLiteral("Max"), INT_MAX));
    QVERIFY(store.WriteBool(Options, QStringLiteral("On"), true));
    QVERIFY(store.WriteBool(Options, QStringLiteral("Off"), false));

    QCOMPARE(store.ReadString(Options, QStringLiteral("Text"), QString()),
             QStringLiteral("Times New Roman"));
    QCOMPARE(store.ReadInteger(Options, QStringLiteral("Neg"), 0), -42);
    QCOMPARE(store.ReadInteger(Options, QStringLiteral("Min"), 0), INT_MIN);
    QCOMPARE(store.ReadInteger(Options, QStringLiteral("Max"), 0), INT_MAX);
    // Each fallback is the opposite of the stored value, so a read that finds nothing cannot pass
    // by chance.
    QCOMPARE(store.ReadBool(Options, QStringLiteral("On"), false), true);
    QCOMPARE(store.ReadBool(Options, QStringLiteral("Off"), true), false);

    // The stored forms other programs read.
    QCOMPARE(store.ReadString(Options, QStringLiteral("Neg"), QString()), QStringLiteral("-42"));
    QCOMPARE(store.ReadString(Options, QStringLiteral("On"), QString()), QStringLiteral("1"));
    QCOMPARE(store.ReadString(Options, QStringLiteral("Off"), QString()), QStringLiteral("0"));

    // Writing an existing name replaces its value.
    QVERIFY(store.WriteInteger(Options, QStringLiteral("Neg"), 7));
    QCOMPARE(store.ReadInteger(Options, QStringLiteral("Neg"), 0), 7);
    QCOMPARE(store.ReadString(Options, QStringLiteral("Absent"), QStringLiteral("dflt")),
             QStringLiteral("dflt"));
}

void tst_SettingsStore::matchingIgnoresCase()
{
    // Both key paths name the same key and differ only in case. The section is added to the path
    // with a backslash to form the header in the file.
    SettingsStore first(QStringLiteral("SOFTWARE\\Quillmere Corporation\\Task"));
    SettingsStore second(QStringLiteral("software\\QUILLMERE corporation\\task"));
    QVERIFY(first.WriteInteger(QStringLiteral("Options"), QStringLiteral("AlarmMin"), 5));
    QCOMPARE(second.ReadInteger(QStringLiteral("OPTIONS"), QStringLiteral("alarmmin"), 0), 5);

    QVERIFY(second.WriteInteger(QStringLiteral("options"), QStringLiteral("ALARMMIN"), 7));
    QCOMPARE(first.ReadInteger(QStringLiteral("Options"), QStringLiteral("AlarmMin"), 0), 7);

    // One section and one value, both in the spelling first written.
    const QByteArray bytes = fileBytes();
    // The first count finds the original spelling; the second, in lower case, shows that no other
    // spelling was added beside it. The value name is checked in the same way below.
    QCOMPARE(bytes.count("[SOFTWARE\\Quillmere Corporation\\Task\\Options]"), 1);
    QCOMPARE(bytes.toLower().count("[software\\quillmere corporation\\task\\options]"), 1);
    QCOMPARE(bytes.count("AlarmMin=7"), 1);
    QCOMPARE(bytes.toLower().count("alarmmin="), 1);
}

void tst_SettingsStore::keysAndSectionsAreSeparate()
{
    // Without an argument the store works under a default key, the one that sub spells out below
    // without its last part.
    SettingsStore task;
    SettingsStore clepsa(QStringLiteral("Software\\Quillmere Corporation\\Clepsa"));
    // An empty section name means the key itself, so this Top and the one in MemChart are two
    // values.
    QVERIFY(task.WriteString(QString(), QStringLiteral("Top"), QStringLiteral("root")));
    QVERIFY(task.WriteString(QStringLiteral("MemChart"), QStringLiteral("Top"),
                             QStringLiteral("chart")));
    QVERIFY(clepsa.WriteString(QString(), QStringLiteral("Top"), QStringLiteral("clepsa")));

    QCOMPARE(task.ReadString(QString(), QStringLiteral("Top"), QString()), QStringLiteral("root"));
    QCOMPARE(task.ReadString(QStringLiteral("MemChart"), QStringLiteral("Top"), QString()),
             QStringLiteral("chart"));
    QCOMPARE(clepsa.ReadString(QString(), QStringLiteral("Top"), QString()),
             QStringLiteral("clepsa"));
    QVERIFY(!task.ValueExists(QStringLiteral("MemPass"), QStringLiteral("Top")));
    // A section is a subkey: the same value seen from the subkey's own path.
    SettingsStore sub(QStringLiteral("SOFTWARE\\Quillmere Corporation\\Task\\MemChart"));
    QCOMPARE(sub.ReadString(QString(), QStringLiteral("Top"), QString()), QStringLiteral("chart"));
}

void tst_SettingsStore::readInteger_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // A flag marks the absent value because an empty text is itself something that can be stored,
    // as the row "empty" shows.
    QTest::newRow("absent") << false << QString() << 99;
    QTest::newRow("letters") << true << "abc" << 99;
    // Blanks around the number are ignored, but one inside it makes the text no number.
    QTest::newRow("blanks around") << true << " 12 " << 12;
    QTest::newRow("negative") << true << "-3" << -3;
    QTest::newRow("plus sign") << true << "+8" << 8;
    QTest::newRow("decimal point") << true << "1.5" << 99;
    QTest::newRow("empty") << true << "" << 99;
    QTest::newRow("sign only") << true << "-" << 99;
    QTest::newRow("trailing letters") << true << "12abc" << 99;
    QTest::newRow("inner blank") << true << "1 2" << 99;
    QTest::newRow("hex") << true << "0x10" << 99;
    // One more than INT_MAX. It must give the fallback and not wrap around to INT_MIN.
    QTest::newRow("too large") << true << "2147483648" << 99;
    QTest::newRow("smallest") << true << "-2147483648" << INT_MIN;
    QTest::newRow("zero") << true << "0" << 0;
}

void tst_SettingsStore::readInteger()
{
    QFETCH(bool, present);
    QFETCH(QString, text);
    QFETCH(int, expected);

    SettingsStore store;
    if (present)
        QVERIFY(store.WriteString(Options, QStringLiteral("Value"), text));
    // The fallback 99 is the result of none of the valid rows, so it shows that a text was
    // rejected.
    QCOMPARE(store.ReadInteger(Options, QStringLiteral("Value"), 99), expected);
}

void tst_SettingsStore::readBool_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<bool>("expected");

    QTest::newRow("0") << true << "0" << true << false;
    QTest::newRow("1") << true << "1" << false << true;
    // Any number other than 0 counts as true, negative ones too.
    QTest::newRow("7") << true << "7" << false << true;
    QTest::newRow("-1") << true << "-1" << false << true;
    QTest::newRow("absent, default on") << false << QString() << true << true;
    QTest::newRow("absent, default off") << false << QString() << false << false;
    // Text that is no number gives the fallback, so it takes both fallbacks to tell this from a
    // fixed answer.
    QTest::newRow("not a number, default on") << true << "yes" << true << true;
    QTest::newRow("not a number, default off") << true << "yes" << false << false;
}

void tst_SettingsStore::readBool()
{
    QFETCH(bool, present);
    QFETCH(QString, text);
    QFETCH(bool, fallback);
    QFETCH(bool, expected);

    SettingsStore store;
    if (present)
        QVERIFY(store.WriteString(Options, QStringLiteral("Flag"), text));
    QCOMPARE(store.ReadBool(Options, QStringLiteral("Flag"), fallback), expected);
}

void tst_SettingsStore::awkwardTextsRoundTrip_data()
{
    QTest::addColumn<QString>("text");

    // Unless it is escaped, a line break would end the value and begin a new line of the file. All
    // three kinds have to come back unchanged.
    QTest::newRow("line breaks") << "one\ntwo\r\nthree\r";
    // As a value name this text has "=" inside, which must not be taken for the sign between name
    // and value.
    QTest::newRow("equals signs") << "=a=b=";
    QTest::newRow("backslashes") << "C:\\dir\\";
    // This text already looks like escaped characters. The backslashes need an escape of their
    // own, or the first two would come back as a line feed and a carriage return.
    QTest::newRow("escapes as text") << "\\n\\r\\\\\\=";
    QTest::newRow("blanks around") << "  x  ";
    QTest::newRow("empty") << "";
    // As a value name this text would begin its line with a bracket, like a section header.
    QTest::newRow("bracketed") << "[Options]";
    QTest::newRow("non-ASCII") << QStringLiteral("Zoë 12 € 日本");
    QTest::newRow("tab") << "a\tb";
}

// Each text has to survive in both places without harming its neighbours. The only section header
// stands at the very start of the file with no line break before it, so a "\n[" anywhere means
// that a text was written as a header.
void tst_SettingsStore::awkwardTextsRoundTrip()
{
    QFETCH(QString, text);

    // The same text as a value and as a value name, between two plain values.
    SettingsStore store;
    QVERIFY(store.WriteString(Options, QStringLiteral("Before"), QStringLiteral("b")));
    QVERIFY(store.WriteString(Options, QStringLiteral("Value"), text));
    QVERIFY(store.WriteString(Options, text, QStringLiteral("named")));
    QVERIFY(store.WriteString(Options, QStringLiteral("After"), QStringLiteral("a")));

    QCOMPARE(store.ReadString(Options, QStringLiteral("Value"), QStringLiteral("?")), text);
    QCOMPARE(store.ReadString(Options, text, QStringLiteral("?")), QStringLiteral("named"));
    QCOMPARE(store.ReadString(Options, QStringLiteral("Before"), QString()), QStringLiteral("b"));
    QCOMPARE(store.ReadString(Options, QStringLiteral("After"), QString()), QStringLiteral("a"));
    // No text leaks into a section of its own.
    QCOMPARE(fileBytes().count("\n["), 0);
}

void tst_SettingsStore::deleteValue()
{
    SettingsStore store;
    // Deleting returns false if there was no such value.
    QVERIFY(!store.DeleteValue(Options, QStringLiteral("Orvenda")));
    QVERIFY(store.WriteString(Options, QStringLiteral("Orvenda"), QStringLiteral("/usr/bin")));
    QVERIFY(store.WriteString(Options, QStringLiteral("Other"), QStringLiteral("kept")));
    // The name is matched without regard to case here too, and the value next to it must stay.
    QVERIFY(store.DeleteValue(Options, QStringLiteral("ORVENDA")));
    QVERIFY(!store.ValueExists(Options, QStringLiteral("Orvenda")));
    QCOMPARE(store.ReadString(Options, QStringLiteral("Other"), QString()), QStringLiteral("kept"));
}

// Both stores exist before the first write, so neither can get by with what it read when it was
// made. A deletion has to be seen as well as a new value.
void tst_SettingsStore::storesSeeEachOthersWrites()
{
    SettingsStore first;
    SettingsStore second;
    QVERIFY(first.WriteInteger(Options, QStringLiteral("SnoozeIndex"), 3));
    QCOMPARE(second.ReadInteger(Options, QStringLiteral("SnoozeIndex"), 1), 3);
    QVERIFY(second.WriteInteger(Options, QStringLiteral("SnoozeIndex"), 4));
    QCOMPARE(first.ReadInteger(Options, QStringLiteral("SnoozeIndex"), 1), 4);
    QVERIFY(second.DeleteValue(Options, QStringLiteral("SnoozeIndex")));
    QVERIFY(!first.ValueExists(Options, QStringLiteral("SnoozeIndex")));
}

// Two threads write different names to the same file. Each write has to read the file, change it
// and store it without another write in between, or the later one would put back a content that
// lacks the newest value of the other.
void tst_SettingsStore::concurrentWritersLoseNothing()
{
    constexpr int perWriter = 25;
    // Each thread has a store of its own, so they meet only at the file. The results go out
    // through flags and are checked on the main thread.
    auto writer = [](const QString& prefix, bool* ok) {
        SettingsStore store;
        // The write stands before the && so that it still runs after an earlier failure, while a
        // flag that is once false stays false.
        for (int i = 0; i < perWriter; ++i)
            *ok = store.WriteInteger(Options, prefix + QString::number(i), i) && *ok;
    };
    bool okA = true;
    bool okB = true;
    std::thread a(writer, QStringLiteral("A"), &okA);
    std::thread b(writer, QStringLiteral("B"), &okB);
    // Both threads are joined before the first check, since a failed QVERIFY returns and
    // destroying a thread that is still joinable ends the program.
    a.join();
    b.join();
    QVERIFY(okA);
    QVERIFY(okB);

    SettingsStore store;
    for (int i = 0; i < perWriter; ++i) {
        // The fallback -1 is never written, so a lost value cannot look like a stored one.
        QCOMPARE(store.ReadInteger(Options, "A" + QString::number(i), -1), i);
        QCOMPARE(store.ReadInteger(Options, "B" + QString::number(i), -1), i);
    }
}

void tst_SettingsStore::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("disk full") << "full";
    QTest::newRow("folder cannot be made") << "no folder";
}

// Each kind of failure has to be reported by the result of WriteString and leave the old state as
// it was. For the missing folder there is no old file, so that case ends early.
void tst_SettingsStore::failedWriteKeepsOldFile()
{
    QFETCH(QString, failure);

    SettingsStore store;
    // One byte per character makes 4000 bytes, well past the limit of 1024 set for the full disk,
    // while the file with only the old value stays below it.
    const QString bigText(4000, u'x');

    if (failure == QLatin1String("no folder")) {
        // A plain file stands where the configuration folder should be, so no folder can be made
        // below it.
        QFile blocker(m_folders->configFile(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName()));
        QVERIFY(!store.WriteString(Options, QStringLiteral("New"), bigText));
        QVERIFY(!store.ValueExists(Options, QStringLiteral("New")));
        return;
    }

    QVERIFY(store.WriteString(Options, QStringLiteral("Kept"), QStringLiteral("old")));
    const QByteArray before = fileBytes();
    const QString folder = QFileInfo(SettingsStore::filePath()).absolutePath();

    bool written = false;
    // The folder loses its write permission and not the file, so a write that changed the old file
    // in place would succeed here and fail the test.
    if (failure == QLatin1String("read-only")) {
        const QFile::Permissions old = QFile::permissions(folder);
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // Root can write in spite of the permissions, which would make the case meaningless. The
        // probe finds this out and the row is then skipped.
        QFile probe(folder + QStringLiteral("/probe"));
        const bool stillWritable = probe.open(QIODevice::WriteOnly);
        if (stillWritable)
            probe.remove();
        else
            written = store.WriteString(Options, QStringLiteral("New"), bigText);
        // The permissions come back before anything can return, so that the folder can be emptied
        // and removed after the test.
        QFile::setPermissions(folder, old);
        if (stillWritable)
            QSKIP("folder permissions do not bind this user (root)");
    } else {
        // The limit ends with this block, before the checks below run.
        const ScopedFileSizeLimit limit(1024);
        written = store.WriteString(Options, QStringLiteral("New"), bigText);
    }

    QVERIFY(!written);
    QCOMPARE(fileBytes(), before);
    QCOMPARE(store.ReadString(Options, QStringLiteral("Kept"), QString()), QStringLiteral("old"));
    // The exact list shows that no temporary or lock file is left, hidden ones included.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("HKEY_CURRENT_USER.ini")});
}

void tst_SettingsStore::handWrittenFile()
{
    // QFile::copy makes no folders and does not overwrite, so the folder has to exist and the
    // settings file must not.
    QVERIFY(QDir().mkpath(m_folders->configFile(QStringLiteral("orvenda"))));
    QVERIFY(QFile::copy(QStringLiteral(ORVENDA_TEST_DATA "/settings/hand_written.ini"),
                        SettingsStore::filePath()));
    // The copy takes over the permissions of the original, which may be read-only.
    QFile::setPermissions(SettingsStore::filePath(), QFile::ReadOwner | QFile::WriteOwner);

    SettingsStore store;
    // A failed check inside the lambda returns only from the lambda, which is why the test asks
    // currentTestFailed() after the first call.
    auto check = [&] {
        QCOMPARE(store.ReadInteger(Options, QStringLiteral("AlarmMin"), 0), 5);
        QCOMPARE(store.ReadString(Options, QStringLiteral("Category"), QString()),
                 QStringLiteral("Work"));
        QCOMPARE(store.ReadString(Options, QStringLiteral("Path"), QString()),
                 QStringLiteral("C:\\Program Files\\alarm.wav"));
        QCOMPARE(store.ReadString(QStringLiteral("WebCal"), QStringLiteral("Title"), QString()),
                 QStringLiteral("My calendar"));
        QCOMPARE(store.ReadInteger(QString(), QStringLiteral("YearTop"), 30), 42);
        // Lines under a broken header belong to no key.
        QVERIFY(!store.ValueExists(QString(), QStringLiteral("Orphan")));
        QVERIFY(!store.ValueExists(QStringLiteral("WebCal"), QStringLiteral("Orphan")));
    };
    check();
    if (QTest::currentTestFailed())
        return;

    // A write keeps the lines it does not understand and every other value.
    QVERIFY(store.WriteInteger(Options, QStringLiteral("AlarmMin"), 9));
    QVERIFY(store.WriteInteger(Options, QStringLiteral("AlarmMin"), 5));
    check();
    const QByteArray bytes = fileBytes();
    // The line breaks on both sides make sure that the whole line was kept and not just part of
    // it.
    QVERIFY(bytes.contains("\nthis line has no equals sign\n"));
    QVERIFY(bytes.contains("\n[broken header\n"));
}

void tst_SettingsStore::untouchedLinesKeepTheirBytes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("user");
    // In Latin-1 the ü is one byte, FC, which is not valid UTF-8 by itself; in UTF-8 it is the two
    // bytes C3 BC. The value has to be read correctly and still keep its single byte when other
    // values are written.
    QTest::newRow("Latin-1 value") << "latin1_value.ini" << QStringLiteral("M\u00fcller");
    // An empty user means that reading User gives an empty text, and the step that writes it again
    // is left out.
    QTest::newRow("line without = ending CR CR LF") << "cr_cr_lf.ini" << QString();
    QTest::newRow("hand-written") << "hand_written.ini" << QString();
}

void tst_SettingsStore::untouchedLinesKeepTheirBytes()
{
    QFETCH(QString, file);
    QFETCH(QString, user);
    QVERIFY(QDir().mkpath(m_folders->configFile(QStringLiteral("orvenda"))));
    QVERIFY(QFile::copy(QStringLiteral(ORVENDA_TEST_DATA "/settings/") + file,
                        SettingsStore::filePath()));
    QFile::setPermissions(SettingsStore::filePath(), QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray original = fileBytes();

    SettingsStore store;
    QCOMPARE(store.ReadString(Options, QStringLiteral("User"), QString()), user);
    // Writes of other values, and a value written as it stands, keep every other byte.
    for (int i = 0; i < 3; ++i) {
        // Adding and deleting the same value must cancel out exactly. Three rounds would also show
        // anything that piles up, such as an extra line break each time.
        QVERIFY(store.WriteInteger(Options, QStringLiteral("Other"), i));
        QVERIFY(store.DeleteValue(Options, QStringLiteral("Other")));
    }
    // Writing the value already stored must not change its encoding, so the bytes still match
    // afterwards.
    if (!user.isEmpty())
        QVERIFY(store.WriteString(Options, QStringLiteral("User"), user));
    QCOMPARE(fileBytes(), original);
    // A lasting change comes last, because the file then differs from the original. The untouched
    // user must still be readable beside it.
    QVERIFY(store.WriteInteger(Options, QStringLiteral("AlarmMin"), 7));
    QCOMPARE(store.ReadString(Options, QStringLiteral("User"), QString()), user);
    QVERIFY(fileBytes().contains("AlarmMin=7\n"));
}

void tst_SettingsStore::largeFileIsParsedOnce()
{
    // About 1 MB of values: every read parsing the file again took minutes.
    QByteArray bytes = "[SOFTWARE\\Quillmere Corporation\\Task\\Options]\r\n";
    constexpr int count = 40000;
    for (int i = 0; i < count; ++i)
        bytes += "Value" + QByteArray::number(i) + "=" + QByteArray(12, 'x') +
                 QByteArray::number(i) + "\r\n";
    QVERIFY(QDir().mkpath(m_folders->configFile(QStringLiteral("orvenda"))));
    // The old file is removed first because QFile::rename fails if the target exists. As in the
    // lambda above, a failed check here leaves only the lambda.
    auto put = [&](const QByteArray& content) {
        // As another program writes: a new file renamed over the old one.
        QFile file(SettingsStore::filePath() + QStringLiteral(".new"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QFile::remove(SettingsStore::filePath());
        QVERIFY(file.rename(SettingsStore::filePath()));
    };
    put(bytes);
    // One store serves all the reads below, so it can keep what it has parsed as long as the file
    // does not change.
    SettingsStore store;
    // Every seventh value makes 5715 reads. The names are asked for in lower case, so the matching
    // without regard to case has to be quick as well.
    for (int i = 0; i < count; i += 7)
        QCOMPARE(store.ReadString(Options, "value" + QString::number(i), QString()),
                 QString(12, u'x') + QString::number(i));

    // A change of the file by another program is seen at the next read.
    bytes.replace("Value7=xxxxxxxxxxxx7", "Value7=yyyyyyyyyyyy7");
    // The new text is as long as the old one, so the size of the file stays the same and cannot
    // reveal the change.
    put(bytes);
    QCOMPARE(store.ReadString(Options, QStringLiteral("Value7"), QString()),
             QStringLiteral("yyyyyyyyyyyy7"));
}

QTEST_GUILESS_MAIN(tst_SettingsStore)
#include "tst_SettingsStore.moc"
