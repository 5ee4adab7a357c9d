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

QColor toQColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 fromQColor(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QSpinBox* spin(int low, int high, const char* name)
{
    auto* box = named(new QSpinBox, name);
    box->setRange(low, high);
    return box;
}

} // namespace

WebCalendarDialog::WebCalendarDialog(WebCalendar& calendar, const QDate& selected, bool mondayFirst,
                                     QWidget* parent)
    : QDialog(parent), m_calendar(calendar), m_selected(selected), m_mondayFirst(mondayFirst)
{
    setObjectName(QStringLiteral("frmWebCal"));
    setWindowTitle(QStringLiteral("Publish Calendar as Web Page"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lblTitle = named(new QLabel, "lblTitle");
    lblTitle->setAlignment(Qt::AlignCenter);

    // Table details: mode, file or folder, years.
    rbMonth = named(new QRadioButton(QStringLiteral("Output the &month only")), "rbMonth");
    rbYear = named(new QRadioButton(QStringLiteral("Output a &full year of monthly calendars")),
                   "rbYear");
    rbYear->setChecked(true);
    edFile = named(new QLineEdit, "edFile");
    auto* pickFile = named(new QPushButton(QStringLiteral("...")), "SpeedButton3");
    pnlMonth = named(new QWidget, "pnlMonth");
    auto* fileRow = new QHBoxLayout(pnlMonth);
    fileRow->setContentsMargins(0, 0, 0, 0);
    fileRow->addWidget(new QLabel(QStringLiteral("File:")));
    fileRow->addWidget(edFile, 1);
    fileRow->addWidget(pickFile);
    edFolder = named(new QLineEdit, "edFolder");
    auto* pickFolder = named(new QPushButton(QStringLiteral("...")), "SpeedButton2");
    pnlYear = named(new QWidget, "pnlYear");
    auto* folderRow = new QHBoxLayout(pnlYear);
    folderRow->setContentsMargins(0, 0, 0, 0);
    folderRow->addWidget(new QLabel(QStringLiteral("Folder:")));
    folderRow->addWidget(edFolder, 1);
    folderRow->addWidget(pickFolder);
    edStartYear = spin(1990, 2100, "edStartYear");
    edEndYear = spin(1990, 2100, "edEndYear");
    pnlYearRange = named(new QWidget, "pnlYearRange");
    auto* yearRow = new QHBoxLayout(pnlYearRange);
    yearRow->setContentsMargins(0, 0, 0, 0);
    yearRow->addWidget(new QLabel(QStringLiteral("From year")));
    yearRow->addWidget(edStartYear);
    yearRow->addWidget(new QLabel(QStringLiteral("through")));
    yearRow->addWidget(edEndYear);
    yearRow->addStretch();
    cbDetails =
        named(new QCheckBox(QStringLiteral("Include daily details at the bottom of the calendar?")),
              "cbDetails");
    cbIncludeDone = named(new QCheckBox(QStringLiteral("Include Done column?")), "cbIncludeDone");
    cbIncludeAlarm =
        named(new QCheckBox(QStringLiteral("Include Alarm column?")), "cbIncludeAlarm");
    cbIncludeCategory =
        named(new QCheckBox(QStringLiteral("Include Category column?")), "cbIncludeCategory");
    auto* tablePage = new QWidget;
    auto* tableLayout = new QVBoxLayout(tablePage);
    for (QWidget* w :
         {static_cast<QWidget*>(rbMonth), static_cast<QWidget*>(rbYear), pnlMonth, pnlYear,
          pnlYearRange, static_cast<QWidget*>(cbDetails), static_cast<QWidget*>(cbIncludeDone),
          static_cast<QWidget*>(cbIncludeAlarm), static_cast<QWidget*>(cbIncludeCategory)})
        tableLayout->addWidget(w);
    for (QCheckBox* box : {cbIncludeDone, cbIncludeAlarm, cbIncludeCategory})
        box->setContentsMargins(20, 0, 0, 0);
    tableLayout->addStretch();

    // Calendar details.
    cbDateGen = named(new QCheckBox(QStringLiteral(
                          "Include date calendar was generated at the bottom of the calendar?")),
                      "cbDateGen");
    cbTime = named(new QCheckBox(QStringLiteral("Include time with each event?")), "cbTime");
    cbWithinDay = named(new QCheckBox(QStringLiteral(
                            "Include daily details within the day of week section of calendar?")),
                        "cbWithinDay");
    rgTrunc = named(new QWidget, "rgTrunc");
    rbEntire =
        named(new QRadioButton(QStringLiteral("Entire message?  (no truncation)")), "rbEntire");
    rbTruncate = named(new QRadioButton(QStringLiteral("Truncate each message? (may fit better)")),
                       "rbTruncate");
    edTrunc = spin(0, 500, "edTrunc");
    pnlTrunc = new QWidget;
    auto* truncRow = new QHBoxLayout(pnlTrunc);
    truncRow->setContentsMargins(20, 0, 0, 0);
    truncRow->addWidget(new QLabel(QStringLiteral("Truncate to")));
    truncRow->addWidget(edTrunc);
    truncRow->addWidget(new QLabel(QStringLiteral("characters")));
    truncRow->addStretch();
    auto* truncLayout = new QVBoxLayout(rgTrunc);
    truncLayout->setContentsMargins(20, 0, 0, 0);
    truncLayout->addWidget(rbEntire);
    truncLayout->addWidget(rbTruncate);
    truncLayout->addWidget(pnlTrunc);
    cbCat = named(new QCheckBox(QStringLiteral(
                      "Include the category within the day of week section of calendar?")),
                  "cbCat");
    auto* calendarPage = new QWidget;
    auto* calendarLayout = new QVBoxLayout(calendarPage);
    for (QWidget* w : {static_cast<QWidget*>(cbDateGen), static_cast<QWidget*>(cbTime),
                       static_cast<QWidget*>(cbWithinDay), rgTrunc, static_cast<QWidget*>(cbCat)})
        calendarLayout->addWidget(w);
    calendarLayout->addStretch();

    // Appearance.
    cbFont = named(new QFontComboBox, "cbFont");
    edSize = spin(6, 20, "edSize");
    lblSample = named(new QLabel(QStringLiteral("This is a sample")), "lblSample");
    auto* appearancePage = new QWidget;
    auto* appearance = new QGridLayout(appearancePage);
    appearance->addWidget(new QLabel(QStringLiteral("Font:")), 0, 0);
    appearance->addWidget(cbFont, 0, 1, 1, 4);
    appearance->addWidget(new QLabel(QStringLiteral("Font size:")), 1, 0);
    appearance->addWidget(edSize, 1, 1);
    appearance->addWidget(lblSample, 2, 0, 1, 5);
    appearance->addWidget(new QLabel(QStringLiteral("Alternating background colors:")), 3, 0, 1, 5);
    for (int i = 0; i < 6; ++i) {
        swatches[i] = new QPushButton;
        swatches[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        swatches[i]->setFixedSize(40, 24);
        swatches[i]->setAutoDefault(false);
    }
    for (int i = 0; i < 4; ++i)
        appearance->addWidget(swatches[i], 4, i + 1);
    appearance->addWidget(new QLabel(QStringLiteral("Weekend")), 5, 0);
    appearance->addWidget(swatches[4], 5, 1);
    appearance->addWidget(new QLabel(QStringLiteral("Heading")), 6, 0);
    appearance->addWidget(swatches[5], 6, 1);
    appearance->setRowStretch(7, 1);

    // Home page.
    edHomePage = named(new QLineEdit, "edHomePage");
    edHomeDesc = named(new QLineEdit, "edHomeDesc");
    auto* homePage = new QWidget;
    auto* home = new QFormLayout(homePage);
    home->addRow(QStringLiteral("Address of your home page (with http:// or https://)"),
                 edHomePage);
    home->addRow(QStringLiteral("Home page description (e.g. \"Quillmere Corp\")"), edHomeDesc);

    tabs = named(new QTabWidget, "PageControl1");
    tabs->addTab(tablePage, QStringLiteral("Table details"));
    tabs->addTab(calendarPage, QStringLiteral("Calendar details"));
    tabs->addTab(appearancePage, QStringLiteral("Appearance"));
    tabs->addTab(homePage, QStringLiteral("Home page"));

    btPublish = makeDialogButton(QStringLiteral("&Publish"), QStringLiteral("btPublish"));
    btLaunch = makeDialogButton(QStringLiteral("Publish then launch &browser"),
                                QStringLiteral("btLaunch"));
    btClose = makeDialogButton(QStringLiteral("Close"), QStringLiteral("btClose"));
    // Return publishes, as the first of the dialog's commands.
    btPublish->setParent(this);
    btPublish->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btPublish);
    buttons->addWidget(btLaunch);
    buttons->addWidget(btClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    readOptions();
    tabs->setCurrentIndex(0);

    for (QRadioButton* r : {rbMonth, rbYear, rbEntire, rbTruncate})
        connect(r, &QRadioButton::toggled, this, &WebCalendarDialog::updateControls);
    connect(rbMonth, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            proposeMonthFile();
    });
    for (QCheckBox* c : {cbDetails, cbWithinDay})
        connect(c, &QCheckBox::toggled, this, &WebCalendarDialog::updateControls);
    for (QSpinBox* s : {edStartYear, edEndYear})
        connect(s, &QSpinBox::valueChanged, this, &WebCalendarDialog::updateTitle);
    connect(cbFont, &QFontComboBox::currentFontChanged, this, &WebCalendarDialog::updateControls);
    connect(edSize, &QSpinBox::valueChanged, this, &WebCalendarDialog::updateControls);
    for (int i = 0; i < 6; ++i)
        connect(swatches[i], &QPushButton::clicked, this,
                [this, i] { chooseColor(i < 4 ? 0 : i - 3); });
    connect(pickFile, &QPushButton::clicked, this, &WebCalendarDialog::chooseFile);
    connect(pickFolder, &QPushButton::clicked, this, &WebCalendarDialog::chooseFolder);
    connect(btPublish, &QPushButton::clicked, this, [this] {
        if (PublishIt())
            accept();
    });
    connect(btLaunch, &QPushButton::clicked, this, &WebCalendarDialog::publishAndLaunch);
    connect(btClose, &QPushButton::clicked, this, &WebCalendarDialog::reject);
    updateControls();
}

void WebCalendarDialog::readOptions()
{
    namespace W = Opt::WebCal;
    SettingsStore settings;
    edFile->setText(read(settings, W::LastFile));
    edFolder->setText(read(settings, W::LastFolder));
    edStartYear->setValue(read(settings, W::StartYear));
    edEndYear->setValue(read(settings, W::EndYear));
    m_title = read(settings, W::Title);
    cbDetails->setChecked(read(settings, W::Details));
    cbIncludeDone->setChecked(read(settings, W::IncludeDone));
    cbIncludeAlarm->setChecked(read(settings, W::IncludeAlarm));
    cbIncludeCategory->setChecked(read(settings, W::IncludeCategory));
    cbDateGen->setChecked(read(settings, W::DateHome));
    cbTime->setChecked(read(settings, W::IncludeTime));
    cbWithinDay->setChecked(read(settings, W::WithinDay));
    (read(settings, W::Qtruncate) == 1 ? rbTruncate : rbEntire)->setChecked(true);
    edTrunc->setValue(read(settings, W::Trunc));
    cbCat->setChecked(read(settings, W::Category));
    cbFont->setCurrentFont(QFont(read(settings, W::Fontname)));
    edSize->setValue(read(settings, W::FontSize));
    m_colors[0] = read(settings, W::BackColor);
    m_colors[1] = read(settings, W::WeekendColor);
    m_colors[2] = read(settings, W::HeaderColor);
    const QString homePage = read(settings, W::HomePage);
    edHomePage->setText(homePage.isEmpty() ? MakerHomePage : homePage);
    edHomeDesc->setText(read(settings, W::HomeDesc));
}

void WebCalendarDialog::storeOptions() const
{
    namespace W = Opt::WebCal;
    SettingsStore settings;
    if (!edFile->text().isEmpty())
        write(settings, W::LastFile, edFile->text());
    if (!edFolder->text().isEmpty())
        write(settings, W::LastFolder, edFolder->text());
    write(settings, W::StartYear, edStartYear->value());
    write(settings, W::EndYear, edEndYear->value());
    write(settings, W::Title, m_title);
    write(settings, W::Details, cbDetails->isChecked());
    write(settings, W::IncludeDone, cbIncludeDone->isChecked());
    write(settings, W::IncludeAlarm, cbIncludeAlarm->isChecked());
    write(settings, W::IncludeCategory, cbIncludeCategory->isChecked());
    write(settings, W::DateHome, cbDateGen->isChecked());
    write(settings, W::IncludeTime, cbTime->isChecked());
    write(settings, W::WithinDay, cbWithinDay->isChecked());
    write(settings, W::Qtruncate, rbTruncate->isChecked() ? 1 : 0);
    write(settings, W::Trunc, edTrunc->value());
    write(settings, W::Category, cbCat->isChecked());
    write(settings, W::Fontname, cbFont->currentFont().family());
    write(settings, W::FontSize, edSize->value());
    write(settings, W::BackColor, m_colors[0]);
    write(settings, W::WeekendColor, m_colors[1]);
    write(settings, W::HeaderColor, m_colors[2]);
    write(settings, W::HomePage, edHomePage->text());
    write(settings, W::HomeDesc, edHomeDesc->text());
}

void WebCalendarDialog::done(int result)
{
    // Nothing is stored while no output file has been named.
    if (!edFile->text().isEmpty())
        storeOptions();
    QDialog::done(result);
}

void WebCalendarDialog::setTitleFont(const QFont& font)
{
    lblTitle->setFont(font);
}

WebCalendarOptions WebCalendarDialog::currentOptions() const
{
    WebCalendarOptions o;
    o.title = m_title;
    o.details = cbDetails->isChecked();
    o.includeDone = cbIncludeDone->isChecked();
    o.includeAlarm = cbIncludeAlarm->isChecked();
    o.includeCategory = cbIncludeCategory->isChecked();
    o.dateGenerated = cbDateGen->isChecked();
    o.includeTime = cbTime->isChecked();
    o.withinDay = cbWithinDay->isChecked();
    o.truncate = rbTruncate->isChecked();
    o.truncateLength = edTrunc->value();
    o.categoryWithinDay = cbCat->isChecked();
    o.fontName = cbFont->currentFont().family();
    o.fontSize = edSize->value();
    o.backColor = m_colors[0];
    o.weekendColor = m_colors[1];
    o.headerColor = m_colors[2];
    o.homePage = edHomePage->text();
    o.homeDescription = edHomeDesc->text();
    o.mondayFirst = m_mondayFirst;
    o.yearMode = rbYear->isChecked();
    o.startYear = edStartYear->value();
    o.endYear = edEndYear->value();
    return o;
}

QString WebCalendarDialog::outputFile() const
{
    return edFile->text();
}

void WebCalendarDialog::updateControls()
{
    const bool year = rbYear->isChecked();
    pnlMonth->setVisible(!year);
    pnlYear->setVisible(year);
    pnlYearRange->setVisible(year);
    rgTrunc->setVisible(cbWithinDay->isChecked());
    cbCat->setVisible(cbWithinDay->isChecked());
    pnlTrunc->setVisible(rbTruncate->isChecked());
    for (QCheckBox* box : {cbIncludeDone, cbIncludeAlarm, cbIncludeCategory})
        box->setVisible(cbDetails->isChecked());
    QFont sample = cbFont->currentFont();
    sample.setPointSize(edSize->value());
    lblSample->setFont(sample);
    const QString swatch = QStringLiteral("background-color: %1; border: 1px solid gray;");
    for (int i = 0; i < 6; ++i) {
        const QColor color =
            i == 1 || i == 3 ? QColor(Qt::white) : toQColor(m_colors[i < 4 ? 0 : i - 3]);
        swatches[i]->setStyleSheet(swatch.arg(color.name()));
    }
    updateTitle();
}

void WebCalendarDialog::updateTitle()
{
    if (rbMonth->isChecked()) {
        lblTitle->setText(QStringLiteral("Publish %1 as a web page")
                              .arg(FormatDate(QStringLiteral("mmmm yyyy"), m_selected)));
        return;
    }
    const int s = edStartYear->value();
    const int e = edEndYear->value();
    lblTitle->setText(s == e
                          ? QStringLiteral("Publish %1 as a set of web pages").arg(s)
                          : QStringLiteral("Publish %1 - %2 as a set of web pages").arg(s).arg(e));
}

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
    const QString current = edFile->text();
    const QString folder = current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath();
    const std::optional<QString> chosen = Pickers::instance().saveFileName(
        this, QStringLiteral("Name of web page"),
        QDir(folder).filePath(QStringLiteral("calendar.htm")),
        QStringLiteral("HTM files (*.htm);;HTML files (*.html);;All files (*.*)"));
    if (chosen && !chosen->isEmpty())
        edFile->setText(*chosen);
}

void WebCalendarDialog::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Folder for web page"), edFolder->text());
    if (!folder.isEmpty())
        edFolder->setText(folder);
}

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
    const QFileInfo current(edFile->text());
    if (!WebCalendar::isYearPublishName(current.fileName()))
        return;
    const QString own = WebCalendar::monthFileName(m_selected.year(), m_selected.month());
    edFile->setText(current.path() == QLatin1String(".") ? own
                                                         : QDir(current.path()).filePath(own));
}

bool WebCalendarDialog::mayReplace(const QStringList& files)
{
    SettingsStore settings;
    const QString monthFile = read(settings, Opt::WebCal::MonthFile);
    const bool month = rbMonth->isChecked();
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

bool WebCalendarDialog::PublishIt()
{
    const bool year = rbYear->isChecked();
    if (!year) {
        const QString file = edFile->text();
        if (file.isEmpty()) {
            ErrorBox(QStringLiteral("An HTML file has not been specified"));
            return false;
        }
        if (!file.toLower().contains(QLatin1String(".htm"))) {
            ErrorBox(QStringLiteral("Filename needs \".htm\" or \".html\" extension"));
            return false;
        }
    } else {
        const QString folder = edFolder->text();
        if (folder.isEmpty()) {
            ErrorBox(QStringLiteral("An output folder has not been specified"));
            return false;
        }
        if (!QFileInfo(folder).isDir()) {
            if (!YesNoBox(windowTitle(),
                          QStringLiteral("The folder \"") + folder +
                              QStringLiteral("\" does not exist.  Create this folder?")))
                return false;
            if (!QDir().mkpath(folder)) {
                ErrorBox(QStringLiteral("Cannot create the folder \"") + folder + QLatin1Char('"'));
                return false;
            }
        }
        if (edStartYear->value() > edEndYear->value()) {
            ErrorBox(
                QStringLiteral("The starting year needs to be the same or before the ending year"));
            return false;
        }
    }
    const std::optional<QString> title =
        MessageBoxes::instance().input(QStringLiteral("Calendar Title"),
                                       QStringLiteral("Enter the calendar title:"), m_title, false);
    if (!title)
        return false;
    m_title = *title;
    m_calendar.setOptions(currentOptions());
    QStringList files;
    if (!year) {
        files << absolute(edFile->text());
    } else {
        for (int y = edStartYear->value(); y <= edEndYear->value(); ++y) {
            files << absolute(JoinPath(edFolder->text(), WebCalendar::yearFileName(y)));
            for (int m = 1; m <= 12; ++m)
                files << absolute(JoinPath(edFolder->text(), WebCalendar::monthFileName(y, m)));
        }
    }
    if (!mayReplace(files))
        return false;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = true;
    if (!year) {
        ok = writePage(edFile->text(), m_calendar.monthPage(m_selected.year(), m_selected.month()));
        if (ok) {
            SettingsStore settings;
            write(settings, Opt::WebCal::MonthFile, absolute(edFile->text()));
        }
    } else {
        const QString folder = edFolder->text();
        for (int y = edStartYear->value(); ok && y <= edEndYear->value(); ++y) {
            ok = writePage(JoinPath(folder, WebCalendar::yearFileName(y)),
                           m_calendar.yearIndexPage(y));
            for (int m = 1; ok && m <= 12; ++m) {
                m_selected = QDate(y, m, 1);
                edFile->setText(JoinPath(folder, WebCalendar::monthFileName(y, m)));
                ok = writePage(edFile->text(), m_calendar.monthPage(y, m));
            }
        }
        if (ok)
            edFile->setText(JoinPath(folder, WebCalendar::yearFileName(edEndYear->value())));
    }
    QApplication::restoreOverrideCursor();
    if (ok && year)
        InfoBox(QStringLiteral("The web pages for the year are stored in ") + edFolder->text());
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
    if (!Shell::instance().open(absolute(edFile->text())))
        ErrorBox(QStringLiteral("Couldn't open web browser for \"%1\"").arg(edFile->text()));
    accept();
}
