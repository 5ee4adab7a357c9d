#include "PasteHelperWindow.h"

#include "platform/SettingsStore.h"
#include "platform/WindowPlacement.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString PlacementSection = QStringLiteral("Paste");
const QString PlacementValue = QStringLiteral("Paste");
} // namespace

QString PasteHelperWindow::placementKeyPath()
{
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\Quillmere Corporation\\Task");
}

PasteHelperWindow::PasteHelperWindow(const QByteArray& password, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_password(password)
{
    setObjectName(QStringLiteral("frmPasteForm"));
    setWindowTitle(QStringLiteral("Orvenda - Copy to clipboard"));
    setFixedSize(327, 135);
    auto* layout = new QVBoxLayout(this);
    frmPaste = new QPushButton(QStringLiteral("Copy password to clipboard"));
    frmPaste->setObjectName(QStringLiteral("frmPaste"));
    frmPaste->setIcon(QIcon::fromTheme(QStringLiteral("edit-paste"),
                                       style()->standardIcon(QStyle::SP_DialogApplyButton)));
    frmPaste->setMinimumHeight(36);
    Label1 = new QLabel(QStringLiteral(
        "The User ID is already in the clipboard ready to paste into your browser.  After "
        "pasting the User ID, click on the button above so the password can be then pasted "
        "into the browser."));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    layout->addWidget(frmPaste);
    layout->addWidget(Label1, 1);
    connect(frmPaste, &QPushButton::clicked, this, &PasteHelperWindow::frmPasteClick);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &PasteHelperWindow::onTimer);
    Timer1->start();
}

// The password's buffer wipes itself.
PasteHelperWindow::~PasteHelperWindow() = default;

void PasteHelperWindow::replacePassword(const QByteArray& password)
{
    m_password.assign(password);
}

// Ticks every 10 ms until the window closes. With an empty password, whether from the start or
// through replacePassword(), the next tick closes the window and so ends the helper.
void PasteHelperWindow::onTimer()
{
    if (m_password.isEmpty() && !m_clicked)
        close();
}

void PasteHelperWindow::setVisible(bool visible)
{
    if (visible && !m_placementRestored) {
        m_placementRestored = true;
        restorePlacement();
    }
    QWidget::setVisible(visible);
}

void PasteHelperWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The frame's width is known once the window has shown: the corner takes it in.
    if (m_atCorner) {
        m_atCorner = false;
        QTimer::singleShot(0, this, [this] {
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                const int over = frameGeometry().right() - screen->geometry().right();
                if (over > 0)
                    move(pos().x() - over, pos().y());
            }
        });
    }
}

void PasteHelperWindow::restorePlacement()
{
    const SettingsStore settings(placementKeyPath());
    const WindowPlacement placement =
        WindowPlacement::fromText(settings.ReadString(PlacementSection, PlacementValue, {}));
    if (!settings.ValueExists(PlacementSection, PlacementValue)) {
        // Without a stored placement the window starts at the top right corner of the screen.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            move(area.right() + 1 - frameGeometry().width(), area.top());
            m_atCorner = true;
        }
        return;
    }
    if (!placement.isUsable())
        return;
    // The record holds the window with its frame. Set before the window is first shown, the
    // place is taken as the frame's, so the window comes back exactly where it was left (set
    // later, it was taken as the inner area's and moved the window by its frame each time).
    // Only the place: the size is fixed. A place that is not wholly on a screen (a screen since
    // removed or made smaller, or a record of that creeping) is moved onto it, or onto the
    // primary screen.
    QRect place = placement.normalRect();
    const QScreen* screen = QGuiApplication::screenAt(place.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        if (!area.contains(place))
            place.moveTopLeft(
                QPoint(qBound(area.left(), place.left(), area.right() + 1 - place.width()),
                       qBound(area.top(), place.top(), area.bottom() + 1 - place.height())));
    }
    move(place.topLeft());
}

void PasteHelperWindow::storePlacement()
{
    WindowPlacement placement;
    placement.showCommand = WindowPlacement::ShowNormal;
    // pos() includes the frame, as move() does on restoring, so the stored corner can be used
    // unchanged.
    placement.setNormalRect(QRect(pos(), frameGeometry().size()));
    SettingsStore settings(placementKeyPath());
    settings.WriteString(PlacementSection, PlacementValue, placement.toText());
}

void PasteHelperWindow::closeEvent(QCloseEvent* event)
{
    Timer1->stop();
    storePlacement();
    event->accept();
    // Queued, so that finished() comes after this close is done. After a click the hold must run
    // first.
    if (!m_clicked)
        QTimer::singleShot(0, this, &PasteHelperWindow::finished);
}

void PasteHelperWindow::frmPasteClick()
{
    if (m_clicked)
        return;
    m_clicked = true;
    auto* data = new QMimeData;
    data->setText(QString::fromUtf8(m_password.view()));
    // Clipboard managers leave a text marked so out of their history.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    m_held = data;
    clipboard->setMimeData(data);
    connect(clipboard, &QClipboard::dataChanged, this, &PasteHelperWindow::onClipboardChanged);
    // The change is not always announced: the X clipboard drops the news of a new owner
    // whose claim bears the same time as ours. So the owner is also asked now and then.
    m_ownerCheck = new QTimer(this);
    m_ownerCheck->setInterval(OwnerCheckMs);
    connect(m_ownerCheck, &QTimer::timeout, this, &PasteHelperWindow::onClipboardChanged);
    m_ownerCheck->start();
    m_hold = new QTimer(this);
    m_hold->setSingleShot(true);
    connect(m_hold, &QTimer::timeout, this, &PasteHelperWindow::endHold);
    m_hold->start(m_holdMs);
    Q_EMIT pasted();
    close();
}

void PasteHelperWindow::onClipboardChanged()
{
    // Our own change is announced too; only another owner ends the hold. The clipboard
    // hands back our own data only while the desktop names us its owner.
    if (m_held && QGuiApplication::clipboard()->mimeData() == m_held)
        return;
    endHold();
}

void PasteHelperWindow::endHold()
{
    if (m_hold)
        m_hold->stop();
    if (m_ownerCheck)
        m_ownerCheck->stop();
    QClipboard* clipboard = QGuiApplication::clipboard();
    disconnect(clipboard, &QClipboard::dataChanged, this, &PasteHelperWindow::onClipboardChanged);
    if (clipboard->ownsClipboard() && clipboard->text() == QString::fromUtf8(m_password.view()))
        clipboard->clear();
    m_password.clear();
    Q_EMIT finished();
}
