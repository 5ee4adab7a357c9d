/*
 * Builds the options page and stores each field as soon as its editing ends. load fills the fields
 * from the settings, once at construction and again whenever the page is shown; the password is
 * never read back, so its field shows only what was just typed. The text fields save on
 * editingFinished, while the check box and the minutes share saveInterval, which also emits
 * intervalChanged. The button saves the four text fields before it emits syncNowRequested.
 * Problems with the address or the password appear in the status label.
 */
#include "sync/ui/SyncOptionsPage.h"

#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "sync/SyncPasswordStore.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A reason the address cannot be used, or an empty text.
QString addressProblem(const QString& text)
{
    // An empty address is no problem, so the setting can be cleared.
    if (text.trimmed().isEmpty())
        return {};
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // A name typed without a scheme, such as "calendar.example.org", parses as a path and has no
    // host, so it is caught here.
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("The server address is not a web address.");
    if (url.scheme() == QLatin1String("https"))
        return {};
    // QHostAddress does not look names up: a host name gives a null address. That is why
    // "localhost" is compared as text and only a literal IP address is tested for loopback.
    const QHostAddress host(url.host());
    const bool local =
        url.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback());
    // Plain http passes only where the traffic stays on this machine.
    if (url.scheme() == QLatin1String("http") && local)
        return {};
    return QStringLiteral("The server address must start with https://.");
}

} // namespace

SyncOptionsPage::SyncOptionsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pgSync"));
    edSyncServer = new QLineEdit(this);
    edSyncServer->setObjectName(QStringLiteral("edSyncServer"));
    edSyncServer->setPlaceholderText(QStringLiteral("https://calendar.example.org/"));
    edSyncUser = new QLineEdit(this);
    edSyncUser->setObjectName(QStringLiteral("edSyncUser"));
    edSyncPassword = new QLineEdit(this);
    edSyncPassword->setObjectName(QStringLiteral("edSyncPassword"));
    edSyncPassword->setEchoMode(QLineEdit::Password);
    // Where no secret store runs (cron, ssh, a desktop without one) the sync reads ~/.netrc.
    edSyncPassword->setPlaceholderText(
        QStringLiteral("kept in the desktop's secret store, else read from ~/.netrc"));
    edSyncPassword->setToolTip(
        QStringLiteral("The password is kept in the desktop's secret store. Where none runs "
                       "(cron, ssh), the sync reads it from ~/.netrc, readable by you alone:\n"
                       "machine HOST login USER password PASSWORD"));
    edSyncCalendar = new QLineEdit(this);
    edSyncCalendar->setObjectName(QStringLiteral("edSyncCalendar"));
    cbSyncEvery = new QCheckBox(QStringLiteral("Sync every"), this);
    cbSyncEvery->setObjectName(QStringLiteral("cbSyncEvery"));
    edSyncMinutes = new QSpinBox(this);
    edSyncMinutes->setObjectName(QStringLiteral("edSyncMinutes"));
    // The range starts at 1 because a stored 0 means that the timed sync is off; 1440 minutes are
    // one day.
    edSyncMinutes->setRange(1, 1440);
    edSyncMinutes->setSuffix(QStringLiteral(" minutes"));
    btSyncNow = new QPushButton(QStringLiteral("Sync now"), this);
    btSyncNow->setObjectName(QStringLiteral("btSyncNow"));
    lblSyncStatus = new QLabel(this);
    lblSyncStatus->setObjectName(QStringLiteral("lblSyncStatus"));
    lblSyncStatus->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Server address:"), edSyncServer);
    form->addRow(QStringLiteral("User name:"), edSyncUser);
    form->addRow(QStringLiteral("Password:"), edSyncPassword);
    form->addRow(QStringLiteral("Calendar:"), edSyncCalendar);
    auto* every = new QHBoxLayout;
    every->addWidget(cbSyncEvery);
    every->addWidget(edSyncMinutes);
    every->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(every);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btSyncNow);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(lblSyncStatus);
    layout->addStretch();

    connect(edSyncServer, &QLineEdit::editingFinished, this, &SyncOptionsPage::saveServer);
    connect(edSyncUser, &QLineEdit::editingFinished, this, &SyncOptionsPage::saveUser);
    connect(edSyncCalendar, &QLineEdit::editingFinished, this, &SyncOptionsPage::saveCalendar);
    connect(edSyncPassword, &QLineEdit::editingFinished, this, &SyncOptionsPage::savePassword);
    connect(cbSyncEvery, &QCheckBox::toggled, this, &SyncOptionsPage::saveInterval);
    connect(edSyncMinutes, &QSpinBox::valueChanged, this, &SyncOptionsPage::saveInterval);
    // A click need not take the focus from the field being edited, and then editingFinished has
    // not run, so the fields are saved here first. The signal comes last so that its receiver
    // finds the new values.
    connect(btSyncNow, &QPushButton::clicked, this, [this] {
        saveServer();
        saveUser();
        saveCalendar();
        savePassword();
        Q_EMIT syncNowRequested();
    });
    load();
}

// Shows settings changed elsewhere since the last time, and puts the stored address back in place
// of one that saveServer refused.
void SyncOptionsPage::showEvent(QShowEvent* event)
{
    load();
    QWidget::showEvent(event);
}

// setText does not emit editingFinished, so filling the text fields saves nothing.
void SyncOptionsPage::load()
{
    const SettingsStore store;
    edSyncServer->setText(read(store, Opt::Sync::Server));
    edSyncUser->setText(read(store, Opt::Sync::User));
    edSyncCalendar->setText(read(store, Opt::Sync::Calendar));
    const int minutes = read(store, Opt::Sync::Minutes);
    // setChecked and setValue would otherwise run saveInterval in the middle of loading: ticking
    // the box would store the old number of minutes and emit intervalChanged though the user
    // changed nothing. Both blockers hold until load returns.
    const QSignalBlocker blockBox(cbSyncEvery);
    const QSignalBlocker blockMinutes(edSyncMinutes);
    cbSyncEvery->setChecked(minutes > 0);
    // Switching off stores 0 and so loses the number: after 15, off and a reload, the field offers
    // 30, which is stored only once the box is ticked.
    edSyncMinutes->setValue(minutes > 0 ? minutes : 30);
    // Set here as well because the blocked signals keep saveInterval from doing it.
    edSyncMinutes->setEnabled(minutes > 0);
}

void SyncOptionsPage::setStatus(const QString& text)
{
    lblSyncStatus->setText(text);
}

// A refused address leaves the stored one untouched, and the text stays in the field to be
// corrected.
void SyncOptionsPage::saveServer()
{
    const QString problem = addressProblem(edSyncServer->text());
    if (!problem.isEmpty()) {
        setStatus(problem);
        return;
    }
    SettingsStore store;
    write(store, Opt::Sync::Server, edSyncServer->text().trimmed());
}

void SyncOptionsPage::saveUser()
{
    SettingsStore store;
    write(store, Opt::Sync::User, edSyncUser->text().trimmed());
}

void SyncOptionsPage::saveCalendar()
{
    SettingsStore store;
    write(store, Opt::Sync::Calendar, edSyncCalendar->text().trimmed());
}

// The password goes as typed, since blanks may belong to it, while server and user name are
// trimmed as they are for the settings.
void SyncOptionsPage::savePassword()
{
    if (edSyncPassword->text().isEmpty())
        return; // an empty field keeps the stored password
    QString error;
    if (!SyncPasswordStore::write(edSyncServer->text().trimmed(), edSyncUser->text().trimmed(),
                                  edSyncPassword->text(), &error)) {
        // The hint names the host and user from the fields, or HOST and USER where they are empty.
        // arg binds to the last literal only, so a percent sign in error is left alone, and giving
        // both values in one call keeps a "%2" in the first from being replaced.
        const QString host = QUrl(edSyncServer->text().trimmed()).host();
        setStatus(QStringLiteral("The password could not be kept in the secret store: ") + error +
                  QStringLiteral(". Without one, the sync reads it from ~/.netrc (machine %1 "
                                 "login %2 password PASSWORD).")
                      .arg(host.isEmpty() ? QStringLiteral("HOST") : host,
                           edSyncUser->text().trimmed().isEmpty() ? QStringLiteral("USER")
                                                                  : edSyncUser->text().trimmed()));
        // The field keeps its text, so the next finished edit or "Sync now" tries again.
        return;
    }
    // Once emptied, the field makes later calls return at the top, so the same password is not
    // written again.
    edSyncPassword->clear();
    setStatus(QStringLiteral("The password is kept in the desktop's secret store."));
}

// Runs for the box and for the number alike: ticked with 45 it stores 45, unticked 0. The spin box
// reports each step of typing by default, so entering 45 stores 4 first and then 45, with
// intervalChanged each time.
void SyncOptionsPage::saveInterval()
{
    edSyncMinutes->setEnabled(cbSyncEvery->isChecked());
    SettingsStore store;
    write(store, Opt::Sync::Minutes, cbSyncEvery->isChecked() ? edSyncMinutes->value() : 0);
    Q_EMIT intervalChanged();
}
