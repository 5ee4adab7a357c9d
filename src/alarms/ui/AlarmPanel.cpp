/*
 * Shows an alarm over a coloured, bevelled ground and reports the user's answer through
 * snoozeClicked. There is no layout object: AdjustAlarmScreenComponents stacks the children from
 * top to bottom by hand and runs again whenever the caption, the missed list or the panel's size
 * changes. The panel starts hidden; showing it, giving it the returned height and stepping the
 * colour are left to its owner.
 */
#include "alarms/ui/AlarmPanel.h"

#include "alarms/AlarmScheduler.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>

const QColor AlarmPanel::Aqua(0, 255, 255);
const QColor AlarmPanel::Yellow(255, 255, 0);
const QColor AlarmPanel::White(255, 255, 255);
const QColor AlarmPanel::Lime(0, 255, 0);

namespace {
constexpr int kBevel = 4;
constexpr int kGap = 20;
} // namespace

AlarmPanel::AlarmPanel(QWidget* parent) : QWidget(parent), m_colour(Aqua)
{
    setObjectName(QStringLiteral("pnlAlarm"));
    setAutoFillBackground(false);
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(13);
    setFont(bold);

    QFont title(QStringLiteral("Times New Roman"));
    title.setPixelSize(27);
    title.setBold(true);
    const auto makeTitle = [this, &title](const char* name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(name));
        label->setFont(title);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        QPalette navy = label->palette();
        navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
        label->setPalette(navy);
        return label;
    };
    lblAlarm = makeTitle("lblAlarm", QStringLiteral("Alarm"));
    lblSnooze = makeTitle("lblSnooze", QStringLiteral("Repeat the alarm?"));
    lblMissed = new QLabel(this);
    lblMissed->setObjectName(QStringLiteral("lblMissed"));
    lblMissed->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMissed->setTextFormat(Qt::PlainText);
    lblMissed->hide();

    cbSnooze = new QComboBox(this);
    cbSnooze->setObjectName(QStringLiteral("cbSnooze"));
    cbSnooze->addItems(AlarmScheduler::snoozeItems());
    cbSnooze->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    btSnooze = new QPushButton(QStringLiteral("Repeat"), this);
    btSnooze->setObjectName(QStringLiteral("btSnooze"));
    btCancelSnooze = new QPushButton(QStringLiteral("Do not repeat"), this);
    btCancelSnooze->setObjectName(QStringLiteral("btCancelSnooze"));
    // The sizes are set here once, at least 110 by 28; later layout runs only move the buttons.
    for (QPushButton* button : {btSnooze, btCancelSnooze})
        button->resize(button->sizeHint().expandedTo(QSize(110, 28)));
    cbSnooze->resize(cbSnooze->sizeHint().expandedTo(QSize(140, 24)));
    connect(btSnooze, &QPushButton::clicked, this, [this] { Q_EMIT snoozeClicked(true); });
    connect(btCancelSnooze, &QPushButton::clicked, this, [this] { Q_EMIT snoozeClicked(false); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Active while the panel is on screen, wherever the focus is in the window.
    escape->setContext(Qt::WindowShortcut);
    // Escape goes through the button's click, so it takes the same path as the mouse and emits
    // snoozeClicked(false).
    connect(escape, &QShortcut::activated, btCancelSnooze, &QPushButton::click);
    hide();
}

void AlarmPanel::setCaption(const QString& caption)
{
    lblAlarm->setText(caption);
    AdjustAlarmScreenComponents();
}

QString AlarmPanel::caption() const
{
    return lblAlarm->text();
}

void AlarmPanel::setMissed(const QStringList& lines, bool withHeading)
{
    lblMissed->setText(lines.isEmpty() || !withHeading
                           ? lines.join(u'\n')
                           : QStringLiteral("Missed alarms\n") + lines.join(u'\n'));
    // Must come before the layout call, which leaves room for this label only while it is visible.
    lblMissed->setVisible(!lines.isEmpty());
    AdjustAlarmScreenComponents();
}

QString AlarmPanel::missedText() const
{
    // isVisibleTo asks about the label's own state, so the text is found even while the panel is
    // hidden.
    return lblMissed->isVisibleTo(this) ? lblMissed->text() : QString();
}

int AlarmPanel::snoozeIndex() const
{
    return cbSnooze->currentIndex();
}

void AlarmPanel::setSnoozeIndex(int index)
{
    // An index outside the list clears the selection: with 5 entries, 4 is kept and 5 becomes -1.
    cbSnooze->setCurrentIndex(index >= -1 && index < cbSnooze->count() ? index : -1);
}

void AlarmPanel::focusDelays()
{
    cbSnooze->setFocus();
}

void AlarmPanel::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void AlarmPanel::nextColour()
{
    // The else branches matter: setColour changes m_colour at once, so separate tests would run
    // from aqua through to aqua again in one call.
    if (m_colour == Aqua)
        setColour(Yellow);
    else if (m_colour == Yellow)
        setColour(White);
    else if (m_colour == White)
        setColour(Lime);
    else if (m_colour == Lime)
        setColour(Aqua);
}

int AlarmPanel::AdjustAlarmScreenComponents()
{
    const int inner = width() - 2 * kBevel;
    int y = kBevel;
    for (QLabel* label : {lblAlarm, lblSnooze}) {
        label->setGeometry(kBevel, y, inner, label->heightForWidth(inner));
        // bottom() is the last row inside the rectangle, so one more gives the next free row: a
        // label with top 4 and height 30 ends at 33, and the next starts at 34.
        y = label->geometry().bottom() + 1;
    }
    if (lblMissed->isVisible()) {
        lblMissed->setGeometry(kBevel, y + kGap / 2, inner, lblMissed->sizeHint().height());
        y = lblMissed->geometry().bottom() + 1;
    }
    cbSnooze->move((width() - cbSnooze->width()) / 2, y + kGap);
    const int buttonsTop = cbSnooze->geometry().bottom() + 1 + kGap;
    btSnooze->move((width() - btSnooze->width() - btCancelSnooze->width() - 20) / 2, buttonsTop);
    btCancelSnooze->move(btSnooze->geometry().right() + 1 + 10, buttonsTop);
    // With the buttons' top at 144 and a height of 28, the last row is 171 and the result is 171 +
    // 1 + 4 = 176. Nothing here resizes the panel, so the call from resizeEvent cannot set itself
    // off again.
    return btSnooze->geometry().bottom() + 1 + kBevel;
}

void AlarmPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    AdjustAlarmScreenComponents();
}

void AlarmPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_colour);
    // A lowered inner bevel, four pixels wide.
    for (int i = 0; i < kBevel; ++i) {
        const QRect r = rect().adjusted(i, i, -i - 1, -i - 1);
        // Dark top and left edges with light bottom and right ones look sunken. The light lines
        // come last and take the two shared corners; both shades follow the current colour.
        painter.setPen(m_colour.darker(160));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(m_colour.lighter(120));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
}
