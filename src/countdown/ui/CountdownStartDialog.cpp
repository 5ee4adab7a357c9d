/*
 * Asks for the countdown's time, media file and message, and keeps them in the settings. The
 * constructor builds the widgets, connects them and fills them with the stored values; a later
 * setTime() replaces just the three numbers. OK goes through confirm(), which reads the widgets
 * with values(), saves the result and then decides whether the dialog may close. Cancel closes it
 * without saving.
 */
#include "countdown/ui/CountdownStartDialog.h"

#include "countdown/CountdownRules.h"
#include "countdown/ui/CountdownAbout.h"
#include "platform/MessageBoxes.h"
#include "platform/ui/Pickers.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QSpinBox* numberBox(const QString& name, int max, QWidget* parent)
{
    // The parent owns the box and deletes it.
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, max);
    // Stepping up from the maximum stays there instead of going on at 0.
    box->setWrapping(false);
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(56);
    return box;
}

} // namespace

CountdownStartDialog::CountdownStartDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGetVal"));
    setWindowTitle(QStringLiteral("Enter the countdown time"));

    // The upper limits are repeated in RestoreSettings() and have to change together with it.
    m_hoursBox = numberBox(QStringLiteral("numHH"), 23, this);
    m_minutesBox = numberBox(QStringLiteral("numMM"), 59, this);
    m_secondsBox = numberBox(QStringLiteral("numSS"), 59, this);
    auto* numbers = new QHBoxLayout;
    for (auto [label, box] : {std::pair{QStringLiteral("Hours"), m_hoursBox},
                              std::pair{QStringLiteral("Min"), m_minutesBox},
                              std::pair{QStringLiteral("Sec"), m_secondsBox}}) {
        auto* caption = new QLabel(label, this);
        caption->setBuddy(box);
        numbers->addWidget(caption);
        numbers->addWidget(box);
        numbers->addSpacing(8);
    }
    numbers->addStretch();

    m_mediaFileEdit = new QLineEdit(this);
    m_mediaFileEdit->setObjectName(QStringLiteral("Edit1"));
    auto* browseButton = new QToolButton(this);
    browseButton->setObjectName(QStringLiteral("SpeedButton1"));
    browseButton->setText(QStringLiteral("..."));
    browseButton->setToolTip(QStringLiteral("Browse"));
    auto* mediaRow = new QHBoxLayout;
    mediaRow->addWidget(browseButton);
    // The stretch factor gives the edit field the spare width of the row.
    mediaRow->addWidget(m_mediaFileEdit, 1);

    m_messageEdit = new QLineEdit(this);
    m_messageEdit->setObjectName(QStringLiteral("edMsg"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btOK"));
    // Enter in an edit field presses OK.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    // Created after OK and Cancel, so Tab reaches it after them although it stands at the left.
    auto* about = new QPushButton(QStringLiteral("About"), this);
    about->setObjectName(QStringLiteral("btAbout"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(about);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(numbers);
    layout->addSpacing(6);
    layout->addWidget(new QLabel(
        QStringLiteral("Media file (sound, music, movie) to play when timer counts down to 0"),
        this));
    layout->addLayout(mediaRow);
    layout->addWidget(new QLabel(QStringLiteral("Optional text message for Clepsa"), this));
    layout->addWidget(m_messageEdit);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    // OK is not connected to accept(), as confirm() may have to keep the dialog open.
    connect(ok, &QPushButton::clicked, this, &CountdownStartDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(about, &QPushButton::clicked, this, [this] { CountdownAbout::show(this); });
    connect(browseButton, &QToolButton::clicked, this, &CountdownStartDialog::browse);

    // Comes last, since it writes into the boxes and edit fields created above.
    RestoreSettings();
}

void CountdownStartDialog::setTime(int hours, int minutes, int seconds)
{
    // A spin box limits the value to its range: 75 minutes become 59.
    m_hoursBox->setValue(hours);
    m_minutesBox->setValue(minutes);
    m_secondsBox->setValue(seconds);
}

CountdownStartValues CountdownStartDialog::values() const
{
    // The order is that of the fields of CountdownStartValues. Media file and message are both
    // strings, so the compiler would not notice if they were swapped.
    return {m_hoursBox->value(), m_minutesBox->value(), m_secondsBox->value(),
            m_mediaFileEdit->text(), m_messageEdit->text()};
}

void CountdownStartDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Opens with a short fade where the window system can fade windows.
    if (m_animated || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    // Set once, so that a dialog that is hidden and shown again does not fade a second time.
    m_animated = true;
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(180);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The animation deletes itself at its end; as a child of the dialog it also goes when the
    // dialog is destroyed earlier.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void CountdownStartDialog::RestoreSettings()
{
    const CountdownStartValues stored = m_settings.readStartValues();
    // Stored numbers may lie outside the ranges: 99 hours become 23, and -1 becomes 0.
    setTime(qBound(0, stored.hours, 23), qBound(0, stored.minutes, 59),
            qBound(0, stored.seconds, 59));
    m_mediaFileEdit->setText(stored.mediaFile);
    m_messageEdit->setText(stored.message);
}

void CountdownStartDialog::confirm()
{
    // Spin boxes take a typed number only when focus leaves them; take it now.
    for (QSpinBox* box : {m_hoursBox, m_minutesBox, m_secondsBox})
        box->interpretText();
    const CountdownStartValues entered = values();
    // Saved before the length is checked, so a countdown that is too short is stored as well. The
    // result is not used: a failed write does not keep the dialog from accepting.
    m_settings.saveStartValues(entered);
    // Seconds matter only when hours and minutes are both 0: 0:00:02 is refused, 0:00:03 and
    // 0:01:00 are accepted.
    if (entered.hours != 0 || entered.minutes != 0 || entered.seconds >= 3) {
        accept();
        return;
    }
    // Neither accept() nor reject() is called on this path, so the dialog stays open with the
    // numbers as entered.
    ErrorBox(tooShortMessage());
}

void CountdownStartDialog::browse()
{
    const std::optional<QString> chosen = Pickers::instance().openFileName(
        this, QStringLiteral("Media file"), m_mediaFileEdit->text(), CountdownRules::mediaFilter());
    // Without a choice the name in the edit field stays as it was.
    if (chosen)
        m_mediaFileEdit->setText(*chosen);
}
