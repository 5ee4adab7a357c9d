#include "help/ui/VersionCheckDialog.h"

#include "help/VersionCheck.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "settings/Options.h"
#include "widgets/DialogButton.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The readable text of the release notes: rich text loses its control words.
QString notesText(const QByteArray& body)
{
    QString text = QString::fromUtf8(body.left(VersionCheck::MaxDocumentBytes));
    if (!text.startsWith(QLatin1String("{\\rtf")))
        return text;
    static const QRegularExpression groups(QStringLiteral(
        "\\{\\\\\\*[^{}]*\\}|\\{\\\\(fonttbl|colortbl|stylesheet)[^{}]*(\\{[^{}]*\\}[^{}]*)*\\}"));
    static const QRegularExpression par(QStringLiteral("\\\\par[d]?\\b ?"));
    static const QRegularExpression words(QStringLiteral("\\\\[a-z]+-?\\d* ?"));
    text.remove(groups);
    text.replace(par, QStringLiteral("\n"));
    text.remove(words);
    text.remove(u'{');
    text.remove(u'}');
    return text.trimmed();
}
} // namespace

VersionCheckDialog::VersionCheckDialog(const QString& base, QWidget* parent)
    : QDialog(parent), m_base(base), m_network(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("frmVersionCheck"));
    setWindowTitle(QStringLiteral("Version Check"));
    resize(520, 380);
    auto* layout = new QVBoxLayout(this);
    m_titleLabel = new QLabel(QStringLiteral("Version Check for Orvenda"), this);
    m_titleLabel->setObjectName(QStringLiteral("lblTitle"));
    QFont title(QStringLiteral("Times New Roman"));
    title.setPixelSize(24);
    title.setBold(true);
    m_titleLabel->setFont(title);
    layout->addWidget(m_titleLabel);

    m_introPanel = new QLabel(
        QStringLiteral("Check to see if you have the latest version and also check for news about "
                       "Orvenda.  For this to work properly you need to have a live connection to "
                       "the Internet."),
        this);
    m_introPanel->setObjectName(QStringLiteral("pnlIntro"));
    static_cast<QLabel*>(m_introPanel)->setWordWrap(true);
    layout->addWidget(m_introPanel);
    m_notesView = new QTextBrowser(this);
    m_notesView->setObjectName(QStringLiteral("reNotes"));
    m_notesView->setOpenExternalLinks(false);
    m_notesView->setOpenLinks(false);
    connect(m_notesView, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { Shell::instance().open(url.toString(QUrl::FullyEncoded)); });
    layout->addWidget(m_notesView, 1);
    m_versionList = new QListWidget(this);
    m_versionList->setObjectName(QStringLiteral("lbVersion"));
    m_versionList->hide();

    auto* buttons = new QHBoxLayout;
    m_checkButton =
        makeDialogButton(QStringLiteral("Check version now"), QStringLiteral("btCheck"));
    m_updateButton =
        makeDialogButton(QStringLiteral("Goto update page"), QStringLiteral("btUpdate"));
    m_updateButton->setEnabled(false);
    m_closeButton = makeDialogButton(QStringLiteral("Close"), QStringLiteral("btClose"));
    buttons->addWidget(m_checkButton);
    buttons->addWidget(m_updateButton);
    buttons->addStretch(1);
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    layout->addWidget(m_statusBar);
    // Return checks; once the check has run, Return closes.
    m_checkButton->setDefault(true);

    connect(m_checkButton, &QPushButton::clicked, this, &VersionCheckDialog::checkVersionNow);
    connect(m_updateButton, &QPushButton::clicked, this, &VersionCheckDialog::gotoUpdatePage);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
    m_introPanel->raise();
}

QString VersionCheckDialog::statusText() const
{
    return m_statusBar->currentMessage();
}

void VersionCheckDialog::checkVersionNow()
{
    m_introPanel->hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        CheckTheVersion();
    } catch (...) {
    }
    QApplication::restoreOverrideCursor();
}

std::optional<QByteArray> VersionCheckDialog::download(const QUrl& url)
{
    if (!url.isValid()) {
        m_statusBar->showMessage(
            QStringLiteral("Error : the version service address is not valid"));
        return std::nullopt;
    }
    m_statusBar->showMessage(QStringLiteral("Opening website"));
    QNetworkRequest request(url);
    request.setTransferTimeout(TimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    QEventLoop loop;
    bool tooLarge = false;
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply, &tooLarge](qint64 received, qint64) {
                m_statusBar->showMessage(QStringLiteral("Transferring version information"));
                // A document far larger than any version file is not read to its end.
                if (received > 4 * VersionCheck::MaxDocumentBytes) {
                    tooLarge = true;
                    reply->abort();
                }
            });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(TimeoutMs + 1000, &loop, [reply] { reply->abort(); });
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    std::optional<QByteArray> body;
    if (tooLarge) {
        m_statusBar->showMessage(QStringLiteral("Error : the document is too large"));
    } else if (reply->error() != QNetworkReply::NoError) {
        m_statusBar->showMessage(QStringLiteral("Error : ") + reply->errorString());
    } else {
        body = reply->read(VersionCheck::MaxDocumentBytes);
    }
    reply->deleteLater();
    return body;
}

void VersionCheckDialog::CheckTheVersion()
{
    const std::optional<QByteArray> version =
        download(VersionCheck::documentUrl(m_base, QStringLiteral("ver.txt")));
    if (!version) {
        ErrorBox(QStringLiteral("Could not establish connection to internet."));
        return;
    }
    const VersionCheck::VersionInfo info = VersionCheck::parseVersionFile(*version);
    m_versionList->clear();
    m_versionList->addItems({info.latest, info.date});
    if (!info.valid) {
        m_statusBar->showMessage(
            QStringLiteral("Error : the version information could not be read"));
        ErrorBox(QStringLiteral("The version information from the web site could not be read."));
        return;
    }
    const std::optional<QByteArray> notes =
        download(VersionCheck::documentUrl(m_base, QStringLiteral("note.rtf")));
    if (!notes)
        return;
    m_notesView->setPlainText(notesText(*notes));

    QString status;
    if (VersionCheck::isOutOfDate(info)) {
        WarningBox(VersionCheck::outOfDateMessage(info));
        status = QStringLiteral("Out of date!  Last version was on ") + info.date;
        m_titleLabel->setText(QStringLiteral("Out of date!"));
    } else {
        status = VersionCheck::upToDateStatus(info);
        InfoBox(status);
    }
    m_statusBar->showMessage(status);
    m_updateButton->setEnabled(true);
    m_checkButton->setEnabled(false);
    m_closeButton->setDefault(true);
    SettingsStore settings;
    write(settings, Opt::Days, DateSerial::fromDate(Clock::today()));
}

void VersionCheckDialog::gotoUpdatePage()
{
    const QUrl page = VersionCheck::documentUrl(m_base, QStringLiteral("update.htm"));
    if (!page.isValid() || !Shell::instance().open(page.toString(QUrl::FullyEncoded)))
        ErrorBox(QStringLiteral("Couldn't open web browser for home page"));
}
