#pragma once

#include "settings/Options.h"

#include <QDialog>

class ColorComboBox;
class MonthCalendar;
class QGridLayout;
class QLabel;
class QPushButton;

// "Set Color": a text and a background colour for one kind of calendar marking, with a month
// calendar that previews them. The caller sets the caption, the two colours and the flags
// before showing it, and reads the colours after OK.
class TaskColorDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit TaskColorDialog(QWidget* parent = nullptr);

    // Only the background is chosen: the outline of the current month.
    bool m_outlineMode = false;
    // No preview calendar (the hint colours).
    bool m_noPreview = false;

    TColor foreground() const;
    void setForeground(TColor color);
    TColor background() const;
    void setBackground(TColor color);

    QLabel* m_foregroundLabel = nullptr;
    ColorComboBox* m_foregroundBox = nullptr;
    QLabel* m_backgroundLabel = nullptr;
    ColorComboBox* m_backgroundBox = nullptr;
    MonthCalendar* m_previewCalendar = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updatePreview();

    QGridLayout* m_rows = nullptr;
};
