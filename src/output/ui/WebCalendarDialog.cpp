/*
 * Lets the user choose what a published web calendar contains and writes it as HTML pages, either
 * one month's page or an index page and twelve month pages for each year of a range. The
 * constructor builds the tabs, fills them from the settings and only then connects the signals,
 * after which updateControls keeps visibility, sample, swatches and title in step. PublishIt
 * checks the input, asks for the title, hands a snapshot of the controls to the calendar and
 * writes the pages that the calendar renders. Closing the dialog by any button goes through done,
 * which saves the options.
 */
#include "output/ui/WebCalendarDialog.h"

#include "output/TableExport.h"
#include "platform/DateTimeFormat.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/ui/Pickers.h"
#include "settings/Options.h"
#include "store/Utility.h"
#include "widgets/DialogButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The maker's home page, the default of the home page address.
const QString MakerHomePage = QStringLiteral("https://quillmere.example/");

// Colours are kept as numbers with red in the lowest byte, then green, then blue. The default
// 0xFFFFD9 therefore gives red 217, green 255 and blue 255, a pale cyan and not a pale yellow.
QColor toQColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The inverse of toQColor, used when a picked colour goes back into m_colors. Alpha is dropped,
// since the stored number has no place for it.
quint32 fromQColor(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

// Returns the widget it was given, so that creating, naming and assigning fit in one expression.
// The object name is what findChild and style sheet selectors match on, so changing one can break
// a lookup by name.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The range also guards values read from the settings, because QSpinBox pulls setValue into its
// limits. With 1990 to 2100, a stored year of 1985 shows as 1990.
QSpinBox* spin(int low, int high, const char* name)
{
    auto* box = named(new QSpinBox, name);
    box->setRange(low, high);
    return box;
}

} // namespace

// The calendar is held by reference, so it must outlive the dialog. Widgets are created without a
// parent and get one when they join a layout that sits on a widget, which makes the dialog own
// them in the end.
WebCalendarDialog::WebCalendarDialog(WebCalendar& calendar, const QDate& selected, bool mondayFirst,
                                     QWidget* parent)
    : QDialog(parent), m_calendar(calendar), m_selected(selected), m_mondayFirst(mondayFirst)
{
    setObjectName(QStringLiteral("frmWebCal"));
    setWindowTitle(QStringLiteral("Publish Calendar as Web Page"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_titleLabel = named(new QLabel, "lblTitle");
    m_titleLabel->setAlignment(Qt::AlignCenter);

    // Table details: mode, file or folder, years.
    m_monthOption = named(new QRadioButton(QStringLiteral("Output the &month only")), "rbMonth");
    m_yearOption = named(
        new QRadioButton(QStringLiteral("Output a &full year of monthly calendars")), "rbYear");
    // Year mode is the starting mode on each opening: readOptions restores no mode and
    // storeOptions saves none.
    m_yearOption->setChecked(true);
    m_fileEdit = named(new QLineEdit, "edFile");
    auto* pickFile = named(new QPushButton(QStringLiteral("...")), "SpeedButton3");
    // The file row and the folder row are wrapped in panels of their own so that updateControls
    // can show or hide label, box and button together.
    m_monthPanel = named(new QWidget, "pnlMonth");
    auto* fileRow = new QHBoxLayout(m_monthPanel);
    fileRow->setContentsMargins(0, 0, 0, 0);
    fileRow->addWidget(new QLabel(QStringLiteral("File:")));
    fileRow->addWidget(m_fileEdit, 1);
    fileRow->addWidget(pickFile);
    m_folderEdit = named(new QLineEdit, "edFolder");
    auto* pickFolder = named(new QPushButton(QStringLiteral("...")), "SpeedButton2");
    m_yearPanel = named(new QWidget, "pnlYear");
    auto* folderRow = new QHBoxLayout(m_yearPanel);
    folderRow->setContentsMargins(0, 0, 0, 0);
    folderRow->addWidget(new QLabel(QStringLiteral("Folder:")));
    folderRow->addWidget(m_folderEdit, 1);
    folderRow->addWidget(pickFolder);
    m_startYearBox = spin(1990, 2100, "edStartYear");
    m_endYearBox = spin(1990, 2100, "edEndYear");
    m_yearRangePanel = named(new QWidget, "pnlYearRange");
    auto* yearRow = new QHBoxLayout(m_yearRangePanel);
    yearRow->setContentsMargins(0, 0, 0, 0);
    yearRow->addWidget(new QLabel(QStringLiteral("From year")));
    yearRow->addWidget(m_startYearBox);
    yearRow->addWidget(new QLabel(QStringLiteral("through")));
    yearRow->addWidget(m_endYearBox);
    yearRow->addStretch();
    m_detailsBox =
        named(new QCheckBox(QStringLiteral("Include daily details at the bottom of the calendar?")),
              "cbDetails");
    m_doneColumnBox = named(new QCheckBox(QStringLiteral("Include Done column?")), "cbIncludeDone");
    m_alarmColumnBox =
        named(new QCheckBox(QStringLiteral("Include Alarm column?")), "cbIncludeAlarm");
    m_categoryColumnBox =
        named(new QCheckBox(QStringLiteral("Include Category column?")), "cbIncludeCategory");
    auto* tablePage = new QWidget;
    auto* tableLayout = new QVBoxLayout(tablePage);
    for (QWidget* w :
         {static_cast<QWidget*>(m_monthOption), static_cast<QWidget*>(m_yearOption), m_monthPanel,
          m_yearPanel, m_yearRangePanel, static_cast<QWidget*>(m_detailsBox),
          static_cast<QWidget*>(m_doneColumnBox), static_cast<QWidget*>(m_alarmColumnBox),
          static_cast<QWidget*>(m_categoryColumnBox)})
        tableLayout->addWidget(w);
    for (QCheckBox* box : {m_doneColumnBox, m_alarmColumnBox, m_categoryColumnBox})
        box->setContentsMargins(20, 0, 0, 0);
    tableLayout->addStretch();

    // Calendar details.
    m_generatedDateBox =
        named(new QCheckBox(QStringLiteral(
                  "Include date calendar was generated at the bottom of the calendar?")),
              "cbDateGen");
    m_timeBox = named(new QCheckBox(QStringLiteral("Include time with each event?")), "cbTime");
    m_detailsInDayBox =
        named(new QCheckBox(QStringLiteral(
                  "Include daily details within the day of week section of calendar?")),
              "cbWithinDay");
    // The truncation choices sit in a parent widget of their own. Radio buttons exclude each other
    // among the children of one parent, so this pair stays independent of the month and year pair,
    // and the whole group can be hidden at once.
    m_truncationGroup = named(new QWidget, "rgTrunc");
    m_entireOption =
        named(new QRadioButton(QStringLiteral("Entire message?  (no truncation)")), "rbEntire");
    m_truncateOption = named(
        new QRadioButton(QStringLiteral("Truncate each message? (may fit better)")), "rbTruncate");
    m_truncateLengthBox = spin(0, 500, "edTrunc");
    m_truncatePanel = new QWidget;
    auto* truncRow = new QHBoxLayout(m_truncatePanel);
    truncRow->setContentsMargins(20, 0, 0, 0);
    truncRow->addWidget(new QLabel(QStringLiteral("Truncate to")));
    truncRow->addWidget(m_truncateLengthBox);
    truncRow->addWidget(new QLabel(QStringLiteral("characters")));
    truncRow->addStretch();
    auto* truncLayout = new QVBoxLayout(m_truncationGroup);
    truncLayout->setContentsMargins(20, 0, 0, 0);
    truncLayout->addWidget(m_entireOption);
    truncLayout->addWidget(m_truncateOption);
    truncLayout->addWidget(m_truncatePanel);
    m_categoryInDayBox =
        named(new QCheckBox(QStringLiteral(
                  "Include the category within the day of week section of calendar?")),
              "cbCat");
    auto* calendarPage = new QWidget;
    auto* calendarLayout = new QVBoxLayout(calendarPage);
    for (QWidget* w : {static_cast<QWidget*>(m_generatedDateBox), static_cast<QWidget*>(m_timeBox),
                       static_cast<QWidget*>(m_detailsInDayBox), m_truncationGroup,
                       static_cast<QWidget*>(m_categoryInDayBox)})
        calendarLayout->addWidget(w);
    calendarLayout->addStretch();

    // Appearance.
    m_fontBox = named(new QFontComboBox, "cbFont");
    m_fontSizeBox = spin(6, 20, "edSize");
    m_sampleLabel = named(new QLabel(QStringLiteral("This is a sample")), "lblSample");
    auto* appearancePage = new QWidget;
    auto* appearance = new QGridLayout(appearancePage);
    appearance->addWidget(new QLabel(QStringLiteral("Font:")), 0, 0);
    appearance->addWidget(m_fontBox, 0, 1, 1, 4);
    appearance->addWidget(new QLabel(QStringLiteral("Font size:")), 1, 0);
    appearance->addWidget(m_fontSizeBox, 1, 1);
    appearance->addWidget(m_sampleLabel, 2, 0, 1, 5);
    appearance->addWidget(new QLabel(QStringLiteral("Alternating background colors:")), 3, 0, 1, 5);
    // Six swatches stand for three colours: the first four show the alternating row colours, the
    // fifth the weekend and the sixth the heading.
    for (int i = 0; i < 6; ++i) {
        m_swatches[i] = new QPushButton;
        m_swatches[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        m_swatches[i]->setFixedSize(40, 24);
        // A push button in a dialog is auto-default unless told otherwise, and would take over the
        // Return key from Publish while it has the focus.
        m_swatches[i]->setAutoDefault(false);
    }
    for (int i = 0; i < 4; ++i)
        appearance->addWidget(m_swatches[i], 4, i + 1);
    appearance->addWidget(new QLabel(QStringLiteral("Weekend")), 5, 0);
    appearance->addWidget(m_swatches[4], 5, 1);
    appearance->addWidget(new QLabel(QStringLiteral("Heading")), 6, 0);
    appearance->addWidget(m_swatches[5], 6, 1);
    appearance->setRowStretch(7, 1);

    // Home page.
    m_homePageEdit = named(new QLineEdit, "edHomePage");
    m_homeDescriptionEdit = named(new QLineEdit, "edHomeDesc");
    auto* homePage = new QWidget;
    auto* home = new QFormLayout(homePage);
    home->addRow(QStringLiteral("Address of your home page (with http:// or https://)"),
                 m_homePageEdit);
    home->addRow(QStringLiteral("Home page description (e.g. \"Quillmere Corp\")"),
                 m_homeDescriptionEdit);

    m_tabs = named(new QTabWidget, "PageControl1");
    m_tabs->addTab(tablePage, QStringLiteral("Table details"));
    m_tabs->addTab(calendarPage, QStringLiteral("Calendar details"));
    m_tabs->addTab(appearancePage, QStringLiteral("Appearance"));
    m_tabs->addTab(homePage, QStringLiteral("Home page"));

    m_publishButton = makeDialogButton(QStringLiteral("&Publish"), QStringLiteral("btPublish"));
    m_publishAndBrowseButton = makeDialogButton(QStringLiteral("Publish then launch &browser"),
                                                QStringLiteral("btLaunch"));
    m_closeButton = makeDialogButton(QStringLiteral("Close"), QStringLiteral("btClose"));
    // Return publishes, as the first of the dialog's commands.
    m_publishButton->setParent(this);
    // setDefault registers the button with the dialog it finds among its parents, so the parent
    // has to be set first; the layout would set it only further down.
    m_publishButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_publishButton);
    buttons->addWidget(m_publishAndBrowseButton);
    buttons->addWidget(m_closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);

    // The stored values go in before the signals are connected. Otherwise each of them would run
    // updateControls on half-filled controls, and a change of mode could rewrite the file name.
    readOptions();
    m_tabs->setCurrentIndex(0);

    // Both buttons of a pair emit toggled when the choice changes, so updateControls runs twice
    // for one click. That does no harm, as it derives everything from the current state.
    for (QRadioButton* r : {m_monthOption, m_yearOption, m_entireOption, m_truncateOption})
        connect(r, &QRadioButton::toggled, this, &WebCalendarDialog::updateControls);
    // Reacts only to the month option being switched on; the toggled signal also comes when it is
    // switched off, and then the file name must stay.
    connect(m_monthOption, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            proposeMonthFile();
    });
    for (QCheckBox* c : {m_detailsBox, m_detailsInDayBox})
        connect(c, &QCheckBox::toggled, this, &WebCalendarDialog::updateControls);
    for (QSpinBox* s : {m_startYearBox, m_endYearBox})
        connect(s, &QSpinBox::valueChanged, this, &WebCalendarDialog::updateTitle);
    connect(m_fontBox, &QFontComboBox::currentFontChanged, this,
            &WebCalendarDialog::updateControls);
    connect(m_fontSizeBox, &QSpinBox::valueChanged, this, &WebCalendarDialog::updateControls);
    // Maps a swatch to its index in m_colors: swatches 0 to 3 all edit colour 0, swatch 4 edits
    // colour 1 (weekend) and swatch 5 edits colour 2 (heading). updateControls uses the same
    // mapping to paint them.
    for (int i = 0; i < 6; ++i)
        connect(m_swatches[i], &QPushButton::clicked, this,
                [this, i] { chooseColor(i < 4 ? 0 : i - 3); });
    connect(pickFile, &QPushButton::clicked, this, &WebCalendarDialog::chooseFile);
    connect(pickFolder, &QPushButton::clicked, this, &WebCalendarDialog::chooseFolder);
    // The dialog closes only after a successful publish, so a failed check or a cancelled question
    // leaves the user's input on screen to be corrected.
    connect(m_publishButton, &QPushButton::clicked, this, [this] {
        if (PublishIt())
            accept();
    });
    connect(m_publishAndBrowseButton, &QPushButton::clicked, this,
            &WebCalendarDialog::publishAndLaunch);
    connect(m_closeButton, &QPushButton::clicked, this, &WebCalendarDialog::reject);
    // Has to come last: the panels have their parents by now, and showing a widget that has none
    // would open it as a window of its own.
    updateControls();
}

// Fills the controls and the values without a control (m_title and m_colors) from the settings. It
// must stay the mirror of storeOptions: an option added to one needs its line in the other.
void WebCalendarDialog::readOptions()
{
    namespace W = Opt::WebCal;
    SettingsStore settings;
    m_fileEdit->setText(read(settings, W::LastFile));
    m_folderEdit->setText(read(settings, W::LastFolder));
    m_startYearBox->setValue(read(settings, W::StartYear));
    m_endYearBox->setValue(read(settings, W::EndYear));
    m_title = read(settings, W::Title);
    m_detailsBox->setChecked(read(settings, W::Details));
    m_doneColumnBox->setChecked(read(settings, W::IncludeDone));
    m_alarmColumnBox->setChecked(read(settings, W::IncludeAlarm));
    m_categoryColumnBox->setChecked(read(settings, W::IncludeCategory));
    m_generatedDateBox->setChecked(read(settings, W::DateHome));
    m_timeBox->setChecked(read(settings, W::IncludeTime));
    m_detailsInDayBox->setChecked(read(settings, W::WithinDay));
    (read(settings, W::Qtruncate) == 1 ? m_truncateOption : m_entireOption)->setChecked(true);
    m_truncateLengthBox->setValue(read(settings, W::Trunc));
    m_categoryInDayBox->setChecked(read(settings, W::Category));
    m_fontBox->setCurrentFont(QFont(read(settings, W::Fontname)));
    m_fontSizeBox->setValue(read(settings, W::FontSize));
    m_colors[0] = read(settings, W::BackColor);
    m_colors[1] = read(settings, W::WeekendColor);
    m_colors[2] = read(settings, W::HeaderColor);
    const QString homePage = read(settings, W::HomePage);
    // An empty stored address is shown as the default one, so the box does not start out empty.
    m_homePageEdit->setText(homePage.isEmpty() ? MakerHomePage : homePage);
    m_homeDescriptionEdit->setText(read(settings, W::HomeDesc));
}

// Writes the controls back under the keys that readOptions uses. It runs from done, so the title
// entered in PublishIt and the colours picked in chooseColor reach the settings only when the
// dialog closes.
void WebCalendarDialog::storeOptions() const
{
    namespace W = Opt::WebCal;
    SettingsStore settings;
    if (!m_fileEdit->text().isEmpty())
        write(settings, W::LastFile, m_fileEdit->text());
    // An empty folder box does not overwrite the folder remembered from an earlier session.
    if (!m_folderEdit->text().isEmpty())
        write(settings, W::LastFolder, m_folderEdit->text());
    write(settings, W::StartYear, m_startYearBox->value());
    write(settings, W::EndYear, m_endYearBox->value());
    write(settings, W::Title, m_title);
    write(settings, W::Details, m_detailsBox->isChecked());
    write(settings, W::IncludeDone, m_doneColumnBox->isChecked());
    write(settings, W::IncludeAlarm, m_alarmColumnBox->isChecked());
    write(settings, W::IncludeCategory, m_categoryColumnBox->isChecked());
    write(settings, W::DateHome, m_generatedDateBox->isChecked());
    write(settings, W::IncludeTime, m_timeBox->isChecked());
    write(settings, W::WithinDay, m_detailsInDayBox->isChecked());
    // The pair of radio buttons is stored as a number, 1 for truncating and 0 for the entire
    // message, which is what readOptions compares with.
    write(settings, W::Qtruncate, m_truncateOption->isChecked() ? 1 : 0);
    write(settings, W::Trunc, m_truncateLengthBox->value());
    write(settings, W::Category, m_categoryInDayBox->isChecked());
    write(settings, W::Fontname, m_fontBox->currentFont().family());
    write(settings, W::FontSize, m_fontSizeBox->value());
    write(settings, W::BackColor, m_colors[0]);
    write(settings, W::WeekendColor, m_colors[1]);
    write(settings, W::HeaderColor, m_colors[2]);
    write(settings, W::HomePage, m_homePageEdit->text());
    write(settings, W::HomeDesc, m_homeDescriptionEdit->text());
}

// accept, reject and the window's close button all end here, so the options are kept even when the
// user closes without publishing.
void WebCalendarDialog::done(int result)
{
    // Nothing is stored while no output file has been named.
    if (!m_fileEdit->text().isEmpty())
        storeOptions();
    QDialog::done(result);
}

void WebCalendarDialog::setTitleFont(const QFont& font)
{
    m_titleLabel->setFont(font);
}

// Takes a snapshot of the controls for WebCalendar::setOptions. Hidden controls are read as well:
// the Done column flag can be true while details are off, so whoever uses the options has to look
// at details first, and at withinDay before the truncation and category flags.
WebCalendarOptions WebCalendarDialog::currentOptions() const
{
    WebCalendarOptions o;
    o.title = m_title;
    o.details = m_detailsBox->isChecked();
    o.includeDone = m_doneColumnBox->isChecked();
    o.includeAlarm = m_alarmColumnBox->isChecked();
    o.includeCategory = m_categoryColumnBox->isChecked();
    o.dateGenerated = m_generatedDateBox->isChecked();
    o.includeTime = m_timeBox->isChecked();
    o.withinDay = m_detailsInDayBox->isChecked();
    o.truncate = m_truncateOption->isChecked();
    o.truncateLength = m_truncateLengthBox->value();
    o.categoryWithinDay = m_categoryInDayBox->isChecked();
    o.fontName = m_fontBox->currentFont().family();
    o.fontSize = m_fontSizeBox->value();
    o.backColor = m_colors[0];
    o.weekendColor = m_colors[1];
    o.headerColor = m_colors[2];
    o.homePage = m_homePageEdit->text();
    o.homeDescription = m_homeDescriptionEdit->text();
    o.mondayFirst = m_mondayFirst;
    o.yearMode = m_yearOption->isChecked();
    o.startYear = m_startYearBox->value();
    o.endYear = m_endYearBox->value();
    return o;
}

// The text exactly as it stands in the box, which may be a bare name. After a year's publish it
// names the index page of the last year.
QString WebCalendarDialog::outputFile() const
{
    return m_fileEdit->text();
}

// Derives all dependent display state from the controls and changes no option itself, so it can be
// called at any time and as often as needed.
void WebCalendarDialog::updateControls()
{
    const bool year = m_yearOption->isChecked();
    // The file row and the folder row with its year range are alternatives; exactly one of the two
    // modes is visible.
    m_monthPanel->setVisible(!year);
    m_yearPanel->setVisible(year);
    m_yearRangePanel->setVisible(year);
    // Truncation and category matter only when details are printed inside the day cells, so they
    // appear with that option. The three column boxes below depend in the same way on the details
    // at the bottom.
    m_truncationGroup->setVisible(m_detailsInDayBox->isChecked());
    m_categoryInDayBox->setVisible(m_detailsInDayBox->isChecked());
    m_truncatePanel->setVisible(m_truncateOption->isChecked());
    for (QCheckBox* box : {m_doneColumnBox, m_alarmColumnBox, m_categoryColumnBox})
        box->setVisible(m_detailsBox->isChecked());
    QFont sample = m_fontBox->currentFont();
    sample.setPointSize(m_fontSizeBox->value());
    m_sampleLabel->setFont(sample);
    const QString swatch = QStringLiteral("background-color: %1; border: 1px solid gray;");
    for (int i = 0; i < 6; ++i) {
        const QColor color =
            i == 1 || i == 3 ? QColor(Qt::white) : toQColor(m_colors[i < 4 ? 0 : i - 3]);
        m_swatches[i]->setStyleSheet(swatch.arg(color.name()));
    }
    updateTitle();
}

// Month mode names the selected month; year mode names the range, for example "Publish 2024 - 2026
// as a set of web pages", or just the one year when both boxes are equal. A range the wrong way
// round is shown as typed, since PublishIt is what refuses it.
void WebCalendarDialog::updateTitle()
{
    if (m_monthOption->isChecked()) {
        m_titleLabel->setText(QStringLiteral("Publish %1 as a web page")
                                  .arg(FormatDate(QStringLiteral("mmmm yyyy"), m_selected)));
        return;
    }
    const int s = m_startYearBox->value();
    const int e = m_endYearBox->value();
    m_titleLabel->setText(
        s == e ? QStringLiteral("Publish %1 as a set of web pages").arg(s)
               : QStringLiteral("Publish %1 - %2 as a set of web pages").arg(s).arg(e));
}

// The index is that of m_colors, from 0 to 2, not that of the swatch. The colour changes in memory
// at once and a cancelled picker leaves it alone; updateControls then repaints every swatch that
// shares it.
void WebCalendarDialog::chooseColor(int which)
{
    const std::optional<QColor> color = Pickers::instance().color(this, toQColor(m_colors[which]));
    if (!color)
        return;
    m_colors[which] = fromQColor(*color);
    updateControls();
}

void WebCalendarDialog::chooseFile()
{
    const QString current = m_fileEdit->text();
    // The picker opens in the folder of the current file, or in the user's home folder when no
    // file is named yet.
    const QString folder = current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath();
    const std::optional<QString> chosen = Pickers::instance().saveFileName(
        this, QStringLiteral("Name of web page"),
        QDir(folder).filePath(QStringLiteral("calendar.htm")),
        QStringLiteral("HTM files (*.htm);;HTML files (*.html);;All files (*.*)"));
    // A cancelled picker gives no value; like an empty name, it leaves the box unchanged.
    if (chosen && !chosen->isEmpty())
        m_fileEdit->setText(*chosen);
}

void WebCalendarDialog::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Folder for web page"), m_folderEdit->text());
    // getExistingDirectory returns an empty string on cancel, which must not wipe the folder
    // already entered.
    if (!folder.isEmpty())
        m_folderEdit->setText(folder);
}

// Writes one page and reports a failure to the user itself, so that callers need only the result
// to stop their loops.
bool WebCalendarDialog::writePage(const QString& name, const QByteArray& bytes)
{
    QString error;
    if (TableExport::WriteWhole(absolute(name), bytes, &error))
        return true;
    ErrorBox(error);
    return false;
}

void WebCalendarDialog::proposeMonthFile()
{
    const QFileInfo current(m_fileEdit->text());
    // Only a name made by a year's publish is replaced. A file name the user chose does not match
    // and survives the switch to month mode.
    if (!WebCalendar::isYearPublishName(current.fileName()))
        return;
    const QString own = WebCalendar::monthFileName(m_selected.year(), m_selected.month());
    // A bare name has the path "." and is replaced by a bare name, so it still resolves through
    // absolute. Otherwise the new name is placed in the same folder as the old one.
    m_fileEdit->setText(current.path() == QLatin1String(".") ? own
                                                             : QDir(current.path()).filePath(own));
}

// Expects absolute paths, because it compares them as text with the path that PublishIt stores
// after a month's publish.
bool WebCalendarDialog::mayReplace(const QStringList& files)
{
    SettingsStore settings;
    const QString monthFile = read(settings, Opt::WebCal::MonthFile);
    const bool month = m_monthOption->isChecked();
    for (const QString& file : files) {
        // The month's publish replaces its own last page, the year's its own pages.
        const bool other = month ? file != monthFile : file == monthFile;
        if (QFileInfo::exists(file) && other)
            return YesNoBox(windowTitle(),
                            QStringLiteral("The file \"") + file +
                                QStringLiteral("\" already exists.  Replace it?"),
                            MessageBoxes::Icon::Warning);
    }
    return true;
}

// Works in a fixed order: check the input, ask for the title, collect the file names, ask about
// replacing, and only then write. No page is written until every question has been answered, and
// each early return of false keeps the dialog open.
bool WebCalendarDialog::PublishIt()
{
    const bool year = m_yearOption->isChecked();
    if (!year) {
        const QString file = m_fileEdit->text();
        if (file.isEmpty()) {
            ErrorBox(QStringLiteral("An HTML file has not been specified"));
            return false;
        }
        // The comparison ignores case, and looking for ".htm" accepts ".html" as well.
        if (!file.toLower().contains(QLatin1String(".htm"))) {
            ErrorBox(QStringLiteral("Filename needs \".htm\" or \".html\" extension"));
            return false;
        }
    } else {
        const QString folder = m_folderEdit->text();
        if (folder.isEmpty()) {
            ErrorBox(QStringLiteral("An output folder has not been specified"));
            return false;
        }
        if (!QFileInfo(folder).isDir()) {
            if (!YesNoBox(windowTitle(),
                          QStringLiteral("The folder \"") + folder +
                              QStringLiteral("\" does not exist.  Create this folder?")))
                return false;
            // mkpath also creates missing parent folders, so a nested path can be entered in one
            // go.
            if (!QDir().mkpath(folder)) {
                ErrorBox(QStringLiteral("Cannot create the folder \"") + folder + QLatin1Char('"'));
                return false;
            }
        }
        // An inverted range would make the loops below run zero times and publish nothing, yet
        // report success.
        if (m_startYearBox->value() > m_endYearBox->value()) {
            ErrorBox(
                QStringLiteral("The starting year needs to be the same or before the ending year"));
            return false;
        }
    }
    const std::optional<QString> title =
        MessageBoxes::instance().input(QStringLiteral("Calendar Title"),
                                       QStringLiteral("Enter the calendar title:"), m_title, false);
    // No value means that the user cancelled the question, which stops the publish before anything
    // is written.
    if (!title)
        return false;
    m_title = *title;
    // The title has to be in m_title before this call, since currentOptions copies it, and the
    // options have to be set before the first page is rendered below.
    m_calendar.setOptions(currentOptions());
    QStringList files;
    if (!year) {
        files << absolute(m_fileEdit->text());
    } else {
        // Thirteen files for each year, the index page and twelve months: 2024 through 2025 gives
        // 26 names. The names must be built just as in the writing loop further down, or
        // mayReplace would check other files than those written.
        for (int y = m_startYearBox->value(); y <= m_endYearBox->value(); ++y) {
            files << absolute(JoinPath(m_folderEdit->text(), WebCalendar::yearFileName(y)));
            for (int m = 1; m <= 12; ++m)
                files << absolute(JoinPath(m_folderEdit->text(), WebCalendar::monthFileName(y, m)));
        }
    }
    if (!mayReplace(files))
        return false;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = true;
    if (!year) {
        ok = writePage(m_fileEdit->text(),
                       m_calendar.monthPage(m_selected.year(), m_selected.month()));
        if (ok) {
            SettingsStore settings;
            // Remembers the absolute path of this page as the month publish's own, so the next
            // month publish may replace it without asking and a year's publish will ask.
            write(settings, Opt::WebCal::MonthFile, absolute(m_fileEdit->text()));
        }
    } else {
        const QString folder = m_folderEdit->text();
        // ok is part of both loop conditions, so the first page that cannot be written ends the
        // whole run; pages written before it remain on disk.
        for (int y = m_startYearBox->value(); ok && y <= m_endYearBox->value(); ++y) {
            ok = writePage(JoinPath(folder, WebCalendar::yearFileName(y)),
                           m_calendar.yearIndexPage(y));
            for (int m = 1; ok && m <= 12; ++m) {
                m_selected = QDate(y, m, 1);
                // The file box follows the page being written, and writePage takes its name from
                // there.
                m_fileEdit->setText(JoinPath(folder, WebCalendar::monthFileName(y, m)));
                ok = writePage(m_fileEdit->text(), m_calendar.monthPage(y, m));
            }
        }
        // Leaves the index page of the last year in the box, for 2024 through 2026 the one of
        // 2026. publishAndLaunch opens this page, done stores it as the last file, and
        // proposeMonthFile recognises it later.
        if (ok)
            m_fileEdit->setText(JoinPath(folder, WebCalendar::yearFileName(m_endYearBox->value())));
    }
    // Each setOverrideCursor needs its restore, as Qt keeps these cursors on a stack. There is no
    // return between the two, so a failed write also passes here.
    QApplication::restoreOverrideCursor();
    if (ok && year)
        InfoBox(QStringLiteral("The web pages for the year are stored in ") + m_folderEdit->text());
    return ok;
}

QString WebCalendarDialog::absolute(const QString& name)
{
    // A bare file name is written in the program folder.
    return QDir(ProgramFolder::path()).absoluteFilePath(name);
}

void WebCalendarDialog::publishAndLaunch()
{
    if (!PublishIt())
        return;
    // The file box names the page to open in both modes: the month's own page, or the index page
    // that PublishIt left there.
    if (!Shell::instance().open(absolute(m_fileEdit->text())))
        ErrorBox(QStringLiteral("Couldn't open web browser for \"%1\"").arg(m_fileEdit->text()));
    // Closes even if the browser could not be started, because the pages have been written by
    // then.
    accept();
}
