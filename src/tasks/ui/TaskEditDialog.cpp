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
#include "widgets/ShadowLabel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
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

TaskEditDialog::TaskEditDialog(TaskStore& tasks, FilterState& filter, QWidget* parent)
    : QDialog(parent), selectedDate(Clock::today()), m_tasks(tasks), m_filter(filter)
{
    setObjectName(QStringLiteral("frmEdit"));
    setWindowTitle(QStringLiteral("Edit Task"));

    Abbreviations1 = new QAction(QStringLiteral("Abbreviations"), this);
    Abbreviations1->setObjectName(QStringLiteral("Abbreviations1"));
    SpellCheck1 = new QAction(QStringLiteral("Spell Check"), this);
    SpellCheck1->setObjectName(QStringLiteral("SpellCheck1"));
    connect(Abbreviations1, &QAction::triggered, this, &TaskEditDialog::AbbreviationsClick);
    connect(SpellCheck1, &QAction::triggered, this, &TaskEditDialog::SpellCheckClick);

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

    // On creation: no existing task, the default category, both dates now.
    isExisting = false;
    cbCategory->setEditText(read(SettingsStore(), Opt::Category));
    const QDateTime now = Clock::now();
    dtComplete->setDate(now.date());
    dtTime->setTime(QTime(now.time().hour(), now.time().minute()));
}

TaskEditDialog::~TaskEditDialog() = default;

QString TaskEditDialog::BlankNotesText()
{
    return QStringLiteral("The Notes are blank!");
}

QWidget* TaskEditDialog::buildMainPage()
{
    pnlMain = named(new QWidget, "pnlMain");

    lblTitle = heading("To-do Tasks", "lblTitle");

    dtTime = named(new QTimeEdit, "dtTime");
    dtTime->setCurrentSection(QDateTimeEdit::HourSection);
    dtTime->installEventFilter(this);
    btTime = named(new QToolButton, "btTime");
    btTime->setText(QStringLiteral("\u25F7"));
    btTime->setToolTip(QStringLiteral("Pick the time"));
    btTime->setFocusPolicy(Qt::NoFocus);
    connect(btTime, &QToolButton::clicked, this, &TaskEditDialog::btTimeClick);
    lblTime = named(new QLabel(QStringLiteral("&Time:")), "lblTime");
    lblTime->setBuddy(dtTime);

    cbCategory = named(new QComboBox, "cbCategory");
    cbCategory->setEditable(true);
    cbCategory->setInsertPolicy(QComboBox::NoInsert);
    cbCategory->setMaxVisibleItems(CategoryRows);
    cbCategory->lineEdit()->setMaxLength(CategoryMaxLength);
    // Wide enough to show a category of the full length.
    cbCategory->setMinimumContentsLength(CategoryMaxLength + 2);
    cbCategory->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    btCategory = named(new QToolButton, "btCategory");
    btCategory->setText(QStringLiteral("..."));
    btCategory->setToolTip(QStringLiteral("Edit the category list"));
    connect(btCategory, &QToolButton::clicked, this, &TaskEditDialog::btCategoryClick);
    auto* lblCategory = new QLabel(QStringLiteral("&Category:"));
    lblCategory->setBuddy(cbCategory);

    cbAlarm = named(new QCheckBox(QStringLiteral("&Alarm?")), "cbAlarm");
    cbDone = named(new QCheckBox(QStringLiteral("Is this task completed?")), "cbDone");
    cbDone->setVisible(false);

    memMain = memo("memMain", NotesMaxLength);
    memMain->setMinimumSize(fontMetrics().averageCharWidth() * 70,
                            fontMetrics().lineSpacing() * 14);
    memMain->setLeadingContextActions({Abbreviations1, SpellCheck1});
    memMain->installEventFilter(this);
    auto* lblNotes = new QLabel(QStringLiteral("&Notes:"));
    lblNotes->setBuddy(memMain);

    btAbbrev1 = button("A&bbrev", "btAbbrev1");
    btSpell1 = button("&Spelling", "btSpell1");
    connect(btAbbrev1, &QPushButton::clicked, this, &TaskEditDialog::AbbreviationsClick);
    connect(btSpell1, &QPushButton::clicked, this, &TaskEditDialog::SpellCheckClick);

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

QWidget* TaskEditDialog::buildCompletePage()
{
    pnlComplete = named(new QWidget, "pnlComplete");

    lblCompleteTitle = heading("Task Completion Notes", "lblCompleteTitle");

    memComplete = memo("memComplete", CompletionNotesMaxLength);
    memComplete->setLeadingContextActions({Abbreviations1, SpellCheck1});
    auto* lblNotes = new QLabel(QStringLiteral("&Notes"));
    lblNotes->setBuddy(memComplete);
    btAbbrev2 = button("A&bbrev", "btAbbrev2");
    btSpell2 = button("&Spelling", "btSpell2");
    connect(btAbbrev2, &QPushButton::clicked, this, &TaskEditDialog::AbbreviationsClick);
    connect(btSpell2, &QPushButton::clicked, this, &TaskEditDialog::btSpell2Click);

    dtComplete = named(new LocaleDateEdit, "dtComplete");
    dtComplete->setMinimumWidth(fontMetrics().averageCharWidth() * 16);
    auto* lblDate = new QLabel(QStringLiteral("&Date of Task Completion"));
    lblDate->setBuddy(dtComplete);
    btOrigin = button("Goto origin date", "btOrigin");
    btToday = button("Goto today", "btToday");
    btOK2 = button("&OK", "btOK2");
    btCancel2 = button("Cancel", "btCancel2");
    connect(btOrigin, &QPushButton::clicked, this, &TaskEditDialog::btOriginClick);
    connect(btToday, &QPushButton::clicked, this, &TaskEditDialog::btTodayClick);
    connect(btOK2, &QPushButton::clicked, this, &TaskEditDialog::btOK2Click);
    connect(btCancel2, &QPushButton::clicked, this, &TaskEditDialog::btCancel2Click);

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
    Repeat1 = pmRepeat->addAction(QStringLiteral("Repeat"));
    Repeat1->setObjectName(QStringLiteral("Repeat1"));
    RepeatAnnually1 = pmRepeat->addAction(QStringLiteral("Repeat annually for 10 years"));
    RepeatAnnually1->setObjectName(QStringLiteral("RepeatAnnually1"));

    connect(btReschedule, &QPushButton::clicked, this, &TaskEditDialog::btRescheduleClick);
    connect(btRepeat, &QPushButton::clicked, this, &TaskEditDialog::btRepeatClick);
    connect(btComplete, &QPushButton::clicked, this, &TaskEditDialog::btCompleteClick);
    connect(btOK, &QPushButton::clicked, this, &TaskEditDialog::btOKClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Repeat1, &QAction::triggered, this, &TaskEditDialog::Repeat1Click);
    connect(RepeatAnnually1, &QAction::triggered, this, &TaskEditDialog::RepeatAnnually1Click);

    auto* bar = new QHBoxLayout;
    bar->addWidget(btReschedule);
    bar->addWidget(btRepeat);
    bar->addWidget(btComplete);
    bar->addStretch();
    bar->addWidget(btOK);
    bar->addWidget(btCancel);
    return bar;
}

void TaskEditDialog::setHeadingStyle(int shadowDepth, const QColor& color)
{
    m_headingColor = color;
    for (ShadowLabel* label : {lblTitle, lblCompleteTitle}) {
        label->setShadowDepth(shadowDepth);
        label->setTextColor(color);
    }
}

bool TaskEditDialog::IsMemoblank() const
{
    return memMain->storedText().isEmpty();
}

TaskCopy TaskEditDialog::taskCopy() const
{
    return {FormatTime(LocaleFormats::current().longTimeFormat, dtTime->time()),
            cbCategory->currentText(), memMain->storedText(), YesNo(cbAlarm->isChecked())};
}

NotesEdit* TaskEditDialog::visibleMemo() const
{
    return pages->currentWidget() == pnlComplete ? memComplete : memMain;
}

void TaskEditDialog::showEvent(QShowEvent* event)
{
    if (!m_shown) {
        m_shown = true;
        FormShow();
        layout()->activate();
        if (const QScreen* shown = screen())
            move(shown->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TaskEditDialog::FormShow()
{
    if (notesFont) {
        memMain->setFont(*notesFont);
        memComplete->setFont(*notesFont);
    }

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
    lblComplete->setFont(lblTitle->font());
    lblCompleteTitle->setFont(lblTitle->font());
    lblComplete->setShadowDepth(lblTitle->shadowDepth());
    lblComplete->setTextColor(m_headingColor);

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
    if (!isDated) {
        btRepeat->hide();
        btReschedule->hide();
    }
    if (!btRepeat->isHidden()) {
        const bool both = isDated && isExisting;
        btReschedule->setVisible(both);
        btRepeat->setVisible(both);
    }

    if (completeOnShow)
        btCompleteClick();
    rescheduleDate = selectedDate;

    memMain->moveCursor(QTextCursor::Start);
    setTabOrder(dtTime, cbCategory);
    setTabOrder(cbCategory, btCategory);
    setTabOrder(btCategory, cbAlarm);
    setTabOrder(cbAlarm, memMain);
    if (pages->currentWidget() == pnlMain) {
        if (!dtTime->isHidden())
            dtTime->setFocus();
        else
            cbCategory->setFocus();
    }
}

void TaskEditDialog::applyTimeStyle()
{
    const bool twelveHour =
        TimeRuler::usesTwelveHourRuler(LocaleFormats::current().shortTimeFormat);
    dtTime->setDisplayFormat(twelveHour ? QStringLiteral("h:mm AP") : QStringLiteral("HH:mm"));
}

bool TaskEditDialog::refuseBlankNotes()
{
    if (!IsMemoblank())
        return false;
    ErrorBox(BlankNotesText());
    if (pages->currentWidget() != pnlMain)
        showCompletionPage(false);
    memMain->setFocus();
    return true;
}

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

void TaskEditDialog::btOKClick()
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

void TaskEditDialog::btCompleteClick()
{
    if (refuseBlankNotes())
        return;
    showCompletionPage(true);
}

void TaskEditDialog::btOK2Click()
{
    cbAlarm->setChecked(false);
    cbDone->setChecked(true);
    AddToCompleteGrid();
    accept();
}

void TaskEditDialog::btCancel2Click()
{
    showCompletionPage(false);
    memMain->setFocus();
}

void TaskEditDialog::btOriginClick()
{
    dtComplete->setDate(selectedDate);
}

void TaskEditDialog::btTodayClick()
{
    dtComplete->setDate(Clock::today());
}

void TaskEditDialog::AddToCompleteGrid()
{
    const CompletedTasks::Record record =
        CompletedTasks::makeRecord(dtComplete->date(), dtTime->time(), cbCategory->currentText(),
                                   taskDateText, memMain->storedText(), memComplete->storedText());
    reportFileErrors([&] {
        if (completedTasks)
            CompletedTasks::AddToCompleteGrid(*completedTasks, record, CompletedTasks::filePath());
        else
            CompletedTasks::AddToCompleteFile(record, CompletedTasks::filePath());
    });
}

void TaskEditDialog::btRescheduleClick()
{
    {
        RescheduleDialog dialog(this);
        dialog.date = selectedDate;
        dialog.shadowDepth = lblTitle->shadowDepth();
        dialog.headingColor = m_headingColor;
        if (dialog.exec() == QDialog::Accepted)
            rescheduleDate = dialog.date;
    }
    if (rescheduleDate != selectedDate)
        accept();
}

void TaskEditDialog::btTimeClick()
{
    TimePicker picker(this);
    picker.settime(dtTime->time());
    if (picker.exec() != QDialog::Accepted)
        return;
    dtTime->setTime(picker.returnedTime());
    dtTime->setFocus();
}

void TaskEditDialog::btRepeatClick()
{
    pmRepeat->popup(btRepeat->mapToGlobal(QPoint(btRepeat->width(), -RepeatMenuRise)));
}

void TaskEditDialog::insertNewTask()
{
    reportFileErrors([this] {
        Recurrence::insertEvents(m_tasks, {DateSerial::fromDate(selectedDate)}, taskCopy());
    });
}

void TaskEditDialog::Repeat1Click()
{
    if (refuseBlankNotes())
        return;
    if (!isExisting)
        insertNewTask();
    {
        const TaskCopy task = taskCopy();
        RecurrenceDialog recur(m_tasks, this);
        recur.init(task.time, task.category, task.notes, task.alarm);
        recur.startDate = selectedDate.addDays(1);
        recur.exec();
    }
    // Whatever the recurrence dialog did, the caller stores the task on the selected date.
    accept();
}

void TaskEditDialog::RepeatAnnually1Click()
{
    if (refuseBlankNotes())
        return;
    reportFileErrors([this] {
        Recurrence::repeatAnnuallyForTenYears(m_tasks, DateSerial::fromDate(selectedDate),
                                              taskCopy(), !isExisting);
    });
    accept();
}

void TaskEditDialog::btCategoryClick()
{
    CategoryListDialog::EditCategoryChoices(m_tasks, m_filter, cbCategory, this);
    cbCategory->setFocus();
}

void TaskEditDialog::AbbreviationsClick()
{
    {
        AbbreviationListDialog dialog(this);
        dialog.exec();
    }
    visibleMemo()->setFocus();
}

void TaskEditDialog::SpellCheckClick()
{
    checkSpelling(visibleMemo());
}

void TaskEditDialog::btSpell2Click()
{
    checkSpelling(memComplete);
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
        if (pages->currentWidget() == pnlMain)
            btCancel->setFocus();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TaskEditDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == memMain && event->type() == QEvent::KeyPress && isTyping(event)) {
        if (isDated && !cbDone->isChecked())
            btRepeat->show();
        btComplete->setEnabled(true);
        btOK->setEnabled(true);
    } else if (watched == dtTime &&
               (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        btTime->setVisible(event->type() == QEvent::ShowToParent);
    }
    return QDialog::eventFilter(watched, event);
}
