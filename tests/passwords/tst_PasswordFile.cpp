/*
 * Saves password tables through PasswordFile and loads them again, checking both the bytes on disk
 * and the table that comes back. Each test that touches the disk works in its own TestEnvironment,
 * so files and keys do not pass from one to the next. Loading has three outcomes with different
 * effects: a good file fills the table, a damaged one is copied aside and leaves an empty table,
 * and a missing one changes nothing. The key is a fixed text, except in the test that has
 * PasswordListKey make one.
 */
#include "passwords/PasswordFile.h"
#include "passwords/PasswordListKey.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "store/GridFile.h"
#include "store/GridTable.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>

namespace {
const QString Key = QStringLiteral("AbCdEfGhIjKlMnOpQrStUv");

// Six columns and two rows: the headings in row 0 and an empty row 1. Cells are addressed by
// column first, so cell(2, 0) is the heading "Password".
GridTable passwordTable()
{
    GridTable table(6, 2);
    table.setRow(0, {"Description", "Website", "Password", "Notes", "Date added", "User ID"});
    return table;
}

// The bytes differ on every run, so the rows made from them must be refused whatever they hold.
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}
} // namespace

class tst_PasswordFile final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTripWritesWholeBlocksWithoutPlaintext();
    void emptyTableComesBackWithOneEmptyRow();
    void damagedFilesAreCopiedAside_data();
    void damagedFilesAreCopiedAside();
    void hugeDeclaredRowCountIsCut();
    void missingFileLeavesTheTable();
    void keyIsMadeOnceAndKept();
    void fileIsTheUsersAlone();
};

void tst_PasswordFile::roundTripWritesWholeBlocksWithoutPlaintext()
{
    TestEnvironment env;
    GridTable table = passwordTable();
    table.setRow(
        1, {"Bank", "https://bank.example", "s3cret-pass", "two\r\nlines", "1/1/2007", "alice"});
    const QString path = env.homeFile(PasswordFile::FileName);
    QVERIFY(PasswordFile::save(table, path, Key));
    const QByteArray bytes = fileBytes(path);
    QVERIFY(!bytes.isEmpty());
    // The file is made of whole blocks of 16 bytes.
    QCOMPARE(bytes.size() % 16, 0);
    QVERIFY(!bytes.contains("s3cret"));
    QVERIFY(!bytes.contains("alice"));
    // The headings must be hidden as well, not just the logins.
    QVERIFY(!bytes.contains("Password"));

    GridTable back = passwordTable();
    QCOMPARE(PasswordFile::load(back, path, Key).result, PasswordFile::LoadResult::Loaded);
    QCOMPARE(back, table);
}

void tst_PasswordFile::emptyTableComesBackWithOneEmptyRow()
{
    TestEnvironment env;
    const QString path = env.homeFile(PasswordFile::FileName);
    QVERIFY(PasswordFile::save(passwordTable(), path, Key));
    // Deliberately the wrong shape: loading has to set the size and the headings itself.
    GridTable back(1, 1);
    QCOMPARE(PasswordFile::load(back, path, Key).result, PasswordFile::LoadResult::Loaded);
    QCOMPARE(back.rowCount(), 2);
    QCOMPARE(back.cell(2, 0), QStringLiteral("Password"));
    QVERIFY(back.isRowEmpty(1));
}

void tst_PasswordFile::damagedFilesAreCopiedAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    GridTable table = passwordTable();
    table.setRow(1, {"Mail", "https://mail.example", "pw", "", "", "bob"});
    const QByteArray good = PasswordFile::encrypt(table, Key);
    // An empty file counts as damaged, not as missing.
    QTest::newRow("0 bytes") << QByteArray();
    QTest::newRow("15 bytes") << randomBytes(15);
    QTest::newRow("16 x 4 random") << randomBytes(64);
    QTest::newRow("16 x 64 random") << randomBytes(1024);
    // 22 characters like Key, so it is the key's value that differs and not its length.
    QTest::newRow("another key") << PasswordFile::encrypt(table, QStringLiteral("x").repeated(22));
    // Three bytes less leaves a length that is no multiple of 16.
    QTest::newRow("truncated last block") << good.left(good.size() - 3);
    // The last block repeated keeps the length a multiple of 16, so the length alone does not give
    // the damage away.
    QTest::newRow("extra block") << good + good.right(16);
}

void tst_PasswordFile::damagedFilesAreCopiedAside()
{
    QFETCH(QByteArray, bytes);
    TestEnvironment env;
    const QString path = env.homeFile(PasswordFile::FileName);
    QVERIFY(writeFileBytes(path, bytes));
    GridTable table = passwordTable();
    // Puts text in row 1 so that the test can see it go: a damaged file empties the table down to
    // its headings and one blank row.
    table.setRow(1, {"kept", "", "", "", "", ""});
    const PasswordFile::LoadOutcome outcome = PasswordFile::load(table, path, Key);
    QCOMPARE(outcome.result, PasswordFile::LoadResult::Damaged);
    QCOMPARE(outcome.copy, path + QStringLiteral(".damaged"));
    QCOMPARE(fileBytes(outcome.copy), bytes);
    // The file is copied, not moved: the damaged original stays where it was.
    QCOMPARE(fileBytes(path), bytes);
    QVERIFY(table.isRowEmpty(1));
    QCOMPARE(table.cell(2, 0), QStringLiteral("Password"));

    // A second damaged file of other bytes does not replace the first copy.
    QVERIFY(writeFileBytes(path, bytes + "more"));
    // The first copy holds other bytes, so this one takes the next free name, ".damaged-2".
    const PasswordFile::LoadOutcome second = PasswordFile::load(table, path, Key);
    QCOMPARE(second.result, PasswordFile::LoadResult::Damaged);
    QCOMPARE(second.copy, path + QStringLiteral(".damaged-2"));
    QCOMPARE(fileBytes(outcome.copy), bytes);
}

void tst_PasswordFile::hugeDeclaredRowCountIsCut()
{
    TestEnvironment env;
    GridTable table = passwordTable();
    table.setRow(1, {"a", "", "", "", "", ""});
    // Only rows 0 and 1 hold text; the other 999,998 are blank, and just the two filled ones come
    // back.
    table.setRowCount(1000000);
    const QString path = env.homeFile(PasswordFile::FileName);
    QVERIFY(PasswordFile::save(table, path, Key));
    GridTable back = passwordTable();
    QCOMPARE(PasswordFile::load(back, path, Key).result, PasswordFile::LoadResult::Loaded);
    QCOMPARE(back.rowCount(), 2);
    QCOMPARE(back.cell(0, 1), QStringLiteral("a"));
}

void tst_PasswordFile::missingFileLeavesTheTable()
{
    TestEnvironment env;
    GridTable table = passwordTable();
    table.setCell(0, 1, QStringLiteral("x"));
    QCOMPARE(PasswordFile::load(table, env.homeFile(PasswordFile::FileName), Key).result,
             PasswordFile::LoadResult::Missing);
    // Unlike a damaged file, a missing one leaves the table's contents alone.
    QCOMPARE(table.cell(0, 1), QStringLiteral("x"));
}

void tst_PasswordFile::keyIsMadeOnceAndKept()
{
    // Where no secret store runs (the tests' default), the key is kept in the settings file.
    TestEnvironment env;
    SettingsStore settings;
    const std::optional<QString> key = PasswordListKey::get(settings).key;
    QVERIFY(key);
    QCOMPARE(key->size(), PasswordListKey::Length);
    // The second call must find the stored key: a new one would leave lists already saved
    // unreadable.
    QCOMPARE(PasswordListKey::get(settings).key, key);
    QCOMPARE(read(settings, Opt::Passwords::FileKey), *key);
    // Another installation gets another key.
    TestEnvironment other;
    // Opened after the second environment is set up, so it reads that folder and finds no key
    // there.
    SettingsStore otherSettings;
    QVERIFY(PasswordListKey::get(otherSettings).key != key);
}

void tst_PasswordFile::fileIsTheUsersAlone()
{
    TestEnvironment env;
    const QString path = env.homeFile(PasswordFile::FileName);
    QVERIFY(PasswordFile::save(passwordTable(), path, Key));
    // In Qt's permission flags these bits are read, write and execute for the group (0x0070) and
    // for others (0x0007). None may be set; the owner's bits are left out of the check.
    QCOMPARE(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions());
}

QTEST_GUILESS_MAIN(tst_PasswordFile)
#include "tst_PasswordFile.moc"
