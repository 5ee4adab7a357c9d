/*
 * Builds the organiser's main window and ties its lists, calendars, notes editor and dialogs to
 * the task tables. The constructor makes only models and helpers; loadAndBuild then lays out the
 * widgets, loads the two task files and connects the commands, and the first show event applies
 * the settings and selects today. A date change ends in onDateChanged, which reads that date's
 * rows from the store into the day table and then refreshes the lists and headings. Edits travel
 * back through writeToStore. Two flags steer the end of the program: m_loaded guards the saves on
 * closing, and m_exitRequested separates a real exit from hiding in the tray.
 */
#include "main/ui/MainWindow.h"
#include "main/DaySummary.h"

#include "main/HighlightedDates.h"
#include "main/TaskFinder.h"
#include "main/ui/AfterFirstPaint.h"
#include "main/ui/AlarmCenter.h"
#include "main/ui/CalendarColouring.h"
#include "main/ui/CalendarPanel.h"
#include "main/ui/FindDialog.h"
#include "main/ui/MainActions.h"
#include "main/ui/MainDialogs.h"
#include "main/ui/MainKeyboard.h"
#include "main/ui/OutputCommands.h"
#include "main/ui/RecordCommands.h"
#include "main/ui/SeriesCommands.h"
#include "main/ui/StoreStart.h"
#include "main/ui/TaskDragController.h"
#include "main/ui/TaskGrid.h"
#include "main/ui/TaskListCommands.h"
#include "main/ui/TaskViews.h"
#include "main/ui/TrayIcon.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "platform/TimerPool.h"
#include "platform/ui/ForceForeground.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "settings/PrintFontSettings.h"
#include "settings/ui/OptionsDialog.h"
#include "settings/ui/PrintFont.h"
#include "settings/ui/ScreenPositions.h"
#include "store/CalendarMath.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"
#include "store/Utility.h"
#include "tasks/HolidayList.h"
#include "tasks/ui/AbbreviationListDialog.h"
#include "tasks/ui/CategoryListDialog.h"
#include "tasks/ui/FilterDialog.h"
#include "tasks/ui/HolidayListDialog.h"
#include "tasks/ui/NotesEdit.h"
#include "widgets/Contrast.h"
#include "widgets/GridTableModel.h"
#include "widgets/ModalFocus.h"
#include "widgets/ShadowLabel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// Starting height of the to-do panel; buildRegions takes it off a total of 708, which leaves 467
// for the calendars and the day list.
constexpr int kTodoHeight = 241;
constexpr int kMinimumWidthAt96Dpi = 396;
// The minute scan runs this long after each minute of the clock begins.
constexpr int kScanAfterMinuteMs = 250;
// Light yellow: behind the date heading while filters hide tasks, and behind the notes of a
// task not yet done.
const QColor kLightYellow(248, 252, 201);

// QToolTip keeps one palette for the whole application, so this recolours the hints of dialogs
// too. It starts from the current palette, which leaves the other colour roles as they were.
void setHintColours(const QColor& background, const QColor& text)
{
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, background);
    hints.setColor(QPalette::ToolTipText, text);
    QToolTip::setPalette(hints);
}

} // namespace

// Makes what needs no widgets. The calendar panel, the lists and the alarm centre are still null
// here, so the callbacks set below look them up through this when they run and must not be called
// before loadAndBuild has made them.
MainWindow::MainWindow(FilterState& filter, OptionValues& options, QWidget* parent)
    : QMainWindow(parent), m_filter(filter), m_options(options), m_tasks(filter)
{
    setObjectName(QStringLiteral("frmMain"));
    m_actions = new MainActions(this);
    m_timerPool = new TimerPool(this);
    m_colouring = std::make_unique<CalendarColouring>(m_tasks.store(), m_filter);
    m_finder = std::make_unique<TaskFinder>(m_tasks.store(), m_filter);
    // The default lookup reads m_holidayCalendar at each call, so a calendar rebuilt by
    // reloadHolidays is used without setting the function again.
    m_holidayNames = [this](const QDate& date) { return m_holidayCalendar.namesOn(date); };
    // Goes through holidayNamesOf and not straight to m_holidayNames: a function put in later by
    // setHolidayNames then reaches the colouring as well.
    m_colouring->setHolidayNames([this](const QDate& date) { return holidayNamesOf(date); });
    m_dayModel = new GridTableModel(m_tasks.day(), this);
    m_todoModel = new GridTableModel(m_tasks.nonday(), this);
    m_dialogs = new MainDialogs(m_filter, m_options, this);
    // A dialog or a message box may be open: exit() ends its modal loop as well as the main
    // one, so the session's end or a restart does not wait for an answer nobody gives. A box
    // of the start comes before the main loop runs: that loop ends as soon as it begins.
    m_endProgram = [] {
        QCoreApplication::exit(0);
        // exit() has no effect while no event loop runs. The queued call stays in the event queue
        // until a loop delivers it, which covers an end asked for before the main loop has begun.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    };
    m_storeStart = std::make_unique<StoreStart>(m_tasks);
    // A store read out of order shows other rows once whole; one that cannot be read whole
    // ends the program as at the start, reported and not saved over.
    m_storeStart->setRedraw([this] {
        // Before the first show there is nothing to redraw: onFirstShow colours the calendars and
        // reads the selected date itself.
        if (m_shownOnce) {
            m_calendarPanel->ColorAllCalendars();
            onDateChanged();
        }
    });
    m_storeStart->setFailure([this](const QString& message) {
        // Cleared before the message appears, so that a close or the destructor from then on skips
        // saving a store that is only partly in memory.
        m_loaded = false;
        ErrorBox(message);
        QCoreApplication::exit(1);
    });
    // finishStart is handed over here but runs only after arm() in onFirstShow, or from runNow()
    // when the program ends sooner.
    m_afterFirstPaint = new AfterFirstPaint(*this, [this] { finishStart(); });
}

// Tears down in a fixed order: save, key filter, timers, widgets, models. Left to Qt, the child
// widgets would be deleted by the base class destructor, after members such as m_tasks are already
// gone.
MainWindow::~MainWindow()
{
    // The store is saved once more as the window goes, but never from a start that failed
    // to load it.
    if (m_loaded) {
        // An exception that left a destructor would terminate the program, so a failed save is
        // dropped here.
        try {
            m_tasks.saveStore();
        } catch (...) {
        }
    }
    // The views and models read the task tables: they go first, while the tables exist. The
    // key filter goes before the controls it looks at.
    delete m_keyboard;
    m_keyboard = nullptr;
    // The timer callbacks use the widgets and the alarm centre, so they stop before the widgets
    // are deleted.
    m_timerPool->stopAll();
    // takeCentralWidget gives up the window's ownership and returns null if buildRegions never
    // ran; deleting null does nothing.
    delete takeCentralWidget();
    delete m_dayModel;
    delete m_todoModel;
}

// Returns false after telling the user when either task file is missing or cannot be read;
// m_loaded then stays unset, and neither closeEvent nor the destructor saves. The steps depend on
// each other: widgets first, then the files, the options, the alarm centre, the timers and the
// commands.
bool MainWindow::loadAndBuild()
{
    m_exitRequested = false;
    m_alarmShowing = false;
    buildRegions();
    // Takes the splitters and lists by pointer, so it can be made only after buildRegions.
    m_positions = std::make_unique<ScreenPositions>(ScreenPositions::Widgets{
        this, m_tasksSplitter, m_todoSplitter, m_notesSplitter, m_dayList, m_todoList});
    const qreal dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    // The minimum grows with the screen's resolution: at 120 dpi it is 396 * 120 / 96 = 495
    // pixels. Without a screen, 96 dpi is assumed and it stays 396.
    m_positions->setMinimumWindowWidth(qRound(kMinimumWidthAt96Dpi * dpi / 96.0));
    m_positions->RecoverScreenSize(false);

    const QFileInfo gridFile(m_tasks.storePath());
    const QFileInfo nondayFile(m_tasks.nondayPath());
    try {
        if (!gridFile.exists()) {
            ErrorBox(QStringLiteral("Grid.grd file not found!"));
            return false;
        }
        // This may leave part of the store unread to show the window sooner; finishStart reads the
        // rest after the first paint, and saveBothQuietly completes it if the program ends before
        // that.
        m_storeStart->load(Clock::today());
        // When this file is missing the main store is already in memory, but m_loaded is not yet
        // set, so nothing is written back.
        if (!nondayFile.exists()) {
            ErrorBox(QStringLiteral("GridNon.grd file not found!"));
            return false;
        }
        m_tasks.loadNonday();
    } catch (const FileError& e) {
        // An unreadable file is reported and left alone: saving over it would lose it.
        ErrorBox(e.message());
        return false;
    }
    // From here on closing the window or destroying it saves the tables. Setting this before both
    // files are read would let an incomplete load overwrite good files.
    m_loaded = true;
    m_dayModel->refresh();
    m_todoModel->refresh();

    // The filter state and then the options come next; the options keep their values for the
    // whole run. Their dialogs are built when first opened.
    FilterDialog::loadState(m_filter);
    m_options.ReadSettings();
    // Needs the widgets and the options read above, and must come before createTriggers, whose
    // callbacks use m_alarms without a null check.
    m_alarms = makeAlarmCenter();

    setWindowTitle(QStringLiteral("Orvenda"));
    createTriggers();
    // The flash timer stays off until the alarm centre switches it on through the callback it got
    // from makeAlarmCenter.
    m_timerPool->setEnabled(PanelFlashTrigger, false);
    m_calendarPanel->resizeCalendars();
    connectActions();
    // Made last, because its callbacks reach m_output, m_commands and m_series, which
    // connectActions creates. The alarm centre is older than this object and therefore checks
    // m_records for null.
    m_records = makeRecordCommands();
    return true;
}

// Lays out the window from top to bottom: tool bar, then calendars beside the day area, then the
// to-do panel, then the status bar. The day area must be built before the to-do area, which
// borrows its heading font and shares its list highlight.
void MainWindow::buildRegions()
{
    setMenuBar(m_actions->buildMenuBar(this));

    m_topPanel = new QWidget(this);
    m_topPanel->setObjectName(QStringLiteral("pnlTop"));
    m_mainToolBar = m_actions->buildMainToolBar(m_topPanel);
    auto* topLayout = new QVBoxLayout(m_topPanel);
    topLayout->setContentsMargins(2, 0, 2, 0);
    topLayout->addWidget(m_mainToolBar);
    m_topPanel->setFixedHeight(m_mainToolBar->sizeHint().height() + 4);

    m_tasksSplitter = new QSplitter(Qt::Horizontal, this);
    m_tasksSplitter->setObjectName(QStringLiteral("pnlTasks"));
    m_tasksSplitter->setChildrenCollapsible(false);
    // The navigation bar is built without a parent and handed to the panel, which does not exist
    // yet when the bar is made.
    m_calendarPanel = new CalendarPanel(m_actions->buildMonthNavBar(nullptr), m_tasksSplitter);
    m_calendarPanel->setPopupMenu(m_actions->buildCalendarMenu(m_calendarPanel));
    m_tasksSplitter->addWidget(m_calendarPanel);
    m_tasksSplitter->addWidget(buildDayArea());
    // Extra width goes to the day area at index 1; the calendars keep theirs when the window
    // grows.
    m_tasksSplitter->setStretchFactor(1, 1);
    // Starting sizes, put in place before loadAndBuild calls RecoverScreenSize. QSplitter shares
    // out the real width in proportion if it differs from 367 + 597 = 964.
    m_tasksSplitter->setSizes({367, 597});

    m_todoPanel = buildTodoArea();
    m_todoSplitter = new QSplitter(Qt::Vertical, this);
    m_todoSplitter->setObjectName(QStringLiteral("sbTodo"));
    m_todoSplitter->setChildrenCollapsible(false);
    m_todoSplitter->addWidget(m_tasksSplitter);
    m_todoSplitter->addWidget(m_todoPanel);
    m_todoSplitter->setStretchFactor(0, 1);
    m_todoSplitter->setSizes({708 - kTodoHeight, kTodoHeight});

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topPanel);
    layout->addWidget(m_todoSplitter, 1);
    setCentralWidget(central);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    m_statusText = new QLabel(statusBar());
    m_statusText->setObjectName(QStringLiteral("StatusBar1Text"));
    statusBar()->addWidget(m_statusText, 1);
}

// Builds the date heading over a row that holds the day list with its notes below and the tool bar
// at the right. It creates m_dayList, m_dateHeading and m_notesEdit, which most of the later
// set-up steps take as given.
QWidget* MainWindow::buildDayArea()
{
    auto* area = new QWidget(m_tasksSplitter);
    area->setObjectName(QStringLiteral("pnlDay"));
    m_dateHeading = new ShadowLabel(area);
    m_dateHeading->setObjectName(QStringLiteral("lblDate"));
    QFont title(QStringLiteral("Times New Roman"), 16);
    title.setStyleHint(QFont::Serif);
    m_dateHeading->setFont(title);

    m_dayList = new TaskGrid(TaskGrid::Kind::Day, m_dayModel, this);
    m_dayToolBar = m_actions->buildDayToolBar(area);

    m_notesPanel = new QWidget(area);
    m_notesPanel->setObjectName(QStringLiteral("pnlMemo"));
    m_notesEdit = new NotesEdit(m_notesPanel);
    m_notesEdit->setObjectName(QStringLiteral("memWhat"));
    m_notesEdit->LoadAbbreviations();
    // Notes are written when the editor loses the focus and not at each key press; until then the
    // document's modified flag marks text that is not yet stored.
    connect(m_notesEdit, &NotesEdit::focusLost, this, &MainWindow::storeEditedNotes);
    auto* memoLayout = new QVBoxLayout(m_notesPanel);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    memoLayout->addWidget(m_notesEdit);

    m_notesSplitter = new QSplitter(Qt::Vertical, area);
    m_notesSplitter->setObjectName(QStringLiteral("sbMemo"));
    m_notesSplitter->setChildrenCollapsible(false);
    m_notesSplitter->addWidget(m_dayList);
    m_notesSplitter->addWidget(m_notesPanel);
    m_notesSplitter->setStretchFactor(0, 1);
    m_notesSplitter->setSizes({300, 80});

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_notesSplitter, 1);
    row->addWidget(m_dayToolBar);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(2, 0, 0, 2);
    layout->setSpacing(2);
    layout->addWidget(m_dateHeading);
    layout->addLayout(row, 1);

    // The connection belongs to the selection model the list has now. Giving the list another
    // model later would create a new selection model, and the notes would stop following the
    // selection.
    connect(m_dayList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showSelectedNotes(); });
    return area;
}

// Builds the to-do panel. It reads m_dateHeading and m_dayList, so buildDayArea has to have run.
QWidget* MainWindow::buildTodoArea()
{
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("pnlTodo"));
    m_todoHeading = new ShadowLabel(area);
    m_todoHeading->setObjectName(QStringLiteral("EsLabel1"));
    m_todoHeading->setFont(m_dateHeading->font());
    m_todoList = new TaskGrid(TaskGrid::Kind::Todo, m_todoModel, this);
    TaskGrid::shareHighlight(m_dayList, m_todoList);
    m_todoToolBar = m_actions->buildTodoToolBar(area);

    // The tool bar runs beside the heading too: a low to-do panel still shows every button.
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_todoHeading);
    column->addWidget(m_todoList, 1);
    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(2, 2, 0, 2);
    layout->setSpacing(2);
    layout->addLayout(column, 1);
    layout->addWidget(m_todoToolBar);
    // "Maximize daily tasks" squeezes the panel down to a strip.
    area->setMinimumHeight(ScreenPositions::MinimizedTodoHeight);
    return area;
}

// Registers the repeating jobs of the window. Four of them call m_alarms directly, so the alarm
// centre must exist before any timer can fire. Several are switched on and off later by their
// trigger ids, as the options and the window state require.
void MainWindow::createTriggers()
{
    m_timerPool->add(QStringLiteral("AlarmScanTrigger"), 60000,
                     [this] { m_alarms->onAlarmScan(); });
    // Alarms sound at the start of their minute, not up to a minute late.
    m_timerPool->alignToMinute(AlarmScanTrigger, kScanAfterMinuteMs);
    m_timerPool->add(QStringLiteral("PanelFlashTrigger"), 1000,
                     [this] { m_alarms->onPanelFlash(); });
    // Serves two jobs at 40 ms a step: the one layout pass after the window is shown and the
    // flashing of a size bar. onLayoutTick switches it off when neither is left.
    m_timerPool->add(QStringLiteral("LayoutTrigger"), 40, [this] { onLayoutTick(); });
    m_timerPool->add(QStringLiteral("PopupTrigger"), 120, [this] { m_alarms->onPopupCheck(); });
    m_timerPool->add(QStringLiteral("StatusClockTrigger"), 1000, [this] { UpdateStatusClock(); });
    // Looks at the clock every 15 seconds, so a chime can come up to that much after the hour or
    // half hour.
    m_timerPool->add(QStringLiteral("ChimeTrigger"), 15000, [this] { m_alarms->HourlyChime(); });
}

// Connects the actions group by group, and the order matters: connectListCommands makes m_series,
// which connectDragging passes on to the drag controller.
void MainWindow::connectActions()
{
    connect(m_actions->fileExit, &QAction::triggered, this, &MainWindow::SayGoodBye);
    connect(m_actions->exitOrvenda, &QAction::triggered, this, &MainWindow::SayGoodBye);
    m_actions->exitOrvenda->setEnabled(true);
    // The countdown program beside the organiser, started without arguments and not waited
    // for; the toolbar button stays usable when the menu items are hidden for want of it.
    for (QAction* clepsa : {m_actions->clepsa, m_actions->clepsaButton}) {
        connect(clepsa, &QAction::triggered, this, [this] {
            // onFirstShow hides the menu action when the program file is absent, so its visibility
            // doubles as the record of whether the file was there. The button has no such mark and
            // reports the absence instead.
            if (!m_actions->clepsa->isVisible()) {
                ErrorBox(QStringLiteral("Unable to locate the countdown program file"));
                return;
            }
            Shell::instance().startDetached(ProgramFolder::programPath(QStringLiteral("countdown")),
                                            {});
        });
        clepsa->setEnabled(true);
    }
    connectNavigation();
    connectListCommands();
    connectSettings();
    connectResizeMenu();
    connectDragging();
}

// Connects the commands that move the selected date, the search, and the key filter. Steps
// relative to the selected date end in changeDate, while "today" goes through selectDate.
void MainWindow::connectNavigation()
{
    const auto bind = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, handler);
        action->setEnabled(true);
    };
    const auto serial = [this] { return DateSerial::fromDate(selectedDate()); };
    // Looks for the next or previous marked day from the selected one. The colouring's two
    // switches are passed on, so the search knows whether done tasks, tasks not done, or both are
    // marked at present. The result is a serial day number and becomes a date again for
    // changeDate, which ignores it if it is not valid.
    const auto highlighted = [this, serial](bool forward) {
        const bool done = m_colouring->doneMarked();
        const bool notDone = m_colouring->notDoneMarked();
        const int date =
            forward
                ? HighlightedDates::goForward(m_tasks.store(), serial(), done, notDone, m_filter)
                : HighlightedDates::goBack(m_tasks.store(), serial(), done, notDone, m_filter);
        changeDate(DateSerial::toDate(date));
    };
    bind(m_actions->goToToday, [this] { selectDate(Clock::today()); });
    bind(m_actions->nextMonth,
         [this] { changeDate(CalendarMath::addMonthsClamped(selectedDate(), 1)); });
    bind(m_actions->priorMonth,
         [this] { changeDate(CalendarMath::addMonthsClamped(selectedDate(), -1)); });
    bind(m_actions->nextYear,
         [this] { changeDate(CalendarMath::addYearsClamped(selectedDate(), 1)); });
    bind(m_actions->priorYear,
         [this] { changeDate(CalendarMath::addYearsClamped(selectedDate(), -1)); });
    bind(m_actions->nextHighlightedTask, [highlighted] { highlighted(true); });
    bind(m_actions->priorHighlightedTask, [highlighted] { highlighted(false); });
    bind(m_actions->find, [this] { openFind(); });
    // The panel has already moved its own selection when it sends this, so the handler goes
    // straight to onDateChanged; calling changeDate would set the same date again.
    connect(m_calendarPanel, &CalendarPanel::dateSelected, this, [this] { onDateChanged(true); });
    // The window sees the keys of its controls before they do.
    using List = TaskListCommands::List;
    // Both brace lists are matched to the fields of Controls and Commands by position. The day
    // list and the to-do list have the same type, so swapping them would still compile. m_commands
    // is still null here; the add callback reads it only when a key is pressed, after
    // connectListCommands has run.
    m_keyboard = new MainKeyboard(
        {this, m_dayList, m_todoList, m_notesEdit, m_dateHeading, statusBar(), m_statusText},
        {[this] { return selectedDate(); }, [this](const QDate& date) { changeDate(date); },
         [this] { selectDate(Clock::today()); },
         [this](bool day) { m_commands->Add(day ? List::Day : List::Todo); }},
        this);
}

// Creates the task commands and the series commands, links the two, and connects menus, tool bars
// and double-clicks to them. Each change comes back through a changed signal to showChangedTasks,
// so the commands need not know the window's labels or calendars.
void MainWindow::connectListCommands()
{
    using List = TaskListCommands::List;
    m_commands =
        new TaskListCommands(m_tasks, m_filter, m_dayList, m_todoList, m_dateHeading, this);
    m_commands->m_selectedDate = [this] { return selectedDate(); };
    connect(m_commands, &TaskListCommands::changed, this, &MainWindow::showChangedTasks);
    m_series = new SeriesCommands(
        m_tasks, [this] { return selectedDate(); }, this);
    m_commands->m_series = m_series;
    // A series can put tasks on many dates, so all calendars are asked to recolour and not just
    // one.
    connect(m_series, &SeriesCommands::changed, this, [this] { showChangedTasks(true); });
    // Undo is not enabled by bind as the others are: it follows the series commands, which say
    // when there is something to undo.
    connect(m_series, &SeriesCommands::undoAvailable, m_actions->undoSeriesChange,
            &QAction::setEnabled);
    connect(m_actions->undoSeriesChange, &QAction::triggered, m_series, &SeriesCommands::undo);
    // The commands object is the receiver here, so these connections end with it and the pointer c
    // in the handlers cannot be used after it is deleted.
    const auto bind = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, m_commands, handler);
        action->setEnabled(true);
    };
    TaskListCommands* c = m_commands;
    bind(m_actions->insertNewTask, [c] { c->Add(List::Day); });
    // The second argument tells the two uses of Edit apart: false for plain editing, true for the
    // actions that mark a task completed.
    bind(m_actions->editExistingTask, [c] { c->Edit(List::Day, false); });
    bind(m_actions->deleteExistingTask, [c] { c->Delete(List::Day); });
    bind(m_actions->markDayCompleted, [c] { c->Edit(List::Day, true); });
    bind(m_actions->cloneDay, [c] { c->Clone(List::Day); });
    bind(m_actions->toggleAlarm, [c] { c->ToggleAlarm(); });
    bind(m_actions->dayAdd, [c] { c->Add(List::Day); });
    bind(m_actions->dayEdit, [c] { c->Edit(List::Day, false); });
    bind(m_actions->dayDelete, [c] { c->Delete(List::Day); });
    bind(m_actions->insertNewTodo, [c] { c->Add(List::Todo); });
    bind(m_actions->editExistingTodo, [c] { c->Edit(List::Todo, false); });
    bind(m_actions->deleteExistingTodo, [c] { c->Delete(List::Todo); });
    bind(m_actions->markTodoCompleted, [c] { c->Edit(List::Todo, true); });
    bind(m_actions->cloneTodo, [c] { c->Clone(List::Todo); });
    bind(m_actions->todoAdd, [c] { c->Add(List::Todo); });
    bind(m_actions->todoEdit, [c] { c->Edit(List::Todo, false); });
    bind(m_actions->todoDelete, [c] { c->Delete(List::Todo); });
    bind(m_actions->categories,
         [this] { CategoryListDialog::EditCategories(m_tasks, m_filter, this); });
    bind(m_actions->abbreviations, [this] {
        AbbreviationListDialog dialog(this);
        execModal(dialog);
    });
    connect(m_dayList, &QTableView::doubleClicked, c, [c] { c->Edit(List::Day, false); });
    connect(m_todoList, &QTableView::doubleClicked, c, [c] { c->Edit(List::Todo, false); });
    // Row 1 is the first task row, as row 0 of the table holds the headings. When it holds no task
    // the day is empty, and a double-click adds one instead of editing.
    connect(m_calendarPanel, &CalendarPanel::dayDoubleClicked, c, [this, c] {
        if (!DayRowHoldsTask(m_tasks.day(), 1))
            c->Add(List::Day);
        else
            c->Edit(List::Day, false);
    });
    // With this policy Qt builds the context menu from the list's own actions. The menu made here
    // is the source of those actions and has the list as its parent.
    m_dayList->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_dayList->addActions(m_actions->buildDayContextMenu(m_dayList)->actions());
    m_todoList->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_todoList->addActions(m_actions->buildTodoContextMenu(m_todoList)->actions());
}

// Shows changes already made in the tables. It does not read the store again, unlike
// onDateChanged.
void MainWindow::showChangedTasks(bool allCalendars)
{
    refreshLists();
    UpdateLabels();
    m_calendarPanel->ColorAllCalendars(allCalendars);
}

// Moves to a date and shows its tasks. An invalid date is ignored. The same date is not: the day
// is read again, which lets findNext select a hit on the day already shown.
void MainWindow::changeDate(const QDate& date)
{
    if (!date.isValid())
        return;
    // Compared before the panel is told, since afterwards the two dates would be equal and the
    // move would go unnoticed.
    const bool moved = date != selectedDate();
    m_calendarPanel->setSelectedDate(date);
    onDateChanged(moved);
}

// Loads the selected date's rows into the day table, then brings lists and headings up to date.
// The panel must already hold the new date, because the date is taken from there.
void MainWindow::onDateChanged(bool dateMoved)
{
    m_tasks.readFromStore(DateSerial::fromDate(selectedDate()));
    // The to-do list does not depend on the date, so a mere move leaves it, and the selection in
    // it, alone.
    refreshLists(!dateMoved);
    UpdateLabels();
    // Comes after refreshLists, which selects the first row and would undo this selection. Table
    // rows start at 1 below the headings and view rows at 0: a hit in table row 3 selects view row
    // 2.
    const int hitRow = m_finder->pendingDayRow(m_tasks.day());
    if (m_finder->pendingHit() >= 0 && hitRow >= 1) {
        m_dayList->setFocus();
        m_dayList->selectRow(hitRow - 1);
    }
}

// Builds the search dialog at first use and keeps it. A pending hit is cleared when the dialog is
// shown or closed, so a later date change does not jump to a row found by an earlier search.
void MainWindow::openFind()
{
    if (!m_findDialog) {
        m_findDialog = new FindDialog(this);
        connect(m_findDialog, &FindDialog::findNext, this, &MainWindow::findNext);
        connect(m_findDialog, &FindDialog::shown, this, [this] { m_finder->clearPendingHit(); });
        connect(m_findDialog, &FindDialog::closed, this, [this] { m_finder->clearPendingHit(); });
    }
    m_finder->Open();
    // Opens the dialog at the right edge of the calendars, halfway down the tasks area. With the
    // window's left edge at 100 and calendars 367 wide, x becomes 467.
    m_findDialog->move(geometry().left() + m_calendarPanel->width(),
                       geometry().top() + m_topPanel->height() + m_tasksSplitter->height() / 2);
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

// The finder remembers the hit as pending; this method only moves to its date. When nothing is
// found, the selected date and row stay as they are.
void MainWindow::findNext(const QString& text, bool wholeWord, bool matchCase, bool down)
{
    const TaskFinder::Result result = m_finder->FindNext(text, wholeWord, matchCase, down);
    if (!result.found()) {
        TaskFinder::ShowNotFound(result.message);
        return;
    }
    // The date change selects the hit's row in the day list.
    changeDate(result.qdate());
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events come again each time the window returns from being hidden, but the start may run
    // only once. The flag is set before onFirstShow, so another show event during it does not
    // start it again.
    if (!m_shownOnce && m_loaded) {
        m_shownOnce = true;
        onFirstShow();
    }
}

// Finishes the start once the window is being shown. The colour and description callbacks are set
// before ReadSettings, which recolours the calendars, and the holidays are loaded before today is
// selected, so the heading can name them.
void MainWindow::onFirstShow()
{
    m_actions->clepsa->setVisible(
        QFileInfo::exists(ProgramFolder::programPath(QStringLiteral("countdown"))));

    // Kept in m_printFont for the whole run; the output commands may replace it, and
    // saveLayoutQuietly writes it back.
    m_printFont = AssignFontSettings(ReadFontSettings());
    m_calendarPanel->setCellColorizer(
        [this](const QDate& date) { return m_colouring->cellColors(date); });
    m_calendarPanel->setDayDescriber([this](const QDate& date) {
        return DaySummary(m_tasks.store(), m_filter, date, holidayNamesOf(date));
    });
    // The button colour is taken from the palette at each call, so a changed theme is followed.
    m_calendarPanel->setBackgroundRule([this](const QDate& shown) {
        return m_colouring->calendarBackground(shown, palette().color(QPalette::Button));
    });
    ReadSettings();

    LocaleFormats formats = LocaleFormats::current();
    formats.fix2000();
    LocaleFormats::setCurrent(formats);

    reloadHolidays();
    selectDate(Clock::today());
    m_calendarPanel->resizeCalendars();
    m_dayList->setFocus();
    // The first tick repeats resizeCalendars when the layout has settled, then the timer turns
    // itself off.
    m_timerPool->setEnabled(LayoutTrigger, true);
    m_timerPool->setEnabled(PopupTrigger, m_options.value(Opt::qPopup));

    // The weekday archive waits for the first paint: the window shows first.
    m_afterFirstPaint->arm(isMinimized());

    updateFilterIndicator();

    // Scans at once, since the timer's first scan waits for the next minute.
    m_alarms->onAlarmScan();
    // A window that starts minimised needs no clock; changeEvent switches it on when the window is
    // restored.
    if (isMinimized()) {
        m_timerPool->setEnabled(PanelFlashTrigger, false);
        m_timerPool->setEnabled(StatusClockTrigger, false);
    }
    UpdateStatusClock();
    m_alarms->versionCheckReminder();
}

// Does the slow part of the start after the window has been painted. The backup waits until the
// whole store is in memory, because an archive made sooner could lack rows.
void MainWindow::finishStart()
{
    m_storeStart->readTheRest();
    m_alarms->tray()->showInTray();
    m_storeStart->whenWhole([this] { m_records->AutoBackup(); });
}

QDate MainWindow::selectedDate() const
{
    return m_calendarPanel->selectedDate();
}

// Bundles the task tables with callbacks for the date, the editing state and the redraw, so that
// the record commands work without access to the window.
TaskViews MainWindow::taskViews()
{
    return {m_tasks, [this] { return selectedDate(); }, [this] { return isEditing(); },
            [this] { showChangedTasks(true); }};
}

const QTableView* MainWindow::todoList() const
{
    return m_todoList;
}

// Unlike changeDate, this has the date shown on the second calendar and makes no check that it is
// valid; the callers here pass today's date.
void MainWindow::selectDate(const QDate& date)
{
    m_calendarPanel->showOnSecond(date);
    onDateChanged();
}

void MainWindow::refreshLists(bool todoToo)
{
    m_dayModel->refresh();
    if (todoToo)
        m_todoModel->refresh();
    // Selecting row 0 sends no signal if it is current already, though its text may have changed.
    // The notes are therefore shown by a direct call as well.
    m_dayList->selectRow(0);
    showSelectedNotes();
}

void MainWindow::showSelectedNotes()
{
    // View rows count from 0 and table rows from 1 below the headings, so view row 0 reads table
    // row 1. Without a current row, row 1 is taken.
    const int row = m_dayList->currentIndex().isValid() ? m_dayList->currentIndex().row() + 1 : 1;
    // Remembers whose notes the editor holds. By the time storeEditedNotes runs the selection may
    // be elsewhere, and the text must still go to this row.
    m_memoRow = row;
    const QString notes = m_tasks.day().cell(DayColumn::Notes, row);
    m_notesEdit->setStoredText(notes);
    // A task without notes gives its space to the day list.
    m_notesPanel->setVisible(!notes.isEmpty());
    // Done tasks show on the button face, the others on light yellow.
    QPalette memoPalette = m_notesEdit->palette();
    const QColor base = m_tasks.day().cell(DayColumn::Done, row) == QLatin1String("Yes")
                            ? palette().color(QPalette::Button)
                            : kLightYellow;
    memoPalette.setColor(QPalette::Base, base);
    // The theme's text colour where it can be read on that colour; else black or white (the
    // light text of a dark theme, merely darkened, came out faint on the light yellow).
    const QColor text = palette().color(QPalette::Text);
    memoPalette.setColor(QPalette::Text, Contrast::ratio(text, base) >= Contrast::MinimumRatio
                                             ? text
                                             : Contrast::textOn(base));
    m_notesEdit->setPalette(memoPalette);
}

// True while notes are not yet stored or a row is being dragged; code holding this callback can
// tell that a refresh would disturb the user.
bool MainWindow::isEditing() const
{
    // Nothing is built before loadAndBuild.
    return (m_notesEdit && m_notesEdit->document()->isModified()) ||
           (m_dayList && m_dayList->isDragging()) || (m_todoList && m_todoList->isDragging());
}

// Writes changed notes to the row remembered in m_memoRow and on to the store. A write that fails
// is reported, but the new text stays in the day table.
void MainWindow::storeEditedNotes()
{
    if (!m_notesEdit->document()->isModified())
        return;
    // Cleared before the write: an error box can take the focus and bring the program here again,
    // and the second call then returns at once.
    m_notesEdit->document()->setModified(false);
    const int row = m_memoRow;
    // Row 0 holds the headings, so a table with rowCount 3 has tasks in rows 1 and 2 only. A table
    // that has shrunk since the notes were shown is caught here too.
    if (row < 1 || row >= m_tasks.day().rowCount())
        return;
    // A task of a series stays in it with its new text.
    const auto held = m_series->hold(row);
    m_tasks.day().setCell(DayColumn::Notes, row, m_notesEdit->storedText());
    // The row is copied after the new text is in it and before the write; relink gets this copy to
    // tie the task to the series held above.
    const QStringList cells = m_tasks.day().row(row);
    try {
        m_tasks.writeToStore(DateSerial::fromDate(selectedDate()));
    } catch (const FileError& e) {
        ErrorBox(e.message());
    }
    if (held)
        m_series->relink(*held, cells);
    m_dayModel->refresh();
    // Puts the selection back on the edited task if another row is current after the refresh.
    if (m_dayList->currentIndex().row() != row - 1)
        m_dayList->selectRow(row - 1);
    m_calendarPanel->ColorAllCalendars(false);
}

// Writes both headings from the row counts, the selected date and its holidays. The headings row
// is not counted: a to-do table of 4 rows reads "3 To-do Tasks", while fewer than two tasks give
// the heading without a number.
void MainWindow::UpdateLabels()
{
    const int todoRows = m_tasks.nonday().rowCount() - 1;
    m_todoHeading->setText(todoRows < 2 ? QStringLiteral("To-do Tasks")
                                        : QString::asprintf("%d To-do Tasks", todoRows));
    // Screen readers name the lists by the headings the window shows above them.
    m_todoList->setAccessibleName(m_todoHeading->text());
    // The guard runs at either return, so the accessible name matches the heading on holidays too.
    const auto nameDayList =
        qScopeGuard([this] { m_dayList->setAccessibleName(m_dateHeading->text()); });

    const QDate date = selectedDate();
    // With a valid date, QDateTime turns the invalid time into midnight.
    const QDateTime at(date, QTime());
    const QString holidays = holidayNamesOf(date);
    if (!holidays.isEmpty()) {
        // On a holiday its names take the place of the task count, and the heading turns red.
        m_dateHeading->setTextColor(Qt::red);
        m_dateHeading->setText(holidays + QLatin1Char(' ') +
                               FormatDateTime(QStringLiteral("ddd ddddd"), at) +
                               QStringLiteral("  ") + RelativeDayText(date));
        return;
    }
    const int dayRows = m_tasks.day().rowCount() - 1;
    const bool hasCount = dayRows >= 2;
    const QString count =
        hasCount ? QString::number(dayRows) + QStringLiteral(" tasks ") : QString();
    // The weekday is written short when a count stands before it and in full otherwise. A table of
    // 4 rows gives "3 tasks " and the short form.
    const QString dated =
        FormatDateTime(hasCount ? QStringLiteral("ddd ddddd") : QStringLiteral("dddd ddddd"), at);
    // Set each time, since the day shown before may have been a holiday and left the heading red.
    m_dateHeading->setTextColor(m_shadowsOn ? QColor(Qt::blue) : QColor(Qt::darkBlue));
    m_dateHeading->setText(count + dated + QStringLiteral("  ") + RelativeDayText(date));
}

// Runs once a second while its timer is on, and directly after the window is restored. The day is
// checked here too, so a change of date needs no timer of its own. Before the colouring has first
// been given a day, its date is invalid and the check is skipped.
void MainWindow::UpdateStatusClock()
{
    // Past midnight, or the clock put to another day, the lime mark moves to the new day and
    // the date heading says how far the selected date is from it ("Today" no longer).
    if (m_colouring->today().isValid() && m_colouring->today() != Clock::today()) {
        m_colouring->setToday(Clock::today());
        m_calendarPanel->ColorAllCalendars();
        UpdateLabels();
    }
    try {
        m_statusText->setText(QStringLiteral("Today is ") +
                              FormatDateTime(QStringLiteral("dddddd tt"), Clock::now()));
    } catch (...) {
    }
}

// Stops every timer of the pool, the clock and the layout pass included, not just those for
// alarms.
void MainWindow::TurnOffAlarmSignals()
{
    m_timerPool->stopAll();
}

// Saves both task tables as the program ends, without messages. The store is completed first, so
// that it is whole when it is sorted, and a running archive is waited for. Each table has its own
// try block: a failure in one does not keep the other from being saved.
void MainWindow::saveBothQuietly()
{
    // An end that comes before the first paint still leaves the archive of the start.
    m_afterFirstPaint->runNow();
    m_storeStart->completeNow();
    // Null when loadAndBuild stopped early.
    if (m_records)
        m_records->waitForArchive();
    try {
        m_tasks.SortGridStore();
    } catch (...) {
    }
    try {
        m_tasks.saveNonday();
    } catch (...) {
    }
}

void MainWindow::saveLayoutQuietly()
{
    // Before the first show the print font has not been read from the settings, so saving now
    // would replace the stored one with an empty value.
    if (!m_shownOnce)
        return;
    try {
        m_positions->MemorizeScreen(false);
        SaveFontSettings(printFontSpec(m_printFont));
    } catch (...) {
    }
}

// The exit by menu. The timers stop before the saves, so no alarm or clock tick runs in between.
// m_exitRequested makes closeEvent accept the close instead of hiding the window in the tray.
void MainWindow::SayGoodBye()
{
    m_exitRequested = true;
    m_alarmShowing = true;
    TurnOffAlarmSignals();
    try {
        // A failure to stop the sound must not keep the saves below from running.
        Sound::instance().stop();
    } catch (...) {
    }
    saveLayoutQuietly();
    saveBothQuietly();
    QCoreApplication::quit();
}

// Does the same work as SayGoodBye for an end from outside, but finishes through m_endProgram,
// which also breaks out of an open dialog or message box. The window is hidden only after the
// saves.
void MainWindow::endSession()
{
    m_exitRequested = true;
    m_alarmShowing = true;
    try {
        TurnOffAlarmSignals();
        Sound::instance().stop();
    } catch (...) {
    }
    saveLayoutQuietly();
    saveBothQuietly();
    hide();
    if (m_endProgram)
        m_endProgram();
}

void MainWindow::comeForward()
{
    ForceForeground(this);
}

bool MainWindow::hideToTray()
{
    m_alarms->hideToTray();
    return true;
}

// The exit flag is tested so that a state change during the end does not restart a timer that
// TurnOffAlarmSignals has stopped. The text is refreshed at once, without waiting a second for the
// first tick.
void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Back from the task bar: the clock runs again.
    if (event->type() == QEvent::WindowStateChange && m_shownOnce && !isMinimized() &&
        !m_exitRequested) {
        m_timerPool->setEnabled(StatusClockTrigger, true);
        UpdateStatusClock();
    }
}

// Unless the option says that closing exits, or an exit was asked for, the close is refused and
// the window goes to the tray. A real close stops the timers and saves, but saves nothing after a
// failed load.
void MainWindow::closeEvent(QCloseEvent* event)
{
    SettingsStore settings;
    if (!read(settings, Opt::ExitF4) && !m_exitRequested) {
        event->ignore();
        hideToTray();
        return;
    }
    m_alarmShowing = true;
    TurnOffAlarmSignals();
    if (m_loaded) {
        saveLayoutQuietly();
        saveBothQuietly();
    }
    event->accept();
}

// tick() answers false when no flash is running. So the first tick after the start does the layout
// pass and stops the timer, and the last tick of a flash does the same.
void MainWindow::onLayoutTick()
{
    // One deferred layout pass, once the window has its final size; then the size-bar flash
    // of the Resize menu, one step a tick.
    if (!m_flash.tick()) {
        m_timerPool->setEnabled(LayoutTrigger, false);
        m_calendarPanel->resizeCalendars();
    }
}

// Registers what the two dialogs need once they are built, and takes fonts and row height straight
// from the option values, so the window looks right without building the options dialog.
void MainWindow::connectSettings()
{
    m_dialogs->whenOptionsBuilt([this](OptionsDialog& options) { setUpOptionsDialog(options); });
    m_dialogs->whenFiltersBuilt([this](FilterDialog& filters) { setUpFilterDialog(filters); });
    m_calendarPanel->setCalendarFont(
        OptionsDialog::toQFont(m_options.font(OptionValues::FontKind::Calendar)));
    setListFont(OptionsDialog::toQFont(m_options.font(OptionValues::FontKind::Grid)));
    setRowHeight(m_options.value(Opt::RowHeight));

    const auto bind = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, handler);
        action->setEnabled(true);
    };
    bind(m_actions->programOptions, [this] { showOptions(); });
    bind(m_actions->filters, [this] { showFilters(); });
    bind(m_actions->filterTasks, [this] { showFilters(); });
    bind(m_actions->hideCalendarButton, [this] { hideCalendar(); });
    bind(m_actions->holidays, [this] { showHolidays(); });
    bind(m_actions->twelveMonthCalendar, [this] { showYearView(); });
    m_output = makeOutputCommands();
}

// Hands the alarm centre the widgets and callbacks it works with. The brace lists are matched by
// position, so their order must follow the receiving structures.
AlarmCenter* MainWindow::makeAlarmCenter()
{
    // Makes a switch for a single timer, so the alarm centre can turn its timers on and off
    // without seeing the pool.
    const auto trigger = [this](Trigger id) {
        return [this, id](bool on) { m_timerPool->setEnabled(id, on); };
    };
    return new AlarmCenter(
        m_tasks, *m_actions, *m_dialogs,
        {this,
         centralWidget(),
         m_calendarPanel,
         m_topPanel,
         m_tasksSplitter,
         {m_dayList, m_todoList, m_notesEdit, m_dateHeading, m_todoHeading, m_mainToolBar}},
        {trigger(PanelFlashTrigger), trigger(StatusClockTrigger), trigger(PopupTrigger),
         [this] { UpdateLabels(); },
         [this] {
             // The record commands are made at the end of loadAndBuild, later than the alarm
             // centre, so a backup asked for before that does nothing.
             if (m_records)
                 m_records->AutoBackup();
         },
         [this] { return m_exitRequested; },
         [this](const QDate& date) { return holidayNamesOf(date); }},
        m_options);
}

// The last two callbacks read and replace m_printFont, so a font chosen while printing is also the
// one saved at the end.
OutputCommands* MainWindow::makeOutputCommands()
{
    return new OutputCommands(
        {m_tasks, m_filter, m_options, *m_colouring}, *m_actions,
        {this, m_dayList, m_todoList, m_dateHeading, m_todoHeading, m_statusText, m_calendarPanel},
        {[this] { return selectedDate(); }, [this](const QDate& date) { changeDate(date); },
         [this] { showFilters(); }, [this](const QDate& date) { return holidayNamesOf(date); },
         [this] { return m_printFont; }, [this](const QFont& font) { m_printFont = font; }});
}

// The written return types matter: without them these lambdas would return copies instead of the
// dialog and the series editor themselves. The commands object keeps only a pointer to the
// completed tasks, so that table must outlive its use there.
RecordCommands* MainWindow::makeRecordCommands()
{
    return new RecordCommands(
        taskViews(), m_gridHoliday, *m_actions, {this, m_dateHeading, m_todoHeading, statusBar()},
        {[this]() -> PrintRangeDialog& { return m_output->printRangeDialog(); },
         [this] { return m_printFont; }, [this] { reloadHolidays(); },
         [this](GridTable& completed) { m_commands->m_completedTasks = &completed; },
         [this]() -> SeriesEdit& { return m_series->edit(); }},
        m_filter, m_options);
}

// Runs once, when the options dialog is built, and lets its changes show in the window while it is
// still open.
void MainWindow::setUpOptionsDialog(OptionsDialog& options)
{
    connect(&options, &OptionsDialog::calendarFontChanged, m_calendarPanel,
            &CalendarPanel::setCalendarFont);
    connect(&options, &OptionsDialog::gridFontChanged, this, &MainWindow::setListFont);
    connect(&options, &OptionsDialog::rowHeightChanged, this, &MainWindow::setRowHeight);
    connect(&options, &OptionsDialog::calendarsRecolourRequested, this,
            [this] { recolourCalendars(); });
    connect(&options, &OptionsDialog::dayListRefillRequested, this, [this] {
        // The strike-out is set before the lists are refilled, so the rows are drawn in the new
        // style.
        for (TaskGrid* grid : {m_dayList, m_todoList})
            grid->setStrikeOutDone(m_options.value(Opt::StrikeOut));
        recolourCalendars();
        onDateChanged();
    });
    connect(&options, &OptionsDialog::applySettingsRequested, this,
            [this] { ApplySettings(m_options.value(Opt::Shadows)); });
    connect(&options, &OptionsDialog::hintColorsChanged, this, &setHintColours);
}

void MainWindow::setUpFilterDialog(FilterDialog& filters)
{
    filters.followOptionColours(m_options);
    // The heading may have got its style long before this dialog was built, so the present one is
    // copied here. Later changes arrive through ApplySettings.
    filters.setTitleStyle(m_dateHeading->font(), m_titleShadows);
    connect(&filters, &FilterDialog::filterChanged, this, [this] {
        m_calendarPanel->ColorAllCalendars();
        onDateChanged();
    });
}

// Connects the Resize menu. Three commands point out a size bar by flashing it, and the others
// set, store or restore the window's proportions.
void MainWindow::connectResizeMenu()
{
    const auto bind = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, handler);
        action->setEnabled(true);
    };
    // In a QSplitter, handle 1 lies between the first and second widgets, so index 1 is the only
    // movable bar in these splitters. The timer has to be switched on again, as onLayoutTick
    // turned it off after its last job.
    const auto flash = [this](QSplitter* splitter, int index, QPoint pointer) {
        m_flash.start(splitter, index, pointer);
        m_timerPool->setEnabled(LayoutTrigger, true);
    };
    bind(m_actions->calendarsWidth, [this, flash] {
        // The point is the middle of the calendars' right edge in screen coordinates, which is
        // where the bar begins.
        flash(m_tasksSplitter, 1,
              m_calendarPanel->mapToGlobal(
                  QPoint(m_calendarPanel->width(), m_calendarPanel->height() / 2)));
    });
    bind(m_actions->dayToTodoTasks, [this, flash] {
        flash(m_todoSplitter, 1, m_todoPanel->mapToGlobal(QPoint(m_todoPanel->width() / 2, 0)));
    });
    bind(m_actions->dailyTasksNotes, [this, flash] {
        flash(m_notesSplitter, 1, m_notesPanel->mapToGlobal(QPoint(m_notesPanel->width() / 2, 0)));
    });
    bind(m_actions->maximizeDailyTasks, [this] { m_positions->maximizeDailyTasks(); });
    bind(m_actions->maximizeTodoTasks, [this] { m_positions->maximizeTodoTasks(); });
    bind(m_actions->memorizeScreen, [this] { m_positions->MemorizeScreen(true); });
    bind(m_actions->restoreScreen, [this] { m_positions->RecoverScreenSize(true); });
}

// Connects dragging and sorting. It uses m_series, so connectListCommands must have run. The
// confirm option is read through a callback, so a change in the options counts from the next drag.
void MainWindow::connectDragging()
{
    m_drags = new TaskDragController(
        m_tasks, m_dayList, m_todoList, [this] { return selectedDate(); },
        [this] { return m_options.value(Opt::DragConfirm); }, this);
    m_drags->m_series = m_series;
    connect(m_drags, &TaskDragController::changed, this, [this] {
        UpdateLabels();
        m_calendarPanel->ColorAllCalendars(false);
    });
    connect(m_calendarPanel, &CalendarPanel::taskDropped, m_drags,
            &TaskDragController::dropOnCalendar);
    // The index names the calendar the task was dropped on, so the date is selected there and not
    // on another calendar that may show it too.
    connect(m_drags, &TaskDragController::movedToDate, this,
            [this](int calendarIndex, const QDate& date) {
                m_calendarPanel->selectCalendar(calendarIndex, date);
                onDateChanged();
            });
    // A heading click sorts a list: the day list keeps its new order in the store.
    connect(m_dayList, &TaskGrid::sorted, this, [this] {
        try {
            m_tasks.writeToStore(DateSerial::fromDate(selectedDate()));
        } catch (const FileError& e) {
            ErrorBox(e.message());
        }
        m_dayModel->refresh();
    });
    // To-do tasks belong to no date and have their own file, so their new order is saved there.
    connect(m_todoList, &TaskGrid::sorted, this, [this] {
        try {
            m_tasks.saveNonday();
        } catch (const FileError& e) {
            ErrorBox(e.message());
        }
    });
}

// Applies the stored options to the window, at the first show and each time the options dialog
// closes.
void MainWindow::ReadSettings()
{
    SettingsStore settings;
    m_shadowsOn = read(settings, Opt::Shadows);
    ApplySettings(m_shadowsOn);
    // One timer serves both chimes, so it runs if either is wanted.
    m_timerPool->setEnabled(ChimeTrigger,
                            m_options.value(Opt::HourChime) || m_options.value(Opt::HalfChime));
    const bool popup = m_options.value(Opt::qPopup);
    m_timerPool->setEnabled(PopupTrigger, popup);
    // The two menu items are opposites, so each is set from the same value and just one of them is
    // checked.
    m_actions->enablePopupSummary->setChecked(popup);
    m_actions->disablePopupSummary->setChecked(!popup);
    setHintColours(CalendarColouring::toQColor(m_options.value(Opt::HintColorBG)),
                   CalendarColouring::toQColor(m_options.value(Opt::HintColorFG)));
    recolourCalendars();
}

// Gives both headings the title font and passes the options on to the calendars, the lists and the
// key filter.
void MainWindow::ApplySettings(bool shadows)
{
    const QFont title = OptionsDialog::toQFont(m_options.font(OptionValues::FontKind::Title));
    const qreal dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    // Turns points into pixels and adds room around the text: 16 points at 96 dpi make 21 pixels,
    // plus 8 is 29, and 3 more for shadows gives 32.
    const int height =
        std::abs(static_cast<int>(title.pointSizeF() * dpi / 72.0) + 8) + (shadows ? 3 : 0);
    for (ShadowLabel* heading : {m_dateHeading, m_todoHeading}) {
        heading->setFont(title);
        heading->setFixedHeight(height);
        heading->setShadowDepth(shadows ? 4 : 1);
        heading->setTextColor(shadows ? QColor(Qt::blue) : QColor(Qt::darkBlue));
    }
    m_titleShadows = shadows;
    // Asks only for a dialog that is already built; calling filters() would build it just to style
    // it. One built later gets the style in setUpFilterDialog.
    if (FilterDialog* filters = m_dialogs->builtFilters())
        filters->setTitleStyle(title, shadows);
    m_calendarPanel->setFirstDayOfWeek(m_options.value(Opt::Sunday) ? Qt::Sunday : Qt::Monday);
    if (m_keyboard)
        m_keyboard->setHintsShown(m_options.value(Opt::FlyBy));
    for (TaskGrid* grid : {m_dayList, m_todoList}) {
        grid->setStrikeOutDone(m_options.value(Opt::StrikeOut));
        grid->updateColumnWidths();
    }
    // Comes last, because the loop above gives both headings the ordinary colour and a holiday's
    // red has to be put back.
    UpdateLabels();
}

void MainWindow::setListFont(const QFont& font)
{
    for (TaskGrid* grid : {m_dayList, m_todoList}) {
        grid->setFont(font);
        grid->horizontalHeader()->setFont(font);
    }
    m_notesEdit->setFont(font);
    // A larger font may need higher rows, so the height is worked out again after the font is set.
    setRowHeight(m_options.value(Opt::RowHeight));
}

// The day list stands for both lists, as setListFont gives them the same font. With 16 pixels
// asked for and a font 18 high, the rows become 20.
void MainWindow::setRowHeight(int pixels)
{
    // Rows never get lower than the list font needs.
    const int height = std::max(pixels, m_dayList->fontMetrics().height() + 2);
    for (TaskGrid* grid : {m_dayList, m_todoList})
        grid->verticalHeader()->setDefaultSectionSize(height);
}

// The colours and the present day must be in the colouring before the calendars ask it for their
// cells.
void MainWindow::recolourCalendars()
{
    m_colouring->read(m_options);
    m_colouring->setToday(Clock::today());
    m_calendarPanel->ColorAllCalendars();
}

void MainWindow::showOptions()
{
    execModal(m_dialogs->options());
    // Runs however the dialog was closed, so the window matches the options in force either way.
    ReadSettings();
}

void MainWindow::showFilters()
{
    execModal(m_dialogs->filters());
    // The lists and calendars already followed the filterChanged signal; only the indicator is
    // left to update.
    updateFilterIndicator();
}

void MainWindow::updateFilterIndicator()
{
    const bool filtersOn = m_filter.FiltersActive();
    m_actions->setFiltersActive(filtersOn);
    // Without this a label does not paint its own background, and the yellow would not be seen.
    m_dateHeading->setAutoFillBackground(true);
    QPalette headingPalette = m_dateHeading->palette();
    headingPalette.setColor(QPalette::Window,
                            filtersOn ? kLightYellow : palette().color(QPalette::Button));
    m_dateHeading->setPalette(headingPalette);
}

// Replaces the source of the holiday names, after which reloadHolidays no longer decides what is
// shown unless the new function uses its calendar. It needs the widgets, so it must come after
// loadAndBuild. An empty function means no holidays.
void MainWindow::setHolidayNames(std::function<QString(const QDate&)> names)
{
    m_holidayNames = std::move(names);
    m_calendarPanel->ColorAllCalendars();
    UpdateLabels();
}

QString MainWindow::holidayNamesOf(const QDate& date) const
{
    return m_holidayNames ? m_holidayNames(date) : QString();
}

// Reads the holiday file again and rebuilds the name lookup from it. Without a file the table
// keeps its present contents, and after a read error the lookup is built from whatever the table
// then holds.
void MainWindow::reloadHolidays()
{
    const QString holidayPath = HolidayList::defaultPath();
    if (QFileInfo::exists(holidayPath)) {
        try {
            GridFile::LoadGridFile(m_gridHoliday, holidayPath);
        } catch (const FileError& e) {
            ErrorBox(e.message());
        }
    }
    m_holidayCalendar = HolidayCalendar(m_gridHoliday);
    m_calendarPanel->ColorAllCalendars();
    UpdateLabels();
}

void MainWindow::showYearView()
{
    m_output->showYearView();
}

void MainWindow::showHolidays()
{
    {
        // The inner block destroys the dialog before reloadHolidays reads the file again.
        HolidayListDialog dialog(this);
        connect(&dialog, &HolidayListDialog::helpRequested, m_alarms, &AlarmCenter::showHelp);
        execModal(dialog);
    }
    reloadHolidays();
}

// Switches off the flash and the clock before the window goes to the tray, as neither can be seen
// there. The alarm scan keeps running.
void MainWindow::hideCalendar()
{
    m_timerPool->setEnabled(PanelFlashTrigger, false);
    m_timerPool->setEnabled(StatusClockTrigger, false);
    hideToTray();
}
