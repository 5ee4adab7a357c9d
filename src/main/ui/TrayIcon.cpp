/*
 * Draws calendar-page icons and keeps a single tray icon in step with the date, the alarm
 * animation and the window. m_inTray holds the wish for an icon and m_tray the icon itself, which
 * stays null until ensureIcon finds a tray, so the code tests m_tray before using it. showInTray,
 * UpdateTrayIcon and the watch timer all lead to ensureIcon, which applies the state set in the
 * meantime.
 */
#include "main/ui/TrayIcon.h"

#include "platform/Clock.h"
#include "platform/DateTimeFormat.h"
#include "platform/SettingsStore.h"
#include "platform/ui/ForceForeground.h"
#include "settings/Options.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace {
QPixmap page(const QColor& band, int day)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(1.5, 2.5, 29, 28), 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    painter.drawRect(QRectF(2, 3, 28, 8));
    // The rings of the page.
    painter.setBrush(QColor(60, 60, 60));
    for (int x : {8, 22})
        painter.drawEllipse(QRectF(x, 0.5, 3, 5));
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("Sans"));
    font.setBold(true);
    // Pixel sizes keep the text within the 32-pixel page whatever the screen's DPI; day 0 draws
    // the letter instead of a number.
    font.setPixelSize(day > 0 ? 17 : 14);
    painter.setFont(font);
    const QString text = day > 0 ? QString::number(day) : QStringLiteral("O");
    painter.drawText(QRect(2, 11, 28, 20), Qt::AlignCenter, text);
    return pixmap;
}
} // namespace

TrayIcon::TrayIcon(QWidget* window, QMenu* menu, QObject* parent)
    : QObject(parent), m_window(window), m_menu(menu), m_animation(new QTimer(this)),
      m_trayWatch(new QTimer(this))
{
    m_trayWatch->setInterval(TrayWatchMs);
    connect(m_trayWatch, &QTimer::timeout, this, &TrayIcon::ensureIcon);
    m_animation->setInterval(AnimationMs);
    connect(m_animation, &QTimer::timeout, this, [this] {
        m_frame = 1 - m_frame;
        if (m_tray)
            m_tray->setIcon(alarmIcon(m_frame));
    });
}

bool TrayIcon::available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QIcon TrayIcon::dayIcon(int day)
{
    // Days out of range are clamped: 40 becomes 31, and -1 becomes 0, the page without a number.
    return QIcon(page(QColor(0, 0, 160), qBound(0, day, 31)));
}

QIcon TrayIcon::alarmIcon(int frame)
{
    return QIcon(page(frame == 0 ? QColor(220, 0, 0) : QColor(0, 0, 255), 0));
}

bool TrayIcon::inTray() const
{
    return m_tray && m_tray->isVisible();
}

void TrayIcon::ensureIcon()
{
    // Repeated calls must not make a second icon, and none is made before showInTray has asked for
    // it.
    if (!m_inTray || m_tray)
        return;
    // The tray may come up after the program (a desktop still starting): the icon goes
    // there as soon as it does.
    if (!m_trayCheck()) {
        m_trayWatch->start();
        return;
    }
    m_trayWatch->stop();
    m_tray = new QSystemTrayIcon(this);
    m_tray->setObjectName(QStringLiteral("TrayIcon"));
    m_tray->setContextMenu(m_menu);
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                    restoreWindow();
                    Q_EMIT activated();
                }
            });
    // An alarm may have begun before the tray came up, so its current frame goes first; m_dayIcon
    // is null until UpdateTrayIcon has run.
    m_tray->setIcon(animating() ? alarmIcon(m_frame) : m_dayIcon.isNull() ? dayIcon(0) : m_dayIcon);
    m_tray->setToolTip(m_hint);
    m_tray->show();
}

void TrayIcon::UpdateTrayIcon()
{
    const QDate today = Clock::today();
    m_hint = QStringLiteral("Today is ") + FormatDate(QStringLiteral("dddddd"), today);
    SettingsStore settings;
    const bool dayIcons = read(settings, Opt::qIcons);
    const int day = dayIcons ? today.day() : 0;
    // m_dayIconDay starts at -1, so the first call draws the page even for day 0.
    if (day != m_dayIconDay) {
        m_dayIconDay = day;
        m_dayIcon = dayIcon(day);
        m_window->setWindowIcon(m_dayIcon);
    }
    ensureIcon();
    if (m_tray) {
        m_tray->setToolTip(m_hint);
        // A running animation keeps its frame here; setAlarmAnimation(false) puts the day icon
        // back.
        if (!animating())
            m_tray->setIcon(m_dayIcon);
    }
}

void TrayIcon::showInTray()
{
    m_inTray = true;
    ensureIcon();
}

QString TrayIcon::hint() const
{
    return m_hint;
}

void TrayIcon::setAlarmAnimation(bool on)
{
    if (on) {
        m_frame = 0;
        if (m_tray)
            m_tray->setIcon(alarmIcon(0));
        m_animation->start();
    } else {
        m_animation->stop();
        if (m_tray)
            m_tray->setIcon(m_dayIcon);
    }
}

bool TrayIcon::animating() const
{
    return m_animation->isActive();
}

void TrayIcon::hideWindow()
{
    showInTray();
    // The tray can go away after the icon was made, so it is checked again: a window hidden
    // without a tray would leave no icon to click.
    if (m_tray && m_trayCheck())
        m_window->hide();
    else
        m_window->showMinimized();
}

void TrayIcon::restoreWindow()
{
    // show() alone would leave a minimised window minimised.
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    ForceForeground(m_window);
}
