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
constexpr int CategoryMaxLength = 20;
constexpr int CategoryRows = 12;
// The Repeat menu opens this far above the button's top.
constexpr int RepeatMenuRise = 40;

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton* button(const char* caption, const char* name)
{
    return named(new QPushButton(QLatin1String(caption)), name);
}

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
    const auto* key = static_cast<const QKeyEvent*>(event);
    return !key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
}

} // namespace

TaskEditDialog::TaskEditDialog(TaskStore& tasks, FilterState& filter, const Request& request,
                               QWidget* parent)
    : QDialog(parent), m_tasks(tasks), m_filter(filter), m_request(request)
{
    if (!m_request.selectedDate.isValid())
        m_request.selectedDate = Clock::today();
    setObjectName(QStringLiteral("frmEdit"));
    setWindowTitle(QStringLiteral("Edit Task"));

    m_abbreviationsAction = new QAction(QStringLiteral("Abbreviations"), this);
    m_abbreviationsAction->setObjectName(QStringLiteral("Abbreviations1"));
    m_spellCheckAction = new QAction(QStringLiteral("Spell Check"), this);
    m_spellCheckAction->setObjectName(QStringLiteral("SpellCheck1"));
    connect(m_abbreviationsAction, &QAction::triggered, this, &TaskEditDialog::editAbbreviations);
    connect(m_spellCheckAction, &QAction::triggered, this, &TaskEditDialog::spellCheckVisibleNotes);

    m_pages = named(new QStackedWidget, "pages");
    m_pages->addWidget(buildMainPage());
    m_pages->addWidget(buildCompletePage());

    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(rule);
    layout->addLayout(buildButtonBar());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // On creation: the default category, both dates now.
    m_categoryBox->setEditText(read(SettingsStore(), Opt::Category));
    const QDateTime now = Clock::now();
    m_completionDate->setDate(now.date());
    m_timeEdit->setTime(QTime(now.time().hour(), now.time().minute()));
    applyRequest();
}

void TaskEditDialog::applyRequest()
{
    if (m_request.headingStyle) {
        m_headingColor = m_request.headingStyle->color;
        for (ShadowLabel* label : {m_titleLabel, m_completionTitleLabel}) {
            label->setShadowDepth(m_request.headingStyle->shadowDepth);
            label->setTextColor(m_request.headingStyle->color);
        }
        m_titleLabel->setFont(m_request.headingStyle->font);
    }
    if (m_request.heading)
        m_titleLabel->setText(*m_request.heading);
    if (m_request.pastDate)
        m_titleLabel->setTextColor(Qt::red);
    if (m_request.windowTitle)
        setWindowTitle(*m_request.windowTitle);

    if (m_request.time)
        m_timeEdit->setTime(*m_request.time);
    if (m_request.category)
        m_categoryBox->setEditText(*m_request.category);
    m_alarmBox->setChecked(m_request.alarm);
    m_doneBox->setChecked(m_request.done);
    // Only a task of a series has an end to move.
    const bool inSeries = m_request.dated && m_request.existing && m_request.seriesEnd;
    m_seriesEndLabel->setVisible(inSeries);
    m_seriesEndDate->setVisible(inSeries);
    if (inSeries) {
        m_seriesEndDate->setMinimumDate(m_request.selectedDate);
        m_seriesEndDate->setDate(std::max(*m_request.seriesEnd, m_request.selectedDate));
    }
    if (!m_request.notes.isEmpty())
        m_notesEdit->setStoredText(m_request.notes);
    // A to-do task has no time and no alarm; nor has a completed task.
    if (!m_request.dated || m_request.done) {
        m_timeLabel->hide();
        m_timeEdit->hide();
        m_alarmBox->hide();
    }
    // Only a task with notes can be marked complete; a new one gets them by typing.
    if (!m_request.existing)
        m_completeButton->setEnabled(false);
}

TaskEditDialog::Result TaskEditDialog::editedTask() const
{
    Result result;
    result.time = m_timeEdit->time();
    result.category = m_categoryBox->currentText();
    result.notes = m_notesEdit->storedText();
    result.done = m_doneBox->isChecked();
    result.alarm = m_alarmBox->isChecked();
    result.rescheduleDate = m_rescheduleDate;
    if (m_request.seriesEnd && m_seriesEndDate->date() != *m_request.seriesEnd)
        result.seriesEnd = m_seriesEndDate->date();
    result.repeatSeries = m_repeatSeries;
    return result;
}

TaskEditDialog::~TaskEditDialog() = default;

QString TaskEditDialog::BlankNotesText()
{
    return QStringLiteral("The Notes are blank!");
}

QWidget* TaskEditDialog::buildMainPage()
{
    m_mainPage = named(new QWidget, "pnlMain");

    m_titleLabel = heading("To-do Tasks", "lblTitle");

    m_timeEdit = named(new QTimeEdit, "dtTime");
    m_timeEdit->setCurrentSection(QDateTimeEdit::HourSection);
    m_timeEdit->installEventFilter(this);
    m_timePickerButton = named(new QToolButton, "btTime");
    m_timePickerButton->setText(QStringLiteral("\u25F7"));
    m_timePickerButton->setToolTip(QStringLiteral("Pick the time (F4)"));
    // Reached by Tab after the time, and by F4 from anywhere in the dialog.
    m_timePickerButton->setFocusPolicy(Qt::StrongFocus);
    m_timePickerButton->setShortcut(QKeySequence(Qt::Key_F4));
    connect(m_timePickerButton, &QToolButton::clicked, this, &TaskEditDialog::pickTime);
    m_timeLabel = named(new QLabel(QStringLiteral("&Time:")), "lblTime");
    m_timeLabel->setBuddy(m_timeEdit);

    m_categoryBox = named(new QComboBox, "cbCategory");
    m_categoryBox->setEditable(true);
    m_categoryBox->setInsertPolicy(QComboBox::NoInsert);
    m_categoryBox->setMaxVisibleItems(CategoryRows);
    m_categoryBox->lineEdit()->setMaxLength(CategoryMaxLength);
    // Wide enough to show a category of the full length.
    m_categoryBox->setMinimumContentsLength(CategoryMaxLength + 2);
    m_categoryBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_categoriesButton = named(new QToolButton, "btCategory");
    m_categoriesButton->setText(QStringLiteral("..."));
    m_categoriesButton->setToolTip(QStringLiteral("Edit the category list"));
    connect(m_categoriesButton, &QToolButton::clicked, this, &TaskEditDialog::editCategories);
    auto* lblCategory = new QLabel(QStringLiteral("&Category:"));
    lblCategory->setBuddy(m_categoryBox);

    m_seriesEndDate = named(new LocaleDateEdit, "dtSeriesEnd");
    m_seriesEndDate->setToolTip(
        QStringLiteral("The date of the series' last task: an earlier date deletes the tasks "
                       "after it, a later one adds tasks by the series' rule"));
    m_seriesEndLabel = named(new QLabel(QStringLiteral("Series en&ds on:")), "lblSeriesEnd");
    m_seriesEndLabel->setBuddy(m_seriesEndDate);

    m_alarmBox = named(new QCheckBox(QStringLiteral("&Alarm?")), "cbAlarm");
    m_doneBox = named(new QCheckBox(QStringLiteral("Is this task completed?")), "cbDone");
    m_doneBox->setVisible(false);

    m_notesEdit = memo("memMain", NotesMaxLength);
    m_notesEdit->setMinimumSize(fontMetrics().averageCharWidth() * 70,
                                fontMetrics().lineSpacing() * 14);
    m_notesEdit->setLeadingContextActions({m_abbreviationsAction, m_spellCheckAction});
    m_notesEdit->installEventFilter(this);
    auto* lblNotes = new QLabel(QStringLiteral("&Notes:"));
    lblNotes->setBuddy(m_notesEdit);

    m_abbreviationsButton = button("A&bbrev", "btAbbrev1");
    m_spellingButton = button("&Spelling", "btSpell1");
    connect(m_abbreviationsButton, &QPushButton::clicked, this, &TaskEditDialog::editAbbreviations);
    connect(m_spellingButton, &QPushButton::clicked, this, &TaskEditDialog::spellCheckVisibleNotes);

    m_completionStateLabel = named(new ShadowLabel, "lblComplete");
    m_completionStateLabel->setText(QStringLiteral("Task is not yet completed"));

    auto* timeRow = new QHBoxLayout;
    timeRow->setSpacing(2);
    timeRow->addWidget(m_timeEdit);
    timeRow->addWidget(m_timePickerButton);
    timeRow->addStretch();
    auto* categoryRow = new QHBoxLayout;
    categoryRow->setSpacing(2);
    categoryRow->addWidget(m_categoryBox);
    categoryRow->addWidget(m_categoriesButton);
    categoryRow->addStretch();
    auto* notesRow = new QHBoxLayout;
    notesRow->addWidget(lblNotes);
    notesRow->addStretch();
    notesRow->addWidget(m_abbreviationsButton);
    notesRow->addWidget(m_spellingButton);

    auto* fields = new QGridLayout;
    fields->addWidget(m_timeLabel, 0, 0);
    fields->addLayout(timeRow, 0, 1);
    fields->addWidget(m_alarmBox, 0, 2, Qt::AlignRight);
    fields->addWidget(lblCategory, 1, 0);
    fields->addLayout(categoryRow, 1, 1);
    fields->addWidget(m_doneBox, 1, 2, Qt::AlignRight);
    auto* seriesRow = new QHBoxLayout;
    seriesRow->addWidget(m_seriesEndDate);
    seriesRow->addStretch();
    fields->addWidget(m_seriesEndLabel, 2, 0);
    fields->addLayout(seriesRow, 2, 1);
    fields->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(m_mainPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_titleLabel);
    layout->addLayout(fields);
    layout->addSpacing(4);
    layout->addLayout(notesRow);
    layout->addWidget(m_notesEdit, 1);
    layout->addWidget(m_completionStateLabel);
    return m_mainPage;
}

QWidget* TaskEditDialog::buildCompletePage()
{
    m_completionPage = named(new QWidget, "pnlComplete");

    m_completionTitleLabel = heading("Task Completion Notes", "lblCompleteTitle");

    m_completionNotesEdit = memo("memComplete", CompletionNotesMaxLength);
    m_completionNotesEdit->setLeadingContextActions({m_abbreviationsAction, m_spellCheckAction});
    auto* lblNotes = new QLabel(QStringLiteral("&Notes"));
    lblNotes->setBuddy(m_completionNotesEdit);
    m_completionAbbreviationsButton = button("A&bbrev", "btAbbrev2");
    m_completionSpellingButton = button("&Spelling", "btSpell2");
    connect(m_completionAbbreviationsButton, &QPushButton::clicked, this,
            &TaskEditDialog::editAbbreviations);
    connect(m_completionSpellingButton, &QPushButton::clicked, this,
            &TaskEditDialog::spellCheckCompletionNotes);

    m_completionDate = named(new LocaleDateEdit, "dtComplete");
    m_completionDate->setMinimumWidth(fontMetrics().averageCharWidth() * 16);
    auto* lblDate = new QLabel(QStringLiteral("&Date of Task Completion"));
    lblDate->setBuddy(m_completionDate);
    m_originDateButton = button("Goto origin date", "btOrigin");
    m_todayButton = button("Goto today", "btToday");
    m_completionOkButton = button("&OK", "btOK2");
    m_completionCancelButton = button("Cancel", "btCancel2");
    connect(m_originDateButton, &QPushButton::clicked, this,
            &TaskEditDialog::setCompletionToOrigin);
    connect(m_todayButton, &QPushButton::clicked, this, &TaskEditDialog::setCompletionToToday);
    connect(m_completionOkButton, &QPushButton::clicked, this, &TaskEditDialog::acceptCompletion);
    connect(m_completionCancelButton, &QPushButton::clicked, this,
            &TaskEditDialog::leaveCompletionPage);

    auto* notesRow = new QHBoxLayout;
    notesRow->addWidget(lblNotes);
    notesRow->addStretch();
    notesRow->addWidget(m_completionAbbreviationsButton);
    notesRow->addWidget(m_completionSpellingButton);

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(lblDate);
    dateRow->addWidget(m_completionDate);
    dateRow->addWidget(m_originDateButton);
    dateRow->addWidget(m_todayButton);
    dateRow->addStretch();

    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(m_completionOkButton);
    okRow->addWidget(m_completionCancelButton);

    auto* layout = new QVBoxLayout(m_completionPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_completionTitleLabel);
    layout->addLayout(notesRow);
    layout->addWidget(m_completionNotesEdit, 1);
    layout->addLayout(dateRow);
    layout->addLayout(okRow);
    return m_completionPage;
}

QLayout* TaskEditDialog::buildButtonBar()
{
    m_rescheduleButton = button("R&eschedule", "btReschedule");
    m_repeatButton = button("&Repeat", "btRepeat");
    m_completeButton = button("&Mark complete", "btComplete");
    m_okButton = button("&OK", "btOK");
    m_cancelButton = button("Cancel", "btCancel");
    m_okButton->setDefault(true);

    m_repeatMenu = new QMenu(this);
    m_repeatMenu->setObjectName(QStringLiteral("pmRepeat"));
    m_repeatAction = m_repeatMenu->addAction(QStringLiteral("Repeat"));
    m_repeatAction->setObjectName(QStringLiteral("Repeat1"));
    m_repeatAnnuallyAction =
        m_repeatMenu->addAction(QStringLiteral("Repeat annually for 10 years"));
    m_repeatAnnuallyAction->setObjectName(QStringLiteral("RepeatAnnually1"));

    connect(m_rescheduleButton, &QPushButton::clicked, this, &TaskEditDialog::rescheduleTask);
    connect(m_repeatButton, &QPushButton::clicked, this, &TaskEditDialog::showRepeatMenu);
    connect(m_completeButton, &QPushButton::clicked, this, &TaskEditDialog::openCompletionPage);
    connect(m_okButton, &QPushButton::clicked, this, &TaskEditDialog::acceptTask);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_repeatAction, &QAction::triggered, this, &TaskEditDialog::repeatTask);
    connect(m_repeatAnnuallyAction, &QAction::triggered, this, &TaskEditDialog::repeatAnnually);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_rescheduleButton);
    bar->addWidget(m_repeatButton);
    bar->addWidget(m_completeButton);
    bar->addStretch();
    bar->addWidget(m_okButton);
    bar->addWidget(m_cancelButton);
    return bar;
}

bool TaskEditDialog::isNotesBlank() const
{
    return m_notesEdit->storedText().isEmpty();
}

TaskCopy TaskEditDialog::taskCopy() const
{
    return {FormatTime(LocaleFormats::current().longTimeFormat, m_timeEdit->time()),
            m_categoryBox->currentText(), m_notesEdit->storedText(),
            YesNo(m_alarmBox->isChecked())};
}

NotesEdit* TaskEditDialog::visibleMemo() const
{
    return m_pages->currentWidget() == m_completionPage ? m_completionNotesEdit : m_notesEdit;
}

void TaskEditDialog::showEvent(QShowEvent* event)
{
    if (!m_shown) {
        m_shown = true;
        prepareForShow();
        layout()->activate();
        if (const QScreen* shown = screen())
            move(shown->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TaskEditDialog::prepareForShow()
{
    if (m_request.notesFont) {
        m_notesEdit->setFont(*m_request.notesFont);
        m_completionNotesEdit->setFont(*m_request.notesFont);
    }

    QString caption = windowTitle();
    caption.remove(QLatin1Char('\r'));
    caption.remove(QLatin1Char('\n'));
    setWindowTitle(caption);

    const bool spelling = SpellChecker::available();
    m_spellingButton->setVisible(spelling);
    m_completionSpellingButton->setVisible(spelling);

    applyTimeStyle();
    CategoryCombo::FillCombo(m_categoryBox, CategoryFile::listPath());

    m_pages->setCurrentWidget(m_mainPage);
    m_completionOkButton->setEnabled(false);
    m_okButton->setDefault(true);
    m_completionStateLabel->setFont(m_titleLabel->font());
    m_completionTitleLabel->setFont(m_titleLabel->font());
    m_completionStateLabel->setShadowDepth(m_titleLabel->shadowDepth());
    m_completionStateLabel->setTextColor(m_headingColor);

    if (m_doneBox->isChecked()) {
        m_completionStateLabel->setText(QStringLiteral("Completed Task"));
        m_completeButton->hide();
        m_rescheduleButton->hide();
        m_repeatButton->hide();
    } else {
        m_completionStateLabel->setText(QStringLiteral("Task is not yet completed"));
        m_completeButton->show();
        m_repeatButton->show();
    }
    if (!m_request.dated) {
        m_repeatButton->hide();
        m_rescheduleButton->hide();
    }
    if (!m_repeatButton->isHidden()) {
        const bool both = m_request.dated && m_request.existing;
        m_rescheduleButton->setVisible(both);
        m_repeatButton->setVisible(both);
    }

    if (m_request.completeOnShow)
        openCompletionPage();
    m_rescheduleDate = m_request.selectedDate;

    m_notesEdit->moveCursor(QTextCursor::Start);
    setTabOrder(m_timeEdit, m_timePickerButton);
    setTabOrder(m_timePickerButton, m_categoryBox);
    setTabOrder(m_categoryBox, m_categoriesButton);
    setTabOrder(m_categoriesButton, m_alarmBox);
    setTabOrder(m_alarmBox, m_seriesEndDate);
    setTabOrder(m_seriesEndDate, m_notesEdit);
    if (m_pages->currentWidget() == m_mainPage) {
        if (!m_timeEdit->isHidden())
            m_timeEdit->setFocus();
        else
            m_categoryBox->setFocus();
    }
}

void TaskEditDialog::applyTimeStyle()
{
    const bool twelveHour =
        TimeRuler::usesTwelveHourRuler(LocaleFormats::current().shortTimeFormat);
    m_timeEdit->setDisplayFormat(twelveHour ? QStringLiteral("h:mm AP") : QStringLiteral("HH:mm"));
}

bool TaskEditDialog::refuseBlankNotes()
{
    if (!isNotesBlank())
        return false;
    ErrorBox(BlankNotesText());
    if (m_pages->currentWidget() != m_mainPage)
        showCompletionPage(false);
    m_notesEdit->setFocus();
    return true;
}

void TaskEditDialog::showCompletionPage(bool show)
{
    m_pages->setCurrentWidget(show ? m_completionPage : m_mainPage);
    m_okButton->setEnabled(!show);
    m_completionOkButton->setEnabled(show);
    // The completion page has its own OK and Cancel; the task commands wait until it is left.
    for (QPushButton* command : {m_rescheduleButton, m_repeatButton, m_completeButton})
        command->setEnabled(!show);
    m_okButton->setDefault(!show);
    m_completionOkButton->setDefault(show);
    if (show)
        m_completionNotesEdit->setFocus();
}

void TaskEditDialog::acceptTask()
{
    if (refuseBlankNotes())
        return;
    CategoryLists::AddNewCategoryToSelectedFile(m_filter, m_categoryBox->currentText());
    // The task matters more than the pick list: a list that cannot be saved is reported and
    // the task is still handed back.
    reportFileErrors(
        [this] { CategoryCombo::UpdateComboBox(m_categoryBox, CategoryFile::listPath()); });
    accept();
}

void TaskEditDialog::openCompletionPage()
{
    if (refuseBlankNotes())
        return;
    showCompletionPage(true);
}

void TaskEditDialog::acceptCompletion()
{
    m_alarmBox->setChecked(false);
    m_doneBox->setChecked(true);
    addToCompletedTasks();
    accept();
}

void TaskEditDialog::leaveCompletionPage()
{
    showCompletionPage(false);
    m_notesEdit->setFocus();
}

void TaskEditDialog::setCompletionToOrigin()
{
    m_completionDate->setDate(m_request.selectedDate);
}

void TaskEditDialog::setCompletionToToday()
{
    m_completionDate->setDate(Clock::today());
}

void TaskEditDialog::addToCompletedTasks()
{
    const CompletedTasks::Record record = CompletedTasks::makeRecord(
        m_completionDate->date(), m_timeEdit->time(), m_categoryBox->currentText(),
        m_request.taskDateText, m_notesEdit->storedText(), m_completionNotesEdit->storedText());
    reportFileErrors([&] {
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
        dialog.m_date = m_request.selectedDate;
        dialog.m_shadowDepth = m_titleLabel->shadowDepth();
        dialog.m_headingColor = m_headingColor;
        if (execModal(dialog) == QDialog::Accepted)
            m_rescheduleDate = dialog.m_date;
    }
    if (m_rescheduleDate != m_request.selectedDate)
        accept();
}

void TaskEditDialog::pickTime()
{
    TimePicker picker(this);
    picker.setTime(m_timeEdit->time());
    if (execModal(picker) != QDialog::Accepted)
        return;
    m_timeEdit->setTime(picker.returnedTime());
    m_timeEdit->setFocus();
}

void TaskEditDialog::showRepeatMenu()
{
    m_repeatMenu->popup(
        m_repeatButton->mapToGlobal(QPoint(m_repeatButton->width(), -RepeatMenuRise)));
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
    if (!m_request.existing)
        insertNewTask();
    {
        const TaskCopy task = taskCopy();
        RecurrenceDialog recur(m_tasks, this);
        recur.init(task.time, task.category, task.notes, task.alarm);
        recur.m_startDate = m_request.selectedDate.addDays(1);
        execModal(recur);
        m_repeatSeries = recur.m_seriesUid;
    }
    // Whatever the recurrence dialog did, the caller stores the task on the selected date.
    accept();
}

void TaskEditDialog::repeatAnnually()
{
    if (refuseBlankNotes())
        return;
    reportFileErrors([this] {
        m_repeatSeries = Recurrence::repeatAnnuallyForTenYears(
            m_tasks, DateSerial::fromDate(m_request.selectedDate), taskCopy(), !m_request.existing);
    });
    accept();
}

void TaskEditDialog::editCategories()
{
    CategoryListDialog::EditCategoryChoices(m_tasks, m_filter, m_categoryBox, this);
    m_categoryBox->setFocus();
}

void TaskEditDialog::editAbbreviations()
{
    {
        AbbreviationListDialog dialog(this);
        execModal(dialog);
    }
    visibleMemo()->setFocus();
}

void TaskEditDialog::spellCheckVisibleNotes()
{
    checkSpelling(visibleMemo());
}

void TaskEditDialog::spellCheckCompletionNotes()
{
    checkSpelling(m_completionNotesEdit);
}

void TaskEditDialog::checkSpelling(NotesEdit* memo)
{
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
        if (m_pages->currentWidget() == m_mainPage)
            m_cancelButton->setFocus();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TaskEditDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_notesEdit && event->type() == QEvent::KeyPress && isTyping(event)) {
        if (m_request.dated && !m_doneBox->isChecked())
            m_repeatButton->show();
        m_completeButton->setEnabled(true);
        m_okButton->setEnabled(true);
    } else if (watched == m_timeEdit &&
               (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        m_timePickerButton->setVisible(event->type() == QEvent::ShowToParent);
    }
    return QDialog::eventFilter(watched, event);
}
