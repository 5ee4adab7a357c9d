/*
 * Drives the sync page of the options as a user would: it finds the controls by object name, fills
 * them in and reads the outcome from the settings, the status label or a signal. Each test makes
 * its TestEnvironment before the page, since the page and the later reads work on the settings of
 * that environment. There is no OK or Apply step between typing and reading, so a value has to be
 * stored as soon as its field is finished.
 */
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "support/FindControl.h"
#include "support/TestEnvironment.h"
#include "sync/ui/SyncOptionsPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

class tst_SyncOptionsPage final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldsAreWrittenAtOnce();
    void serverAddress_data();
    void serverAddress();
    void intervalIsOffByDefault();
    void passwordWithoutSecretStoreTellsOfNetrc();
};

// QLineEdit::setText() does not emit editingFinished, which comes when a user presses Enter or
// leaves the field. It is sent by hand here, after the text is in place.
static void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    Q_EMIT edit->editingFinished();
}

void tst_SyncOptionsPage::fieldsAreWrittenAtOnce()
{
    TestEnvironment env;
    SyncOptionsPage page;
    typeInto(findControl<QLineEdit>(page, "edSyncServer"),
             QStringLiteral("https://dav.example.org/"));
    typeInto(findControl<QLineEdit>(page, "edSyncUser"), QStringLiteral("ann"));
    typeInto(findControl<QLineEdit>(page, "edSyncCalendar"), QStringLiteral("Home"));
    const SettingsStore store;
    QCOMPARE(read(store, Opt::Sync::Server), QStringLiteral("https://dav.example.org/"));
    QCOMPARE(read(store, Opt::Sync::User), QStringLiteral("ann"));
    QCOMPARE(read(store, Opt::Sync::Calendar), QStringLiteral("Home"));
    // The password field is masked and nothing of it reaches the settings file.
    QCOMPARE(findControl<QLineEdit>(page, "edSyncPassword")->echoMode(), QLineEdit::Password);
    QFile file(SettingsStore::filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Without its first letter the word is found as "Password" and as "password".
    QVERIFY(!file.readAll().contains("assword"));
}

void tst_SyncOptionsPage::serverAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("kept");
    QTest::newRow("https") << "https://dav.example.org/dav/" << true;
    QTest::newRow("plain http to another machine") << "http://dav.example.org/" << false;
    QTest::newRow("plain http on this machine") << "http://127.0.0.1:5232/" << true;
    QTest::newRow("not an address") << "dav example" << false;
}

void tst_SyncOptionsPage::serverAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, kept);
    TestEnvironment env;
    SyncOptionsPage page;
    typeInto(findControl<QLineEdit>(page, "edSyncServer"), address);
    // A refused address leaves the setting empty and puts a message in the label; one that is kept
    // does neither. The column "kept" thus gives both expected results.
    QCOMPARE(read(SettingsStore(), Opt::Sync::Server), kept ? address : QString());
    QCOMPARE(findControl<QLabel>(page, "lblSyncStatus")->text().isEmpty(), kept);
}

void tst_SyncOptionsPage::intervalIsOffByDefault()
{
    TestEnvironment env;
    SyncOptionsPage page;
    auto* every = findControl<QCheckBox>(page, "cbSyncEvery");
    auto* minutes = findControl<QSpinBox>(page, "edSyncMinutes");
    QVERIFY(!every->isChecked());
    QVERIFY(!minutes->isEnabled());
    QSignalSpy changed(&page, &SyncOptionsPage::intervalChanged);
    every->setChecked(true);
    minutes->setValue(15);
    QCOMPARE(read(SettingsStore(), Opt::Sync::Minutes), 15);
    every->setChecked(false);
    QCOMPARE(read(SettingsStore(), Opt::Sync::Minutes), 0);
    // One signal for each step: switched on, set to 15, switched off. A spin box tells of a value
    // only when it changes, so its starting value has to be other than 15. Off is stored as 0
    // minutes.
    QCOMPARE(changed.count(), 3);
}

// Where no secret store runs, the page says where the sync reads the password instead.
void tst_SyncOptionsPage::passwordWithoutSecretStoreTellsOfNetrc()
{
    TestEnvironment env;
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // Both variables matter: with no bus address set, D-Bus clients may still look for a socket
    // named bus in XDG_RUNTIME_DIR, so that is pointed elsewhere. This comes before the page is
    // made, as its placeholder already depends on it.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", env.homeFile(QStringLiteral("no-bus")).toLocal8Bit());
    SyncOptionsPage page;
    auto* password = findControl<QLineEdit>(page, "edSyncPassword");
    QVERIFY(password->placeholderText().contains(QLatin1String("secret store")));
    QVERIFY(password->placeholderText().contains(QLatin1String("~/.netrc")));
    typeInto(findControl<QLineEdit>(page, "edSyncServer"),
             QStringLiteral("https://dav.example.org/"));
    typeInto(findControl<QLineEdit>(page, "edSyncUser"), QStringLiteral("ann"));
    typeInto(password, QStringLiteral("secret"));
    // The text is copied and the variables are put back before it is checked, because a failing
    // check returns at once and would leave later tests without their bus.
    const QString status = findControl<QLabel>(page, "lblSyncStatus")->text();
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    qputenv("XDG_RUNTIME_DIR", runtime);
    QVERIFY2(status.contains(QLatin1String("could not be kept in the secret store")),
             qPrintable(status));
    QVERIFY2(status.contains(QLatin1String("~/.netrc (machine dav.example.org login ann password")),
             qPrintable(status));
}

// The page is made of widgets and needs a QApplication, which the guiless main would not create.
QTEST_MAIN(tst_SyncOptionsPage)
#include "tst_SyncOptionsPage.moc"
