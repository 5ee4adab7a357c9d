/*
 * Checks how the access password is hashed, verified and stored, and how a value in the older
 * scrambled form turns into a hash. The first tests work on strings alone: hash() makes a value of
 * four fields separated by dollar signs, and verify() answers match, mismatch or malformed. The
 * later ones create a TestEnvironment before a SettingsStore, so that the store works inside it,
 * and go through check(), which may rewrite the stored value. The last test looks at the
 * permissions of the settings file itself.
 */
#include "passwords/AccessPassword.h"
#include "passwords/LegacyPasswordScrambler.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>

class tst_AccessPassword final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hashIsSaltedAndSelfDescribing();
    void verifyMatchesOnlyThePassword();
    void malformedValues_data();
    void malformedValues();
    void scramblerEdgeCases();
    void scrambledValueIsMigratedToAHash();
    void settingsFileStaysTheUsersAlone();
};

void tst_AccessPassword::hashIsSaltedAndSelfDescribing()
{
    const QString first = AccessPassword::hash(QStringLiteral("secret"));
    const QString second = AccessPassword::hash(QStringLiteral("secret"));
    // The same password must give two different values, which shows that the salt is drawn anew
    // for a call.
    QVERIFY(first != second);
    const QStringList parts = first.split(u'$');
    QCOMPARE(parts.size(), 4);
    QCOMPARE(parts.at(0), QStringLiteral("pbkdf2-sha256"));
    // No count was passed to hash(), so this sets a floor for the default. Other tests pass 1000
    // to stay quick, which works because the count is stored in the value.
    QVERIFY(parts.at(1).toInt() >= 200000);
    // The salt is 16 bytes and the derived hash 32, the length of a SHA-256 result. Both are
    // measured after decoding, since Base64 text is longer.
    QCOMPARE(QByteArray::fromBase64(parts.at(2).toLatin1()).size(), 16);
    QCOMPARE(QByteArray::fromBase64(parts.at(3).toLatin1()).size(), 32);
    QVERIFY(!first.contains(QStringLiteral("secret")));
}

void tst_AccessPassword::verifyMatchesOnlyThePassword()
{
    // Letters outside ASCII show that hashing and verifying encode the text alike and that accents
    // are not dropped: the unaccented spelling must not match.
    const QString stored = AccessPassword::hash(QStringLiteral("grün äpfel"), 1000);
    QCOMPARE(AccessPassword::verify(stored, QStringLiteral("grün äpfel")),
             AccessPassword::Check::Match);
    QCOMPARE(AccessPassword::verify(stored, QStringLiteral("grun apfel")),
             AccessPassword::Check::Mismatch);
    // A null password against a well-formed value is merely wrong; Malformed is kept for faults in
    // the stored value.
    QCOMPARE(AccessPassword::verify(stored, QString()), AccessPassword::Check::Mismatch);
}

void tst_AccessPassword::malformedValues_data()
{
    QTest::addColumn<QString>("stored");
    // Most rows spoil one part of this valid value and leave the rest intact. malformedValues()
    // tries the correct password "x", so a spoiled part that went unnoticed could not hide behind
    // a wrong password.
    const QString good = AccessPassword::hash(QStringLiteral("x"), 1000);
    const QStringList parts = good.split(u'$');
    QTest::newRow("three fields") << parts.mid(0, 3).join(u'$');
    QTest::newRow("iterations text")
        << QStringList{parts[0], "many", parts[2], parts[3]}.join(u'$');
    QTest::newRow("zero iterations") << QStringList{parts[0], "0", parts[2], parts[3]}.join(u'$');
    // This count still fits in an int, so parsing succeeds and the value must be refused for its
    // size, before a derivation that would run almost without end.
    QTest::newRow("endless iterations")
        << QStringList{parts[0], "2000000000", parts[2], parts[3]}.join(u'$');
    QTest::newRow("salt not base64") << QStringList{parts[0], parts[1], "!!", parts[3]}.join(u'$');
    // "AAAA" is valid Base64 but decodes to 3 bytes, not 32, so the decoded length has to be
    // checked.
    QTest::newRow("short hash") << QStringList{parts[0], parts[1], parts[2], "AAAA"}.join(u'$');
    // Without dollar signs a value is taken for the older scrambled form, which is hexadecimal:
    // "zz" holds no hex digits, and three digits do not make whole bytes.
    QTest::newRow("not hexadecimal") << QStringLiteral("zz12");
    QTest::newRow("odd digits") << QStringLiteral("a1b");
}

void tst_AccessPassword::malformedValues()
{
    QFETCH(QString, stored);
    QCOMPARE(AccessPassword::verify(stored, QStringLiteral("x")), AccessPassword::Check::Malformed);
}

void tst_AccessPassword::scramblerEdgeCases()
{
    const QByteArray key = "orvenda";
    QCOMPARE(LegacyPasswordScrambler::scramble("", key, 7), QString());
    // The output holds one extra leading byte, and a byte takes two hex digits: 2 * (1 + 1) = 4.
    QCOMPARE(LegacyPasswordScrambler::scramble("a", key, 7).size(), 4);
    // The starting byte is tried at both ends of its range and around the middle. The text is 41
    // bytes against a key of 7, so the key repeats several times, and the final 255 covers the
    // highest byte value.
    for (int first : {0, 1, 128, 254, 255}) {
        const QByteArray plain = QByteArray("hello world, long enough to wrap the key") + char(255);
        const QString hex = LegacyPasswordScrambler::scramble(plain, key, uchar(first));
        QCOMPARE(hex.size(), 2 * (plain.size() + 1));
        QCOMPARE(LegacyPasswordScrambler::unscramble(hex, key), plain);
    }
    // The object form takes its input and action from members and leaves the result in output. The
    // first run uses the default action and key, so the second must set just the action to reverse
    // it.
    LegacyPasswordScrambler scrambler;
    scrambler.input = QStringLiteral("letmein");
    QVERIFY(scrambler.Execute());
    scrambler.input = scrambler.output;
    scrambler.action = LegacyPasswordScrambler::Action::Decryption;
    QVERIFY(scrambler.Execute());
    QCOMPARE(scrambler.output, QStringLiteral("letmein"));
}

void tst_AccessPassword::scrambledValueIsMigratedToAHash()
{
    TestEnvironment env;
    SettingsStore settings;
    // Scrambled with the default key because check() takes no key and has to undo it with that
    // one.
    const QString scrambled = LegacyPasswordScrambler::scramble(
        "oldpass", LegacyPasswordScrambler::defaultKey().toLatin1(), 42);
    QVERIFY(write(settings, Opt::Master::Passwd, scrambled));
    QVERIFY(AccessPassword::isSet(settings));

    QCOMPARE(AccessPassword::check(settings, QStringLiteral("wrong")),
             AccessPassword::Check::Mismatch);
    // A wrong password must leave the stored value exactly as it was; replacing it is allowed on a
    // match alone.
    QCOMPARE(read(settings, Opt::Master::Passwd), scrambled);

    QCOMPARE(AccessPassword::check(settings, QStringLiteral("oldpass")),
             AccessPassword::Check::Match);
    // The matching check has replaced the scrambled text, so the two checks that follow run
    // against the new hash.
    const QString migrated = read(settings, Opt::Master::Passwd);
    QVERIFY(AccessPassword::isHash(migrated));
    QCOMPARE(AccessPassword::check(settings, QStringLiteral("oldpass")),
             AccessPassword::Check::Match);
    QCOMPARE(AccessPassword::check(settings, QStringLiteral("wrong")),
             AccessPassword::Check::Mismatch);
}

void tst_AccessPassword::settingsFileStaysTheUsersAlone()
{
    TestEnvironment env;
    SettingsStore settings;
    QVERIFY(write(settings, Opt::Master::Hint, QStringLiteral("a")));
    const QString path = SettingsStore::filePath();
    // Qt gives its permission groups a hex digit apiece, so 0x0077 selects group and others. It is
    // not the octal mask that the mode check below uses.
    QCOMPARE(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions());
    // A file made readable by others is put back to the user alone by the next write.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    QVERIFY(write(settings, Opt::Master::Hint, QStringLiteral("b")));
    // The struct keyword is needed because stat also names the function; the empty braces zero the
    // structure.
    struct stat info
    {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
}

QTEST_GUILESS_MAIN(tst_AccessPassword)
#include "tst_AccessPassword.moc"
