/*
 * Runs the version check from a button press to the stored result. checkVersionNow sets the wait
 * cursor around CheckTheVersion, which fetches first the version document and then the notes, each
 * through download, and compares the version once both are there. download turns Qt's asynchronous
 * request into a call that waits, by running an event loop of its own. A failed step ends the
 * check early, with the check button still enabled for another try; a check that runs to its end
 * enables the update button and stores the day.
 */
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
    // The patterns run in a fixed order. The groups go first, because removing the control words
    // alone would leave the font and style names in the text. Paragraph marks become line breaks
    // before the other words go, since the last pattern would swallow them too. For example
    // {\rtf1\ansi Hello\par World} loses \rtf1 and \ansi, then its braces, and leaves Hello and
    // World on two lines.
    QString text = QString::fromUtf8(body.left(VersionCheck::MaxDocumentBytes));
    if (!text.startsWith(QLatin1String("{\\rtf")))
        return text;
    // Removes groups that start with \* and the font, colour and style tables; a table may hold
    // one level of inner groups.
    static const QRegularExpression groups(QStringLiteral(
        "\\{\\\\\\*[^{}]*\\}|\\{\\\\(fonttbl|colortbl|stylesheet)[^{}]*(\\{[^{}]*\\}[^{}]*)*\\}"));
    // Takes \par and \pard; the word boundary keeps longer words that merely begin like them out
    // of this step.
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
    lblTitle = new QLabel(QStringLiteral("Version Check for Orvenda"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont title(QStringLiteral("Times New Roman"));
    title.setPixelSize(24);
    title.setBold(true);
    lblTitle->setFont(title);
    layout->addWidget(lblTitle);

    pnlIntro = new QLabel(
        QStringLiteral("Check to see if you have the latest version and also check for news about "
                       "Orvenda.  For this to work properly you need to have a live connection to "
                       "the Internet."),
        this);
    pnlIntro->setObjectName(QStringLiteral("pnlIntro"));
    // The member is declared as a plain QWidget, so the label's own setting needs the cast.
    static_cast<QLabel*>(pnlIntro)->setWordWrap(true);
    layout->addWidget(pnlIntro);
    reNotes = new QTextBrowser(this);
    reNotes->setObjectName(QStringLiteral("reNotes"));
    reNotes->setOpenExternalLinks(false);
    reNotes->setOpenLinks(false);
    connect(reNotes, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { Shell::instance().open(url.toString(QUrl::FullyEncoded)); });
    layout->addWidget(reNotes, 1);
    lbVersion = new QListWidget(this);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    // The list is filled with the two lines of the version document but stays hidden and outside
    // the layout.
    lbVersion->hide();

    auto* buttons = new QHBoxLayout;
    btCheck = makeDialogButton(QStringLiteral("Check version now"), QStringLiteral("btCheck"));
    btUpdate = makeDialogButton(QStringLiteral("Goto update page"), QStringLiteral("btUpdate"));
    // Stays off until a check has run to its end.
    btUpdate->setEnabled(false);
    btClose = makeDialogButton(QStringLiteral("Close"), QStringLiteral("btClose"));
    buttons->addWidget(btCheck);
    buttons->addWidget(btUpdate);
    buttons->addStretch(1);
    buttons->addWidget(btClose);
    layout->addLayout(buttons);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);
    // Return checks; once the check has run, Return closes.
    btCheck->setDefault(true);

    connect(btCheck, &QPushButton::clicked, this, &VersionCheckDialog::checkVersionNow);
    connect(btUpdate, &QPushButton::clicked, this, &VersionCheckDialog::gotoUpdatePage);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    pnlIntro->raise();
}

QString VersionCheckDialog::statusText() const
{
    return StatusBar1->currentMessage();
}

void VersionCheckDialog::checkVersionNow()
{
    pnlIntro->hide();
    // Override cursors are stacked, so this one needs its own restore; the catch below lets that
    // line be reached when the check throws.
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
        StatusBar1->showMessage(QStringLiteral("Error : the version service address is not valid"));
        return std::nullopt;
    }
    StatusBar1->showMessage(QStringLiteral("Opening website"));
    QNetworkRequest request(url);
    // This limit is about a transfer that makes no progress; the timer below limits the whole
    // download.
    request.setTransferTimeout(TimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    QEventLoop loop;
    bool tooLarge = false;
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply, &tooLarge](qint64 received, qint64) {
                StatusBar1->showMessage(QStringLiteral("Transferring version information"));
                // A document far larger than any version file is not read to its end.
                if (received > 4 * VersionCheck::MaxDocumentBytes) {
                    // Aborting also finishes the reply, which ends the waiting loop. The limit is
                    // 4 * 65536 = 262144 bytes.
                    tooLarge = true;
                    reply->abort();
                }
            });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Gives up after 21 seconds in all, even if bytes still trickle in. The loop is the timer's
    // context, so once this method has returned and the loop is gone, the reply is not touched any
    // more.
    QTimer::singleShot(TimeoutMs + 1000, &loop, [reply] { reply->abort(); });
    // User input is held back while waiting, so no click can start a second check or close the
    // dialog from inside this loop.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    std::optional<QByteArray> body;
    // Asked before the network error, because an aborted reply reports an error as well and would
    // hide the real cause.
    if (tooLarge) {
        StatusBar1->showMessage(QStringLiteral("Error : the document is too large"));
    } else if (reply->error() != QNetworkReply::NoError) {
        StatusBar1->showMessage(QStringLiteral("Error : ") + reply->errorString());
    } else {
        // A document between the two limits is cut, not refused: of 100 KB the first 64 KB are
        // returned.
        body = reply->read(VersionCheck::MaxDocumentBytes);
    }
    // The reply may still be delivering its signals, so it is deleted later from the event loop.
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
    // The lines are listed before the validity test, so they are there for a refused document as
    // well.
    lbVersion->clear();
    lbVersion->addItems({info.latest, info.date});
    if (!info.valid) {
        StatusBar1->showMessage(
            QStringLiteral("Error : the version information could not be read"));
        ErrorBox(QStringLiteral("The version information from the web site could not be read."));
        return;
    }
    const std::optional<QByteArray> notes =
        download(VersionCheck::documentUrl(m_base, QStringLiteral("note.rtf")));
    // Without the notes there is no result: the status bar keeps the message of the failed
    // download, and neither the buttons nor the stored day change.
    if (!notes)
        return;
    reNotes->setPlainText(notesText(*notes));

    QString status;
    if (VersionCheck::isOutOfDate(info)) {
        WarningBox(VersionCheck::outOfDateMessage(info));
        status = QStringLiteral("Out of date!  Last version was on ") + info.date;
        lblTitle->setText(QStringLiteral("Out of date!"));
    } else {
        status = VersionCheck::upToDateStatus(info);
        InfoBox(status);
    }
    // Replaces the transfer message that the last download left.
    StatusBar1->showMessage(status);
    // The update page is offered after either result, also when the version is the latest.
    btUpdate->setEnabled(true);
    btCheck->setEnabled(false);
    btClose->setDefault(true);
    SettingsStore settings;
    // Today is stored as a day number, and not before this point, so a failed check leaves the
    // earlier value.
    write(settings, Opt::Days, DateSerial::fromDate(Clock::today()));
}

void VersionCheckDialog::gotoUpdatePage()
{
    const QUrl page = VersionCheck::documentUrl(m_base, QStringLiteral("update.htm"));
    // An invalid address is not handed to the shell; both failures give the same message.
    if (!page.isValid() || !Shell::instance().open(page.toString(QUrl::FullyEncoded)))
        ErrorBox(QStringLiteral("Couldn't open web browser for home page"));
}
