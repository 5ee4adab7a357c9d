// The password list in an archive: a byte copy as before when no lock goes with it; with a
// lock under the access password or a passphrase it restores on another installation (a
// fresh settings folder) with what the user types, under that installation's key.
#include "passwords/AccessPassword.h"
#include "passwords/ListKeyLock.h"
#include "passwords/PasswordArchive.h"
#include "passwords/PasswordFile.h"
#include "passwords/PasswordList.h"
#include "passwords/PasswordListKey.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "store/GridTable.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"

#include <QtTest>

namespace {
// For the locks this file makes itself; those made inside PasswordListKey and PasswordArchive take
// the count set in initTestCase.
constexpr int FewIterations = 1000;

// Built anew on each call, and opensHere compares against a fresh copy, so it must give the same
// table every time. The comma and the space in the second password have to survive the way through
// the file.
GridTable logins()
{
    GridTable table = PasswordList::designTable();
    table.setRow(1, {"Bank", "https://bank.example", "s3cret", "pin 1234", "", "anna"});
    table.setRow(2, {"Mail", "https://mail.example", "p@ss, word", "", "", "anna@mail"});
    return table;
}

// The list of an installation: saved under its key, its file's bytes.
QByteArray saveLogins(SettingsStore& settings)
{
    // Asking for the key makes one where the installation has none, so a fresh environment needs
    // no preparation.
    const std::optional<QString> key = PasswordListKey::get(settings).key;
    const QString path = ProgramFolder::filePath(QString::fromLatin1(PasswordFile::FileName));
    // Empty bytes mean failure, since a saved list is never empty.
    if (!key || !PasswordFile::save(logins(), path, *key))
        return {};
    return fileBytes(path);
}

// Whether the bytes open as the logins under this installation's key.
bool opensHere(const QByteArray& bytes)
{
    // A store of its own reads the settings folder in force at the time of the call, so the answer
    // is for the innermost living TestEnvironment.
    SettingsStore settings;
    const std::optional<QString> key = PasswordListKey::get(settings).key;
    GridTable table;
    // Decrypting is not enough: the table must also equal the logins, cell for cell.
    return key && PasswordFile::decrypt(table, bytes, *key) && table == logins();
}

// The path saveLogins writes to, so locksForBackup looks at the very file the test has saved.
QString passwordPath()
{
    return ProgramFolder::filePath(QString::fromLatin1(PasswordFile::FileName));
}

// Texts as the box log records them: the kind of box, then for an input its title, a bar and the
// question. The tests compare them whole, so a change of wording in the program has to be made
// here too.
const QString kRestorePrompt =
    QStringLiteral("Input: Restore password list | The password list in this archive was saved "
                   "on another computer, or before its key was lost.\nType the access password "
                   "it had there, or the passphrase given when the archive was made:");
const QString kWrong =
    QStringLiteral("Error: That does not open the password list of this archive.");
const QString kNotRestored =
    QStringLiteral("Information: The password list was not restored; the one you had is kept.");
const QString kPassphrasePrompt = QStringLiteral(
    "Input: Password list in the archive | So that this archive can open the password list on "
    "another computer,\ntype a passphrase for it (leave it empty to skip):");
const QString kAccessPrompt = QStringLiteral(
    "Input: Password list in the archive | So that this archive can open the password list on "
    "another computer,\ntype your access password (leave it empty to skip):");
} // namespace

// A TestEnvironment stands for one installation, with its own settings folder and so its own key.
// Its boxes answer questions from the texts queued with setNextInput, in order, and log what was
// shown; a question with no text left counts as cancelled. Declare the environment before the
// SettingsStore, so that the store opens in its folder.
class tst_PasswordArchive final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void packAndUnpack();
    void damagedHeaders_data();
    void damagedHeaders();
    void backupCarriesTheLockOfTheAccessPassword();
    void backupAsksForTheAccessPasswordWhenNoLockIsKept();
    void backupAsksForAPassphraseWithoutAnAccessPassword();
    void noQuestionWithoutAPasswordList();
    void restoreOnTheInstallationThatWroteItAsksNothing();
    void restoreOnAFreshSettingsFolderAsksAndOpensTheList_data();
    void restoreOnAFreshSettingsFolderAsksAndOpensTheList();
    void restoreElsewhereCancelledKeepsTheList();
    void archiveWithoutALockRestoresAsBefore();
    void damagedArchiveKeepsTheList();
};

void tst_PasswordArchive::initTestCase()
{
    // The full cost of a lock is tested in tst_ListKeyLock.
    ListKeyLock::setNewLockIterations(1000);
}

void tst_PasswordArchive::packAndUnpack()
{
    // The length is given because these are raw bytes: 2 control bytes and 16 characters make 18,
    // without the closing zero.
    const QByteArray file("\x01\x02 sixteen bytes!!", 18);
    // With no lock there is no header at all, and with no password file there is nothing to pack,
    // even when a lock is given.
    QCOMPARE(PasswordArchive::pack(file, {}), file);
    QCOMPARE(PasswordArchive::pack(QByteArray(), {QStringLiteral("x")}), QByteArray());
    // Bytes that do not begin like a packed archive are taken whole as the password file.
    const std::optional<PasswordArchive::Contents> plain = PasswordArchive::unpack(file);
    QVERIFY(plain && plain->locks.isEmpty() && plain->passwordFile == file);

    const QString lock = ListKeyLock::make(QStringLiteral("k"), QStringLiteral("p"), FewIterations);
    const QByteArray packed = PasswordArchive::pack(file, {lock, lock});
    // The exact layout: a title line, one line for each lock, an empty line, then the file's bytes
    // untouched. Lines end in CR LF. The same lock given twice is written twice and read back
    // twice.
    QCOMPARE(packed, "Orvenda password archive 1\r\nlock " + lock.toLatin1() + "\r\nlock " +
                         lock.toLatin1() + "\r\n\r\n" + file);
    const std::optional<PasswordArchive::Contents> contents = PasswordArchive::unpack(packed);
    QVERIFY(contents);
    QCOMPARE(contents->locks, (QStringList{lock, lock}));
    QCOMPARE(contents->passwordFile, file);
}

void tst_PasswordArchive::damagedHeaders_data()
{
    // One good lock serves all rows, so that each row fails for the fault it names and not for its
    // lock.
    const QByteArray lock =
        ListKeyLock::make(QStringLiteral("k"), QStringLiteral("p"), FewIterations).toLatin1();
    QTest::addColumn<QByteArray>("bytes");
    // Must be refused and not fall back to being a plain password file, although this title line
    // is not the one pack writes.
    QTest::newRow("other version") << "Orvenda password archive 2\r\nlock " + lock + "\r\n\r\nx";
    QTest::newRow("no lock") << QByteArray("Orvenda password archive 1\r\n\r\nx");
    // Four characters are one whole base64 group, so what is left still reads as base64 but holds
    // too few bytes.
    QTest::newRow("lock damaged") << "Orvenda password archive 1\r\nlock " +
                                         lock.left(lock.size() - 4) + "\r\n\r\nx";
    QTest::newRow("other line") << "Orvenda password archive 1\r\nkey " + lock + "\r\n\r\nx";
    // Neither the lock's line nor the header is ended, so nothing marks where the file's bytes
    // would begin.
    QTest::newRow("header cut short") << "Orvenda password archive 1\r\nlock " + lock;
    // Twenty locks, each good by itself: only their number is wrong.
    QByteArray many("Orvenda password archive 1\r\n");
    for (int i = 0; i < 20; ++i)
        many += "lock " + lock + "\r\n";
    QTest::newRow("too many locks") << many + "\r\nx";
}

void tst_PasswordArchive::damagedHeaders()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!PasswordArchive::unpack(bytes));
    TestEnvironment env;
    SettingsStore settings;
    // An empty result tells the caller to leave the present list alone. The log shows one error
    // and no question, as a damaged header is found before anything is asked.
    QCOMPARE(PasswordArchive::restore(bytes, settings), std::nullopt);
    QCOMPARE(env.boxes().log(),
             QStringList{"Error: The password list in this archive is damaged; the password list "
                         "you had is kept."});
}

void tst_PasswordArchive::backupCarriesTheLockOfTheAccessPassword()
{
    TestEnvironment env;
    SettingsStore settings;
    saveLogins(settings);
    // The access password and the lock are stored separately: the hash alone would not give the
    // archive a lock, as the next test shows.
    QVERIFY(write(settings, Opt::Master::Passwd, AccessPassword::hash(QStringLiteral("secret"))));
    QVERIFY(PasswordListKey::keepLockUnder(settings, QStringLiteral("secret"), false));
    const QString lock = PasswordListKey::storedLock(settings);
    // A kept lock makes the question needless, so both values of ask give the same answer. It is
    // the stored text itself, since a newly made lock would differ even under the same password.
    for (const bool ask : {false, true})
        QCOMPARE(PasswordArchive::locksForBackup(settings, passwordPath(), ask),
                 std::optional<QStringList>(QStringList{lock}));
    QVERIFY(env.boxes().log().isEmpty());
}

void tst_PasswordArchive::backupAsksForTheAccessPasswordWhenNoLockIsKept()
{
    TestEnvironment env;
    SettingsStore settings;
    saveLogins(settings);
    // Set before this version kept the lock.
    QVERIFY(write(settings, Opt::Master::Passwd, AccessPassword::hash(QStringLiteral("secret"))));
    // The automatic archive asks nothing and goes without.
    QCOMPARE(PasswordArchive::locksForBackup(settings, passwordPath(), false),
             std::optional<QStringList>(QStringList()));
    QVERIFY(env.boxes().log().isEmpty());

    // Answers are used in order: "wrong" brings the error and the question again, then "Secret" is
    // accepted.
    env.boxes().setNextInput(QStringLiteral("wrong"));
    // Typed with capitals; the access password is kept in lower case.
    env.boxes().setNextInput(QStringLiteral("Secret"));
    const std::optional<QStringList> locks =
        PasswordArchive::locksForBackup(settings, passwordPath(), true);
    QCOMPARE(env.boxes().log(),
             (QStringList{kAccessPrompt, "Error: Invalid password", kAccessPrompt}));
    QVERIFY(locks && locks->size() == 1);
    // The lock is made under the lower-case form, not under what was typed, so "secret" opens it.
    QCOMPARE(ListKeyLock::open(locks->first(), QStringLiteral("secret")),
             PasswordListKey::get(settings).key);
    // Kept for the archives that follow.
    QCOMPARE(PasswordListKey::storedLock(settings), locks->first());

    // Cancelled: no archive.
    QVERIFY(PasswordListKey::keepLock(settings, QString()));
    // Keeping an empty lock has removed the stored one, so the question comes back; no answer is
    // queued, which cancels it. No value means that the whole archive is called off, unlike the
    // empty list, which means an archive without a lock.
    QCOMPARE(PasswordArchive::locksForBackup(settings, passwordPath(), true), std::nullopt);
}

void tst_PasswordArchive::backupAsksForAPassphraseWithoutAnAccessPassword()
{
    TestEnvironment env;
    SettingsStore settings;
    saveLogins(settings);
    // Two pairs of answers: the second text lacks an "s", so the first pair does not match and
    // both questions are asked again for the second pair.
    env.boxes().setNextInput(QStringLiteral("long passphrase"));
    env.boxes().setNextInput(QStringLiteral("long pasphrase"));
    env.boxes().setNextInput(QStringLiteral("long passphrase"));
    env.boxes().setNextInput(QStringLiteral("long passphrase"));
    const std::optional<QStringList> locks =
        PasswordArchive::locksForBackup(settings, passwordPath(), true);
    const QString again =
        QStringLiteral("Input: Password list in the archive | Type the passphrase again:");
    QCOMPARE(env.boxes().log(), (QStringList{kPassphrasePrompt, again,
                                             "Error: The passphrases did not match.  Try again.",
                                             kPassphrasePrompt, again}));
    QVERIFY(locks && locks->size() == 1);
    QCOMPARE(ListKeyLock::open(locks->first(), QStringLiteral("long passphrase")),
             PasswordListKey::get(settings).key);
    // This archive's alone: not kept.
    QVERIFY(PasswordListKey::storedLock(settings).isEmpty());

    // Left empty: an archive without a lock; cancelled: none.
    env.boxes().setNextInput(QString());
    // One empty answer is enough: the passphrase is not asked for again.
    QCOMPARE(PasswordArchive::locksForBackup(settings, passwordPath(), true),
             std::optional<QStringList>(QStringList()));
    // The empty answer was used up by the call before, so this question finds none and is
    // cancelled.
    QCOMPARE(PasswordArchive::locksForBackup(settings, passwordPath(), true), std::nullopt);
}

void tst_PasswordArchive::noQuestionWithoutAPasswordList()
{
    TestEnvironment env;
    SettingsStore settings;
    // Nothing was saved in this environment, so there is no file at the path and asking is
    // pointless even though it is allowed.
    QCOMPARE(PasswordArchive::locksForBackup(settings, passwordPath(), true),
             std::optional<QStringList>(QStringList()));
    QVERIFY(env.boxes().log().isEmpty());
}

void tst_PasswordArchive::restoreOnTheInstallationThatWroteItAsksNothing()
{
    TestEnvironment env;
    SettingsStore settings;
    const QByteArray file = saveLogins(settings);
    QVERIFY(PasswordListKey::keepLockUnder(settings, QStringLiteral("secret"), false));
    const QByteArray packed = PasswordArchive::pack(file, {PasswordListKey::storedLock(settings)});
    // The list opens with the key already here, so the lock goes unused. Both forms must give back
    // the file's own bytes: the packed one loses its header, and neither is encrypted anew.
    for (const QByteArray& archived : {file, packed})
        QCOMPARE(PasswordArchive::restore(archived, settings), std::optional<QByteArray>(file));
    QVERIFY(env.boxes().log().isEmpty());
}

void tst_PasswordArchive::restoreOnAFreshSettingsFolderAsksAndOpensTheList_data()
{
    // The texts typed at the restore, in order; the last one is the one that opens the list, and
    // the expected log is built on that.
    QTest::addColumn<bool>("underAccessPassword");
    QTest::addColumn<QStringList>("typed");
    QTest::newRow("access password") << true << QStringList{"secret"};
    QTest::newRow("access password typed with capitals") << true << QStringList{"SeCrEt"};
    QTest::newRow("passphrase of the archive, after a wrong one")
        << false << QStringList{"secret", "Long Passphrase"};
}

void tst_PasswordArchive::restoreOnAFreshSettingsFolderAsksAndOpensTheList()
{
    QFETCH(bool, underAccessPassword);
    QFETCH(QStringList, typed);
    QByteArray archived;
    {
        // Lives only to the end of this block, so the key it made is gone when the reader starts.
        // Only the archived bytes are carried over.
        TestEnvironment writer;
        SettingsStore settings;
        const QByteArray file = saveLogins(settings);
        QVERIFY(!file.isEmpty());
        if (underAccessPassword) {
            QVERIFY(PasswordListKey::keepLockUnder(settings, QStringLiteral("secret"), false));
        } else {
            // Queued twice, since the passphrase is asked for a second time to confirm it.
            writer.boxes().setNextInput(QStringLiteral("Long Passphrase"));
            writer.boxes().setNextInput(QStringLiteral("Long Passphrase"));
        }
        // For the access password the kept lock is found without asking; for a passphrase the
        // question must be allowed, or there would be no lock.
        const std::optional<QStringList> locks =
            PasswordArchive::locksForBackup(settings, passwordPath(), !underAccessPassword);
        QVERIFY(locks && locks->size() == 1);
        archived = PasswordArchive::pack(file, *locks);
    }

    // Another installation: a fresh settings folder with no key of its own yet.
    TestEnvironment reader;
    SettingsStore settings;
    for (const QString& text : typed)
        reader.boxes().setNextInput(text);
    const std::optional<QByteArray> restored = PasswordArchive::restore(archived, settings);
    QStringList expected;
    // Each text but the last brings the question and an error. For {"secret", "Long Passphrase"}
    // the log is question, error, question.
    for (qsizetype i = 0; i + 1 < typed.size(); ++i)
        expected << kRestorePrompt << kWrong;
    expected << kRestorePrompt;
    QCOMPARE(reader.boxes().log(), expected);
    QVERIFY(restored);
    // Under this installation's key: the list opens here, and the restore of it asks nothing.
    QVERIFY(opensHere(*restored));
    // Clears the log, so the check at the end sees only the second restore.
    reader.boxes().clear();
    // The same bytes must come back, which shows that a list already under this key is passed
    // through unchanged.
    QCOMPARE(PasswordArchive::restore(*restored, settings), restored);
    QVERIFY(reader.boxes().log().isEmpty());
}

void tst_PasswordArchive::restoreElsewhereCancelledKeepsTheList()
{
    QByteArray archived;
    {
        TestEnvironment writer;
        SettingsStore settings;
        const QByteArray file = saveLogins(settings);
        QVERIFY(PasswordListKey::keepLockUnder(settings, QStringLiteral("secret"), false));
        archived = PasswordArchive::pack(file, {PasswordListKey::storedLock(settings)});
    }
    TestEnvironment reader;
    SettingsStore settings;
    // One wrong answer and no more: the second question finds none queued and is cancelled, which
    // gives the message that the list was not restored.
    reader.boxes().setNextInput(QStringLiteral("guess"));
    QCOMPARE(PasswordArchive::restore(archived, settings), std::nullopt);
    QCOMPARE(reader.boxes().log(),
             (QStringList{kRestorePrompt, kWrong, kRestorePrompt, kNotRestored}));
}

void tst_PasswordArchive::archiveWithoutALockRestoresAsBefore()
{
    // An archive of an earlier version, or one made without a passphrase: its bytes go in as
    // they are, as before (they open where their key is).
    QByteArray file;
    {
        TestEnvironment writer;
        SettingsStore settings;
        file = saveLogins(settings);
    }
    TestEnvironment reader;
    SettingsStore settings;
    // The reader's key does not open these bytes, but without a lock there is nothing a typed text
    // could open, so they are handed over with no question and no error.
    QCOMPARE(PasswordArchive::restore(file, settings), std::optional<QByteArray>(file));
    QVERIFY(reader.boxes().log().isEmpty());
    // An empty archive gives empty bytes, not the missing value that stands for a failed or
    // cancelled restore.
    QCOMPARE(PasswordArchive::restore(QByteArray(), settings),
             std::optional<QByteArray>(QByteArray()));
}

void tst_PasswordArchive::damagedArchiveKeepsTheList()
{
    // The lock opens, but the list it locked is not what the key opens.
    QByteArray archived;
    {
        TestEnvironment writer;
        SettingsStore settings;
        QByteArray file = saveLogins(settings);
        // One changed bit is enough. The lock holds the key and not the file, so it stays good
        // although the file is damaged.
        file[5] = char(file.at(5) ^ 0x40);
        QVERIFY(PasswordListKey::keepLockUnder(settings, QStringLiteral("secret"), false));
        archived = PasswordArchive::pack(file, {PasswordListKey::storedLock(settings)});
    }
    TestEnvironment reader;
    SettingsStore settings;
    // The right password, so the lock opens and the damage shows only when the list is decrypted.
    // Asking again could not help: the log has one question and then the error, not the message
    // for a wrong password.
    reader.boxes().setNextInput(QStringLiteral("secret"));
    QCOMPARE(PasswordArchive::restore(archived, settings), std::nullopt);
    QCOMPARE(reader.boxes().log(),
             (QStringList{kRestorePrompt, "Error: The password list in this archive is damaged; "
                                          "the password list you had is kept."}));
}

QTEST_GUILESS_MAIN(tst_PasswordArchive)
#include "tst_PasswordArchive.moc"
