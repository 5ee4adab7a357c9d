/*
 * Builds and paints a hand-placed alarm panel whose two buttons both report through the single
 * signal snoozeClicked. There is no layout object: AdjustAlarmScreenComponents stacks the widgets
 * from top to bottom and runs again after a new caption, a new missed list or a resize. The
 * background colour is held in m_colour, which paintEvent fills in and nextColour steps through a
 * fixed cycle.
 */
#include "alarms/ui/AlarmPanel.h"

#include "alarms/AlarmScheduler.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>

// nextColour compares against these by value, so a colour passed to setColour joins the cycle if
// it equals one of them.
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
    // paintEvent covers the whole rectangle itself, so Qt need not fill the background first.
    setAutoFillBackground(false);
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(13);
    // Child widgets inherit this font unless they set their own, as the two title labels do. It is
    // set before the size hints below are taken, so those hints allow for it.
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
    m_captionLabel = makeTitle("lblAlarm", QStringLiteral("Alarm"));
    m_repeatQuestionLabel = makeTitle("lblSnooze", QStringLiteral("Repeat the alarm?"));
    m_missedLabel = new QLabel(this);
    m_missedLabel->setObjectName(QStringLiteral("lblMissed"));
    m_missedLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Plain text keeps alarm descriptions containing characters such as < from being read as rich
    // text.
    m_missedLabel->setTextFormat(Qt::PlainText);
    m_missedLabel->hide();

    m_delayBox = new QComboBox(this);
    m_delayBox->setObjectName(QStringLiteral("cbSnooze"));
    m_delayBox->addItems(AlarmScheduler::snoozeItems());
    m_delayBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_repeatButton = new QPushButton(QStringLiteral("Repeat"), this);
    m_repeatButton->setObjectName(QStringLiteral("btSnooze"));
    m_noRepeatButton = new QPushButton(QStringLiteral("Do not repeat"), this);
    m_noRepeatButton->setObjectName(QStringLiteral("btCancelSnooze"));
    // With no layout to size them, the buttons get their size here once; later placement only
    // moves them.
    for (QPushButton* button : {m_repeatButton, m_noRepeatButton})
        button->resize(button->sizeHint().expandedTo(QSize(110, 28)));
    m_delayBox->resize(m_delayBox->sizeHint().expandedTo(QSize(140, 24)));
    connect(m_repeatButton, &QPushButton::clicked, this, [this] { Q_EMIT snoozeClicked(true); });
    connect(m_noRepeatButton, &QPushButton::clicked, this, [this] { Q_EMIT snoozeClicked(false); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Active while the panel is on screen, wherever the focus is in the window.
    escape->setContext(Qt::WindowShortcut);
    // Escape goes through the button's click, so it takes the same path as the mouse and emits
    // snoozeClicked(false).
    connect(escape, &QShortcut::activated, m_noRepeatButton, &QPushButton::click);
    // An explicitly hidden child stays hidden when its parent window is shown, so the panel
    // appears only on request.
    hide();
}

void AlarmPanel::setCaption(const QString& caption)
{
    // The caption wraps, so a longer text can need more lines and push everything below it down.
    m_captionLabel->setText(caption);
    AdjustAlarmScreenComponents();
}

QString AlarmPanel::caption() const
{
    return m_captionLabel->text();
}

void AlarmPanel::setMissed(const QStringList& lines, bool withHeading)
{
    m_missedLabel->setText(lines.isEmpty() || !withHeading
                               ? lines.join(u'\n')
                               : QStringLiteral("Missed alarms\n") + lines.join(u'\n'));
    m_missedLabel->setVisible(!lines.isEmpty());
    AdjustAlarmScreenComponents();
}

QString AlarmPanel::missedText() const
{
    // isVisibleTo ignores whether the panel itself is on screen, so the text can be read while the
    // panel is still hidden.
    return m_missedLabel->isVisibleTo(this) ? m_missedLabel->text() : QString();
}

int AlarmPanel::snoozeIndex() const
{
    return m_delayBox->currentIndex();
}

void AlarmPanel::setSnoozeIndex(int index)
{
    // An index outside the list clears the selection: with n delays, n itself becomes -1.
    m_delayBox->setCurrentIndex(index >= -1 && index < m_delayBox->count() ? index : -1);
}

void AlarmPanel::focusDelays()
{
    m_delayBox->setFocus();
}

void AlarmPanel::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void AlarmPanel::nextColour()
{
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
    for (QLabel* label : {m_captionLabel, m_repeatQuestionLabel}) {
        label->setGeometry(kBevel, y, inner, label->heightForWidth(inner));
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: a label at y 4 with
        // height 30 has bottom 33, and the next starts at 34.
        y = label->geometry().bottom() + 1;
    }
    if (m_missedLabel->isVisible()) {
        m_missedLabel->setGeometry(kBevel, y + kGap / 2, inner, m_missedLabel->sizeHint().height());
        y = m_missedLabel->geometry().bottom() + 1;
    }
    m_delayBox->move((width() - m_delayBox->width()) / 2, y + kGap);
    const int buttonsTop = m_delayBox->geometry().bottom() + 1 + kGap;
    m_repeatButton->move((width() - m_repeatButton->width() - m_noRepeatButton->width() - 20) / 2,
                         buttonsTop);
    m_noRepeatButton->move(m_repeatButton->geometry().right() + 1 + 10, buttonsTop);
    // The height follows from the current width, because the wrapped titles grow taller as the
    // panel gets narrower.
    return m_repeatButton->geometry().bottom() + 1 + kBevel;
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
        // Dark lines at the top and left with light ones at the bottom and right make the surface
        // look sunken.
        painter.setPen(m_colour.darker(160));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(m_colour.lighter(120));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
}
