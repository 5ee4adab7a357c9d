/*
 * Lets the user pick a foreground and a background colour and previews them on a month calendar. A
 * change in either combo box runs updatePreview(), which repaints the calendar, and the calendar's
 * colorizer reads the combo boxes back; they hold the only copy of the chosen colours. outlineMode
 * reduces the choice to one colour, shown as the calendar's background, and noPreview hides the
 * calendar; showEvent() arranges the dialog for both, so they need setting before it is shown.
 */
#include "widgets/TaskColorDialog.h"

#include "platform/Clock.h"
#include "widgets/ColorComboBox.h"
#include "widgets/MonthCalendar.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TaskColorDialog::TaskColorDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmColor"));
    setWindowTitle(QStringLiteral("Set Color"));

    cal2 = new MonthCalendar;
    cal2->setObjectName(QStringLiteral("cal2"));
    cal2->setFirstDayOfWeek(Qt::Sunday);
    cal2->setDate(Clock::today());
    cal2->setFocusPolicy(Qt::NoFocus);
    // Takes the larger of hint and floor in each direction: a hint of 180 x 200 gives 220 x 200.
    cal2->setMinimumSize(cal2->sizeHint().expandedTo(QSize(220, 170)));
    // Marked days keep their colours when selected, so every day of the month previews.
    cal2->setSelectionColors(cal2->selectionBackground(), cal2->selectionText(), false);
    // The date is ignored, so the month's own days all get the same colours. In outline mode
    // defaultLook stays true and the calendar draws them by itself.
    cal2->setCellColorizer([this](const QDate&) {
        MonthCalendar::CellColors colors;
        if (!outlineMode) {
            colors.text = ColorComboBox::toQColor(foreground());
            colors.background = ColorComboBox::toQColor(background());
            colors.defaultLook = false;
        }
        return colors;
    });

    lblFg = new QLabel(QStringLiteral("ForeGround"));
    lblFg->setObjectName(QStringLiteral("lblFg"));
    cbFG = new ColorComboBox;
    cbFG->setObjectName(QStringLiteral("cbFG"));
    lblFg->setBuddy(cbFG);
    lblBG = new QLabel(QStringLiteral("BackGround"));
    lblBG->setObjectName(QStringLiteral("lblBG"));
    cbBG = new ColorComboBox;
    cbBG->setObjectName(QStringLiteral("cbBG"));
    lblBG->setBuddy(cbBG);
    connect(cbFG, &ColorComboBox::colorChanged, this, &TaskColorDialog::updatePreview);
    connect(cbBG, &ColorComboBox::colorChanged, this, &TaskColorDialog::updatePreview);

    btOK = new QPushButton(QStringLiteral("OK"));
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancel"));
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(btOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btCancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Kept as a member because showEvent() places the foreground label anew in this grid.
    m_rows = new QGridLayout;
    m_rows->setColumnStretch(1, 1);
    m_rows->addWidget(lblFg, 0, 0);
    m_rows->addWidget(cbFG, 0, 1);
    m_rows->addWidget(lblBG, 1, 0);
    m_rows->addWidget(cbBG, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cal2, 1);
    layout->addLayout(m_rows);
    layout->addSpacing(10);
    layout->addWidget(buttons);
    // Ties the dialog to the layout's size hint: it shrinks when showEvent() hides the preview or
    // a combo box, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TColor TaskColorDialog::foreground() const
{
    return cbFG->color();
}

void TaskColorDialog::setForeground(TColor color)
{
    cbFG->setColor(color);
}

TColor TaskColorDialog::background() const
{
    return cbBG->color();
}

void TaskColorDialog::setBackground(TColor color)
{
    cbBG->setColor(color);
}

// Sets both the outline and the ordinary arrangement in full at each showing, so one dialog can be
// shown again in the other mode.
void TaskColorDialog::showEvent(QShowEvent* event)
{
    cbFG->setVisible(!outlineMode);
    lblFg->setText(outlineMode ? QStringLiteral("Set outline color of current month")
                               : QStringLiteral("ForeGround"));
    // Without the foreground choice its label heads the background row across the dialog.
    m_rows->removeWidget(lblFg);
    m_rows->addWidget(lblFg, 0, 0, 1, outlineMode ? 2 : 1);
    cal2->setVisible(!noPreview);
    // The calendar's background depends on outlineMode, which may have changed without any combo
    // box reporting a new colour.
    updatePreview();
    QDialog::showEvent(event);
}

void TaskColorDialog::updatePreview()
{
    // Outside outline mode the invalid colour brings back the palette's button colour, clearing an
    // outline colour from an earlier showing.
    cal2->setBackgroundColor(outlineMode ? ColorComboBox::toQColor(background()) : QColor());
    // Needed for the day cells: their new colours reach the calendar only when it paints and asks
    // the colorizer.
    cal2->update();
}
