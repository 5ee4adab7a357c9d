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

const QString kTestCaption = QStringLiteral("&Test");
const QString kStopCaption = QStringLiteral("&Stop");

template <typename W> W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QGroupBox* makeGroup(const QString& title, const QString& name)
{
    return named(new QGroupBox(title), name);
}

// The left indent of controls that belong to the option above them.
constexpr int kIndent = 22;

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
    m_loading = true;

    lblTitle = named(new ShadowLabel, QStringLiteral("lblTitle"));
    lblTitle->setText(QStringLiteral("Program Options"));

    pages = named(new QTabWidget, QStringLiteral("pages"));
    // Every page's tab is always in sight.
    pages->setUsesScrollButtons(false);
    pages->addTab(buildAppearancePage(), QStringLiteral("Screen Appearance"));
    pages->addTab(buildColorsPage(), QStringLiteral("Calendar Colors"));
    pages->addTab(buildAlarmsPage(), QStringLiteral("Alarms and Chimes"));
    pages->addTab(buildTasksPage(), QStringLiteral("Tasks"));
    pages->addTab(buildStartupPage(), QStringLiteral("Start-up and Tray"));
    pages->setCurrentIndex(0);

    lblProduct = named(new QLabel(QStringLiteral("Orvenda ") + QStringLiteral(ORVENDA_VERSION)),
                       QStringLiteral("lblProduct"));
    lblProduct->setEnabled(false);

    btOK = makeDialogButton(QStringLiteral("OK"), QStringLiteral("btOK"));
    btCancel = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    btHelp = makeDialogButton(QStringLiteral("&Help"), QStringLiteral("btHelp"));
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(btOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btCancel, QDialogButtonBox::RejectRole);
    buttons->addButton(btHelp, QDialogButtonBox::HelpRole);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblProduct);
    bottom->addWidget(buttons, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(pages, 1);
    layout->addLayout(bottom);
    // OK is made the default once it is in the dialog: a default set before would be lost
    // when the dialog first shows to a push button of a page added later ("Sync now").
    btOK->setDefault(true);

    connectActions();
    ReadSettings();
    m_loading = false;
}

QWidget* OptionsDialog::buildAppearancePage()
{
    auto* page = named(new QWidget, QStringLiteral("tsAppearance"));
    auto* layout = pageLayout(page);

    auto* display = makeGroup(QStringLiteral("Display"), QStringLiteral("gbDisplay"));
    auto* displayLayout = new QVBoxLayout(display);
    cbShadow = boundCheckBox(QStringLiteral("Use Sh&adows on Title captions?"),
                             QStringLiteral("cbShadow"), Opt::Shadows);
    cbStrikeout = boundCheckBox(QStringLiteral("&Strike-out done events?"),
                                QStringLiteral("cbStrikeout"), Opt::StrikeOut);
    cbFlyBy =
        boundCheckBox(QStringLiteral("Show fly-by hints?"), QStringLiteral("cbFlyBy"), Opt::FlyBy);
    displayLayout->addWidget(cbShadow);
    displayLayout->addWidget(cbStrikeout);
    displayLayout->addWidget(cbFlyBy);

    auto* fonts = makeGroup(QStringLiteral("Fonts"), QStringLiteral("gbFonts"));
    auto* fontsLayout = new QGridLayout(fonts);
    btCalFont = makeDialogButton(QStringLiteral("Calendar Font"), QStringLiteral("btCalFont"));
    btGridFont = makeDialogButton(QStringLiteral("Grid Font"), QStringLiteral("btGridFont"));
    btHeader = makeDialogButton(QStringLiteral("Header font"), QStringLiteral("btHeader"));
    edRowHeight = named(new QSpinBox, QStringLiteral("edRowHeight"));
    edRowHeight->setRange(OptionValues::MinRowHeight, OptionValues::MaxRowHeight);
    auto* rowHeightLabel =
        named(new QLabel(QStringLiteral("Height of grid row:")), QStringLiteral("lblRowHeight"));
    rowHeightLabel->setBuddy(edRowHeight);
    fontsLayout->addWidget(btCalFont, 0, 0);
    fontsLayout->addWidget(btGridFont, 0, 1);
    fontsLayout->addWidget(btHeader, 0, 2);
    auto* rowHeight = new QHBoxLayout;
    rowHeight->addWidget(rowHeightLabel);
    rowHeight->addWidget(edRowHeight);
    rowHeight->addStretch();
    fontsLayout->addLayout(rowHeight, 1, 0, 1, 3);

    auto* week = makeGroup(QStringLiteral("Week starts on which day? "), QStringLiteral("gbWeek"));
    auto* weekLayout = new QHBoxLayout(week);
    rbSun = named(new QRadioButton(QStringLiteral("S&unday")), QStringLiteral("rbSun"));
    rbMon = named(new QRadioButton(QStringLiteral("&Monday")), QStringLiteral("rbMon"));
    weekLayout->addWidget(rbSun);
    weekLayout->addWidget(rbMon);
    weekLayout->addStretch();

    layout->addWidget(display);
    layout->addWidget(fonts);
    layout->addWidget(week);
    layout->addStretch();
    return page;
}

QWidget* OptionsDialog::buildColorsPage()
{
    auto* page = named(new QWidget, QStringLiteral("tsColors"));
    auto* layout = pageLayout(page);

    auto* marks = makeGroup(QStringLiteral("Color the calendar dates of "),
                            QStringLiteral("gbCalendarColors"));
    auto* marksLayout = new QGridLayout(marks);
    marksLayout->setHorizontalSpacing(16);
    cbColorDone =
        boundCheckBox(QStringLiteral("&Done Items"), QStringLiteral("cbColorDone"), Opt::DoneColor);
    cbColorNotDone = boundCheckBox(QStringLiteral("&Not-done items"),
                                   QStringLiteral("cbColorNotDone"), Opt::NotDoneColor);
    cbHoliday =
        boundCheckBox(QStringLiteral("&Holidays"), QStringLiteral("cbHoliday"), Opt::HolidayColor);
    cbCurrentMonth = boundCheckBox(QStringLiteral("Current month"),
                                   QStringLiteral("cbCurrentMonth"), Opt::MonthColor);
    pnlDone = named(new ColorPanel(QStringLiteral("Done")), QStringLiteral("pnlDone"));
    pnlNotDone = named(new ColorPanel(QStringLiteral("Not Done")), QStringLiteral("pnlNotDone"));
    pnlHoliday = named(new ColorPanel(QStringLiteral("Holiday")), QStringLiteral("pnlHoliday"));
    pnlMonth = named(new ColorPanel(QStringLiteral("Current month")), QStringLiteral("pnlMonth"));
    const QList<std::pair<QCheckBox*, ColorPanel*>> rows{{cbColorDone, pnlDone},
                                                         {cbColorNotDone, pnlNotDone},
                                                         {cbHoliday, pnlHoliday},
                                                         {cbCurrentMonth, pnlMonth}};
    for (int row = 0; row < rows.size(); ++row) {
        marksLayout->addWidget(rows.at(row).first, row, 0);
        marksLayout->addWidget(rows.at(row).second, row, 1);
        rows.at(row).second->setMinimumWidth(140);
    }
    marksLayout->setColumnStretch(2, 1);
    auto* note = named(new QLabel(QStringLiteral("Click a sample to choose its colors.")),
                       QStringLiteral("lblColorNote"));
    note->setEnabled(false);
    marksLayout->addWidget(note, rows.size(), 0, 1, 3);

    auto* hints = makeGroup(QStringLiteral("Fly-by hints"), QStringLiteral("gbHints"));
    auto* hintsLayout = new QHBoxLayout(hints);
    pnlHint = named(new ColorPanel(QStringLiteral("Fly-by Hint Color")), QStringLiteral("pnlHint"));
    pnlHint->setMinimumWidth(140);
    hintsLayout->addWidget(pnlHint);
    hintsLayout->addStretch();

    layout->addWidget(marks);
    layout->addWidget(hints);
    layout->addStretch();
    return page;
}

QWidget* OptionsDialog::buildAlarmsPage()
{
    auto* page = named(new QWidget, QStringLiteral("tsAlarms"));
    auto* layout = pageLayout(page);

    auto* alarms = makeGroup(QStringLiteral("Task alarms"), QStringLiteral("gbAlarms"));
    auto* alarmsLayout = new QVBoxLayout(alarms);
    cbAlarm =
        boundCheckBox(QStringLiteral("&Enable alarms?"), QStringLiteral("cbAlarm"), Opt::PlayAlarm);

    lblSoundAlarm =
        named(new QLabel(QStringLiteral("S&ound alarm")), QStringLiteral("lblSoundAlarm"));
    edMin = named(new QSpinBox, QStringLiteral("edMin"));
    edMin->setRange(0, OptionValues::MaxAlarmMinutes);
    lblSoundAlarm->setBuddy(edMin);
    lblMinutesAhead = named(new QLabel(QStringLiteral("minutes ahead of scheduled event")),
                            QStringLiteral("lblMinutesAhead"));
    auto* ahead = new QHBoxLayout;
    ahead->setContentsMargins(kIndent, 0, 0, 0);
    ahead->addWidget(lblSoundAlarm);
    ahead->addWidget(edMin);
    ahead->addWidget(lblMinutesAhead);
    ahead->addStretch();

    cbNewTasks = boundCheckBox(QStringLiteral("Turn alarm ON for new tasks?"),
                               QStringLiteral("cbNewTasks"), Opt::NewTaskAlarm);
    rbPlayAlarmSound =
        named(new QRadioButton(QStringLiteral("Play sound file (requires speakers)?")),
              QStringLiteral("rbPlayAlarmSound"));
    rbSystemSound = named(new QRadioButton(QStringLiteral("Use system sound?")),
                          QStringLiteral("rbSystemSound"));
    m_soundGroup = new QButtonGroup(this);
    m_soundGroup->addButton(rbPlayAlarmSound);
    m_soundGroup->addButton(rbSystemSound);

    lblPath = named(new QLabel(QStringLiteral("MP3 or &Wav File:")), QStringLiteral("lblPath"));
    edPath = named(new QLineEdit, QStringLiteral("edPath"));
    lblPath->setBuddy(edPath);
    btAlarmBrowse = makeDialogButton(QStringLiteral("&Browse"), QStringLiteral("btAlarmBrowse"));
    auto* path = new QHBoxLayout;
    path->setContentsMargins(2 * kIndent, 0, 0, 0);
    path->addWidget(lblPath);
    path->addWidget(edPath, 1);
    path->addWidget(btAlarmBrowse);
    cbRepeat = boundCheckBox(QStringLiteral("&Repeat alarm?"), QStringLiteral("cbRepeat"),
                             Opt::RepeatAlarm);
    auto* repeat = new QHBoxLayout;
    repeat->setContentsMargins(2 * kIndent, 0, 0, 0);
    repeat->addWidget(cbRepeat);

    btTest = makeDialogButton(kTestCaption, QStringLiteral("btTest"));
    auto* test = new QHBoxLayout;
    test->setContentsMargins(kIndent, 0, 0, 0);
    test->addWidget(btTest);
    test->addStretch();

    const auto indented = [](QWidget* widget) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(kIndent, 0, 0, 0);
        row->addWidget(widget);
        return row;
    };
    alarmsLayout->addWidget(cbAlarm);
    alarmsLayout->addLayout(ahead);
    alarmsLayout->addLayout(indented(cbNewTasks));
    alarmsLayout->addLayout(indented(rbPlayAlarmSound));
    alarmsLayout->addLayout(path);
    alarmsLayout->addLayout(repeat);
    alarmsLayout->addLayout(indented(rbSystemSound));
    alarmsLayout->addLayout(test);

    auto* chimes = makeGroup(QStringLiteral("Chimes"), QStringLiteral("gbChimes"));
    auto* chimesLayout = new QGridLayout(chimes);
    cbHourChime = boundCheckBox(QStringLiteral("Play chime at the top of the hour?"),
                                QStringLiteral("cbHourChime"), Opt::HourChime);
    cbHalfChime = boundCheckBox(QStringLiteral("Play chime on the half hour?"),
                                QStringLiteral("cbHalfChime"), Opt::HalfChime);
    btTestHour = makeDialogButton(QStringLiteral("Test hour chime"), QStringLiteral("btTestHour"));
    btHalfTest =
        makeDialogButton(QStringLiteral("Test half hour chime"), QStringLiteral("btHalfTest"));
    chimesLayout->addWidget(cbHourChime, 0, 0);
    chimesLayout->addWidget(btTestHour, 0, 1);
    chimesLayout->addWidget(cbHalfChime, 1, 0);
    chimesLayout->addWidget(btHalfTest, 1, 1);
    chimesLayout->setColumnStretch(0, 1);

    layout->addWidget(alarms);
    layout->addWidget(chimes);
    layout->addStretch();

    m_tag99 = {lblSoundAlarm,    lblMinutesAhead, btTest,    edMin,
               rbPlayAlarmSound, rbSystemSound,   cbNewTasks};
    m_tag199 = {lblPath, edPath, btAlarmBrowse, cbRepeat};
    return page;
}

QWidget* OptionsDialog::buildTasksPage()
{
    auto* page = named(new QWidget, QStringLiteral("tsTasks"));
    auto* layout = pageLayout(page);

    auto* newTasks = makeGroup(QStringLiteral("On New Tasks "), QStringLiteral("gbNewTasks"));
    auto* newTasksLayout = new QFormLayout(newTasks);
    cbCategory = named(new QComboBox, QStringLiteral("cbCategory"));
    cbCategory->setEditable(true);
    cbCategory->setInsertPolicy(QComboBox::NoInsert);
    cbCategory->setMinimumContentsLength(20);
    auto* categoryLabel =
        named(new QLabel(QStringLiteral("&Default category")), QStringLiteral("lblCategory"));
    categoryLabel->setBuddy(cbCategory);
    newTasksLayout->addRow(categoryLabel, cbCategory);

    auto* confirm =
        makeGroup(QStringLiteral("Ask for confirmation when "), QStringLiteral("gbConfirm"));
    auto* confirmLayout = new QVBoxLayout(confirm);
    cbConfirm = boundCheckBox(QStringLiteral("D&eleting tasks/holidays"),
                              QStringLiteral("cbConfirm"), Opt::Confirm);
    cbDragConfirm = boundCheckBox(QStringLiteral("D&rag/dropping from grids to grid or calendar"),
                                  QStringLiteral("cbDragConfirm"), Opt::DragConfirm);
    confirmLayout->addWidget(cbConfirm);
    confirmLayout->addWidget(cbDragConfirm);

    layout->addWidget(newTasks);
    layout->addWidget(confirm);
    layout->addStretch();
    return page;
}

QWidget* OptionsDialog::buildStartupPage()
{
    auto* page = named(new QWidget, QStringLiteral("tsStartup"));
    auto* layout = pageLayout(page);

    auto* startup =
        makeGroup(QStringLiteral("When Orvenda starts up "), QStringLiteral("gbStartup"));
    auto* startupLayout = new QVBoxLayout(startup);
    cbStartup = named(new QCheckBox(QStringLiteral("&Orvenda placed in system tray on reboot")),
                      QStringLiteral("cbStartup"));
    cbStartInTray = boundCheckBox(QStringLiteral("&Start in system tray, main screen is bypassed"),
                                  QStringLiteral("cbStartInTray"), Opt::AutoStart);
    startupLayout->addWidget(cbStartup);
    startupLayout->addWidget(cbStartInTray);

    auto* close = makeGroup(QStringLiteral("When ALT+F4 or close window button is pressed "),
                            QStringLiteral("gbClose"));
    auto* closeLayout = new QHBoxLayout(close);
    rbExit = named(new QRadioButton(QStringLiteral("Exit Orvenda")), QStringLiteral("rbExit"));
    rbMinimize =
        named(new QRadioButton(QStringLiteral("Minimize Orvenda")), QStringLiteral("rbMinimize"));
    closeLayout->addWidget(rbExit);
    closeLayout->addWidget(rbMinimize);
    closeLayout->addStretch();

    auto* tray = makeGroup(QStringLiteral("System tray"), QStringLiteral("gbTray"));
    auto* trayLayout = new QVBoxLayout(tray);
    cbPopup = boundCheckBox(QStringLiteral("Display a &popup summary of events "),
                            QStringLiteral("cbPopup"), Opt::qPopup);
    cbIconDay = boundCheckBox(QStringLiteral("Change icon to match day of month?"),
                              QStringLiteral("cbIconDay"), Opt::qIcons);
    trayLayout->addWidget(cbPopup);
    trayLayout->addWidget(cbIconDay);

    layout->addWidget(startup);
    layout->addWidget(close);
    layout->addWidget(tray);
    layout->addStretch();
    return page;
}

QCheckBox* OptionsDialog::boundCheckBox(const QString& caption, const QString& name,
                                        const Setting<bool>& setting)
{
    auto* box = named(new QCheckBox(caption), name);
    m_boundBoxes.append({box, &setting});
    connect(box, &QCheckBox::toggled, this, [this, &setting](bool on) {
        if (m_loading)
            return;
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setValue(setting, on);
    });
    return box;
}

void OptionsDialog::connectActions()
{
    // Values changed elsewhere (the tray's popup command) show here too.
    connect(&m_values, &OptionValues::changed, this, [this] {
        if (!m_pushing && !m_loading)
            ReadSettings();
    });

    connect(cbStartup, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setStartAtLogin(on);
    });
    connect(rbSun, &QRadioButton::toggled, this, [this] {
        if (m_loading)
            return;
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setValue(Opt::Sunday, rbSun->isChecked());
    });
    connect(rbExit, &QRadioButton::toggled, this, [this] {
        if (m_loading)
            return;
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setValue(Opt::ExitF4, rbExit->isChecked());
    });
    connect(m_soundGroup, &QButtonGroup::buttonToggled, this, [this] {
        if (m_loading)
            return;
        {
            const QScopedValueRollback guard(m_pushing, true);
            m_values.setValue(Opt::PlayAlarmSound, rbPlayAlarmSound->isChecked());
            m_values.setValue(Opt::SysSound, rbSystemSound->isChecked());
        }
        applySoundRule();
    });
    connect(edMin, &QSpinBox::valueChanged, this, [this](int minutes) {
        if (m_loading)
            return;
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setValue(Opt::AlarmMin, minutes);
    });
    connect(edRowHeight, &QSpinBox::valueChanged, this, [this](int pixels) {
        if (m_loading)
            return;
        {
            const QScopedValueRollback guard(m_pushing, true);
            m_values.setValue(Opt::RowHeight, pixels);
        }
        Q_EMIT rowHeightChanged(pixels);
    });
    connect(edPath, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_loading)
            return;
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setValue(Opt::AlarmPath, text);
    });
    connect(cbCategory, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (m_loading)
            return;
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setValue(Opt::Category, text);
    });

    // The controls that act at once.
    connect(cbShadow, &QCheckBox::toggled, this, [this] {
        if (m_loading)
            return;
        applyTitleShadow();
        Q_EMIT applySettingsRequested();
    });
    connect(cbStrikeout, &QCheckBox::toggled, this, [this] {
        if (m_loading || !isVisible())
            return;
        Q_EMIT calendarsRecolourRequested(false);
        Q_EMIT dayListRefillRequested();
    });
    for (QCheckBox* box : {cbColorDone, cbColorNotDone, cbHoliday}) {
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!m_loading)
                Q_EMIT calendarsRecolourRequested(false);
        });
    }
    connect(cbCurrentMonth, &QCheckBox::toggled, this, [this] {
        if (!m_loading)
            Q_EMIT calendarsRecolourRequested(true);
    });
    for (QCheckBox* box : {cbAlarm, cbNewTasks}) {
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!m_loading)
                applyAlarmRule();
        });
    }

    connect(pnlDone, &ColorPanel::clicked, this, &OptionsDialog::chooseDoneColors);
    connect(pnlNotDone, &ColorPanel::clicked, this, &OptionsDialog::chooseNotDoneColors);
    connect(pnlHoliday, &ColorPanel::clicked, this, &OptionsDialog::chooseHolidayColors);
    connect(pnlMonth, &ColorPanel::clicked, this, &OptionsDialog::chooseMonthColors);
    connect(pnlHint, &ColorPanel::clicked, this, &OptionsDialog::chooseHintColors);
    connect(btCalFont, &QPushButton::clicked, this, &OptionsDialog::chooseCalendarFont);
    connect(btGridFont, &QPushButton::clicked, this, &OptionsDialog::chooseGridFont);
    connect(btHeader, &QPushButton::clicked, this, &OptionsDialog::chooseTitleFont);
    connect(btAlarmBrowse, &QPushButton::clicked, this, &OptionsDialog::browseAlarmSound);
    connect(btTest, &QPushButton::clicked, this, &OptionsDialog::testAlarmSound);
    connect(btTestHour, &QPushButton::clicked, this, &OptionsDialog::hourChimeTestRequested);
    connect(btHalfTest, &QPushButton::clicked, this, &OptionsDialog::halfChimeTestRequested);
    connect(btOK, &QPushButton::clicked, this, &OptionsDialog::saveAndClose);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, [this] { Q_EMIT helpRequested(HelpTopic); });
}

QFont OptionsDialog::toQFont(const OptionValues::FontSpec& wanted)
{
    return toQFont(wanted, Opt::CalFontSize.defaultValue());
}

OptionValues::FontSpec OptionsDialog::fromQFont(const QFont& font)
{
    return fromQFont(font, Opt::CalFontSize.defaultValue());
}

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

void OptionsDialog::ReadSettings()
{
    const QScopedValueRollback guard(m_loading, true);
    cbStartup->setChecked(m_values.startAtLogin());
    for (const auto& [box, setting] : std::as_const(m_boundBoxes))
        box->setChecked(m_values.value(*setting));
    const bool sunday = m_values.value(Opt::Sunday);
    rbSun->setChecked(sunday);
    rbMon->setChecked(!sunday);
    const bool exit = m_values.value(Opt::ExitF4);
    rbExit->setChecked(exit);
    rbMinimize->setChecked(!exit);
    // Neither sound choice may be on when neither is stored.
    m_soundGroup->setExclusive(false);
    rbPlayAlarmSound->setChecked(m_values.value(Opt::PlayAlarmSound));
    rbSystemSound->setChecked(m_values.value(Opt::SysSound));
    m_soundGroup->setExclusive(true);
    edMin->setValue(m_values.value(Opt::AlarmMin));
    edRowHeight->setValue(m_values.value(Opt::RowHeight));
    // Unchanged texts are left alone so that the cursor stays where the user is typing.
    const QString path = m_values.value(Opt::AlarmPath);
    if (edPath->text() != path)
        edPath->setText(path);
    const QString category = m_values.value(Opt::Category);
    if (cbCategory->currentText() != category)
        cbCategory->setEditText(category);
    showPanelColors();
    btCalFont->setFont(calendarFont());
    btGridFont->setFont(gridFont());
    lblTitle->setFont(titleFont());
    mirrorHeaderButton();
    applyTitleShadow();
}

void OptionsDialog::SaveSettings()
{
    m_values.SaveSettings();
}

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

void OptionsDialog::testAlarmSound()
{
    const bool repeat = cbRepeat->isChecked();
    if (rbSystemSound->isChecked()) {
        playAlarmSound(edPath->text(), true, repeat);
    } else if (btTest->text() == kTestCaption) {
        if (repeat)
            btTest->setText(kStopCaption);
        playAlarmSound(edPath->text(), true, repeat);
    } else {
        btTest->setText(kTestCaption);
        playAlarmSound(edPath->text(), false, repeat);
    }
}

void OptionsDialog::playAlarmSound(const QString& fileName, bool play, bool repeat)
{
    if (m_alarmSoundPlayer)
        m_alarmSoundPlayer(fileName, play, repeat);
}

void OptionsDialog::browseAlarmSound()
{
    const QString note =
        QStringLiteral("The alarm can play a WAV file or sound file such as an MP3 or WMA song.");
    std::optional<QString> chosen;
    if (m_soundChooser) {
        chosen = m_soundChooser(edPath->text(), note);
    } else {
        chosen = Pickers::instance().openFileName(
            this, note, QFileInfo(edPath->text()).absolutePath(),
            QStringLiteral("Sound files (*.wav *.mp3 *.wma *.ogg *.oga *.flac);;All files (*)"));
    }
    if (chosen)
        edPath->setText(*chosen);
}

std::optional<QFont> OptionsDialog::chooseFont(const QFont& initial, const QString& title)
{
    return Pickers::instance().font(this, initial, title);
}

void OptionsDialog::chooseCalendarFont()
{
    const std::optional<QFont> font =
        chooseFont(btCalFont->font(), QStringLiteral("Calendar Font"));
    if (!font)
        return;
    {
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setFont(OptionValues::FontKind::Calendar, fromQFont(*font));
    }
    btCalFont->setFont(calendarFont());
    Q_EMIT calendarFontChanged(calendarFont());
}

void OptionsDialog::chooseGridFont()
{
    const std::optional<QFont> font = chooseFont(btGridFont->font(), QStringLiteral("Grid Font"));
    if (!font)
        return;
    {
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setFont(OptionValues::FontKind::Grid, fromQFont(*font));
    }
    btGridFont->setFont(gridFont());
    Q_EMIT gridFontChanged(gridFont());
}

void OptionsDialog::chooseTitleFont()
{
    const std::optional<QFont> font = chooseFont(lblTitle->font(), QStringLiteral("Header font"));
    if (!font)
        return;
    {
        const QScopedValueRollback guard(m_pushing, true);
        m_values.setFont(OptionValues::FontKind::Title, fromQFont(*font));
    }
    lblTitle->setFont(titleFont());
    mirrorHeaderButton();
}

bool OptionsDialog::chooseColors(const QString& caption, const Setting<TColor>* text,
                                 const Setting<TColor>& background, bool outlineMode,
                                 bool noPreview)
{
    TaskColorDialog dialog(this);
    dialog.setWindowTitle(caption);
    dialog.outlineMode = outlineMode;
    dialog.noPreview = noPreview;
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
    showPanelColors();
    return true;
}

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
    chooseColors(QStringLiteral("Set color for Current Month"), nullptr, Opt::MonthColorBG, true,
                 false);
    pnlMonth->setColors(Contrast::textOn(pnlMonth->background()), pnlMonth->background());
    Q_EMIT calendarsRecolourRequested(true);
}

void OptionsDialog::chooseHintColors()
{
    if (chooseColors(QStringLiteral("Set color for Hints"), &Opt::HintColorFG, Opt::HintColorBG,
                     false, true)) {
        Q_EMIT hintColorsChanged(pnlHint->background(), pnlHint->textColor());
    }
}

void OptionsDialog::applyTitleShadow()
{
    const bool shadows = cbShadow->isChecked();
    lblTitle->setShadowDepth(shadows ? 4 : 1);
    lblTitle->setTextColor(shadows ? QColor(Qt::blue) : QColor(Qt::darkBlue));
}

void OptionsDialog::applyAlarmRule()
{
    const bool on = cbAlarm->isChecked();
    for (QWidget* widget : std::as_const(m_tag99))
        widget->setEnabled(on);
    for (QWidget* widget : std::as_const(m_tag199))
        widget->setEnabled(on);
}

void OptionsDialog::applySoundRule()
{
    const bool soundFile = rbPlayAlarmSound->isChecked();
    for (QWidget* widget : std::as_const(m_tag199))
        widget->setEnabled(soundFile);
}

void OptionsDialog::refillCategories()
{
    QStringList items = CategoryFile::readOrEmpty(CategoryFile::listPath());
    CategoryLists::sortCategories(items);
    const QScopedValueRollback guard(m_loading, true);
    const QString text = cbCategory->currentText();
    cbCategory->clear();
    cbCategory->addItems(items);
    cbCategory->setEditText(text);
}

void OptionsDialog::mirrorHeaderButton()
{
    // The name and style of the title font, at the button's own size.
    const QFont title = titleFont();
    QFont font = btHeader->font();
    font.setFamily(title.family());
    font.setBold(title.bold());
    font.setItalic(title.italic());
    font.setUnderline(title.underline());
    font.setStrikeOut(title.strikeOut());
    btHeader->setFont(font);
}

void OptionsDialog::showPanelColors()
{
    const auto colour = [this](const Setting<TColor>& setting) {
        return ColorComboBox::toQColor(m_values.value(setting));
    };
    pnlDone->setColors(colour(Opt::DoneColorFG), colour(Opt::DoneColorBG));
    pnlNotDone->setColors(colour(Opt::NotDoneColorFG), colour(Opt::NotDoneColorBG));
    pnlHoliday->setColors(colour(Opt::HolidayColorFG), colour(Opt::HolidayColorBG));
    pnlMonth->setColors(Contrast::textOn(colour(Opt::MonthColorBG)), colour(Opt::MonthColorBG));
    pnlHint->setColors(colour(Opt::HintColorFG), colour(Opt::HintColorBG));
}

void OptionsDialog::addPage(QWidget* page, const QString& title)
{
    pages->addTab(page, title);
}
