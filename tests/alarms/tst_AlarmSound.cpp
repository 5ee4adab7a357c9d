/*
 * Checks which sound an alarm makes by reading what the environment logged for its sound player,
 * its shell and its message boxes. Each row of the table sets two options, makes one call and
 * compares the logs in full, so an extra sound fails as surely as a missing one. In the table "@"
 * stands for the test's home folder, whose path is known only at run time.
 */
#include "alarms/AlarmSound.h"

#include "settings/OptionValues.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QtTest>

#include <optional>

class tst_AlarmSound final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this before each data row too, so files and log entries of one row cannot reach
    // the next.
    void init() { m_env.emplace(); }
    void cleanup() { m_env.reset(); }
    void playAlarmSound_data();
    void playAlarmSound();
    void stopSilencesTheMusicPlayer();

private:
    std::optional<TestEnvironment> m_env;
};

void tst_AlarmSound::playAlarmSound_data()
{
    QTest::addColumn<bool>("systemSound");
    QTest::addColumn<QString>("alarmPath");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("play");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<QStringList>("sounds");
    QTest::addColumn<QStringList>("opened");

    const QStringList none;
    // With the system sound on, neither the file name nor the repeat flag leaves a trace in the
    // log.
    QTest::newRow("system sound") << true << "alarm.wav"
                                  << "alarm.wav" << true << true << QStringList{"system 2"} << none;
    QTest::newRow("system sound, stop") << true << "alarm.wav"
                                        << "" << false << false << none << none;
    // The upper case extension must still count as a wave file, or it would be opened through the
    // shell.
    QTest::newRow("wav looped") << false << "alarm.wav"
                                << "ring.WAV" << true << true << QStringList{"file @/ring.WAV loop"}
                                << none;
    QTest::newRow("blank name plays AlarmPath")
        << false << "alarm.wav"
        << "  " << true << false << QStringList{"file @/alarm.wav"} << none;
    QTest::newRow("missing file plays AlarmPath")
        << false << "alarm.wav"
        << "gone.wav" << true << false << QStringList{"file @/alarm.wav"} << none;
    QTest::newRow("both missing: silent") << false << "gone.wav"
                                          << "lost.wav" << true << false << none << none;
    QTest::newRow("blank name, blank AlarmPath") << false << ""
                                                 << "" << true << false << none << none;
    // A music file goes to the shell, and the repeat flag changes nothing there.
    QTest::newRow("music file opened")
        << false << "alarm.wav"
        << "song.mp3" << true << true << none << QStringList{"open @/song.mp3"};
}

void tst_AlarmSound::playAlarmSound()
{
    QFETCH(bool, systemSound);
    QFETCH(QString, alarmPath);
    QFETCH(QString, fileName);
    QFETCH(bool, play);
    QFETCH(bool, repeat);
    QFETCH(QStringList, sounds);
    QFETCH(QStringList, opened);
    const QString dir = m_env->homePath();
    // gone.wav and lost.wav are left out on purpose; the missing file rows rely on that.
    for (const char* name : {"alarm.wav", "ring.WAV", "song.mp3"})
        QVERIFY(writeFileBytes(m_env->homeFile(QString::fromLatin1(name)), "RIFF"));
    // Blank names pass through unchanged, because a folder in front would turn them into paths and
    // the blank rows would test something else.
    const auto inHome = [&dir](const QString& name) {
        return name.trimmed().isEmpty() ? name : dir + QLatin1Char('/') + name;
    };
    sounds.replaceInStrings(QStringLiteral("@"), dir);
    opened.replaceInStrings(QStringLiteral("@"), dir);

    OptionValues values;
    values.setValue(Opt::SysSound, systemSound);
    values.setValue(Opt::AlarmPath, inHome(alarmPath));
    AlarmSound(values).playAlarmSound(inHome(fileName), play, repeat);
    QCOMPARE(m_env->sound().log(), sounds);
    QCOMPARE(m_env->shell().log(), opened);
    // Even a missing file must not raise a message box.
    QVERIFY(m_env->boxes().log().isEmpty());
}

void tst_AlarmSound::stopSilencesTheMusicPlayer()
{
    for (const char* name : {"song.mp3", "blank.mp3"})
        QVERIFY(writeFileBytes(m_env->homeFile(QString::fromLatin1(name)), "ID3"));
    OptionValues options;
    AlarmSound values(options);
    // Before any music file was opened, stopping touches the sound player alone.
    values.playAlarmSound(QString(), false, false);
    QCOMPARE(m_env->sound().log(), QStringList{"stop"});
    QVERIFY(m_env->shell().log().isEmpty());

    values.playAlarmSound(m_env->homeFile(QStringLiteral("song.mp3")), true, false);
    // Once a song was opened, stopping also opens blank.mp3 to take the song's place. The same
    // object has to see both calls.
    values.playAlarmSound(QString(), false, false);
    QCOMPARE(m_env->shell().log(),
             (QStringList{"open " + m_env->homeFile(QStringLiteral("song.mp3")),
                          "open " + m_env->homeFile(QStringLiteral("blank.mp3"))}));
}

QTEST_GUILESS_MAIN(tst_AlarmSound)
#include "tst_AlarmSound.moc"
