/*
 * Shows a day's summary as two centred heading labels above a list that only displays. The panel
 * starts hidden, and fill replaces the whole content on each call, so nothing carries over from
 * the day shown before.
 */
#include "alarms/ui/PopupPanel.h"

#include "widgets/TabStopDelegate.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

PopupPanel::PopupPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlPop"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    QFont heading = font();
    heading.setBold(true);
    heading.setPixelSize(15);
    // The pairs hold the addresses of the member pointers, so the loop creates each label and
    // stores it in its member.
    for (auto [label, name] :
         {std::pair{&m_dateLabel, "lblPopDate"}, {&m_whenLabel, "lblPopWhen"}}) {
        *label = new QLabel(this);
        (*label)->setObjectName(QString::fromLatin1(name));
        (*label)->setFont(heading);
        (*label)->setAlignment(Qt::AlignCenter);
        layout->addWidget(*label);
    }
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lbPopup"));
    // The view does not take ownership of a delegate, so the list is passed as its parent to have
    // it deleted along with the list.
    m_list->setItemDelegate(new TabStopDelegate(12 * 4, m_list));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Together with NoSelection this keeps the popup from taking the keyboard focus or marking a
    // line.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setMouseTracking(true);
    layout->addWidget(m_list, 1);
    hide();
}

void PopupPanel::fill(const QString& date, const QString& when, const QString& holidays,
                      const QStringList& lines, const QColor& holidayBackground,
                      const QColor& holidayText)
{
    m_dateLabel->setText(date);
    m_whenLabel->setText(when);
    m_list->clear();
    // Starting from the panel's own palette each time drops the holiday colours of an earlier day.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    colours.setColor(QPalette::Text, colours.color(QPalette::WindowText));
    if (!holidays.isEmpty()) {
        colours.setColor(QPalette::Base, holidayBackground);
        colours.setColor(QPalette::Text, holidayText);
        // The names and a blank line come first, so a holiday with two task lines gives four
        // items, and the colours apply to all of them.
        m_list->addItem(holidays);
        m_list->addItem(QString());
    }
    m_list->setPalette(colours);
    m_list->addItems(lines);
}

QStringList PopupPanel::lines() const
{
    QStringList all;
    for (int i = 0; i < m_list->count(); ++i)
        all << m_list->item(i)->text();
    return all;
}
