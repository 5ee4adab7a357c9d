/*
 * Edits one task on two stacked pages, one for the task itself and one for completing it. The
 * request fills the widgets during construction, and the first show settles which commands appear
 * and where the focus starts. Most edits stay in the widgets until the caller collects them
 * through editedTask(); the repeat commands write to the task store and completion writes to the
 * completed tasks before the dialog closes. Commands that need notes go through refuseBlankNotes()
 * first. File errors in these writes are reported without stopping the command.
 */
#include "tasks/ui/TaskEditDialog.h"

#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "store/CategoryFile.h"
#include "store/CategoryLists.h"
#include "store/FileError.h"
#include "store/Utility.h"
#include "tasks/CompletedTasks.h"
#include "tasks/Recurrence.h"
#include "tasks/SpellChecker.h"
#include "tasks/TimeRuler.h"
#include "tasks/ui/AbbreviationListDialog.h"
#include "tasks/ui/CategoryCombo.h"
#include "tasks/ui/CategoryListDialog.h"
#include "tasks/ui/NotesEdit.h"
#include "tasks/ui/RecurrenceDialog.h"
#include "tasks/ui/RescheduleDialog.h"
#include "tasks/ui/SpellCheckDialog.h"
#include "tasks/ui/TimePicker.h"
#include "widgets/LocaleDateEdit.h"
#include "widgets/ModalFocus.h"
#include "widgets/ShadowLabel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int MemoFontSize = 10;
constexpr int NotesMaxLength = 2048;
constexpr int CompletionNotesMaxLength = 255;
// Limits what can be typed and also sets the combo's minimum width, which is two characters more:
// 22.
constexpr int CategoryMaxLength = 20;
constexpr int CategoryRows = 12;
// The Repeat menu opens this far above the button's top.
constexpr int RepeatMenuRise = 40;

// Returns the pointer with its own type, so a widget can be created, named and assigned in one
// expression.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The button has no parent yet; it gets one when the layout holding it is installed on a page or
// on the dialog.
QPushButton* button(const char* caption, const char* name)
{
    return named(new QPushButton(QLatin1String(caption)), name);
}

// Shared set-up of both note fields. The scroll bar is always on, so the wrapping width does not
// jump when the text outgrows the field. The font set here lasts until prepareForShow() applies
// the request's notes font, if there is one.
NotesEdit* memo(const char* name, int maxLength)
{
    auto* edit = named(new NotesEdit, name);
    edit->setMaxLength(maxLength);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = edit->font();
    font.setPointSize(MemoFontSize);
    edit->setFont(font);
    return edit;
}

// Scales the widget's own font by 1.6, so a 10 point default gives a 16 point heading.
ShadowLabel* heading(const char* text, const char* name)
{
    auto* label = named(new ShadowLabel, name);
    label->setText(QLatin1String(text));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Runs a store or file write inside a command: a failure is shown and the command goes on,
// memory keeping the change.
template <typename Action> void reportFileErrors(Action action)
{
    // Only FileError is handled here; any other exception leaves the command. Statements in the
    // action after the failing call are skipped, while the code after reportFileErrors still runs.
    try {
        action();
    } catch (const FileError& error) {
        ErrorBox(error.message());
    }
}

// A key that types into the notes: one that gives a character (Enter and Backspace included)
// and is no Tab that moves the focus on. Moving through the notes or pressing a modifier
// types nothing.
bool isTyping(const QEvent* event)
{
    // The cast is valid for key events only, so the caller must test the event type before
    // calling.
    const auto* key = static_cast<const QKeyEvent*>(event);
    return !key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
}

} // namespace

TaskEditDialog::TaskEditDialog(TaskStore& tasks, FilterState& filter, const Request& request,
                               QWidget* parent)
    : QDialog(parent), m_tasks(tasks), m_filter(filter), m_request(request)
{
    // Settled before anything else, as the reschedule, repeat, series end and origin date code all
    // take this date as valid.
    if (!m_request.selectedDate.isValid())
        m_request.selectedDate = Clock::today();
    setObjectName(QStringLiteral("frmEdit"));
    setWindowTitle(QStringLiteral("Edit Task"));

    // The actions must exist before the pages are built, because both note fields put them at the
    // top of their context menus.
    abbreviationsAction = new QAction(QStringLiteral("Abbreviations"), this);
    abbreviationsAction->setObjectName(QStringLiteral("Abbreviations1"));
    spellCheckAction = new QAction(QStringLiteral("Spell Check"), this);
    spellCheckAction->setObjectName(QStringLiteral("SpellCheck1"));
    connect(abbreviationsAction, &QAction::triggered, this, &TaskEditDialog::editAbbreviations);
    connect(spellCheckAction, &QAction::triggered, this, &TaskEditDialog::spellCheckVisibleNotes);

    pages = named(new QStackedWidget, "pages");
    pages->addWidget(buildMainPage());
    pages->addWidget(buildCompletePage());

    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(rule);
    layout->addLayout(buildButtonBar());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // On creation: the default category, both dates now.
    cbCategory->setEditText(read(SettingsStore(), Opt::Category));
    // One reading of the clock serves both fields, so date and time cannot fall on different sides
    // of midnight. The seconds are dropped: 14:35:48 becomes 14:35:00.
    const QDateTime now = Clock::now();
    dtComplete->setDate(now.date());
    dtTime->setTime(QTime(now.time().hour(), now.time().minute()));
    // Comes last because it overrides the defaults just set and touches widgets from both pages
    // and from the button bar.
    applyRequest();
}

// Copies the request into the widgets. Optional parts that are absent leave the defaults in place,
// and the order matters where two parts set the same thing.
void TaskEditDialog::applyRequest()
{
    if (m_request.headingStyle) {
        m_headingColor = m_request.headingStyle->color;
        for (ShadowLabel* label : {lblTitle, lblCompleteTitle}) {
            label->setShadowDepth(m_request.headingStyle->shadowDepth);
            label->setTextColor(m_request.headingStyle->color);
        }
        lblTitle->setFont(m_request.headingStyle->font);
    }
    if (m_request.heading)
        lblTitle->setText(*m_request.heading);
    // Must follow the heading style, which also sets this colour. Only the main title turns red;
    // m_headingColor keeps the normal colour for the other headings.
    if (m_request.pastDate)
        lblTitle->setTextColor(Qt::red);
    if (m_request.windowTitle)
        setWindowTitle(*m_request.windowTitle);

    if (m_request.time)
        dtTime->setTime(*m_request.time);
    if (m_request.category)
        cbCategory->setEditText(*m_request.category);
    cbAlarm->setChecked(m_request.alarm);
    cbDone->setChecked(m_request.done);
    // Only a task of a series has an end to move.
    const bool inSeries = m_request.dated && m_request.existing && m_request.seriesEnd;
    lblSeriesEnd->setVisible(inSeries);
    dtSeriesEnd->setVisible(inSeries);
    if (inSeries) {
        // The series cannot be made to end before the task being edited. The limit is set first,
        // and the date that follows already respects it.
        dtSeriesEnd->setMinimumDate(m_request.selectedDate);
        dtSeriesEnd->setDate(std::max(*m_request.seriesEnd, m_request.selectedDate));
    }
    if (!m_request.notes.isEmpty())
        memMain->setStoredText(m_request.notes);
    // A to-do task has no time and no alarm; nor has a completed task.
    if (!m_request.dated || m_request.done) {
        // Hiding the time field takes its picker button along: eventFilter() sees the HideToParent
        // event and hides btTime.
        lblTime->hide();
        dtTime->hide();
        cbAlarm->hide();
    }
    // Only a task with notes can be marked complete; a new one gets them by typing.
    if (!m_request.existing)
        btComplete->setEnabled(false);
}

// Reads the current state of the widgets and changes nothing. Hidden fields are read like visible
// ones, so a to-do task still returns a time and an alarm value.
TaskEditDialog::Result TaskEditDialog::editedTask() const
{
    Result result;
    result.time = dtTime->time();
    result.category = cbCategory->currentText();
    result.notes = memMain->storedText();
    result.done = cbDone->isChecked();
    result.alarm = cbAlarm->isChecked();
    // The first show sets this to the selected date, so a different date here means that the user
    // rescheduled the task.
    result.rescheduleDate = m_rescheduleDate;
    // Filled in only when the field differs from the end given in the request; otherwise the
    // result keeps its default.
    if (m_request.seriesEnd && dtSeriesEnd->date() != *m_request.seriesEnd)
        result.seriesEnd = dtSeriesEnd->date();
    result.repeatSeries = m_repeatSeries;
    return result;
}

TaskEditDialog::~TaskEditDialog() = default;

QString TaskEditDialog::BlankNotesText()
{
    return QStringLiteral("The Notes are blank!");
}

// Creates the widgets first and arranges them afterwards; the layouts at the end give them their
// parent.
QWidget* TaskEditDialog::buildMainPage()
{
    pnlMain = named(new QWidget, "pnlMain");

    lblTitle = heading("To-do Tasks", "lblTitle");

    dtTime = named(new QTimeEdit, "dtTime");
    dtTime->setCurrentSection(QDateTimeEdit::HourSection);
    // Needed for btTime to follow the visibility of this field; eventFilter() handles it.
    dtTime->installEventFilter(this);
    btTime = named(new QToolButton, "btTime");
    btTime->setText(QStringLiteral("\u25F7"));
    btTime->setToolTip(QStringLiteral("Pick the time (F4)"));
    // Reached by Tab after the time, and by F4 from anywhere in the dialog.
    btTime->setFocusPolicy(Qt::StrongFocus);
    btTime->setShortcut(QKeySequence(Qt::Key_F4));
    connect(btTime, &QToolButton::clicked, this, &TaskEditDialog::pickTime);
    lblTime = named(new QLabel(QStringLiteral("&Time:")), "lblTime");
    lblTime->setBuddy(dtTime);

    cbCategory = named(new QComboBox, "cbCategory");
    cbCategory->setEditable(true);
    // Pressing Enter on a new category does not add it to the drop-down; updating the list is left
    // to acceptTask().
    cbCategory->setInsertPolicy(QComboBox::NoInsert);
    cbCategory->setMaxVisibleItems(CategoryRows);
    cbCategory->lineEdit()->setMaxLength(CategoryMaxLength);
    // Wide enough to show a category of the full length.
    cbCategory->setMinimumContentsLength(CategoryMaxLength + 2);
    // Ties the width to the minimum length set above and not to the entries, so a long category in
    // the list cannot widen the dialog.
    cbCategory->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    btCategory = named(new QToolButton, "btCategory");
    btCategory->setText(QStringLiteral("..."));
    btCategory->setToolTip(QStringLiteral("Edit the category list"));
    connect(btCategory, &QToolButton::clicked, this, &TaskEditDialog::editCategories);
    auto* lblCategory = new QLabel(QStringLiteral("&Category:"));
    lblCategory->setBuddy(cbCategory);

    dtSeriesEnd = named(new LocaleDateEdit, "dtSeriesEnd");
    dtSeriesEnd->setToolTip(
        QStringLiteral("The date of the series' last task: an earlier date deletes the tasks "
                       "after it, a later one adds tasks by the series' rule"));
    lblSeriesEnd = named(new QLabel(QStringLiteral("Series en&ds on:")), "lblSeriesEnd");
    lblSeriesEnd->setBuddy(dtSeriesEnd);

    cbAlarm = named(new QCheckBox(QStringLiteral("&Alarm?")), "cbAlarm");
    cbDone = named(new QCheckBox(QStringLiteral("Is this task completed?")), "cbDone");
    // The box is hidden and serves as storage for the done state: the request and
    // acceptCompletion() set it, and editedTask() and the visibility rules read it.
    cbDone->setVisible(false);

    memMain = memo("memMain", NotesMaxLength);
    memMain->setMinimumSize(fontMetrics().averageCharWidth() * 70,
                            fontMetrics().lineSpacing() * 14);
    memMain->setLeadingContextActions({abbreviationsAction, spellCheckAction});
    // Lets eventFilter() notice the first typing, which is what enables completion and repetition
    // for a new task.
    memMain->installEventFilter(this);
    auto* lblNotes = new QLabel(QStringLiteral("&Notes:"));
    lblNotes->setBuddy(memMain);

    btAbbrev1 = button("A&bbrev", "btAbbrev1");
    btSpell1 = button("&Spelling", "btSpell1");
    connect(btAbbrev1, &QPushButton::clicked, this, &TaskEditDialog::editAbbreviations);
    connect(btSpell1, &QPushButton::clicked, this, &TaskEditDialog::spellCheckVisibleNotes);

    lblComplete = named(new ShadowLabel, "lblComplete");
    lblComplete->setText(QStringLiteral("Task is not yet completed"));

    auto* timeRow = new QHBoxLayout;
    timeRow->setSpacing(2);
    timeRow->addWidget(dtTime);
    timeRow->addWidget(btTime);
    timeRow->addStretch();
    auto* categoryRow = new QHBoxLayout;
    categoryRow->setSpacing(2);
    categoryRow->addWidget(cbCategory);
    categoryRow->addWidget(btCategory);
    categoryRow->addStretch();
    auto* notesRow = new QHBoxLayout;
    notesRow->addWidget(lblNotes);
    notesRow->addStretch();
    notesRow->addWidget(btAbbrev1);
    notesRow->addWidget(btSpell1);

    auto* fields = new QGridLayout;
    fields->addWidget(lblTime, 0, 0);
    fields->addLayout(timeRow, 0, 1);
    fields->addWidget(cbAlarm, 0, 2, Qt::AlignRight);
    fields->addWidget(lblCategory, 1, 0);
    fields->addLayout(categoryRow, 1, 1);
    fields->addWidget(cbDone, 1, 2, Qt::AlignRight);
    auto* seriesRow = new QHBoxLayout;
    seriesRow->addWidget(dtSeriesEnd);
    seriesRow->addStretch();
    fields->addWidget(lblSeriesEnd, 2, 0);
    fields->addLayout(seriesRow, 2, 1);
    fields->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblTitle);
    layout->addLayout(fields);
    layout->addSpacing(4);
    layout->addLayout(notesRow);
    layout->addWidget(memMain, 1);
    layout->addWidget(lblComplete);
    return pnlMain;
}

// Built like the main page and sharing its context actions. Its spelling button goes straight to
// memComplete, while the shared actions look up whichever note field is showing.
QWidget* TaskEditDialog::buildCompletePage()
{
    pnlComplete = named(new QWidget, "pnlComplete");

    lblCompleteTitle = heading("Task Completion Notes", "lblCompleteTitle");

    memComplete = memo("memComplete", CompletionNotesMaxLength);
    memComplete->setLeadingContextActions({abbreviationsAction, spellCheckAction});
    auto* lblNotes = new QLabel(QStringLiteral("&Notes"));
    lblNotes->setBuddy(memComplete);
    btAbbrev2 = button("A&bbrev", "btAbbrev2");
    btSpell2 = button("&Spelling", "btSpell2");
    connect(btAbbrev2, &QPushButton::clicked, this, &TaskEditDialog::editAbbreviations);
    connect(btSpell2, &QPushButton::clicked, this, &TaskEditDialog::spellCheckCompletionNotes);

    dtComplete = named(new LocaleDateEdit, "dtComplete");
    dtComplete->setMinimumWidth(fontMetrics().averageCharWidth() * 16);
    auto* lblDate = new QLabel(QStringLiteral("&Date of Task Completion"));
    lblDate->setBuddy(dtComplete);
    btOrigin = button("Goto origin date", "btOrigin");
    btToday = button("Goto today", "btToday");
    btOK2 = button("&OK", "btOK2");
    btCancel2 = button("Cancel", "btCancel2");
    connect(btOrigin, &QPushButton::clicked, this, &TaskEditDialog::setCompletionToOrigin);
    connect(btToday, &QPushButton::clicked, this, &TaskEditDialog::setCompletionToToday);
    connect(btOK2, &QPushButton::clicked, this, &TaskEditDialog::acceptCompletion);
    connect(btCancel2, &QPushButton::clicked, this, &TaskEditDialog::leaveCompletionPage);

    auto* notesRow = new QHBoxLayout;
    notesRow->addWidget(lblNotes);
    notesRow->addStretch();
    notesRow->addWidget(btAbbrev2);
    notesRow->addWidget(btSpell2);

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(lblDate);
    dateRow->addWidget(dtComplete);
    dateRow->addWidget(btOrigin);
    dateRow->addWidget(btToday);
    dateRow->addStretch();

    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(btOK2);
    okRow->addWidget(btCancel2);

    auto* layout = new QVBoxLayout(pnlComplete);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblCompleteTitle);
    layout->addLayout(notesRow);
    layout->addWidget(memComplete, 1);
    layout->addLayout(dateRow);
    layout->addLayout(okRow);
    return pnlComplete;
}

// The returned layout has no parent; the constructor's addLayout call takes ownership of it and
// its buttons.
QLayout* TaskEditDialog::buildButtonBar()
{
    btReschedule = button("R&eschedule", "btReschedule");
    btRepeat = button("&Repeat", "btRepeat");
    btComplete = button("&Mark complete", "btComplete");
    btOK = button("&OK", "btOK");
    btCancel = button("Cancel", "btCancel");
    btOK->setDefault(true);

    pmRepeat = new QMenu(this);
    pmRepeat->setObjectName(QStringLiteral("pmRepeat"));
    repeatAction = pmRepeat->addAction(QStringLiteral("Repeat"));
    repeatAction->setObjectName(QStringLiteral("Repeat1"));
    repeatAnnuallyAction = pmRepeat->addAction(QStringLiteral("Repeat annually for 10 years"));
    repeatAnnuallyAction->setObjectName(QStringLiteral("RepeatAnnually1"));

    connect(btReschedule, &QPushButton::clicked, this, &TaskEditDialog::rescheduleTask);
    connect(btRepeat, &QPushButton::clicked, this, &TaskEditDialog::showRepeatMenu);
    connect(btComplete, &QPushButton::clicked, this, &TaskEditDialog::openCompletionPage);
    connect(btOK, &QPushButton::clicked, this, &TaskEditDialog::acceptTask);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(repeatAction, &QAction::triggered, this, &TaskEditDialog::repeatTask);
    connect(repeatAnnuallyAction, &QAction::triggered, this, &TaskEditDialog::repeatAnnually);

    auto* bar = new QHBoxLayout;
    bar->addWidget(btReschedule);
    bar->addWidget(btRepeat);
    bar->addWidget(btComplete);
    bar->addStretch();
    bar->addWidget(btOK);
    bar->addWidget(btCancel);
    return bar;
}

bool TaskEditDialog::isNotesBlank() const
{
    return memMain->storedText().isEmpty();
}

// Takes a text snapshot of the main page for the repeat commands. The values are positional, so
// their order must match the fields of TaskCopy. The time is written in the long locale format,
// even though the field displays no seconds.
TaskCopy TaskEditDialog::taskCopy() const
{
    return {FormatTime(LocaleFormats::current().longTimeFormat, dtTime->time()),
            cbCategory->currentText(), memMain->storedText(), YesNo(cbAlarm->isChecked())};
}

// The Abbreviations and Spell Check actions belong to both note fields, so the field to work on is
// found from the page in front.
NotesEdit* TaskEditDialog::visibleMemo() const
{
    return pages->currentWidget() == pnlComplete ? memComplete : memMain;
}

void TaskEditDialog::showEvent(QShowEvent* event)
{
    // Guards the one-time preparation; a later show keeps the user's edits, page and window
    // position.
    if (!m_shown) {
        m_shown = true;
        prepareForShow();
        // Brings the dialog to its final size before it is centred. On a 1920 by 1040 area at the
        // origin, a 600 by 400 dialog gives 959 - 299 and 519 - 199, so its corner lands at 660,
        // 320.
        layout()->activate();
        if (const QScreen* shown = screen())
            move(shown->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TaskEditDialog::prepareForShow()
{
    if (m_request.notesFont) {
        memMain->setFont(*m_request.notesFont);
        memComplete->setFont(*m_request.notesFont);
    }

    // A caption supplied by the caller may span lines; a window title has only one.
    QString caption = windowTitle();
    caption.remove(QLatin1Char('\r'));
    caption.remove(QLatin1Char('\n'));
    setWindowTitle(caption);

    const bool spelling = SpellChecker::available();
    btSpell1->setVisible(spelling);
    btSpell2->setVisible(spelling);

    applyTimeStyle();
    CategoryCombo::FillCombo(cbCategory, CategoryFile::listPath());

    pages->setCurrentWidget(pnlMain);
    btOK2->setEnabled(false);
    btOK->setDefault(true);
    // Copied from the main title because applyRequest() may have restyled it. The colour comes
    // from m_headingColor instead, so the red of a past date does not spread to this label.
    lblComplete->setFont(lblTitle->font());
    lblCompleteTitle->setFont(lblTitle->font());
    lblComplete->setShadowDepth(lblTitle->shadowDepth());
    lblComplete->setTextColor(m_headingColor);

    // The visibility rules run from general to specific, and later ones override earlier ones. A
    // completed task loses all three commands, and an undated one loses Repeat and Reschedule.
    if (cbDone->isChecked()) {
        lblComplete->setText(QStringLiteral("Completed Task"));
        btComplete->hide();
        btReschedule->hide();
        btRepeat->hide();
    } else {
        lblComplete->setText(QStringLiteral("Task is not yet completed"));
        btComplete->show();
        btRepeat->show();
    }
    if (!m_request.dated) {
        btRepeat->hide();
        btReschedule->hide();
    }
    // isHidden() tells whether the button itself was hidden above, whatever the state of the
    // dialog. A new dated task arrives here with Repeat shown and loses both commands, as it is
    // not yet an existing task; typing notes brings Repeat back.
    if (!btRepeat->isHidden()) {
        const bool both = m_request.dated && m_request.existing;
        btReschedule->setVisible(both);
        btRepeat->setVisible(both);
    }

    // Has to follow the switch to the main page above, which would otherwise undo it. With blank
    // notes the request is refused and the main page stays.
    if (m_request.completeOnShow)
        openCompletionPage();
    m_rescheduleDate = m_request.selectedDate;

    memMain->moveCursor(QTextCursor::Start);
    // Each call links one pair, so the calls must run in chain order. Hidden fields stay in the
    // chain and are skipped by Tab.
    setTabOrder(dtTime, btTime);
    setTabOrder(btTime, cbCategory);
    setTabOrder(cbCategory, btCategory);
    setTabOrder(btCategory, cbAlarm);
    setTabOrder(cbAlarm, dtSeriesEnd);
    setTabOrder(dtSeriesEnd, memMain);
    // Skipped when the completion page has just been opened, as its note field already has the
    // focus. Tasks without a time start at the category.
    if (pages->currentWidget() == pnlMain) {
        if (!dtTime->isHidden())
            dtTime->setFocus();
        else
            cbCategory->setFocus();
    }
}

// Follows the locale's short time format: five past two in the afternoon shows as 2:05 PM or as
// 14:05.
void TaskEditDialog::applyTimeStyle()
{
    const bool twelveHour =
        TimeRuler::usesTwelveHourRuler(LocaleFormats::current().shortTimeFormat);
    dtTime->setDisplayFormat(twelveHour ? QStringLiteral("h:mm AP") : QStringLiteral("HH:mm"));
}

// Returns true when the command must stop. The user is then told why and placed in the main notes,
// which first needs the main page in front if the completion page was showing.
bool TaskEditDialog::refuseBlankNotes()
{
    if (!isNotesBlank())
        return false;
    ErrorBox(BlankNotesText());
    if (pages->currentWidget() != pnlMain)
        showCompletionPage(false);
    memMain->setFocus();
    return true;
}

// Keeps page, enabled buttons and default button in agreement, so Enter triggers the OK of the
// page on view. Enabling is separate from visibility: commands hidden by prepareForShow() stay
// hidden when the main page returns.
void TaskEditDialog::showCompletionPage(bool show)
{
    pages->setCurrentWidget(show ? pnlComplete : pnlMain);
    btOK->setEnabled(!show);
    btOK2->setEnabled(show);
    // The completion page has its own OK and Cancel; the task commands wait until it is left.
    for (QPushButton* command : {btReschedule, btRepeat, btComplete})
        command->setEnabled(!show);
    btOK->setDefault(!show);
    btOK2->setDefault(show);
    if (show)
        memComplete->setFocus();
}

// The task itself is not stored here. Closing with OK leaves it in the widgets, where editedTask()
// reads it.
void TaskEditDialog::acceptTask()
{
    if (refuseBlankNotes())
        return;
    CategoryLists::AddNewCategoryToSelectedFile(m_filter, cbCategory->currentText());
    // The task matters more than the pick list: a list that cannot be saved is reported and
    // the task is still handed back.
    reportFileErrors(
        [this] { CategoryCombo::UpdateComboBox(cbCategory, CategoryFile::listPath()); });
    accept();
}

void TaskEditDialog::openCompletionPage()
{
    if (refuseBlankNotes())
        return;
    showCompletionPage(true);
}

// The notes need no second check, since openCompletionPage() refused blank ones and the main notes
// are out of reach on this page. The two boxes are set for editedTask(). A failed write to the
// completed tasks is reported, and the dialog closes all the same.
void TaskEditDialog::acceptCompletion()
{
    cbAlarm->setChecked(false);
    cbDone->setChecked(true);
    addToCompletedTasks();
    accept();
}

// Text already typed in the completion notes is kept and reappears when the page is opened again.
void TaskEditDialog::leaveCompletionPage()
{
    showCompletionPage(false);
    memMain->setFocus();
}

void TaskEditDialog::setCompletionToOrigin()
{
    dtComplete->setDate(m_request.selectedDate);
}

void TaskEditDialog::setCompletionToToday()
{
    dtComplete->setDate(Clock::today());
}

void TaskEditDialog::addToCompletedTasks()
{
    // Combines both pages: the completion date and notes from this page, the rest from the main
    // page and the request. For a task without a visible time, dtTime still holds the request's
    // time or else the time at which the dialog was created.
    const CompletedTasks::Record record = CompletedTasks::makeRecord(
        dtComplete->date(), dtTime->time(), cbCategory->currentText(), m_request.taskDateText,
        memMain->storedText(), memComplete->storedText());
    reportFileErrors([&] {
        // With a grid supplied by the caller the record goes through that grid; otherwise it is
        // added to the file directly.
        if (m_request.completedTasks)
            CompletedTasks::AddToCompleteGrid(*m_request.completedTasks, record,
                                              CompletedTasks::filePath());
        else
            CompletedTasks::AddToCompleteFile(record, CompletedTasks::filePath());
    });
}

void TaskEditDialog::rescheduleTask()
{
    {
        RescheduleDialog dialog(this);
        dialog.date = m_request.selectedDate;
        dialog.shadowDepth = lblTitle->shadowDepth();
        dialog.headingColor = m_headingColor;
        if (execModal(dialog) == QDialog::Accepted)
            m_rescheduleDate = dialog.date;
    }
    // After a cancel, or when the same date is picked again, the two dates are equal and editing
    // continues. A different date closes the dialog at once.
    if (m_rescheduleDate != m_request.selectedDate)
        accept();
}

void TaskEditDialog::pickTime()
{
    TimePicker picker(this);
    picker.setTime(dtTime->time());
    if (execModal(picker) != QDialog::Accepted)
        return;
    dtTime->setTime(picker.returnedTime());
    dtTime->setFocus();
}

void TaskEditDialog::showRepeatMenu()
{
    // Places the menu's top left corner at the button's right edge and above its top: a button 80
    // wide at 300, 700 opens it at 380, 660. popup() returns immediately, and the choice arrives
    // through the actions' signals.
    pmRepeat->popup(btRepeat->mapToGlobal(QPoint(btRepeat->width(), -RepeatMenuRise)));
}

void TaskEditDialog::insertNewTask()
{
    reportFileErrors([this] {
        Recurrence::insertEvents(m_tasks, {DateSerial::fromDate(m_request.selectedDate)},
                                 taskCopy());
    });
}

void TaskEditDialog::repeatTask()
{
    if (refuseBlankNotes())
        return;
    // A new task is put on the selected date first, because the recurrence below starts a day
    // later and would not cover that date.
    if (!m_request.existing)
        insertNewTask();
    {
        const TaskCopy task = taskCopy();
        RecurrenceDialog recur(m_tasks, this);
        recur.init(task.time, task.category, task.notes, task.alarm);
        // The selected date belongs to the task being edited, so repetition begins on the next
        // day: from 14 March the start is 15 March.
        recur.startDate = m_request.selectedDate.addDays(1);
        execModal(recur);
        // Read while the recurrence dialog still exists, and regardless of how it was closed.
        m_repeatSeries = recur.seriesUid;
    }
    // Whatever the recurrence dialog did, the caller stores the task on the selected date.
    accept();
}

void TaskEditDialog::repeatAnnually()
{
    if (refuseBlankNotes())
        return;
    reportFileErrors([this] {
        // The last argument is true for a task that is not stored yet. If the call throws, the
        // assignment does not happen and m_repeatSeries keeps its earlier value; the dialog still
        // closes with OK.
        m_repeatSeries = Recurrence::repeatAnnuallyForTenYears(
            m_tasks, DateSerial::fromDate(m_request.selectedDate), taskCopy(), !m_request.existing);
    });
    accept();
}

void TaskEditDialog::editCategories()
{
    CategoryListDialog::EditCategoryChoices(m_tasks, m_filter, cbCategory, this);
    cbCategory->setFocus();
}

void TaskEditDialog::editAbbreviations()
{
    {
        AbbreviationListDialog dialog(this);
        execModal(dialog);
    }
    // Focus returns after the list dialog is destroyed, to the note field of whichever page the
    // command came from.
    visibleMemo()->setFocus();
}

void TaskEditDialog::spellCheckVisibleNotes()
{
    checkSpelling(visibleMemo());
}

void TaskEditDialog::spellCheckCompletionNotes()
{
    checkSpelling(memComplete);
}

void TaskEditDialog::checkSpelling(NotesEdit* memo)
{
    // The checker is created on first use and kept for later checks in this dialog. If creation
    // fails, m_speller stays empty and the next request tries again.
    if (!m_speller)
        m_speller = SpellChecker::create();
    if (!m_speller) {
        ErrorBox(QStringLiteral("No spelling dictionary was found."));
        return;
    }
    SpellCheckDialog::checkMemo(*m_speller, memo, this);
}

void TaskEditDialog::keyPressEvent(QKeyEvent* event)
{
    // Esc does not close the dialog: on the main page it moves to Cancel.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (pages->currentWidget() == pnlMain)
            btCancel->setFocus();
        // Returning here keeps the key from QDialog, whose own handling of Esc would reject the
        // dialog. On the completion page Esc therefore does nothing.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TaskEditDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the key before the notes do, and a key such as Backspace may leave them
    // empty. Enabling the buttons is therefore no proof of text, and the commands check for blank
    // notes themselves.
    if (watched == memMain && event->type() == QEvent::KeyPress && isTyping(event)) {
        // Repeat appears for a dated, unfinished task once notes are typed. Reschedule is not
        // brought back here, as it needs an existing task.
        if (m_request.dated && !cbDone->isChecked())
            btRepeat->show();
        btComplete->setEnabled(true);
        btOK->setEnabled(true);
    } else if (watched == dtTime &&
               (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        // Driven by the field's own show and hide events, so code that shows or hides dtTime need
        // not mention the button. While hidden, the button's F4 shortcut does not fire either.
        btTime->setVisible(event->type() == QEvent::ShowToParent);
    }
    // The event is passed on after the updates, so the typed key still reaches the notes.
    return QDialog::eventFilter(watched, event);
}
