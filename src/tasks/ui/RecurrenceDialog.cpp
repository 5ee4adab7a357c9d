/*
 * Turns the controls' state into a RecurrenceSettings value, has Recurrence generate dates from
 * it, and shows them as text lines the user can prune. The list itself is the working state: OK
 * reads the dates back from the remaining lines and inserts one copy of the task for each. The
 * caller sets startDate and calls init() before the first show, because showEvent fills the range
 * and the caption from them only once. The list and its selection decide which of the OK and
 * Delete buttons are enabled.
 */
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

// Seven columns by five rows give 35 cells. Days 1 to 31 fill them from the top left, and the last
// four stay blank.
constexpr int GridColumns = 7;
constexpr int GridRows = 5;
constexpr int PreviewTabStop = 25;

// Weekday boxes are laid out Monday to Sunday; their flags are indexed from Sunday.
struct DayCaption
{
    // Slot in the weekday arrays, where Sunday is 0, whatever the box's place in the row.
    int index;
    const char* caption;
};
constexpr DayCaption kDays[7] = {{1, "Mon"}, {2, "Tue"}, {3, "Wed"}, {4, "Thu"},
                                 {5, "Fri"}, {6, "Sat"}, {0, "Sun"}};

// Zero-based cell number, counted row by row. Row 2, column 3 gives 2 * 7 + 3 = 17, which is the
// cell of day 18.
int rcIndex(int row, int column)
{
    return row * GridColumns + column;
}

// Returns the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QSpinBox* intervalBox(const char* name, int maximum)
{
    // The minimum of 1 means that settings() can't report an interval of zero.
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
    // The buddy makes the label's mnemonic move the focus to the spin box, since a label can't
    // take it usefully itself.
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
        // The box is stored by weekday index and not by position: Monday is added first but goes
        // to slot 1, and Sunday is added last but goes to slot 0. settings() relies on this when
        // it copies the arrays slot by slot.
        boxes[day.index] = box;
        row->addWidget(box);
    }
    row->addStretch();
    return row;
}

QString oneLine(QString text)
{
    // The pair has to be replaced first. Otherwise CR and LF would each become a blank, and
    // "a\r\nb" would show two blanks between the letters instead of one.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

// The start date defaults to tomorrow for a caller that sets none. The task store is kept by
// reference, so it must outlive the dialog.
RecurrenceDialog::RecurrenceDialog(TaskStore& tasks, QWidget* parent)
    : QDialog(parent), startDate(Clock::today().addDays(1)), m_tasks(tasks)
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

    btOK = makeDialogButton(QStringLiteral("OK"), QStringLiteral("btOK"),
                            QStringLiteral("Add multiple reminders"));
    // There is nothing to add until a preview has put lines in the list; updateButtons then
    // enables the button.
    btOK->setEnabled(false);
    btCancel = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    connect(btOK, &QPushButton::clicked, this, &RecurrenceDialog::addDatesToCalendar);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Has to follow buildPatternBox(), which creates the day grid that this call fills.
    initMiniCalendar();
    btPreview->setFocus();
}

QWidget* RecurrenceDialog::buildPatternBox()
{
    auto* box = named(new QGroupBox(QStringLiteral("Pattern")), "gbPattern");
    rbWofM = named(new QRadioButton(QStringLiteral("&Week of Month")), "rbWofM");
    rbDofM = named(new QRadioButton(QStringLiteral("Da&ys of Month")), "rbDofM");
    rbWeekly = named(new QRadioButton(QStringLiteral("W&eekly")), "rbWeekly");
    rbDaily = named(new QRadioButton(QStringLiteral("D&aily")), "rbDaily");
    rbAnnual = named(new QRadioButton(QStringLiteral("Annually")), "rbAnnual");

    pages = named(new QStackedWidget, "pnlPattern");
    // The pages must be added in the same order as the radio buttons in the loop below, because a
    // button's group id is used directly as the page index. A new pattern needs its page and its
    // button at the same position.
    pages->addWidget(buildWeekOfMonthPage());
    pages->addWidget(buildDaysOfMonthPage());
    pages->addWidget(buildWeeklyPage());
    pages->addWidget(buildDailyPage());
    pages->addWidget(buildAnnualPage());

    // Each radio button shows only its own settings page.
    auto* group = new QButtonGroup(box);
    auto* radios = new QVBoxLayout;
    int id = 0;
    for (QRadioButton* rb : {rbWofM, rbDofM, rbWeekly, rbDaily, rbAnnual}) {
        // The ids run from 0 for "Week of Month" to 4 for "Annually".
        group->addButton(rb, id++);
        radios->addWidget(rb);
    }
    radios->addStretch();
    // A change of pattern toggles two buttons, the old one off and the new one on. Only the second
    // signal selects a page.
    connect(group, &QButtonGroup::idToggled, this, [this](int page, bool on) {
        if (on)
            pages->setCurrentIndex(page);
    });
    // Checked after the connection is made, so the handler also runs for the initial choice and
    // shows page 0.
    rbWofM->setChecked(true);

    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto* layout = new QHBoxLayout(box);
    layout->addLayout(radios);
    layout->addWidget(separator);
    layout->addWidget(pages, 1);
    return box;
}

QWidget* RecurrenceDialog::buildWeekOfMonthPage()
{
    auto* page = named(new QWidget, "pnlWofM");
    cntWofM = intervalBox("cntWofM", 12);

    // Each entry is an object name and a caption. The order must match the ordinal indexes of
    // RecurrenceSettings, since Fourth and Last are used below to pick boxes and settings() copies
    // the states by the same index.
    static constexpr const char* kOrdinals[RecurrenceSettings::OrdinalCount][2] = {
        {"cb1st", "1st"}, {"cb2nd", "2nd"}, {"cb3rd", "3rd"},
        {"cb4th", "4th"}, {"cb5th", "5th"}, {"cbLast", "Last"}};
    auto* ordinals = new QHBoxLayout;
    for (int i = 0; i < RecurrenceSettings::OrdinalCount; ++i) {
        ordinalBoxes[i] = named(new QCheckBox(QLatin1String(kOrdinals[i][1])), kOrdinals[i][0]);
        ordinals->addWidget(ordinalBoxes[i]);
    }
    ordinals->addStretch();

    // "4th" and "Last" exclude each other: ticking one while the other is ticked is refused.
    QCheckBox* fourth = ordinalBoxes[RecurrenceSettings::Fourth];
    QCheckBox* last = ordinalBoxes[RecurrenceSettings::Last];
    auto exclude = [](QCheckBox* ticked, QCheckBox* other) {
        // Unticking the box emits toggled again, but with false, so the handler does nothing the
        // second time and can't loop. The box ticked earlier keeps its tick; to switch from "4th"
        // to "Last" the user clears "4th" first.
        connect(ticked, &QCheckBox::toggled, ticked, [ticked, other](bool on) {
            if (on && other->isChecked())
                ticked->setChecked(false);
        });
    };
    exclude(fourth, last);
    exclude(last, fourth);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(everyRow(cntWofM, "Months"));
    layout->addWidget(new QLabel(QStringLiteral("On the:")));
    layout->addLayout(ordinals);
    layout->addLayout(weekdayRow(wofmDayBoxes, "cb"));
    layout->addStretch();
    return page;
}

QWidget* RecurrenceDialog::buildDaysOfMonthPage()
{
    auto* page = named(new QWidget, "pnlDofM");
    cntDofM = intervalBox("cntDofM", 12);

    sgMonth = named(new QTableWidget(GridRows, GridColumns), "sgMonth");
    sgMonth->horizontalHeader()->hide();
    sgMonth->verticalHeader()->hide();
    // Selection is switched off because a chosen day is a flag in m_dayFlags, shown by the cell's
    // colours. Several days can be chosen independently, each with a plain click.
    sgMonth->setSelectionMode(QAbstractItemView::NoSelection);
    sgMonth->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgMonth->setFocusPolicy(Qt::NoFocus);
    sgMonth->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgMonth->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgMonth->setStyleSheet(QStringLiteral("QTableWidget::item { padding-left: 2px; }"));
    // Cells are sized from the dialog's font, with room for three digits plus a margin, so
    // two-digit days fit when the font is larger.
    const int cellWidth = fontMetrics().horizontalAdvance(QStringLiteral("000")) + 8;
    const int cellHeight = fontMetrics().height() + 6;
    sgMonth->horizontalHeader()->setDefaultSectionSize(cellWidth);
    sgMonth->verticalHeader()->setDefaultSectionSize(cellHeight);
    sgMonth->horizontalHeader()->setMinimumSectionSize(cellWidth);
    sgMonth->verticalHeader()->setMinimumSectionSize(cellHeight);
    // The frame takes space on both sides. With the scroll bars off, the fixed size has to hold
    // all the cells plus the frame, or the last row and column would be cut with no way to reach
    // them.
    const int frame = 2 * sgMonth->frameWidth();
    sgMonth->setFixedSize(cellWidth * GridColumns + frame, cellHeight * GridRows + frame);
    connect(sgMonth, &QTableWidget::cellClicked, this, &RecurrenceDialog::toggleDayOfMonth);

    cbLastDay = named(new QCheckBox(QStringLiteral("Last day of the month")), "cbLastDay");
    cbDofMAvoidSat = named(new QCheckBox(QStringLiteral("Avoid Saturdays?")), "cbDofMAvoidSat");
    cbDofMAvoidSun = named(new QCheckBox(QStringLiteral("Avoid Sundays?")), "cbDofMAvoidSun");

    auto* options = new QVBoxLayout;
    options->addWidget(cbLastDay);
    options->addWidget(cbDofMAvoidSat);
    options->addWidget(cbDofMAvoidSun);
    options->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(sgMonth);
    row->addSpacing(8);
    row->addLayout(options);
    row->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(everyRow(cntDofM, "Months"));
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget* RecurrenceDialog::buildWeeklyPage()
{
    auto* page = named(new QWidget, "pnlWeekly");
    cntWeekly = intervalBox("cntWeekly", 52);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(everyRow(cntWeekly, "Weeks"));
    layout->addWidget(new QLabel(QStringLiteral("On:")));
    // The prefix "cbW" keeps these object names apart from the "cb" names on the week-of-month
    // page: "cbWMon" here, "cbMon" there.
    layout->addLayout(weekdayRow(weeklyDayBoxes, "cbW"));
    layout->addStretch();
    return page;
}

QWidget* RecurrenceDialog::buildDailyPage()
{
    auto* page = named(new QWidget, "pnlDaily");
    cntDaily = intervalBox("cntDaily", 364);
    cbDailyAvoidSat = named(new QCheckBox(QStringLiteral("Avoid Saturdays?")), "cbDailyAvoidSat");
    cbDailyAvoidSun = named(new QCheckBox(QStringLiteral("Avoid Sundays?")), "cbDailyAvoidSun");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(everyRow(cntDaily, "Days"));
    layout->addWidget(cbDailyAvoidSat);
    layout->addWidget(cbDailyAvoidSun);
    layout->addStretch();
    return page;
}

QWidget* RecurrenceDialog::buildAnnualPage()
{
    // This page has no inputs. The pattern takes its date from the range box, which settings()
    // reads for all patterns.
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
    date1 = named(new LocaleDateEdit, "date1");
    date2 = named(new LocaleDateEdit, "date2");
    lblNdays = named(new QLabel(QStringLiteral("0")), "lblNdays");
    lblNdays->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for five digits is reserved, so the layout needn't shift as the count grows.
    lblNdays->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    // Typing, leaving the field and clicking in the calendar all lead to the same slot. It
    // recomputes the count from both dates each time, so overlapping signals do no harm.
    for (LocaleDateEdit* edit : {date1, date2}) {
        connect(edit, &QDateEdit::dateChanged, this, &RecurrenceDialog::calculateNDays);
        connect(edit, &QDateEdit::editingFinished, this, &RecurrenceDialog::calculateNDays);
        connect(edit, &LocaleDateEdit::calendarDateClicked, this,
                &RecurrenceDialog::calculateNDays);
    }

    auto* start = new QLabel(QStringLiteral("&Start Date"));
    start->setBuddy(date1);
    auto* end = new QLabel(QStringLiteral("E&nd Date"));
    end->setBuddy(date2);

    auto* layout = new QGridLayout(box);
    layout->addWidget(start, 0, 0);
    layout->addWidget(date1, 0, 1);
    layout->addWidget(end, 1, 0);
    layout->addWidget(date2, 1, 1);
    auto* days = new QHBoxLayout;
    days->addWidget(lblNdays);
    days->addWidget(new QLabel(QStringLiteral("Days")));
    layout->addLayout(days, 1, 2);
    layout->setColumnStretch(3, 1);
    return box;
}

QWidget* RecurrenceDialog::buildPreviewBox()
{
    auto* box = named(new QGroupBox(QStringLiteral("Preview of dates")), "gbPreview");
    dateList = named(new QListWidget, "ListBox1");
    dateList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The lines keep the order in which the dates were generated, and addDatesToCalendar reads
    // them in that order.
    dateList->setSortingEnabled(false);
    dateList->setToolTip(QStringLiteral("Click and drag to select multiple dates to delete"));
    // A view doesn't take ownership of its delegate, so the list is given as the parent that
    // deletes it.
    dateList->setItemDelegate(new TabStopDelegate(PreviewTabStop, dateList));
    dateList->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
    connect(dateList, &QListWidget::itemSelectionChanged, this, &RecurrenceDialog::updateButtons);
    // Key presses go to the list and not to the dialog, so eventFilter needs this to see the Del
    // key.
    dateList->installEventFilter(this);

    lblCount = named(new QLabel(QStringLiteral("Number of dates: ")), "Label12");
    auto* note =
        new QLabel(QStringLiteral("Highlight multiple dates then click Delete to remove dates."));
    note->setWordWrap(true);

    btPreview = makeDialogButton(QStringLiteral("&Preview Selection"), QStringLiteral("btPreview"));
    // As the default button, Preview makes Enter favour the step that only fills the list over the
    // one that changes the store.
    btPreview->setDefault(true);
    btDelete = makeDialogButton(QStringLiteral("&Delete"), QStringLiteral("btDelete"));
    btDelete->setEnabled(false);
    btReset = makeDialogButton(QStringLiteral("&Reset"), QStringLiteral("btReset"));
    connect(btPreview, &QPushButton::clicked, this, &RecurrenceDialog::previewDates);
    connect(btDelete, &QPushButton::clicked, this, &RecurrenceDialog::deleteSelectedDates);
    connect(btReset, &QPushButton::clicked, this, &RecurrenceDialog::clearPreview);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btPreview);
    buttons->addWidget(btDelete);
    buttons->addWidget(btReset);

    auto* layout = new QVBoxLayout(box);
    layout->addWidget(dateList, 1);
    layout->addWidget(lblCount);
    layout->addWidget(note);
    layout->addLayout(buttons);
    return box;
}

void RecurrenceDialog::init(const QString& time, const QString& category, const QString& notes,
                            const QString& alarm)
{
    // Only stored here. The caption takes the notes at the first show, so a later call changes the
    // task that is copied but not the title.
    m_task = TaskCopy{time, category, notes, alarm};
}

void RecurrenceDialog::showEvent(QShowEvent* event)
{
    // Runs at the first show only, so hiding and showing the dialog again keeps the dates the user
    // has entered. It can't be done in the constructor, because the caller sets startDate and the
    // task afterwards.
    if (!m_shown) {
        m_shown = true;
        date1->setDate(startDate);
        date2->setDate(startDate.addDays(30));
        // The caption is one line, so line breaks of the notes show as blanks.
        setWindowTitle(QStringLiteral("Repeating event for ") + oneLine(m_task.notes.left(35)) +
                       QStringLiteral("..."));
        // Called directly because dateChanged isn't emitted when a field already holds the date
        // being set. A start of 1 March gives an end of 31 March and a count of 30.
        calculateNDays();
    }
    QDialog::showEvent(event);
}

// Takes a snapshot of all the pages, not just the visible one; the pattern field tells which group
// of values the user has chosen. The dialog's controls aren't changed, so it can be called both
// for a preview and when the dates are added.
RecurrenceSettings RecurrenceDialog::settings() const
{
    RecurrenceSettings s;
    // The radio buttons exclude each other, so at most one test succeeds. The week-of-month
    // pattern is the fallback and needs no test of its own.
    if (rbDofM->isChecked())
        s.pattern = RecurrenceSettings::Pattern::DaysOfMonth;
    else if (rbWeekly->isChecked())
        s.pattern = RecurrenceSettings::Pattern::Weekly;
    else if (rbDaily->isChecked())
        s.pattern = RecurrenceSettings::Pattern::Daily;
    else if (rbAnnual->isChecked())
        s.pattern = RecurrenceSettings::Pattern::Annual;
    else
        s.pattern = RecurrenceSettings::Pattern::WeekOfMonth;
    s.startDate = DateSerial::fromDate(date1->date());
    s.endDate = DateSerial::fromDate(date2->date());

    s.weekOfMonthEvery = cntWofM->value();
    for (int i = 0; i < RecurrenceSettings::OrdinalCount; ++i)
        s.ordinals[i] = ordinalBoxes[i]->isChecked();
    // The box arrays and the settings arrays both start at Sunday, so the same index serves both
    // sides despite the Monday-first layout.
    for (int i = 0; i < 7; ++i) {
        s.weekOfMonthDays[i] = wofmDayBoxes[i]->isChecked();
        s.weeklyDays[i] = weeklyDayBoxes[i]->isChecked();
    }

    s.daysOfMonthEvery = cntDofM->value();
    // Slot 0 stands for day 1 and slot 30 for day 31.
    s.monthDays = m_dayFlags;
    s.lastDayOfMonth = cbLastDay->isChecked();
    s.daysOfMonthAvoidSaturdays = cbDofMAvoidSat->isChecked();
    s.daysOfMonthAvoidSundays = cbDofMAvoidSun->isChecked();

    s.weeklyEvery = cntWeekly->value();

    s.dailyEvery = cntDaily->value();
    s.dailyAvoidSaturdays = cbDailyAvoidSat->isChecked();
    s.dailyAvoidSundays = cbDailyAvoidSun->isChecked();
    return s;
}

bool RecurrenceDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The Del key in the preview list deletes the selected lines.
    if (watched == dateList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteSelectedDates();
        // The key counts as handled and doesn't reach the list. With no line selected the deletion
        // simply finds nothing to remove.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void RecurrenceDialog::initMiniCalendar()
{
    m_dayFlags.fill(false);
    for (int row = 0; row < GridRows; ++row) {
        for (int column = 0; column < GridColumns; ++column) {
            // Row 4, column 2 gives 4 * 7 + 2 + 1 = 31, the last real day. Columns 3 to 6 of that
            // row give 32 to 35 and get blank, disabled items.
            const int day = rcIndex(row, column) + 1;
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (day <= 31) {
                item->setText(QString::number(day));
                item->setFlags(Qt::ItemIsEnabled);
            } else {
                item->setFlags(Qt::NoItemFlags);
            }
            // The item must be in the table before it is painted, because paintDayCell looks it up
            // there. The table owns it from here on.
            sgMonth->setItem(row, column, item);
            if (day <= 31)
                paintDayCell(day);
        }
    }
}

void RecurrenceDialog::toggleDayOfMonth(int row, int column)
{
    // The guard below keeps the index into m_dayFlags within 0 to 30 when one of the blank cells
    // is clicked.
    const int day = rcIndex(row, column) + 1;
    if (day > 31)
        return;
    m_dayFlags[day - 1] = !m_dayFlags[day - 1];
    // The flag is changed first, because the colours are derived from it.
    paintDayCell(day);
}

void RecurrenceDialog::paintDayCell(int day)
{
    // Reverses rcIndex: day 18 gives 17 / 7 = 2 and 17 % 7 = 3, so row 2, column 3.
    QTableWidgetItem* item = sgMonth->item((day - 1) / GridColumns, (day - 1) % GridColumns);
    const bool flagged = m_dayFlags[day - 1];
    item->setBackground(flagged ? Qt::black : Qt::white);
    item->setForeground(flagged ? Qt::white : Qt::black);
}

void RecurrenceDialog::calculateNDays()
{
    // This is the distance between the dates, not a count of both ends: equal dates give 0, and an
    // end before the start gives a negative number.
    lblNdays->setText(QString::number(date1->date().daysTo(date2->date())));
}

void RecurrenceDialog::previewDates()
{
    // No result at all differs from an empty one. Without a result the earlier preview stays as it
    // was; an empty result clears the list and is reported below.
    const auto dates = Recurrence::goforit(settings());
    if (!dates)
        return;
    dateList->clear();
    // The dates are kept only as text. addDatesToCalendar turns each line back into a date with
    // previewLineDate, so the two Recurrence functions must agree on the format.
    for (const int date : *dates)
        dateList->addItem(Recurrence::previewLine(date));
    showCount();
    if (dateList->count() == 0)
        ErrorBox(Recurrence::NoDatesText);
    // Needed even though selection changes are connected to it, because adding lines to the list
    // doesn't change the selection, and OK depends on the number of lines.
    updateButtons();
}

void RecurrenceDialog::deleteSelectedDates()
{
    // Goes from the last row to the first, since removing a row moves the later ones up. Going
    // forward, removing row 2 would put the old row 3 in its place and the loop would skip it.
    for (int row = dateList->count() - 1; row >= 0; --row)
        if (dateList->item(row)->isSelected())
            delete dateList->takeItem(row);
    showCount();
    updateButtons();
}

void RecurrenceDialog::clearPreview()
{
    // Only the preview is reset; the pattern and the range keep their settings. The count label is
    // emptied completely, whereas deleting the last line by hand leaves "Number of dates: 0".
    dateList->clear();
    lblCount->clear();
    btOK->setEnabled(false);
    btDelete->setEnabled(false);
}

void RecurrenceDialog::addDatesToCalendar()
{
    // The count is taken from the list after any pruning, so the question names the lines that are
    // left. Answering No returns to the open dialog with the list intact.
    const int count = dateList->count();
    if (!YesNoBox(QStringLiteral("Confirm"),
                  QStringLiteral("Really add %1 events to the calendar?").arg(count),
                  MessageBoxes::Icon::Information, true))
        return;
    // Reading the lines instead of generating the dates again is what makes the user's deletions
    // count. A line that yields no date is passed over.
    QList<int> dates;
    for (int row = 0; row < count; ++row)
        if (const auto date = Recurrence::previewLineDate(dateList->item(row)->text()))
            dates.append(*date);
    try {
        // Kept as one series, so that a later change can find the copies.
        seriesUid = Recurrence::insertEvents(m_tasks, dates, m_task,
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
    lblCount->setText(QStringLiteral("Number of dates: %1").arg(dateList->count()));
}

// Delete needs a selected line, while OK needs only that the list has lines, selected or not. Code
// that changes the number of lines must call this itself, as previewDates and deleteSelectedDates
// do.
void RecurrenceDialog::updateButtons()
{
    btDelete->setEnabled(!dateList->selectedItems().isEmpty());
    btOK->setEnabled(dateList->count() > 0);
}
