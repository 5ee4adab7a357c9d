/*
 * Shows a day's summary as two centred headings over a read-only list. The constructor builds the
 * widgets once and leaves the panel hidden, so its owner has to show it. After that fill() can be
 * called any number of times: it replaces the headings, the rows and the list's colours. lines()
 * reads the rows back as plain text, the holiday row and the blank row after it included.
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
    // The pairs hold the addresses of the members, so the loop can create each label and store it
    // in its own field.
    for (auto [label, name] : {std::pair{&lblPopDate, "lblPopDate"}, {&lblPopWhen, "lblPopWhen"}}) {
        *label = new QLabel(this);
        (*label)->setObjectName(QString::fromLatin1(name));
        (*label)->setFont(heading);
        (*label)->setAlignment(Qt::AlignCenter);
        layout->addWidget(*label);
    }
    lbPopup = new QListWidget(this);
    lbPopup->setObjectName(QStringLiteral("lbPopup"));
    lbPopup->setItemDelegate(new TabStopDelegate(12 * 4, lbPopup));
    lbPopup->setSelectionMode(QAbstractItemView::NoSelection);
    lbPopup->setFocusPolicy(Qt::NoFocus);
    lbPopup->setMouseTracking(true);
    layout->addWidget(lbPopup, 1);
    hide();
}

void PopupPanel::fill(const QString& date, const QString& when, const QString& holidays,
                      const QStringList& lines, const QColor& holidayBackground,
                      const QColor& holidayText)
{
    lblPopDate->setText(date);
    lblPopWhen->setText(when);
    lbPopup->clear();
    QPalette colours = palette();
    // The colours start from the panel's own palette at each call, so the holiday colours of an
    // earlier fill do not stay.
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    colours.setColor(QPalette::Text, colours.color(QPalette::WindowText));
    if (!holidays.isEmpty()) {
        colours.setColor(QPalette::Base, holidayBackground);
        colours.setColor(QPalette::Text, holidayText);
        lbPopup->addItem(holidays);
        lbPopup->addItem(QString());
    }
    lbPopup->setPalette(colours);
    lbPopup->addItems(lines);
}

QStringList PopupPanel::lines() const
{
    QStringList all;
    for (int i = 0; i < lbPopup->count(); ++i)
        all << lbPopup->item(i)->text();
    return all;
}
