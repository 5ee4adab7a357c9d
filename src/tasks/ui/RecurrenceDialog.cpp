#include "tasks/ui/RecurrenceDialog.h"

#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/MessageBoxes.h"
#include "store/FileError.h"
#include "tasks/Recurrence.h"
#include "widgets/DialogButton.h"
#include "widgets/LocaleDateEdit.h"
#include "widgets/TabStopDelegate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int GridColumns = 7;
constexpr int GridRows = 5;
constexpr int PreviewTabStop = 25;

// Weekday boxes are laid out Monday to Sunday; their flags are indexed from Sunday.
struct DayCaption
{
    int index;
    const char* caption;
};
constexpr DayCaption kDays[7] = {{1, "Mon"}, {2, "Tue"}, {3, "Wed"}, {4, "Thu"},
                                 {5, "Fri"}, {6, "Sat"}, {0, "Sun"}};

int rcIndex(int row, int column)
{
    return row * GridColumns + column;
}

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QSpinBox* intervalBox(const char* name, int maximum)
{
    auto* box = named(new QSpinBox, name);
    box->setRange(1, maximum);
    box->setValue(1);
    return box;
}

// "E&very" [spin] unit, left aligned.
QHBoxLayout* everyRow(QSpinBox* box, const char* unit)
{
    auto* row = new QHBoxLayout;
    auto* every = new QLabel(QStringLiteral("E&very"));
    every->setBuddy(box);
    row->addWidget(every);
    row->addWidget(box);
    row->addWidget(new QLabel(QLatin1String(unit)));
    row->addStretch();
    return row;
}

// One check box per weekday, Monday first, named prefix + the day's caption.
QHBoxLayout* weekdayRow(std::array<QCheckBox*, 7>& boxes, const char* prefix)
{
    auto* row = new QHBoxLayout;
    for (const DayCaption& day : kDays) {
        auto* box = new QCheckBox(QLatin1String(day.caption));
        box->setObjectName(QLatin1String(prefix) + QLatin1String(day.caption));
        boxes[day.index] = box;
        row->addWidget(box);
    }
    row->addStretch();
    return row;
}

QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

RecurrenceDialog::RecurrenceDialog(TaskStore& tasks, QWidget* parent)
    : QDialog(parent), m_startDate(Clock::today().addDays(1)), m_tasks(tasks)
{
    setObjectName(QStringLiteral("frmRecur"));
    setWindowTitle(QStringLiteral("Repeating event"));

    // The range comes first: the annual pattern's text refers to "the starting date above".
    auto* left = new QVBoxLayout;
    left->addWidget(buildRangeBox());
    left->addWidget(buildPatternBox());
    left->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(buildPreviewBox(), 1);

    m_okButton = makeDialogButton(QStringLiteral("OK"), QStringLiteral("btOK"),
                                  QStringLiteral("Add multiple reminders"));
    m_okButton->setEnabled(false);
    m_cancelButton = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    connect(m_okButton, &QPushButton::clicked, this, &RecurrenceDialog::addDatesToCalendar);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    initMiniCalendar();
    m_previewButton->setFocus();
}

QWidget* RecurrenceDialog::buildPatternBox()
{
    auto* box = named(new QGroupBox(QStringLiteral("Pattern")), "gbPattern");
    m_weekOfMonthOption = named(new QRadioButton(QStringLiteral("&Week of Month")), "rbWofM");
    m_daysOfMonthOption = named(new QRadioButton(QStringLiteral("Da&ys of Month")), "rbDofM");
    m_weeklyOption = named(new QRadioButton(QStringLiteral("W&eekly")), "rbWeekly");
    m_dailyOption = named(new QRadioButton(QStringLiteral("D&aily")), "rbDaily");
    m_annualOption = named(new QRadioButton(QStringLiteral("Annually")), "rbAnnual");

    m_pages = named(new QStackedWidget, "pnlPattern");
    m_pages->addWidget(buildWeekOfMonthPage());
    m_pages->addWidget(buildDaysOfMonthPage());
    m_pages->addWidget(buildWeeklyPage());
    m_pages->addWidget(buildDailyPage());
    m_pages->addWidget(buildAnnualPage());

    // Each radio button shows only its own settings page.
    auto* group = new QButtonGroup(box);
    auto* radios = new QVBoxLayout;
    int id = 0;
    for (QRadioButton* rb : {m_weekOfMonthOption, m_daysOfMonthOption, m_weeklyOption,
                             m_dailyOption, m_annualOption}) {
        group->addButton(rb, id++);
        radios->addWidget(rb);
    }
    radios->addStretch();
    connect(group, &QButtonGroup::idToggled, this, [this](int page, bool on) {
        if (on)
            m_pages->setCurrentIndex(page);
    });
    m_weekOfMonthOption->setChecked(true);

    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto* layout = new QHBoxLayout(box);
    layout->addLayout(radios);
    layout->addWidget(separator);
    layout->addWidget(m_pages, 1);
    return box;
}

QWidget* RecurrenceDialog::buildWeekOfMonthPage()
{
    auto* page = named(new QWidget, "pnlWofM");
    m_weekOfMonthInterval = intervalBox("cntWofM", 12);

    static constexpr const char* kOrdinals[RecurrenceSettings::OrdinalCount][2] = {
        {"cb1st", "1st"}, {"cb2nd", "2nd"}, {"cb3rd", "3rd"},
        {"cb4th", "4th"}, {"cb5th", "5th"}, {"cbLast", "Last"}};
    auto* ordinals = new QHBoxLayout;
    for (int i = 0; i < RecurrenceSettings::OrdinalCount; ++i) {
        m_ordinalBoxes[i] = named(new QCheckBox(QLatin1String(kOrdinals[i][1])), kOrdinals[i][0]);
        ordinals->addWidget(m_ordinalBoxes[i]);
    }
    ordinals->addStretch();

    // "4th" and "Last" exclude each other: ticking one while the other is ticked is refused.
    QCheckBox* fourth = m_ordinalBoxes[RecurrenceSettings::Fourth];
    QCheckBox* last = m_ordinalBoxes[RecurrenceSettings::Last];
    auto exclude = [](QCheckBox* ticked, QCheckBox* other) {
        connect(ticked, &QCheckBox::toggled, ticked, [ticked, other](bool on) {
            if (on && other->isChecked())
                ticked->setChecked(false);
        });
    };
    exclude(fourth, last);
    exclude(last, fourth);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(everyRow(m_weekOfMonthInterval, "Months"));
    layout->addWidget(new QLabel(QStringLiteral("On the:")));
    layout->addLayout(ordinals);
    layout->addLayout(weekdayRow(m_weekOfMonthDayBoxes, "cb"));
    layout->addStretch();
    return page;
}

QWidget* RecurrenceDialog::buildDaysOfMonthPage()
{
    auto* page = named(new QWidget, "pnlDofM");
    m_daysOfMonthInterval = intervalBox("cntDofM", 12);

    m_dayOfMonthGrid = named(new QTableWidget(GridRows, GridColumns), "sgMonth");
    m_dayOfMonthGrid->horizontalHeader()->hide();
    m_dayOfMonthGrid->verticalHeader()->hide();
    m_dayOfMonthGrid->setSelectionMode(QAbstractItemView::NoSelection);
    m_dayOfMonthGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dayOfMonthGrid->setFocusPolicy(Qt::NoFocus);
    m_dayOfMonthGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_dayOfMonthGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_dayOfMonthGrid->setStyleSheet(QStringLiteral("QTableWidget::item { padding-left: 2px; }"));
    const int cellWidth = fontMetrics().horizontalAdvance(QStringLiteral("000")) + 8;
    const int cellHeight = fontMetrics().height() + 6;
    m_dayOfMonthGrid->horizontalHeader()->setDefaultSectionSize(cellWidth);
    m_dayOfMonthGrid->verticalHeader()->setDefaultSectionSize(cellHeight);
    m_dayOfMonthGrid->horizontalHeader()->setMinimumSectionSize(cellWidth);
    m_dayOfMonthGrid->verticalHeader()->setMinimumSectionSize(cellHeight);
    const int frame = 2 * m_dayOfMonthGrid->frameWidth();
    m_dayOfMonthGrid->setFixedSize(cellWidth * GridColumns + frame, cellHeight * GridRows + frame);
    connect(m_dayOfMonthGrid, &QTableWidget::cellClicked, this,
            &RecurrenceDialog::toggleDayOfMonth);

    m_lastDayBox = named(new QCheckBox(QStringLiteral("Last day of the month")), "cbLastDay");
    m_daysOfMonthAvoidSatBox =
        named(new QCheckBox(QStringLiteral("Avoid Saturdays?")), "cbDofMAvoidSat");
    m_daysOfMonthAvoidSunBox =
        named(new QCheckBox(QStringLiteral("Avoid Sundays?")), "cbDofMAvoidSun");

    auto* options = new QVBoxLayout;
    options->addWidget(m_lastDayBox);
    options->addWidget(m_daysOfMonthAvoidSatBox);
    options->addWidget(m_daysOfMonthAvoidSunBox);
    options->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(m_dayOfMonthGrid);
    row->addSpacing(8);
    row->addLayout(options);
    row->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(everyRow(m_daysOfMonthInterval, "Months"));
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget* RecurrenceDialog::buildWeeklyPage()
{
    auto* page = named(new QWidget, "pnlWeekly");
    m_weeklyInterval = intervalBox("cntWeekly", 52);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(everyRow(m_weeklyInterval, "Weeks"));
    layout->addWidget(new QLabel(QStringLiteral("On:")));
    layout->addLayout(weekdayRow(m_weeklyDayBoxes, "cbW"));
    layout->addStretch();
    return page;
}

QWidget* RecurrenceDialog::buildDailyPage()
{
    auto* page = named(new QWidget, "pnlDaily");
    m_dailyInterval = intervalBox("cntDaily", 364);
    m_dailyAvoidSatBox =
        named(new QCheckBox(QStringLiteral("Avoid Saturdays?")), "cbDailyAvoidSat");
    m_dailyAvoidSunBox = named(new QCheckBox(QStringLiteral("Avoid Sundays?")), "cbDailyAvoidSun");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(everyRow(m_dailyInterval, "Days"));
    layout->addWidget(m_dailyAvoidSatBox);
    layout->addWidget(m_dailyAvoidSunBox);
    layout->addStretch();
    return page;
}

QWidget* RecurrenceDialog::buildAnnualPage()
{
    auto* page = named(new QWidget, "pnlAnnual");
    auto* text = named(
        new QLabel(QStringLiteral("Events are scheduled annually on the starting date above")),
        "lblAnnual");
    text->setWordWrap(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    layout->addStretch();
    return page;
}

QWidget* RecurrenceDialog::buildRangeBox()
{
    auto* box = named(new QGroupBox(QStringLiteral("Range")), "gbRange");
    m_rangeStart = named(new LocaleDateEdit, "date1");
    m_rangeEnd = named(new LocaleDateEdit, "date2");
    m_dayCountLabel = named(new QLabel(QStringLiteral("0")), "lblNdays");
    m_dayCountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_dayCountLabel->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    for (LocaleDateEdit* edit : {m_rangeStart, m_rangeEnd}) {
        connect(edit, &QDateEdit::dateChanged, this, &RecurrenceDialog::calculateNDays);
        connect(edit, &QDateEdit::editingFinished, this, &RecurrenceDialog::calculateNDays);
        connect(edit, &LocaleDateEdit::calendarDateClicked, this,
                &RecurrenceDialog::calculateNDays);
    }

    auto* start = new QLabel(QStringLiteral("&Start Date"));
    start->setBuddy(m_rangeStart);
    auto* end = new QLabel(QStringLiteral("E&nd Date"));
    end->setBuddy(m_rangeEnd);

    auto* layout = new QGridLayout(box);
    layout->addWidget(start, 0, 0);
    layout->addWidget(m_rangeStart, 0, 1);
    layout->addWidget(end, 1, 0);
    layout->addWidget(m_rangeEnd, 1, 1);
    auto* days = new QHBoxLayout;
    days->addWidget(m_dayCountLabel);
    days->addWidget(new QLabel(QStringLiteral("Days")));
    layout->addLayout(days, 1, 2);
    layout->setColumnStretch(3, 1);
    return box;
}

QWidget* RecurrenceDialog::buildPreviewBox()
{
    auto* box = named(new QGroupBox(QStringLiteral("Preview of dates")), "gbPreview");
    m_dateList = named(new QListWidget, "ListBox1");
    m_dateList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_dateList->setSortingEnabled(false);
    m_dateList->setToolTip(QStringLiteral("Click and drag to select multiple dates to delete"));
    m_dateList->setItemDelegate(new TabStopDelegate(PreviewTabStop, m_dateList));
    m_dateList->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
    connect(m_dateList, &QListWidget::itemSelectionChanged, this, &RecurrenceDialog::updateButtons);
    m_dateList->installEventFilter(this);

    m_dateCountLabel = named(new QLabel(QStringLiteral("Number of dates: ")), "Label12");
    auto* note =
        new QLabel(QStringLiteral("Highlight multiple dates then click Delete to remove dates."));
    note->setWordWrap(true);

    m_previewButton =
        makeDialogButton(QStringLiteral("&Preview Selection"), QStringLiteral("btPreview"));
    m_previewButton->setDefault(true);
    m_deleteButton = makeDialogButton(QStringLiteral("&Delete"), QStringLiteral("btDelete"));
    m_deleteButton->setEnabled(false);
    m_resetButton = makeDialogButton(QStringLiteral("&Reset"), QStringLiteral("btReset"));
    connect(m_previewButton, &QPushButton::clicked, this, &RecurrenceDialog::previewDates);
    connect(m_deleteButton, &QPushButton::clicked, this, &RecurrenceDialog::deleteSelectedDates);
    connect(m_resetButton, &QPushButton::clicked, this, &RecurrenceDialog::clearPreview);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_previewButton);
    buttons->addWidget(m_deleteButton);
    buttons->addWidget(m_resetButton);

    auto* layout = new QVBoxLayout(box);
    layout->addWidget(m_dateList, 1);
    layout->addWidget(m_dateCountLabel);
    layout->addWidget(note);
    layout->addLayout(buttons);
    return box;
}

void RecurrenceDialog::init(const QString& time, const QString& category, const QString& notes,
                            const QString& alarm)
{
    m_task = TaskCopy{time, category, notes, alarm};
}

void RecurrenceDialog::showEvent(QShowEvent* event)
{
    if (!m_shown) {
        m_shown = true;
        m_rangeStart->setDate(m_startDate);
        m_rangeEnd->setDate(m_startDate.addDays(30));
        // The caption is one line, so line breaks of the notes show as blanks.
        setWindowTitle(QStringLiteral("Repeating event for ") + oneLine(m_task.notes.left(35)) +
                       QStringLiteral("..."));
        calculateNDays();
    }
    QDialog::showEvent(event);
}

RecurrenceSettings RecurrenceDialog::settings() const
{
    RecurrenceSettings s;
    if (m_daysOfMonthOption->isChecked())
        s.pattern = RecurrenceSettings::Pattern::DaysOfMonth;
    else if (m_weeklyOption->isChecked())
        s.pattern = RecurrenceSettings::Pattern::Weekly;
    else if (m_dailyOption->isChecked())
        s.pattern = RecurrenceSettings::Pattern::Daily;
    else if (m_annualOption->isChecked())
        s.pattern = RecurrenceSettings::Pattern::Annual;
    else
        s.pattern = RecurrenceSettings::Pattern::WeekOfMonth;
    s.startDate = DateSerial::fromDate(m_rangeStart->date());
    s.endDate = DateSerial::fromDate(m_rangeEnd->date());

    s.weekOfMonthEvery = m_weekOfMonthInterval->value();
    for (int i = 0; i < RecurrenceSettings::OrdinalCount; ++i)
        s.ordinals[i] = m_ordinalBoxes[i]->isChecked();
    for (int i = 0; i < 7; ++i) {
        s.weekOfMonthDays[i] = m_weekOfMonthDayBoxes[i]->isChecked();
        s.weeklyDays[i] = m_weeklyDayBoxes[i]->isChecked();
    }

    s.daysOfMonthEvery = m_daysOfMonthInterval->value();
    s.monthDays = m_dayFlags;
    s.lastDayOfMonth = m_lastDayBox->isChecked();
    s.daysOfMonthAvoidSaturdays = m_daysOfMonthAvoidSatBox->isChecked();
    s.daysOfMonthAvoidSundays = m_daysOfMonthAvoidSunBox->isChecked();

    s.weeklyEvery = m_weeklyInterval->value();

    s.dailyEvery = m_dailyInterval->value();
    s.dailyAvoidSaturdays = m_dailyAvoidSatBox->isChecked();
    s.dailyAvoidSundays = m_dailyAvoidSunBox->isChecked();
    return s;
}

bool RecurrenceDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The Del key in the preview list deletes the selected lines.
    if (watched == m_dateList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteSelectedDates();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void RecurrenceDialog::initMiniCalendar()
{
    m_dayFlags.fill(false);
    for (int row = 0; row < GridRows; ++row) {
        for (int column = 0; column < GridColumns; ++column) {
            const int day = rcIndex(row, column) + 1;
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (day <= 31) {
                item->setText(QString::number(day));
                item->setFlags(Qt::ItemIsEnabled);
            } else {
                item->setFlags(Qt::NoItemFlags);
            }
            m_dayOfMonthGrid->setItem(row, column, item);
            if (day <= 31)
                paintDayCell(day);
        }
    }
}

void RecurrenceDialog::toggleDayOfMonth(int row, int column)
{
    const int day = rcIndex(row, column) + 1;
    if (day > 31)
        return;
    m_dayFlags[day - 1] = !m_dayFlags[day - 1];
    paintDayCell(day);
}

void RecurrenceDialog::paintDayCell(int day)
{
    QTableWidgetItem* item =
        m_dayOfMonthGrid->item((day - 1) / GridColumns, (day - 1) % GridColumns);
    const bool flagged = m_dayFlags[day - 1];
    item->setBackground(flagged ? Qt::black : Qt::white);
    item->setForeground(flagged ? Qt::white : Qt::black);
}

void RecurrenceDialog::calculateNDays()
{
    m_dayCountLabel->setText(QString::number(m_rangeStart->date().daysTo(m_rangeEnd->date())));
}

void RecurrenceDialog::previewDates()
{
    const auto dates = Recurrence::goforit(settings());
    if (!dates)
        return;
    m_dateList->clear();
    for (const int date : *dates)
        m_dateList->addItem(Recurrence::previewLine(date));
    showCount();
    if (m_dateList->count() == 0)
        ErrorBox(Recurrence::NoDatesText);
    updateButtons();
}

void RecurrenceDialog::deleteSelectedDates()
{
    for (int row = m_dateList->count() - 1; row >= 0; --row)
        if (m_dateList->item(row)->isSelected())
            delete m_dateList->takeItem(row);
    showCount();
    updateButtons();
}

void RecurrenceDialog::clearPreview()
{
    m_dateList->clear();
    m_dateCountLabel->clear();
    m_okButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
}

void RecurrenceDialog::addDatesToCalendar()
{
    const int count = m_dateList->count();
    if (!YesNoBox(QStringLiteral("Confirm"),
                  QStringLiteral("Really add %1 events to the calendar?").arg(count),
                  MessageBoxes::Icon::Information, true))
        return;
    QList<int> dates;
    for (int row = 0; row < count; ++row)
        if (const auto date = Recurrence::previewLineDate(m_dateList->item(row)->text()))
            dates.append(*date);
    try {
        // Kept as one series, so that a later change can find the copies.
        m_seriesUid = Recurrence::insertEvents(m_tasks, dates, m_task,
                                               Recurrence::seriesRuleOf(settings(), dates));
    } catch (const FileError& error) {
        // The copies stay in the store in memory and are saved with its next save; adding
        // them again would double them, so the dialog still closes with OK.
        ErrorBox(error.message());
    }
    accept();
}

void RecurrenceDialog::showCount()
{
    m_dateCountLabel->setText(QStringLiteral("Number of dates: %1").arg(m_dateList->count()));
}

void RecurrenceDialog::updateButtons()
{
    m_deleteButton->setEnabled(!m_dateList->selectedItems().isEmpty());
    m_okButton->setEnabled(m_dateList->count() > 0);
}
