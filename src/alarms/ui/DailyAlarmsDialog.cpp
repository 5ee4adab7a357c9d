/*
 * Edits a working copy of the alarm table in a grid with one row of widgets per alarm.
 * TransferSettingsToForm fills the rows from m_table, and accept takes them back through
 * checkSettings, TransferFormToSettings and the settings store before it assigns m_table. Sound
 * names have no field of their own: they live in m_sounds, chooseSound changes them, and
 * TurnOnMP3Bitmaps shows on the buttons which rows have one. m_table is a reference to the
 * caller's table, which must outlive the dialog.
 */
#include "alarms/ui/DailyAlarmsDialog.h"

#include "alarms/ui/SoundFileDialog.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "store/Utility.h"
#include "widgets/DialogButton.h"
#include "widgets/ShadowLabel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTimeEdit>

#include <QVBoxLayout>
#include <algorithm>

namespace {
QIcon noteIcon()
{
    // The image of an "Mp3" button whose row has its own sound: a musical note.
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined content, so it is cleared to transparent before the note is
    // drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 0, 128));
    painter.setPen(QPen(QColor(0, 0, 128), 1.5));
    painter.drawEllipse(QRectF(2, 10, 5, 4));
    painter.drawEllipse(QRectF(9, 8, 5, 4));
    painter.drawLine(QPointF(6.5, 12), QPointF(6.5, 2.5));
    painter.drawLine(QPointF(13.5, 10), QPointF(13.5, 1.5));
    painter.drawLine(QPointF(6.5, 2.5), QPointF(13.5, 1.5));
    return QIcon(pixmap);
}
} // namespace

DailyAlarmsDialog::DailyAlarmsDialog(DailyAlarms& table, QWidget* parent)
    : QDialog(parent), m_table(table)
{
    setObjectName(QStringLiteral("frmDailyTimer"));
    setWindowTitle(QStringLiteral("Daily alarms"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* outer = new QVBoxLayout(this);
    m_titleLabel = new ShadowLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("lblTitle"));
    m_titleLabel->setText(QStringLiteral("Orvenda Daily Alarms"));
    QFont title(QStringLiteral("Times New Roman"));
    title.setPixelSize(27);
    m_titleLabel->setFont(title);
    outer->addWidget(m_titleLabel);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    // Headings go in grid row 0 and the day letters in row 1, so alarm i sits in row 2 + i.
    const auto heading = [this, grid](const QString& text, int column, int span = 1) {
        auto* label = new QLabel(text, this);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        grid->addWidget(label, 0, column, 1, span);
    };
    heading(QStringLiteral("Enabled?"), 0);
    heading(QStringLiteral("Time of day"), 1, 2);
    heading(QStringLiteral("Description"), 3, 2);
    // Seven columns from column 5: Sunday is in 5 and Saturday in 11, matching 5 + d below.
    heading(QStringLiteral("Day of week"), 5, 7);
    // The first letters of the system's day names, Sunday first.
    const QLocale locale = QLocale::system();
    // QLocale numbers days from 1 for Monday to 7 for Sunday, while d starts at 0 for Sunday. So d
    // = 0 asks for day 7, and d = 3 asks for day 3, Wednesday.
    for (int d = 0; d < 7; ++d) {
        auto* label =
            new QLabel(locale.dayName(d == 0 ? 7 : d, QLocale::ShortFormat).left(1), this);
        label->setObjectName(QStringLiteral("lbl") + DailyAlarms::dayName(d));
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, 1, 5 + d);
    }
    // 12-hour boxes when the system's short time has AM/PM.
    const bool twelveHour =
        LocaleFormats::current().shortTimeFormat.contains(QLatin1String("AM"), Qt::CaseInsensitive);
    const QIcon note = noteIcon();
    for (int i = 0; i < DailyAlarms::Count; ++i) {
        // The row number n counts from 1 and goes into object names and click handlers;
        // chooseSound and pickTime subtract 1 again to index the arrays.
        const int n = i + 1;
        const QString number = QString::number(n);
        Row& row = m_rows.at(static_cast<size_t>(i));
        row.enabled = new QCheckBox(number, this);
        row.enabled->setObjectName(QStringLiteral("cb%1OK").arg(n));
        row.time = new QTimeEdit(this);
        row.time->setObjectName(QStringLiteral("dtTime%1").arg(n));
        row.time->setDisplayFormat(twelveHour ? QStringLiteral("h:mm AP")
                                              : QStringLiteral("HH:mm"));
        row.timeButton = new QPushButton(QStringLiteral("..."), this);
        row.timeButton->setObjectName(QStringLiteral("dtTime%1Button").arg(n));
        row.timeButton->setToolTip(QStringLiteral("Time entry"));
        row.timeButton->setFixedWidth(26);
        row.description = new QLineEdit(this);
        row.description->setObjectName(QStringLiteral("Edit%1").arg(n));
        row.description->setMaxLength(DailyAlarm::MaxDescription);
        row.description->setMinimumWidth(220);
        row.mp3 = new QPushButton(QStringLiteral("Mp3"), this);
        row.mp3->setObjectName(QStringLiteral("BitBtn%1").arg(n));
        row.mp3->setProperty("tag", n);
        grid->addWidget(row.enabled, 2 + i, 0);
        grid->addWidget(row.time, 2 + i, 1);
        grid->addWidget(row.timeButton, 2 + i, 2);
        grid->addWidget(row.description, 2 + i, 3);
        grid->addWidget(row.mp3, 2 + i, 4);
        for (int d = 0; d < 7; ++d) {
            auto* day = new QCheckBox(this);
            // Both parts are strings so that one arg() call can fill both places: row 10 on Sunday
            // gives "cb10Sun".
            day->setObjectName(QStringLiteral("cb%1%2").arg(number, DailyAlarms::dayName(d)));
            day->setChecked(true);
            row.days.at(static_cast<size_t>(d)) = day;
            grid->addWidget(day, 2 + i, 5 + d, Qt::AlignCenter);
        }
        connect(row.mp3, &QPushButton::clicked, this, [this, n] { chooseSound(n); });
        connect(row.timeButton, &QPushButton::clicked, this, [this, n] { pickTime(n); });
        row.mp3->setIconSize(QSize(16, 16));
        // The icon is only parked on the button here; TurnOnMP3Bitmaps shows it when the row has a
        // sound.
        row.mp3->setProperty("noteIcon", QVariant::fromValue(note));
    }
    // Adding the finished grid to the outer layout puts it under the title and makes the dialog
    // responsible for its geometry.
    outer->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    // Enter in a field presses the default button, so it takes the same checked path as a click on
    // OK.
    btOK->setDefault(true);
    auto* btCancel = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    outer->addLayout(buttons);
    connect(btOK, &QPushButton::clicked, this, &DailyAlarmsDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &DailyAlarmsDialog::reject);

    setShadows(true);
    // This must run after the rows exist, since it writes through their pointers, and before
    // TurnOnMP3Bitmaps, which reads the m_sounds it fills.
    TransferSettingsToForm();
    TurnOnMP3Bitmaps();
}

void DailyAlarmsDialog::setShadows(bool on)
{
    // Remembered so that chooseSound can give the sound chooser's title the same look.
    m_shadows = on;
    m_titleLabel->setShadowDepth(on ? 4 : 1);
    m_titleLabel->setTextColor(on ? QColor(Qt::blue) : QColor(0, 0, 128));
}

void DailyAlarmsDialog::setSystemSound(bool on)
{
    for (Row& row : m_rows)
        row.mp3->setVisible(!on);
}

void DailyAlarmsDialog::TransferSettingsToForm()
{
    for (int i = 0; i < DailyAlarms::Count; ++i) {
        const DailyAlarm& alarm = m_table.at(i);
        Row& row = m_rows.at(static_cast<size_t>(i));
        row.enabled->setChecked(alarm.enabled);
        row.time->setTime(QTime(alarm.hour, alarm.minute));
        row.description->setText(alarm.description);
        // The name is copied, so a sound chosen here reaches the table only through accept.
        m_sounds.at(static_cast<size_t>(i)) = alarm.soundFile;
        for (int d = 0; d < 7; ++d)
            row.days.at(static_cast<size_t>(d))->setChecked(alarm.days.at(static_cast<size_t>(d)));
    }
}

// Builds a new table from the rows and leaves m_table alone, so the caller can still give up if
// saving fails.
DailyAlarms DailyAlarmsDialog::TransferFormToSettings() const
{
    DailyAlarms table = m_table;
    for (int i = 0; i < DailyAlarms::Count; ++i) {
        const Row& row = m_rows.at(static_cast<size_t>(i));
        DailyAlarm alarm;
        alarm.enabled = row.enabled->isChecked();
        alarm.hour = row.time->time().hour();
        alarm.minute = row.time->time().minute();
        alarm.description = row.description->text();
        alarm.soundFile = m_sounds.at(static_cast<size_t>(i));
        for (int d = 0; d < 7; ++d)
            alarm.days.at(static_cast<size_t>(d)) =
                row.days.at(static_cast<size_t>(d))->isChecked();
        // set() applies the hour and minute ranges and the text limits, so the result obeys the
        // same rules as any other table.
        table.set(i, alarm);
    }
    return table;
}

void DailyAlarmsDialog::TurnOnMP3Bitmaps()
{
    for (int i = 0; i < DailyAlarms::Count; ++i) {
        QPushButton* button = m_rows.at(static_cast<size_t>(i)).mp3;
        const QString& sound = m_sounds.at(static_cast<size_t>(i));
        const bool has = !IsBlank(sound);
        // A blank name gets an empty icon and tooltip, which also removes those left from a sound
        // that has since been cleared.
        button->setIcon(has ? button->property("noteIcon").value<QIcon>() : QIcon());
        button->setToolTip(has ? sound : QString());
    }
}

// Returns true when every ticked row passes. Otherwise it shows the message itself and returns
// false at the first failing row: with rows 2 and 5 both wrong, only row 2 is reported.
bool DailyAlarmsDialog::checkSettings()
{
    for (int n = 1; n <= DailyAlarms::Count; ++n) {
        const Row& row = m_rows.at(static_cast<size_t>(n - 1));
        // Unticked rows are not checked, so a half-filled alarm can be saved for later.
        if (!row.enabled->isChecked())
            continue;
        QString message;
        // Doubles as the failure flag: it stays null unless one of the tests below fails.
        QWidget* box = nullptr;
        if (IsBlank(row.description->text())) {
            message =
                QStringLiteral("An alarm cannot be enabled and blank.  Fill in the description.");
            box = row.description;
        } else if (row.time->time().hour() == 0 && row.time->time().minute() == 0) {
            // Midnight counts as "not set", so an enabled alarm at 00:00 is refused, while 00:01
            // passes.
            message = QStringLiteral("The alarm time must be set");
            box = row.time;
        } else if (std::none_of(row.days.cbegin(), row.days.cend(),
                                [](const QCheckBox* day) { return day->isChecked(); })) {
            // Such an alarm would never sound, and nothing would say why.
            message = QStringLiteral("Daily alarm %1 is enabled but no day of the week is "
                                     "ticked, so it never sounds.  Tick the days it is to "
                                     "sound on.")
                          .arg(n);
            box = row.days.front();
        }
        if (box) {
            // Focus moves before the message opens, so the user is back in the offending field
            // once it is closed.
            box->setFocus();
            ErrorBox(message);
            return false;
        }
    }
    return true;
}

void DailyAlarmsDialog::accept()
{
    // Returning without QDialog::accept keeps the dialog open with all entries in place.
    if (!checkSettings())
        return;
    const DailyAlarms table = TransferFormToSettings();
    SettingsStore settings;
    if (!table.SaveDailyAlarmSettings(settings)) {
        ErrorBox(QStringLiteral("The daily alarms could not be saved to ") +
                 SettingsStore::filePath());
        return;
    }
    // Assigned only after a successful save: when saving fails, the running alarms stay as they
    // were and the user can try again or cancel.
    m_table = table;
    QDialog::accept();
}

void DailyAlarmsDialog::chooseSound(int n)
{
    SoundFileDialog chooser(this);
    chooser.setFileName(m_sounds.at(static_cast<size_t>(n - 1)));
    chooser.setTitleStyle(m_shadows ? 4 : 1, m_shadows ? QColor(Qt::blue) : QColor(0, 0, 128));
    chooser.setPlayer(m_player);
    // Cancel keeps the old name. An accepted name is cut to the length DailyAlarms::set enforces,
    // so the row shows what will be stored.
    if (chooser.exec() == QDialog::Accepted)
        m_sounds.at(static_cast<size_t>(n - 1)) = chooser.fileName().left(DailyAlarm::MaxSoundFile);
    TurnOnMP3Bitmaps();
}

void DailyAlarmsDialog::pickTime(int n)
{
    // Without a picker installed through setTimePicker the "..." button does nothing.
    if (!m_timePicker)
        return;
    QTimeEdit* box = m_rows.at(static_cast<size_t>(n - 1)).time;
    if (const std::optional<QTime> time = m_timePicker(box->time())) {
        // Rebuilt from hour and minute to drop any seconds: 07:30:45 becomes 07:30:00. An empty
        // result from the picker leaves the box unchanged.
        box->setTime(QTime(time->hour(), time->minute()));
        box->setFocus();
    }
}
