#pragma once

#include "countdown/CountdownSettings.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

// "Enter the countdown time": hours, minutes and seconds, the media file played at zero and
// the message shown then. Opens with the stored values; OK stores what was entered and accepts
// a countdown of at least 3 seconds.
class CountdownStartDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit CountdownStartDialog(QWidget* parent = nullptr);

    // Fills the number boxes from the command line's numbers.
    void setTime(int hours, int minutes, int seconds);
    CountdownStartValues values() const;

    static QString tooShortMessage()
    {
        return QStringLiteral("Use a countdown value of at least 3 seconds.");
    }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RestoreSettings();
    void confirm();
    void browse();

    CountdownSettings m_settings;
    QSpinBox* m_hoursBox = nullptr;
    QSpinBox* m_minutesBox = nullptr;
    QSpinBox* m_secondsBox = nullptr;
    QLineEdit* m_mediaFileEdit = nullptr;
    QLineEdit* m_messageEdit = nullptr;
    bool m_animated = false;
};
