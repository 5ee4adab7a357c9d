// Where the password list's key is kept: in the secret store where one runs (a key of the
// settings file moves there), in the settings file only where none runs; never a new key
// that would orphan the file while the store that holds the old one is away or refuses.
#include "passwords/ListKeyLock.h"
#include "passwords/PasswordFile.h"
#include "passwords/PasswordList.h"
#include "passwords/PasswordListKey.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "store/GridTable.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"

#include <QtTest>

namespace {
// A memory store installed for one test; the default (none runs) comes back after it.
class ScopedMemoryStore final
{
public:
    ScopedMemoryStore()
    {
        auto store = std::make_unique<MemorySecretStore>();
        m_store = store.get();
        SecretStore::setInstance(std::move(store));
    }
    ~ScopedMemoryStore() { SecretStore::setInstance(nullptr); }
    MemorySecretStore& operator*() { return *m_store; }
    MemorySecretStore* operator->() { return m_store; }

private:
    MemorySecretStore* m_store = nullptr;
};

QString settingsText()
{
    return QString::fromUtf8(fileBytes(SettingsStore::filePath()));
}

const QString OldKey = QStringLiteral("OldKeyOfTheSettings123");
} // namespace

class tst_PasswordListKey final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void newKeyGoesIntoTheStore();
    void keyOfTheSettingsMovesIntoTheStoreAndStillOpensTheFile();
    void withoutAStoreTheKeyStaysInTheSettings();
    void aStoreThatRefusesGetsNoNewKey();
    void aStoreThatRefusesLeavesTheSettingsKeyInUse();
    void aStoreAwayNowMakesNoNewKey();
    void aStoreThatLostTheKeyGetsANewOneAndTheOldLockGoes();
    void lockUnderTheAccessPassword();
};

void tst_PasswordListKey::initTestCase()
{
    // The full cost of a lock is tested in tst_ListKeyLock.
    ListKeyLock::setNewLockIterations(1000);
}

void tst_PasswordListKey::newKeyGoesIntoTheStore()
{
    TestEnvironment env;
    ScopedMemoryStore store;
    SettingsStore settings;
    const PasswordListKey::Outcome first = PasswordListKey::get(settings);
    QVERIFY(first.key);
    QCOMPARE(first.key->size(), PasswordListKey::Length);
    QCOMPARE(store->secrets().values(), QStringList{*first.key});
    QCOMPARE(store->secrets().firstKey(),
             QStringLiteral("Orvenda password list/") + read(settings, Opt::Passwords::KeyEntry));
    QVERIFY(!settingsText().contains(*first.key));
    QCOMPARE(PasswordListKey::get(settings).key, first.key);
    QCOMPARE(store->secrets().size(), 1);
}

void tst_PasswordListKey::keyOfTheSettingsMovesIntoTheStoreAndStillOpensTheFile()
{
    TestEnvironment env;
    SettingsStore settings;
    QVERIFY(write(settings, Opt::Passwords::FileKey, OldKey));
    GridTable table = PasswordList::designTable();
    table.setRow(1, {"Bank", "https://bank.example", "s3cret", "", "", "anna"});
    const QString path = env.homeFile(QStringLiteral("gridPass.grd"));
    QVERIFY(PasswordFile::save(table, path, OldKey));
    const QByteArray written = fileBytes(path);

    ScopedMemoryStore store;
    QCOMPARE(PasswordListKey::get(settings).key, std::optional<QString>(OldKey));
    QCOMPARE(store->secrets().values(), QStringList{OldKey});
    QVERIFY(!settingsText().contains(OldKey));
    QVERIFY(!read(settings, Opt::Passwords::KeyEntry).isEmpty());
    // The file is as it was, and opens with the key from the store.
    QCOMPARE(fileBytes(path), written);
    GridTable loaded = PasswordList::designTable();
    QCOMPARE(PasswordFile::load(loaded, path, *PasswordListKey::get(settings).key).result,
             PasswordFile::LoadResult::Loaded);
    QCOMPARE(loaded.cell(2, 1), QStringLiteral("s3cret"));
}

void tst_PasswordListKey::withoutAStoreTheKeyStaysInTheSettings()
{
    TestEnvironment env;
    SettingsStore settings;
    const std::optional<QString> key = PasswordListKey::get(settings).key;
    QVERIFY(key);
    QCOMPARE(read(settings, Opt::Passwords::FileKey), *key);
    QVERIFY(read(settings, Opt::Passwords::KeyEntry).isEmpty());
    // A store that runs later takes it over.
    ScopedMemoryStore store;
    QCOMPARE(PasswordListKey::get(settings).key, key);
    QCOMPARE(store->secrets().values(), QStringList{*key});
    QVERIFY(read(settings, Opt::Passwords::FileKey).isEmpty());
}

void tst_PasswordListKey::aStoreThatRefusesGetsNoNewKey()
{
    TestEnvironment env;
    ScopedMemoryStore store;
    store->setRefusal(QStringLiteral("the keyring is locked"));
    SettingsStore settings;
    const PasswordListKey::Outcome outcome = PasswordListKey::get(settings);
    QVERIFY(!outcome.key);
    QVERIFY2(outcome.problem.contains(QStringLiteral("the keyring is locked")),
             qPrintable(outcome.problem));
    // Not in the settings file in its place.
    QVERIFY(read(settings, Opt::Passwords::FileKey).isEmpty());
}

void tst_PasswordListKey::aStoreThatRefusesLeavesTheSettingsKeyInUse()
{
    TestEnvironment env;
    SettingsStore settings;
    QVERIFY(write(settings, Opt::Passwords::FileKey, OldKey));
    ScopedMemoryStore store;
    store->setRefusal(QStringLiteral("access denied"));
    QCOMPARE(PasswordListKey::get(settings).key, std::optional<QString>(OldKey));
    QCOMPARE(read(settings, Opt::Passwords::FileKey), OldKey);
    // Once the store takes it, it moves.
    store->setRefusal(QString());
    QCOMPARE(PasswordListKey::get(settings).key, std::optional<QString>(OldKey));
    QVERIFY(read(settings, Opt::Passwords::FileKey).isEmpty());
}

void tst_PasswordListKey::aStoreAwayNowMakesNoNewKey()
{
    TestEnvironment env;
    SettingsStore settings;
    std::optional<QString> key;
    {
        ScopedMemoryStore store;
        key = PasswordListKey::get(settings).key;
        QVERIFY(key);
    }
    // A session without the store: the key is not there, and no other key replaces it.
    const PasswordListKey::Outcome outcome = PasswordListKey::get(settings);
    QVERIFY(!outcome.key);
    QVERIFY(outcome.problem.contains(QStringLiteral("does not run now")));
    QVERIFY(read(settings, Opt::Passwords::FileKey).isEmpty());
    QVERIFY(!read(settings, Opt::Passwords::KeyEntry).isEmpty());
}

void tst_PasswordListKey::aStoreThatLostTheKeyGetsANewOneAndTheOldLockGoes()
{
    TestEnvironment env;
    SettingsStore settings;
    std::optional<QString> key;
    {
        ScopedMemoryStore store;
        key = PasswordListKey::get(settings).key;
        QVERIFY(PasswordListKey::keepLockUnder(settings, QStringLiteral("access"), false));
    }
    // A new keyring: the old key is gone for good; a new one is made and kept.
    ScopedMemoryStore fresh;
    const std::optional<QString> renewed = PasswordListKey::get(settings).key;
    QVERIFY(renewed && renewed != key);
    QCOMPARE(fresh->secrets().values(), QStringList{*renewed});
    QVERIFY(PasswordListKey::storedLock(settings).isEmpty());
}

void tst_PasswordListKey::lockUnderTheAccessPassword()
{
    TestEnvironment env;
    ScopedMemoryStore store;
    SettingsStore settings;
    QVERIFY(PasswordListKey::keepLockUnder(settings, QStringLiteral("first"), false));
    const QString lock = PasswordListKey::storedLock(settings);
    const std::optional<QString> key = PasswordListKey::get(settings).key;
    QCOMPARE(ListKeyLock::open(lock, QStringLiteral("first")), key);
    // Kept as it is unless renewed.
    QVERIFY(PasswordListKey::keepLockUnder(settings, QStringLiteral("other"), false));
    QCOMPARE(PasswordListKey::storedLock(settings), lock);
    QVERIFY(PasswordListKey::keepLockUnder(settings, QStringLiteral("second"), true));
    QCOMPARE(ListKeyLock::open(PasswordListKey::storedLock(settings), QStringLiteral("second")),
             key);
    QVERIFY(PasswordListKey::keepLock(settings, QString()));
    QVERIFY(PasswordListKey::storedLock(settings).isEmpty());
    QCOMPARE(PasswordListKey::makeLock(settings, QString()), QString());
}

QTEST_GUILESS_MAIN(tst_PasswordListKey)
#include "tst_PasswordListKey.moc"
