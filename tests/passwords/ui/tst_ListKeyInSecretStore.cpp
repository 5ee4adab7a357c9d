// The password list's key in a real secret store (gnome-keyring on a private session bus, its
// keyring in a temporary folder), and on a desktop where none runs (no session bus, or one
// that cannot be reached), through the store the organiser installs.
#include "passwords/PasswordListKey.h"
#include "platform/SettingsStore.h"
#include "platform/ui/DesktopSecretStore.h"
#include "settings/Options.h"
#include "support/Files.h"
#include "support/PrivateSecretStore.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QtTest>

namespace {
// Set for a copy of this test started without a secret store.
constexpr char ChildVariable[] = "ORVENDA_TEST_NO_SECRET_STORE";

// Only the presence of the variable counts, not its value.
bool isChild()
{
    return qEnvironmentVariableIsSet(ChildVariable);
}

const QString OldKey = QStringLiteral("KeyKeptInTheSettings22");
} // namespace

// Runs in two processes. The parent starts a private keyring and tests against it, then starts its
// own executable again, once for each kind of missing bus, to run the last test alone. The guard
// at the start of each test skips it in the process it is not meant for.
class tst_ListKeyInSecretStore final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void keyringKeepsSecrets();
    void keyOfTheSettingsMovesIntoTheKeyring();
    void withoutAStoreTheKeyIsKeptInTheSettings_data();
    void withoutAStoreTheKeyIsKeptInTheSettings();
    // Run in the copy started by the test above.
    void inACopyWithoutAStore();

private:
    // Held by the test object so that the keyring lasts through all tests. It stays empty in the
    // copy.
    std::unique_ptr<PrivateSecretStore> m_secrets;
};

void tst_ListKeyInSecretStore::initTestCase()
{
    // Installed before the check for the copy, because the copy has to go through the same store
    // and find it unavailable.
    SecretStore::setInstance(std::make_unique<DesktopSecretStore>());
    if (isChild())
        return;
    m_secrets = std::make_unique<PrivateSecretStore>();
    if (!m_secrets->available())
        QSKIP("dbus-daemon or gnome-keyring-daemon is not installed");
    // Has to come before the first use of the store, since the process reaches D-Bus only once.
    QVERIFY(m_secrets->start());
}

void tst_ListKeyInSecretStore::cleanupTestCase()
{
    SecretStore::setInstance(nullptr);
}

void tst_ListKeyInSecretStore::keyringKeepsSecrets()
{
    if (isChild())
        QSKIP("the copy has no store");
    SecretStore& store = SecretStore::instance();
    const QString service = QStringLiteral("Orvenda test");
    // NotFound, not Unavailable: the store answered and has no such entry. The test ends in the
    // same state, so it leaves nothing behind in the keyring.
    QCOMPARE(store.read(service, QStringLiteral("one")).status, SecretStore::Status::NotFound);
    QCOMPARE(store.write(service, QStringLiteral("one"), QStringLiteral("s3cret")).status,
             SecretStore::Status::Done);
    const SecretStore::Answer answer = store.read(service, QStringLiteral("one"));
    QCOMPARE(answer.status, SecretStore::Status::Done);
    QCOMPARE(answer.secret, QStringLiteral("s3cret"));
    QCOMPARE(store.remove(service, QStringLiteral("one")).status, SecretStore::Status::Done);
    QCOMPARE(store.read(service, QStringLiteral("one")).status, SecretStore::Status::NotFound);
}

void tst_ListKeyInSecretStore::keyOfTheSettingsMovesIntoTheKeyring()
{
    if (isChild())
        QSKIP("the copy has no store");
    TestEnvironment env;
    SettingsStore settings;
    QVERIFY(write(settings, Opt::Passwords::FileKey, OldKey));
    QCOMPARE(PasswordListKey::get(settings).key, std::optional<QString>(OldKey));
    // The raw bytes of the file are searched, so a copy of the key left under another name would
    // be found too.
    QVERIFY(!fileBytes(SettingsStore::filePath()).contains(OldKey.toLatin1()));
    const QString entry = read(settings, Opt::Passwords::KeyEntry);
    QVERIFY(!entry.isEmpty());
    const SecretStore::Answer kept =
        SecretStore::instance().read(QLatin1String(PasswordListKey::Service), entry);
    QCOMPARE(kept.status, SecretStore::Status::Done);
    QCOMPARE(kept.secret, OldKey);
    QCOMPARE(PasswordListKey::get(settings).key, std::optional<QString>(OldKey));

    // A new installation's key goes straight into the keyring.
    TestEnvironment other;
    SettingsStore otherSettings;
    // The keyring still holds the first installation's key. The entry name in each settings file
    // keeps the two apart, so this one must get a key of its own.
    const std::optional<QString> key = PasswordListKey::get(otherSettings).key;
    QVERIFY(key && key != OldKey);
    QVERIFY(read(otherSettings, Opt::Passwords::FileKey).isEmpty());
    QCOMPARE(SecretStore::instance()
                 .read(QLatin1String(PasswordListKey::Service),
                       read(otherSettings, Opt::Passwords::KeyEntry))
                 .secret,
             *key);
}

void tst_ListKeyInSecretStore::withoutAStoreTheKeyIsKeptInTheSettings_data()
{
    QTest::addColumn<QString>("bus");
    // An empty address stands for removing the variable altogether.
    QTest::newRow("no session bus") << QString();
    QTest::newRow("a bus that is not there") << QStringLiteral("unix:path=/nonexistent/bus");
}

void tst_ListKeyInSecretStore::withoutAStoreTheKeyIsKeptInTheSettings()
{
    if (isChild())
        QSKIP("run by the parent");
    QFETCH(QString, bus);
    // D-Bus is reached once per process: a copy of this test has the environment of such a
    // desktop from its start.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(ChildVariable), QStringLiteral("1"));
    // D-Bus can find or launch a session bus through the X display when no address is set, which
    // would give the copy a bus after all.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (bus.isEmpty())
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    else
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    QProcess copy;
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    // Naming the function makes Qt Test run only that one, with initTestCase and cleanupTestCase
    // around it.
    copy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("inACopyWithoutAStore")});
    QVERIFY(copy.waitForFinished(30000));
    const QByteArray output = copy.readAll();
    QVERIFY2(copy.exitCode() == 0, output.constData());
    // The exit code is not enough, as a skipped test also ends with 0. The PASS line shows that
    // the checks were really run.
    QVERIFY2(output.contains("PASS   : tst_ListKeyInSecretStore::inACopyWithoutAStore()"),
             output.constData());
}

void tst_ListKeyInSecretStore::inACopyWithoutAStore()
{
    if (!isChild())
        QSKIP("run in a copy started without a secret store");
    // Unavailable is the answer that lets the key be kept in the settings; NotFound would mean
    // that a store runs.
    QCOMPARE(
        SecretStore::instance().read(QStringLiteral("Orvenda test"), QStringLiteral("x")).status,
        SecretStore::Status::Unavailable);
    TestEnvironment env;
    SettingsStore settings;
    const std::optional<QString> key = PasswordListKey::get(settings).key;
    QVERIFY(key);
    QCOMPARE(read(settings, Opt::Passwords::FileKey), *key);
    // With an entry name here, a later start without a store would take the key to be in the store
    // and get none.
    QVERIFY(read(settings, Opt::Passwords::KeyEntry).isEmpty());
    QCOMPARE(PasswordListKey::get(settings).key, key);
}

QTEST_GUILESS_MAIN(tst_ListKeyInSecretStore)
#include "tst_ListKeyInSecretStore.moc"
