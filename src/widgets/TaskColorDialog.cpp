/*
 * Lets the user pick a text and a background colour, or just a background in outline mode, while a
 * month calendar shows the choice. The two colour boxes hold the colours and the dialog keeps no
 * copy: the getters, the setters and the preview go straight to them. A change in either box leads
 * to updatePreview(), which repaints the calendar, and the calendar asks the colorizer for its day
 * colours. The flags m_outlineMode and m_noPreview are applied in showEvent(), so they have to be
 * set before the dialog is shown.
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

    m_previewCalendar = new MonthCalendar;
    m_previewCalendar->setObjectName(QStringLiteral("cal2"));
    m_previewCalendar->setFirstDayOfWeek(Qt::Sunday);
    m_previewCalendar->setDate(Clock::today());
    m_previewCalendar->setFocusPolicy(Qt::NoFocus);
    // expandedTo() takes the larger value of each dimension, so a hint of 200 by 180 gives 220 by
    // 180.
    m_previewCalendar->setMinimumSize(m_previewCalendar->sizeHint().expandedTo(QSize(220, 170)));
    // Marked days keep their colours when selected, so every day of the month previews.
    m_previewCalendar->setSelectionColors(m_previewCalendar->selectionBackground(),
                                          m_previewCalendar->selectionText(), false);
    // The mode and the colours are read when a day is asked for, not when the lambda is installed,
    // so it needs no reinstalling after a change. In outline mode the CellColors go back as
    // constructed.
    m_previewCalendar->setCellColorizer([this](const QDate&) {
        MonthCalendar::CellColors colors;
        if (!m_outlineMode) {
            colors.text = ColorComboBox::toQColor(foreground());
            colors.background = ColorComboBox::toQColor(background());
            colors.defaultLook = false;
        }
        return colors;
    });

    m_foregroundLabel = new QLabel(QStringLiteral("ForeGround"));
    m_foregroundLabel->setObjectName(QStringLiteral("lblFg"));
    m_foregroundBox = new ColorComboBox;
    m_foregroundBox->setObjectName(QStringLiteral("cbFG"));
    m_foregroundLabel->setBuddy(m_foregroundBox);
    m_backgroundLabel = new QLabel(QStringLiteral("BackGround"));
    m_backgroundLabel->setObjectName(QStringLiteral("lblBG"));
    m_backgroundBox = new ColorComboBox;
    m_backgroundBox->setObjectName(QStringLiteral("cbBG"));
    m_backgroundLabel->setBuddy(m_backgroundBox);
    connect(m_foregroundBox, &ColorComboBox::colorChanged, this, &TaskColorDialog::updatePreview);
    connect(m_backgroundBox, &ColorComboBox::colorChanged, this, &TaskColorDialog::updatePreview);

    m_okButton = new QPushButton(QStringLiteral("OK"));
    m_okButton->setObjectName(QStringLiteral("btOK"));
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"));
    m_cancelButton->setObjectName(QStringLiteral("btCancel"));
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(m_okButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_rows = new QGridLayout;
    m_rows->setColumnStretch(1, 1);
    m_rows->addWidget(m_foregroundLabel, 0, 0);
    m_rows->addWidget(m_foregroundBox, 0, 1);
    m_rows->addWidget(m_backgroundLabel, 1, 0);
    m_rows->addWidget(m_backgroundBox, 1, 1);

    // The widgets were created without a parent; the layout installed on the dialog makes them its
    // children, and so the dialog deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_previewCalendar, 1);
    layout->addLayout(m_rows);
    layout->addSpacing(10);
    layout->addWidget(buttons);
    // Keeps the dialog at the size its layout asks for, so it shrinks when showEvent() hides the
    // foreground box or the calendar. The user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TColor TaskColorDialog::foreground() const
{
    return m_foregroundBox->color();
}

void TaskColorDialog::setForeground(TColor color)
{
    m_foregroundBox->setColor(color);
}

TColor TaskColorDialog::background() const
{
    return m_backgroundBox->color();
}

void TaskColorDialog::setBackground(TColor color)
{
    m_backgroundBox->setColor(color);
}

void TaskColorDialog::showEvent(QShowEvent* event)
{
    m_foregroundBox->setVisible(!m_outlineMode);
    m_foregroundLabel->setText(m_outlineMode ? QStringLiteral("Set outline color of current month")
                                             : QStringLiteral("ForeGround"));
    // Without the foreground choice its label heads the background row across the dialog.
    m_rows->removeWidget(m_foregroundLabel);
    // A grid item gets its column span when it is added, which is why the label is taken out and
    // put back to change the span.
    m_rows->addWidget(m_foregroundLabel, 0, 0, 1, m_outlineMode ? 2 : 1);
    m_previewCalendar->setVisible(!m_noPreview);
    // Colours set before showing are previewed here, whether or not the boxes announced them.
    updatePreview();
    QDialog::showEvent(event);
}

void TaskColorDialog::updatePreview()
{
    m_previewCalendar->setBackgroundColor(m_outlineMode ? ColorComboBox::toQColor(background())
                                                        : QColor());
    // The colorizer's answers change without the calendar being told, so the repaint has to be
    // requested.
    m_previewCalendar->update();
}
