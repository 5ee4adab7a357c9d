/*
 * Builds the options dialog's pages in code and keeps their controls in step with m_values, the
 * OptionValues object it was given. A change the user makes goes into m_values as it is made, and
 * signals ask the rest of the program to act on it; OK then has m_values save itself, while Cancel
 * only rejects the dialog. Two flags keep the traffic from looping: m_loading silences the
 * handlers while ReadSettings fills the controls, and m_pushing stops the dialog from reloading
 * itself because of its own writes. The constructor must create the pages before connectActions
 * and ReadSettings, since both use the controls directly. Which controls are enabled, and the
 * category list, are settled each time the dialog is shown.
 */
#include "settings/ui/OptionsDialog.h"

#include "platform/ui/Pickers.h"
#include "widgets/DialogButton.h"

#include "store/CategoryFile.h"
#include "store/CategoryLists.h"
#include "widgets/ColorComboBox.h"
#include "widgets/ColorPanel.h"
#include "widgets/Contrast.h"
#include "widgets/ShadowLabel.h"
#include "widgets/TaskColorDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// These captions are also the state of the test button: testAlarmSound compares the button's text
// with kTestCaption to tell whether a press starts or stops the sound. Any other code that changes
// the button's text changes what the next press does.
const QString kTestCaption = QStringLiteral("&Test");
const QString kStopCaption = QStringLiteral("&Stop");

// Returns the widget with its own type, so that it can be created, named and assigned to a typed
// member in one expression. The object name is what findChild and style sheet selectors go by, so
// renaming one can break such a lookup without a compile error.
template <typename W> W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// The group has no parent yet; it gets one when the page's layout takes it in. A group that is
// created but never added to a layout would be neither shown nor deleted with the dialog.
QGroupBox* makeGroup(const QString& title, const QString& name)
{
    return named(new QGroupBox(title), name);
}

// The left indent of controls that belong to the option above them.
constexpr int kIndent = 22;

// Giving the page to the layout's constructor installs the layout on it, so widgets added later
// become children of the page and are deleted with it.
QVBoxLayout* pageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    return layout;
}

} // namespace

OptionsDialog::OptionsDialog(OptionValues& values, QWidget* parent)
    : QDialog(parent), m_values(values)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Program Options"));
    // Stays set until the controls hold the stored values. The check boxes are connected while the
    // pages are being built, and without the flag their first loading would be written back as if
    // the user had clicked.
    m_loading = true;

    m_titleLabel = named(new ShadowLabel, QStringLiteral("lblTitle"));
    m_titleLabel->setText(QStringLiteral("Program Options"));

    m_pages = named(new QTabWidget, QStringLiteral("pages"));
    // Every page's tab is always in sight.
    m_pages->setUsesScrollButtons(false);
    m_pages->addTab(buildAppearancePage(), QStringLiteral("Screen Appearance"));
    m_pages->addTab(buildColorsPage(), QStringLiteral("Calendar Colors"));
    m_pages->addTab(buildAlarmsPage(), QStringLiteral("Alarms and Chimes"));
    m_pages->addTab(buildTasksPage(), QStringLiteral("Tasks"));
    m_pages->addTab(buildStartupPage(), QStringLiteral("Start-up and Tray"));
    m_pages->setCurrentIndex(0);

    // ORVENDA_VERSION has to be a string literal defined by the build, because QStringLiteral
    // accepts nothing else.
    m_productLabel = named(new QLabel(QStringLiteral("Orvenda ") + QStringLiteral(ORVENDA_VERSION)),
                           QStringLiteral("lblProduct"));
    // A label takes no input, so disabling it only draws the text in the greyed colours.
    m_productLabel->setEnabled(false);

    m_okButton = makeDialogButton(QStringLiteral("OK"), QStringLiteral("btOK"));
    m_cancelButton = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    m_helpButton = makeDialogButton(QStringLiteral("&Help"), QStringLiteral("btHelp"));
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(m_okButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancelButton, QDialogButtonBox::RejectRole);
    buttons->addButton(m_helpButton, QDialogButtonBox::HelpRole);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_productLabel);
    bottom->addWidget(buttons, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_pages, 1);
    layout->addLayout(bottom);
    // OK is made the default once it is in the dialog: a default set before would be lost
    // when the dialog first shows to a push button of a page added later ("Sync now").
    m_okButton->setDefault(true);

    // Connecting comes before loading, so ReadSettings does set off the handlers; they return at
    // once because m_loading is still true. ReadSettings puts the flag back to the value it found,
    // here true, which is why it is cleared by hand afterwards.
    connectActions();
    ReadSettings();
    m_loading = false;
}

// The row height box and the two weekday buttons are not bound to a setting here as the check
// boxes are; connectActions and ReadSettings handle them one by one.
QWidget* OptionsDialog::buildAppearancePage()
{
    auto* page = named(new QWidget, QStringLiteral("tsAppearance"));
    auto* layout = pageLayout(page);

    auto* display = makeGroup(QStringLiteral("Display"), QStringLiteral("gbDisplay"));
    auto* displayLayout = new QVBoxLayout(display);
    m_shadowBox = boundCheckBox(QStringLiteral("Use Sh&adows on Title captions?"),
                                QStringLiteral("cbShadow"), Opt::Shadows);
    m_strikeoutBox = boundCheckBox(QStringLiteral("&Strike-out done events?"),
                                   QStringLiteral("cbStrikeout"), Opt::StrikeOut);
    m_flyByHintsBox =
        boundCheckBox(QStringLiteral("Show fly-by hints?"), QStringLiteral("cbFlyBy"), Opt::FlyBy);
    displayLayout->addWidget(m_shadowBox);
    displayLayout->addWidget(m_strikeoutBox);
    displayLayout->addWidget(m_flyByHintsBox);

    auto* fonts = makeGroup(QStringLiteral("Fonts"), QStringLiteral("gbFonts"));
    auto* fontsLayout = new QGridLayout(fonts);
    m_calendarFontButton =
        makeDialogButton(QStringLiteral("Calendar Font"), QStringLiteral("btCalFont"));
    m_gridFontButton = makeDialogButton(QStringLiteral("Grid Font"), QStringLiteral("btGridFont"));
    m_headerFontButton =
        makeDialogButton(QStringLiteral("Header font"), QStringLiteral("btHeader"));
    m_rowHeightBox = named(new QSpinBox, QStringLiteral("edRowHeight"));
    // The range has to be in place before ReadSettings sets the value. A QSpinBox starts with 0 to
    // 99 and cuts off what lies outside, so a stored 120 would show as 99.
    m_rowHeightBox->setRange(OptionValues::MinRowHeight, OptionValues::MaxRowHeight);
    auto* rowHeightLabel =
        named(new QLabel(QStringLiteral("Height of grid row:")), QStringLiteral("lblRowHeight"));
    rowHeightLabel->setBuddy(m_rowHeightBox);
    fontsLayout->addWidget(m_calendarFontButton, 0, 0);
    fontsLayout->addWidget(m_gridFontButton, 0, 1);
    fontsLayout->addWidget(m_headerFontButton, 0, 2);
    auto* rowHeight = new QHBoxLayout;
    rowHeight->addWidget(rowHeightLabel);
    rowHeight->addWidget(m_rowHeightBox);
    rowHeight->addStretch();
    // Row 1, one row high and three columns wide, so the height field sits under all three font
    // buttons without widening the first column.
    fontsLayout->addLayout(rowHeight, 1, 0, 1, 3);

    auto* week = makeGroup(QStringLiteral("Week starts on which day? "), QStringLiteral("gbWeek"));
    auto* weekLayout = new QHBoxLayout(week);
    m_sundayOption = named(new QRadioButton(QStringLiteral("S&unday")), QStringLiteral("rbSun"));
    m_mondayOption = named(new QRadioButton(QStringLiteral("&Monday")), QStringLiteral("rbMon"));
    weekLayout->addWidget(m_sundayOption);
    weekLayout->addWidget(m_mondayOption);
    weekLayout->addStretch();

    layout->addWidget(display);
    layout->addWidget(fonts);
    layout->addWidget(week);
    layout->addStretch();
    return page;
}

// The check boxes switch a kind of colouring on or off, while the panels beside them show the
// colours in use and open the colour dialog when clicked. The two are stored as separate settings,
// so colours can be chosen for a kind that is switched off.
QWidget* OptionsDialog::buildColorsPage()
{
    auto* page = named(new QWidget, QStringLiteral("tsColors"));
    auto* layout = pageLayout(page);

    auto* marks = makeGroup(QStringLiteral("Color the calendar dates of "),
                            QStringLiteral("gbCalendarColors"));
    auto* marksLayout = new QGridLayout(marks);
    marksLayout->setHorizontalSpacing(16);
    m_colorDoneBox =
        boundCheckBox(QStringLiteral("&Done Items"), QStringLiteral("cbColorDone"), Opt::DoneColor);
    m_colorNotDoneBox = boundCheckBox(QStringLiteral("&Not-done items"),
                                      QStringLiteral("cbColorNotDone"), Opt::NotDoneColor);
    m_colorHolidaysBox =
        boundCheckBox(QStringLiteral("&Holidays"), QStringLiteral("cbHoliday"), Opt::HolidayColor);
    m_colorCurrentMonthBox = boundCheckBox(QStringLiteral("Current month"),
                                           QStringLiteral("cbCurrentMonth"), Opt::MonthColor);
    m_doneColorPanel = named(new ColorPanel(QStringLiteral("Done")), QStringLiteral("pnlDone"));
    m_notDoneColorPanel =
        named(new ColorPanel(QStringLiteral("Not Done")), QStringLiteral("pnlNotDone"));
    m_holidayColorPanel =
        named(new ColorPanel(QStringLiteral("Holiday")), QStringLiteral("pnlHoliday"));
    m_monthColorPanel =
        named(new ColorPanel(QStringLiteral("Current month")), QStringLiteral("pnlMonth"));
    // Pairs each check box with its sample, and the index in the list is the grid row. The note
    // below goes into row rows.size(), here 4, so a fifth pair would push it down without further
    // changes.
    const QList<std::pair<QCheckBox*, ColorPanel*>> rows{
        {m_colorDoneBox, m_doneColorPanel},
        {m_colorNotDoneBox, m_notDoneColorPanel},
        {m_colorHolidaysBox, m_holidayColorPanel},
        {m_colorCurrentMonthBox, m_monthColorPanel}};
    for (int row = 0; row < rows.size(); ++row) {
        marksLayout->addWidget(rows.at(row).first, row, 0);
        marksLayout->addWidget(rows.at(row).second, row, 1);
        rows.at(row).second->setMinimumWidth(140);
    }
    // Column 2 holds nothing but the note's span; letting it take the spare width keeps the
    // samples next to their check boxes when the dialog is widened.
    marksLayout->setColumnStretch(2, 1);
    auto* note = named(new QLabel(QStringLiteral("Click a sample to choose its colors.")),
                       QStringLiteral("lblColorNote"));
    note->setEnabled(false);
    marksLayout->addWidget(note, rows.size(), 0, 1, 3);

    auto* hints = makeGroup(QStringLiteral("Fly-by hints"), QStringLiteral("gbHints"));
    auto* hintsLayout = new QHBoxLayout(hints);
    m_hintColorPanel =
        named(new ColorPanel(QStringLiteral("Fly-by Hint Color")), QStringLiteral("pnlHint"));
    m_hintColorPanel->setMinimumWidth(140);
    hintsLayout->addWidget(m_hintColorPanel);
    hintsLayout->addStretch();

    layout->addWidget(marks);
    layout->addWidget(hints);
    layout->addStretch();
    return page;
}

// Besides laying out the controls, this fills m_tag99 and m_tag199, the lists through which
// applyAlarmRule and applySoundRule enable and disable controls. The indents show what belongs to
// what: 22 pixels for options under the alarm box, 44 for those under the sound file choice.
QWidget* OptionsDialog::buildAlarmsPage()
{
    auto* page = named(new QWidget, QStringLiteral("tsAlarms"));
    auto* layout = pageLayout(page);

    auto* alarms = makeGroup(QStringLiteral("Task alarms"), QStringLiteral("gbAlarms"));
    auto* alarmsLayout = new QVBoxLayout(alarms);
    m_alarmsBox =
        boundCheckBox(QStringLiteral("&Enable alarms?"), QStringLiteral("cbAlarm"), Opt::PlayAlarm);

    m_soundAlarmLabel =
        named(new QLabel(QStringLiteral("S&ound alarm")), QStringLiteral("lblSoundAlarm"));
    m_minutesAheadBox = named(new QSpinBox, QStringLiteral("edMin"));
    m_minutesAheadBox->setRange(0, OptionValues::MaxAlarmMinutes);
    m_soundAlarmLabel->setBuddy(m_minutesAheadBox);
    m_minutesAheadLabel = named(new QLabel(QStringLiteral("minutes ahead of scheduled event")),
                                QStringLiteral("lblMinutesAhead"));
    auto* ahead = new QHBoxLayout;
    ahead->setContentsMargins(kIndent, 0, 0, 0);
    ahead->addWidget(m_soundAlarmLabel);
    ahead->addWidget(m_minutesAheadBox);
    ahead->addWidget(m_minutesAheadLabel);
    ahead->addStretch();

    m_newTaskAlarmBox = boundCheckBox(QStringLiteral("Turn alarm ON for new tasks?"),
                                      QStringLiteral("cbNewTasks"), Opt::NewTaskAlarm);
    m_soundFileOption =
        named(new QRadioButton(QStringLiteral("Play sound file (requires speakers)?")),
              QStringLiteral("rbPlayAlarmSound"));
    m_systemSoundOption = named(new QRadioButton(QStringLiteral("Use system sound?")),
                                QStringLiteral("rbSystemSound"));
    // An explicit group, rather than the exclusivity radio buttons have by sharing a parent, gives
    // one signal for both buttons and lets ReadSettings lift the exclusivity for a moment.
    m_soundGroup = new QButtonGroup(this);
    m_soundGroup->addButton(m_soundFileOption);
    m_soundGroup->addButton(m_systemSoundOption);

    m_soundFileLabel =
        named(new QLabel(QStringLiteral("MP3 or &Wav File:")), QStringLiteral("lblPath"));
    m_soundFileEdit = named(new QLineEdit, QStringLiteral("edPath"));
    m_soundFileLabel->setBuddy(m_soundFileEdit);
    m_browseSoundButton =
        makeDialogButton(QStringLiteral("&Browse"), QStringLiteral("btAlarmBrowse"));
    auto* path = new QHBoxLayout;
    path->setContentsMargins(2 * kIndent, 0, 0, 0);
    path->addWidget(m_soundFileLabel);
    path->addWidget(m_soundFileEdit, 1);
    path->addWidget(m_browseSoundButton);
    m_repeatAlarmBox = boundCheckBox(QStringLiteral("&Repeat alarm?"), QStringLiteral("cbRepeat"),
                                     Opt::RepeatAlarm);
    auto* repeat = new QHBoxLayout;
    repeat->setContentsMargins(2 * kIndent, 0, 0, 0);
    repeat->addWidget(m_repeatAlarmBox);

    m_testSoundButton = makeDialogButton(kTestCaption, QStringLiteral("btTest"));
    auto* test = new QHBoxLayout;
    test->setContentsMargins(kIndent, 0, 0, 0);
    test->addWidget(m_testSoundButton);
    test->addStretch();

    // The returned row has no parent; the addLayout call that receives it takes ownership. The
    // indent is the row's left margin, so it holds whatever the width of the widget.
    const auto indented = [](QWidget* widget) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(kIndent, 0, 0, 0);
        row->addWidget(widget);
        return row;
    };
    alarmsLayout->addWidget(m_alarmsBox);
    alarmsLayout->addLayout(ahead);
    alarmsLayout->addLayout(indented(m_newTaskAlarmBox));
    alarmsLayout->addLayout(indented(m_soundFileOption));
    alarmsLayout->addLayout(path);
    alarmsLayout->addLayout(repeat);
    alarmsLayout->addLayout(indented(m_systemSoundOption));
    alarmsLayout->addLayout(test);

    auto* chimes = makeGroup(QStringLiteral("Chimes"), QStringLiteral("gbChimes"));
    auto* chimesLayout = new QGridLayout(chimes);
    m_hourChimeBox = boundCheckBox(QStringLiteral("Play chime at the top of the hour?"),
                                   QStringLiteral("cbHourChime"), Opt::HourChime);
    m_halfChimeBox = boundCheckBox(QStringLiteral("Play chime on the half hour?"),
                                   QStringLiteral("cbHalfChime"), Opt::HalfChime);
    m_testHourChimeButton =
        makeDialogButton(QStringLiteral("Test hour chime"), QStringLiteral("btTestHour"));
    m_testHalfChimeButton =
        makeDialogButton(QStringLiteral("Test half hour chime"), QStringLiteral("btHalfTest"));
    chimesLayout->addWidget(m_hourChimeBox, 0, 0);
    chimesLayout->addWidget(m_testHourChimeButton, 0, 1);
    chimesLayout->addWidget(m_halfChimeBox, 1, 0);
    chimesLayout->addWidget(m_testHalfChimeButton, 1, 1);
    chimesLayout->setColumnStretch(0, 1);

    layout->addWidget(alarms);
    layout->addWidget(chimes);
    layout->addStretch();

    // m_tag99 follows the alarm box alone, whereas m_tag199, the controls of the sound file
    // choice, is written by both applyAlarmRule and applySoundRule. A new control that depends on
    // alarms must be put into one of these lists, or it stays enabled when alarms are switched
    // off.
    m_tag99 = {m_soundAlarmLabel, m_minutesAheadLabel, m_testSoundButton, m_minutesAheadBox,
               m_soundFileOption, m_systemSoundOption, m_newTaskAlarmBox};
    m_tag199 = {m_soundFileLabel, m_soundFileEdit, m_browseSoundButton, m_repeatAlarmBox};
    return page;
}

// The category field is left empty here: ReadSettings puts in the stored text and refillCategories
// the items to pick from.
QWidget* OptionsDialog::buildTasksPage()
{
    auto* page = named(new QWidget, QStringLiteral("tsTasks"));
    auto* layout = pageLayout(page);

    auto* newTasks = makeGroup(QStringLiteral("On New Tasks "), QStringLiteral("gbNewTasks"));
    auto* newTasksLayout = new QFormLayout(newTasks);
    m_defaultCategoryBox = named(new QComboBox, QStringLiteral("cbCategory"));
    // The user may type a category that is not in the list. NoInsert keeps such a text out of the
    // items when Enter is pressed, so the list goes on showing just what refillCategories read.
    m_defaultCategoryBox->setEditable(true);
    m_defaultCategoryBox->setInsertPolicy(QComboBox::NoInsert);
    m_defaultCategoryBox->setMinimumContentsLength(20);
    auto* categoryLabel =
        named(new QLabel(QStringLiteral("&Default category")), QStringLiteral("lblCategory"));
    categoryLabel->setBuddy(m_defaultCategoryBox);
    newTasksLayout->addRow(categoryLabel, m_defaultCategoryBox);

    auto* confirm =
        makeGroup(QStringLiteral("Ask for confirmation when "), QStringLiteral("gbConfirm"));
    auto* confirmLayout = new QVBoxLayout(confirm);
    m_confirmDeleteBox = boundCheckBox(QStringLiteral("D&eleting tasks/holidays"),
                                       QStringLiteral("cbConfirm"), Opt::Confirm);
    m_confirmDragBox =
        boundCheckBox(QStringLiteral("D&rag/dropping from grids to grid or calendar"),
                      QStringLiteral("cbDragConfirm"), Opt::DragConfirm);
    confirmLayout->addWidget(m_confirmDeleteBox);
    confirmLayout->addWidget(m_confirmDragBox);

    layout->addWidget(newTasks);
    layout->addWidget(confirm);
    layout->addStretch();
    return page;
}

// The two closing choices share one stored value, Opt::ExitF4: true selects exit and false selects
// minimize.
QWidget* OptionsDialog::buildStartupPage()
{
    auto* page = named(new QWidget, QStringLiteral("tsStartup"));
    auto* layout = pageLayout(page);

    auto* startup =
        makeGroup(QStringLiteral("When Orvenda starts up "), QStringLiteral("gbStartup"));
    auto* startupLayout = new QVBoxLayout(startup);
    // Not made by boundCheckBox, because this state is not a Setting<bool>: it is read with
    // startAtLogin() and written with setStartAtLogin().
    m_startupBox = named(new QCheckBox(QStringLiteral("&Orvenda placed in system tray on reboot")),
                         QStringLiteral("cbStartup"));
    m_startInTrayBox =
        boundCheckBox(QStringLiteral("&Start in system tray, main screen is bypassed"),
                      QStringLiteral("cbStartInTray"), Opt::AutoStart);
    startupLayout->addWidget(m_startupBox);
    startupLayout->addWidget(m_startInTrayBox);

    auto* close = makeGroup(QStringLiteral("When ALT+F4 or close window button is pressed "),
                            QStringLiteral("gbClose"));
    auto* closeLayout = new QHBoxLayout(close);
    m_exitOnCloseOption =
        named(new QRadioButton(QStringLiteral("Exit Orvenda")), QStringLiteral("rbExit"));
    m_minimizeOnCloseOption =
        named(new QRadioButton(QStringLiteral("Minimize Orvenda")), QStringLiteral("rbMinimize"));
    closeLayout->addWidget(m_exitOnCloseOption);
    closeLayout->addWidget(m_minimizeOnCloseOption);
    closeLayout->addStretch();

    auto* tray = makeGroup(QStringLiteral("System tray"), QStringLiteral("gbTray"));
    auto* trayLayout = new QVBoxLayout(tray);
    m_popupSummaryBox = boundCheckBox(QStringLiteral("Display a &popup summary of events "),
                                      QStringLiteral("cbPopup"), Opt::qPopup);
    m_dayIconBox = boundCheckBox(QStringLiteral("Change icon to match day of month?"),
                                 QStringLiteral("cbIconDay"), Opt::qIcons);
    trayLayout->addWidget(m_popupSummaryBox);
    trayLayout->addWidget(m_dayIconBox);

    layout->addWidget(startup);
    layout->addWidget(close);
    layout->addWidget(tray);
    layout->addStretch();
    return page;
}

// Ties a check box to a setting in both directions: the entry in m_boundBoxes lets ReadSettings
// load it, and the toggled handler writes it. The setting is kept by address and by reference, so
// it must live as long as the dialog; a temporary would leave both dangling. A new plain yes/no
// option needs this call and a place in a layout, and nothing in ReadSettings.
QCheckBox* OptionsDialog::boundCheckBox(const QString& caption, const QString& name,
                                        const Setting<bool>& setting)
{
    auto* box = named(new QCheckBox(caption), name);
    m_boundBoxes.append({box, &setting});
    connect(box, &QCheckBox::toggled, this, [this, &setting](bool on) {
        if (m_loading)
            return;
        // Holds m_pushing true for the length of the write and then restores the earlier value,
        // also when the function is left early. A changed signal arriving meanwhile is then known
        // to be the dialog's own.
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setValue(setting, on);
    });
    return box;
}

// Runs after the pages are built, which matters for more than the pointers: Qt calls the slots of
// one signal in the order they were connected. The writing handler from boundCheckBox therefore
// comes first, and m_values already has the new state when the handlers below ask for a recolour
// or for the settings to be applied.
void OptionsDialog::connectActions()
{
    // Values changed elsewhere (the tray's popup command) show here too.
    connect(&m_values, &OptionValues::changed, this, [this] {
        // Without m_pushing, one typed character would reload all the controls in the middle of
        // the edit. Without m_loading, a change signalled during a reload would start another one
        // inside it.
        if (!m_pushing && !m_loading)
            ReadSettings();
    });

    connect(m_startupBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setStartAtLogin(on);
    });
    // Watching one of the two buttons is enough: choosing the other unchecks this one, which also
    // fires toggled. The state is read from the button, so both directions end in the same line.
    connect(m_sundayOption, &QRadioButton::toggled, this, [this] {
        if (m_loading)
            return;
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setValue(Opt::Sunday, m_sundayOption->isChecked());
    });
    connect(m_exitOnCloseOption, &QRadioButton::toggled, this, [this] {
        if (m_loading)
            return;
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setValue(Opt::ExitF4, m_exitOnCloseOption->isChecked());
    });
    // Changing the choice toggles two buttons, so this runs twice. Each run reads both buttons
    // instead of the one that fired, and so stores the pair together; a second run only repeats
    // the same values.
    connect(m_soundGroup, &QButtonGroup::buttonToggled, this, [this] {
        if (m_loading)
            return;
        {
            const QScopedValueRollback guard(m_pushing, true);
            m_values.setValue(Opt::PlayAlarmSound, m_soundFileOption->isChecked());
            m_values.setValue(Opt::SysSound, m_systemSoundOption->isChecked());
        }
        applySoundRule();
    });
    connect(m_minutesAheadBox, &QSpinBox::valueChanged, this, [this](int minutes) {
        if (m_loading)
            return;
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setValue(Opt::AlarmMin, minutes);
    });
    connect(m_rowHeightBox, &QSpinBox::valueChanged, this, [this](int pixels) {
        if (m_loading)
            return;
        {
            // The inner block ends before the signal is emitted, so m_pushing is already restored.
            // If a receiver of rowHeightChanged alters m_values in turn, the dialog notices and
            // reloads.
            const QScopedValueRollback guard(m_pushing, true);
            m_values.setValue(Opt::RowHeight, pixels);
        }
        Q_EMIT rowHeightChanged(pixels);
    });
    // Fires for each edit of the text, including the setText in browseAlarmSound, which therefore
    // needs no write of its own.
    connect(m_soundFileEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_loading)
            return;
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setValue(Opt::AlarmPath, text);
    });
    connect(m_defaultCategoryBox, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (m_loading)
            return;
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setValue(Opt::Category, text);
    });

    // The controls that act at once.
    connect(m_shadowBox, &QCheckBox::toggled, this, [this] {
        if (m_loading)
            return;
        // The dialog's own title is redrawn first, as an immediate sample of the choice, and then
        // the rest of the program is asked to follow.
        applyTitleShadow();
        Q_EMIT applySettingsRequested();
    });
    connect(m_strikeoutBox, &QCheckBox::toggled, this, [this] {
        // While the dialog is hidden the new value is still stored by the box's own handler; only
        // the requests to redraw are left out.
        if (m_loading || !isVisible())
            return;
        Q_EMIT calendarsRecolourRequested(false);
        Q_EMIT dayListRefillRequested();
    });
    for (QCheckBox* box : {m_colorDoneBox, m_colorNotDoneBox, m_colorHolidaysBox}) {
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!m_loading)
                Q_EMIT calendarsRecolourRequested(false);
        });
    }
    // The current month is the one mark that asks for the recolour with true; chooseMonthColors
    // does the same. The other marks pass false.
    connect(m_colorCurrentMonthBox, &QCheckBox::toggled, this, [this] {
        if (!m_loading)
            Q_EMIT calendarsRecolourRequested(true);
    });
    for (QCheckBox* box : {m_alarmsBox, m_newTaskAlarmBox}) {
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!m_loading)
                applyAlarmRule();
        });
    }

    connect(m_doneColorPanel, &ColorPanel::clicked, this, &OptionsDialog::chooseDoneColors);
    connect(m_notDoneColorPanel, &ColorPanel::clicked, this, &OptionsDialog::chooseNotDoneColors);
    connect(m_holidayColorPanel, &ColorPanel::clicked, this, &OptionsDialog::chooseHolidayColors);
    connect(m_monthColorPanel, &ColorPanel::clicked, this, &OptionsDialog::chooseMonthColors);
    connect(m_hintColorPanel, &ColorPanel::clicked, this, &OptionsDialog::chooseHintColors);
    connect(m_calendarFontButton, &QPushButton::clicked, this, &OptionsDialog::chooseCalendarFont);
    connect(m_gridFontButton, &QPushButton::clicked, this, &OptionsDialog::chooseGridFont);
    connect(m_headerFontButton, &QPushButton::clicked, this, &OptionsDialog::chooseTitleFont);
    connect(m_browseSoundButton, &QPushButton::clicked, this, &OptionsDialog::browseAlarmSound);
    connect(m_testSoundButton, &QPushButton::clicked, this, &OptionsDialog::testAlarmSound);
    connect(m_testHourChimeButton, &QPushButton::clicked, this,
            &OptionsDialog::hourChimeTestRequested);
    connect(m_testHalfChimeButton, &QPushButton::clicked, this,
            &OptionsDialog::halfChimeTestRequested);
    // The buttons are connected one by one, and the button box's accepted and rejected signals are
    // not used. Connecting those as well would run the closing steps twice.
    connect(m_okButton, &QPushButton::clicked, this, &OptionsDialog::saveAndClose);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_helpButton, &QPushButton::clicked, this, [this] { Q_EMIT helpRequested(HelpTopic); });
}

// Falls back to the calendar font's default size, and calendarFont, gridFont and titleFont all
// come through here, so the three share that fallback.
QFont OptionsDialog::toQFont(const OptionValues::FontSpec& wanted)
{
    return toQFont(wanted, Opt::CalFontSize.defaultValue());
}

OptionValues::FontSpec OptionsDialog::fromQFont(const QFont& font)
{
    return fromQFont(font, Opt::CalFontSize.defaultValue());
}

// For callers with a default size of their own. The stored size is used when it is above 0: 12
// gives 12 points, while 0 or -3 gives fallbackPoints.
QFont OptionsDialog::toQFont(const OptionValues::FontSpec& wanted, int fallbackPoints)
{
    QFont font(wanted.name);
    // A size the store cannot mean (0 or less) shows at the fallback size.
    font.setPointSize(wanted.size > 0 ? wanted.size : fallbackPoints);
    font.setBold(wanted.bold);
    font.setItalic(wanted.italic);
    font.setUnderline(wanted.underline);
    font.setStrikeOut(wanted.strikeOut);
    return font;
}

OptionValues::FontSpec OptionsDialog::fromQFont(const QFont& font, int fallbackPoints)
{
    // The store holds whole points, so 10.4 becomes 10 and 10.5 becomes 11. A font whose size was
    // set in pixels reports -1 here, which the next check turns into the fallback.
    int size = qRound(font.pointSizeF());
    if (size <= 0)
        size = fallbackPoints;
    return {font.family(), size, font.bold(), font.italic(), font.underline(), font.strikeOut()};
}

QFont OptionsDialog::calendarFont() const
{
    return toQFont(m_values.font(OptionValues::FontKind::Calendar));
}

QFont OptionsDialog::gridFont() const
{
    return toQFont(m_values.font(OptionValues::FontKind::Grid));
}

QFont OptionsDialog::titleFont() const
{
    return toQFont(m_values.font(OptionValues::FontKind::Title));
}

// Brings the controls to the state of m_values, at construction and again after a change made
// elsewhere. Since the handlers are silent meanwhile, what they would have updated in the dialog's
// look, such as the colour samples and the title's shadow, is refreshed by the calls at the end.
void OptionsDialog::ReadSettings()
{
    const QScopedValueRollback guard(m_loading, true);
    m_startupBox->setChecked(m_values.startAtLogin());
    for (const auto& [box, setting] : std::as_const(m_boundBoxes))
        box->setChecked(m_values.value(*setting));
    const bool sunday = m_values.value(Opt::Sunday);
    // Both buttons are set because Qt will not uncheck the checked button of an exclusive pair. If
    // Sunday is checked and Monday is stored, the first call does nothing and the second moves the
    // mark; in the opposite case the first call does the work. The exit and minimize pair relies
    // on the same.
    m_sundayOption->setChecked(sunday);
    m_mondayOption->setChecked(!sunday);
    const bool exit = m_values.value(Opt::ExitF4);
    m_exitOnCloseOption->setChecked(exit);
    m_minimizeOnCloseOption->setChecked(!exit);
    // Neither sound choice may be on when neither is stored.
    m_soundGroup->setExclusive(false);
    // With the group exclusive, setChecked(false) on the checked button would be ignored and the
    // old choice would stay on although the store has neither.
    m_soundFileOption->setChecked(m_values.value(Opt::PlayAlarmSound));
    m_systemSoundOption->setChecked(m_values.value(Opt::SysSound));
    m_soundGroup->setExclusive(true);
    // A stored number outside the box's range shows as the nearest limit. As m_loading is set,
    // that limit is not written back, so merely opening the dialog leaves the stored number as it
    // was.
    m_minutesAheadBox->setValue(m_values.value(Opt::AlarmMin));
    m_rowHeightBox->setValue(m_values.value(Opt::RowHeight));
    // Unchanged texts are left alone so that the cursor stays where the user is typing.
    const QString path = m_values.value(Opt::AlarmPath);
    if (m_soundFileEdit->text() != path)
        m_soundFileEdit->setText(path);
    const QString category = m_values.value(Opt::Category);
    if (m_defaultCategoryBox->currentText() != category)
        m_defaultCategoryBox->setEditText(category);
    showPanelColors();
    m_calendarFontButton->setFont(calendarFont());
    m_gridFontButton->setFont(gridFont());
    m_titleLabel->setFont(titleFont());
    mirrorHeaderButton();
    applyTitleShadow();
}

// Nothing is collected from the controls here, because their handlers have already put the values
// into m_values.
void OptionsDialog::SaveSettings()
{
    m_values.SaveSettings();
}

// Runs at each showing, not just the first, so the category list picks up what was changed in the
// file while the dialog was closed. The work is done before the base class handles the event.
void OptionsDialog::showEvent(QShowEvent* event)
{
    applySoundRule();
    applyAlarmRule();
    refillCategories();
    QDialog::showEvent(event);
}

void OptionsDialog::saveAndClose()
{
    SaveSettings();
    accept();
}

// With the system sound chosen, a press just plays. With a sound file, a repeating sound needs a
// way to end, so the caption flips: with repeat on, the first press plays and shows kStopCaption,
// and the second sends play = false and shows kTestCaption again. Without repeat the caption
// stays, and each press plays once more.
void OptionsDialog::testAlarmSound()
{
    const bool repeat = m_repeatAlarmBox->isChecked();
    if (m_systemSoundOption->isChecked()) {
        playAlarmSound(m_soundFileEdit->text(), true, repeat);
    } else if (m_testSoundButton->text() == kTestCaption) {
        if (repeat)
            m_testSoundButton->setText(kStopCaption);
        playAlarmSound(m_soundFileEdit->text(), true, repeat);
    } else {
        m_testSoundButton->setText(kTestCaption);
        playAlarmSound(m_soundFileEdit->text(), false, repeat);
    }
}

void OptionsDialog::playAlarmSound(const QString& fileName, bool play, bool repeat)
{
    // The player is a callable supplied from outside; as long as none is set, a test press makes
    // no sound and is no error.
    if (m_alarmSoundPlayer)
        m_alarmSoundPlayer(fileName, play, repeat);
}

// A chooser set in m_soundChooser takes the place of the file picker. Either way an empty optional
// leaves the path untouched, while a chosen file goes into the edit field, whose textChanged
// handler stores it.
void OptionsDialog::browseAlarmSound()
{
    const QString note =
        QStringLiteral("The alarm can play a WAV file or sound file such as an MP3 or WMA song.");
    std::optional<QString> chosen;
    if (m_soundChooser) {
        chosen = m_soundChooser(m_soundFileEdit->text(), note);
    } else {
        // The picker opens in the folder of the current sound: for /home/me/bell.wav that is
        // /home/me.
        chosen = Pickers::instance().openFileName(
            this, note, QFileInfo(m_soundFileEdit->text()).absolutePath(),
            QStringLiteral("Sound files (*.wav *.mp3 *.wma *.ogg *.oga *.flac);;All files (*)"));
    }
    if (chosen)
        m_soundFileEdit->setText(*chosen);
}

std::optional<QFont> OptionsDialog::chooseFont(const QFont& initial, const QString& title)
{
    return Pickers::instance().font(this, initial, title);
}

// The picked font takes a detour: it is converted and stored, then read back for the button and
// the signal. Both thus show what was stored and not the raw pick, so a choice of 10.5 points
// appears as 11. chooseGridFont works the same way.
void OptionsDialog::chooseCalendarFont()
{
    const std::optional<QFont> font =
        chooseFont(m_calendarFontButton->font(), QStringLiteral("Calendar Font"));
    if (!font)
        return;
    {
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setFont(OptionValues::FontKind::Calendar, fromQFont(*font));
    }
    m_calendarFontButton->setFont(calendarFont());
    Q_EMIT calendarFontChanged(calendarFont());
}

void OptionsDialog::chooseGridFont()
{
    const std::optional<QFont> font =
        chooseFont(m_gridFontButton->font(), QStringLiteral("Grid Font"));
    if (!font)
        return;
    {
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setFont(OptionValues::FontKind::Grid, fromQFont(*font));
    }
    m_gridFontButton->setFont(gridFont());
    Q_EMIT gridFontChanged(gridFont());
}

void OptionsDialog::chooseTitleFont()
{
    // Starts from the title label's font and not the button's, since mirrorHeaderButton leaves the
    // button at its own size and the picker would open with the wrong one.
    const std::optional<QFont> font =
        chooseFont(m_titleLabel->font(), QStringLiteral("Header font"));
    if (!font)
        return;
    {
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setFont(OptionValues::FontKind::Title, fromQFont(*font));
    }
    m_titleLabel->setFont(titleFont());
    mirrorHeaderButton();
}

// Shared by the five colour commands. A null text means that only a background is stored, so the
// dialog's foreground is neither set nor read. Returns false, with nothing written, unless the
// dialog is accepted.
bool OptionsDialog::chooseColors(const QString& caption, const Setting<TColor>* text,
                                 const Setting<TColor>& background, bool outlineMode,
                                 bool noPreview)
{
    TaskColorDialog dialog(this);
    dialog.setWindowTitle(caption);
    dialog.m_outlineMode = outlineMode;
    dialog.m_noPreview = noPreview;
    if (text)
        dialog.setForeground(m_values.value(*text));
    dialog.setBackground(m_values.value(background));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    {
        const QScopedValueRollback guard(m_pushing, true);
        if (text)
            m_values.setValue(*text, dialog.foreground());
        m_values.setValue(background, dialog.background());
    }
    // The write above was made under m_pushing, so no reload follows it; the samples have to be
    // refreshed here. Callers may rely on the panels having the new colours once true is returned.
    showPanelColors();
    return true;
}

// The recolour is requested once the colour dialog has closed, whatever the answer. The commands
// for not-done tasks, holidays and the current month do the same.
void OptionsDialog::chooseDoneColors()
{
    chooseColors(QStringLiteral("Set color for DONE tasks"), &Opt::DoneColorFG, Opt::DoneColorBG,
                 false, false);
    Q_EMIT calendarsRecolourRequested(false);
}

void OptionsDialog::chooseNotDoneColors()
{
    chooseColors(QStringLiteral("Set color for NOT DONE tasks"), &Opt::NotDoneColorFG,
                 Opt::NotDoneColorBG, false, false);
    Q_EMIT calendarsRecolourRequested(false);
}

void OptionsDialog::chooseHolidayColors()
{
    chooseColors(QStringLiteral("Set color for Holidays"), &Opt::HolidayColorFG,
                 Opt::HolidayColorBG, false, false);
    Q_EMIT calendarsRecolourRequested(false);
}

void OptionsDialog::chooseMonthColors()
{
    // The month has no stored text colour, hence the nullptr; the sample's text colour is worked
    // out from its background by Contrast::textOn.
    chooseColors(QStringLiteral("Set color for Current Month"), nullptr, Opt::MonthColorBG, true,
                 false);
    m_monthColorPanel->setColors(Contrast::textOn(m_monthColorPanel->background()),
                                 m_monthColorPanel->background());
    Q_EMIT calendarsRecolourRequested(true);
}

void OptionsDialog::chooseHintColors()
{
    // Unlike the other colour commands, this one signals only after an accepted choice. The
    // colours are taken from the panel, which chooseColors has just refreshed, and go out as
    // background first and text second.
    if (chooseColors(QStringLiteral("Set color for Hints"), &Opt::HintColorFG, Opt::HintColorBG,
                     false, true)) {
        Q_EMIT hintColorsChanged(m_hintColorPanel->background(), m_hintColorPanel->textColor());
    }
}

// Reads the check box and not m_values, so it can be called from the toggled handler and from
// ReadSettings alike once the box has its state. Without shadows the depth is 1, not 0, and the
// text is a darker blue.
void OptionsDialog::applyTitleShadow()
{
    const bool shadows = m_shadowBox->isChecked();
    m_titleLabel->setShadowDepth(shadows ? 4 : 1);
    m_titleLabel->setTextColor(shadows ? QColor(Qt::blue) : QColor(Qt::darkBlue));
}

void OptionsDialog::applyAlarmRule()
{
    const bool on = m_alarmsBox->isChecked();
    for (QWidget* widget : std::as_const(m_tag99))
        widget->setEnabled(on);
    for (QWidget* widget : std::as_const(m_tag199))
        widget->setEnabled(on);
}

void OptionsDialog::applySoundRule()
{
    const bool soundFile = m_soundFileOption->isChecked();
    for (QWidget* widget : std::as_const(m_tag199))
        widget->setEnabled(soundFile);
}

void OptionsDialog::refillCategories()
{
    QStringList items = CategoryFile::readOrEmpty(CategoryFile::listPath());
    CategoryLists::sortCategories(items);
    // Clearing the box empties its text and adding items selects the first one, and each step
    // fires editTextChanged. Unguarded, a stored "Work" would be overwritten by "" and then by the
    // first category in the list.
    const QScopedValueRollback guard(m_loading, true);
    const QString text = m_defaultCategoryBox->currentText();
    m_defaultCategoryBox->clear();
    m_defaultCategoryBox->addItems(items);
    // Puts the remembered text back, also when it is no longer among the items, so a default
    // category survives its removal from the list.
    m_defaultCategoryBox->setEditText(text);
}

// Called wherever the title font may have changed, in ReadSettings and chooseTitleFont. Leaving
// the size out keeps a 24-point title font from stretching the button and the row of font buttons.
void OptionsDialog::mirrorHeaderButton()
{
    // The name and style of the title font, at the button's own size.
    const QFont title = titleFont();
    QFont font = m_headerFontButton->font();
    font.setFamily(title.family());
    font.setBold(title.bold());
    font.setItalic(title.italic());
    font.setUnderline(title.underline());
    font.setStrikeOut(title.strikeOut());
    m_headerFontButton->setFont(font);
}

// The one place that carries stored colours to the samples. A new panel must be added here, or it
// would show its colours neither on loading nor after a choice in chooseColors.
void OptionsDialog::showPanelColors()
{
    const auto colour = [this](const Setting<TColor>& setting) {
        return ColorComboBox::toQColor(m_values.value(setting));
    };
    m_doneColorPanel->setColors(colour(Opt::DoneColorFG), colour(Opt::DoneColorBG));
    m_notDoneColorPanel->setColors(colour(Opt::NotDoneColorFG), colour(Opt::NotDoneColorBG));
    m_holidayColorPanel->setColors(colour(Opt::HolidayColorFG), colour(Opt::HolidayColorBG));
    m_monthColorPanel->setColors(Contrast::textOn(colour(Opt::MonthColorBG)),
                                 colour(Opt::MonthColorBG));
    m_hintColorPanel->setColors(colour(Opt::HintColorFG), colour(Opt::HintColorBG));
}

// Appends a page made elsewhere after the built-in ones, and the tab widget becomes its parent.
// ReadSettings and connectActions know nothing of its controls, so the page has to load and store
// its own values.
void OptionsDialog::addPage(QWidget* page, const QString& title)
{
    m_pages->addTab(page, title);
}
