#include "importing/ui/OutlookImportDialog.h"

#include "importing/CalendarFileOpener.h"
#include "importing/ICalendarImport.h"
#include "importing/OutlookImport.h"
#include "importing/PstFileSource.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "platform/ui/Pickers.h"
#include "settings/Options.h"
#include "store/CategoryFile.h"
#include "store/FileError.h"
#include "store/TaskStore.h"
#include "widgets/LocaleDateEdit.h"
#include "widgets/ShadowLabel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

OutlookImportDialog::OutlookImportDialog(TaskStore& tasks, int todoRow, QWidget* parent)
    : QDialog(parent), m_tasks(tasks), m_todoRow(todoRow)
{
    setObjectName(QStringLiteral("frmOutlookImport"));
    setWindowTitle(QStringLiteral("Outlook Import"));

    lblTitle = new ShadowLabel;
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setText(QStringLiteral("Import from Outlook"));
    QFont heading = lblTitle->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.6);
    heading.setBold(true);
    lblTitle->setFont(heading);

    Label1 = new QLabel(QStringLiteral(
        "Import the calendar and task list into Orvenda from Outlook.  The following fields are "
        "imported: subject, date, time, description, alarms.  Repeating events are not "
        "transferred."));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);

    lblFile = new QLabel(QStringLiteral("Outlook data or iCalendar &file:"));
    lblFile->setObjectName(QStringLiteral("lblFile"));
    edFile = new QLineEdit;
    edFile->setObjectName(QStringLiteral("edFile"));
    edFile->setPlaceholderText(QStringLiteral(".pst, .ost or .ics"));
    lblFile->setBuddy(edFile);
    btBrowse = new QPushButton(QStringLiteral("&Browse..."));
    btBrowse->setObjectName(QStringLiteral("btBrowse"));
    btBrowse->setAutoDefault(false);

    cbTasks = new QCheckBox(QStringLiteral("Include Daily Calendar Events"));
    cbTasks->setObjectName(QStringLiteral("cbTasks"));
    cbTasks->setChecked(true);
    Label3 = new QLabel(QStringLiteral("On or after this date:"));
    Label3->setObjectName(QStringLiteral("Label3"));
    dtAfter = new LocaleDateEdit;
    dtAfter->setObjectName(QStringLiteral("dtAfter"));
    Label3->setBuddy(dtAfter);
    cbTodo = new QCheckBox(QStringLiteral("Include To-do's"));
    cbTodo->setObjectName(QStringLiteral("cbTodo"));
    cbTodo->setChecked(true);
    Label2 = new QLabel(QStringLiteral("Category"));
    Label2->setObjectName(QStringLiteral("Label2"));
    cbCategory = new QComboBox;
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    cbCategory->setEditable(true);
    cbCategory->setMaxVisibleItems(12);
    cbCategory->lineEdit()->setMaxLength(20);
    cbCategory->setInsertPolicy(QComboBox::NoInsert);
    cbCategory->setMinimumContentsLength(20);
    Label2->setBuddy(cbCategory);

    lblStatus = new QLabel;
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatusTodo = new QLabel;
    lblStatusTodo->setObjectName(QStringLiteral("lblStatusTodo"));

    btStart = new QPushButton(QStringLiteral("Start"));
    btStart->setObjectName(QStringLiteral("btStart"));
    btStart->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancel"));
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setAutoDefault(false);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edFile, 1);
    fileRow->addWidget(btBrowse);
    auto* fields = new QGridLayout;
    fields->addWidget(lblFile, 0, 0, 1, 2);
    fields->addLayout(fileRow, 1, 0, 1, 2);
    fields->addWidget(cbTasks, 2, 0, 1, 2);
    fields->addWidget(Label3, 3, 0);
    fields->addWidget(dtAfter, 3, 1, Qt::AlignLeft);
    fields->addWidget(lblStatus, 4, 0, 1, 2);
    fields->addWidget(cbTodo, 5, 0, 1, 2);
    fields->addWidget(lblStatusTodo, 6, 0, 1, 2);
    fields->addWidget(Label2, 7, 0);
    fields->addWidget(cbCategory, 7, 1, Qt::AlignLeft);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btStart);
    buttons->addWidget(btCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(Label1);
    layout->addSpacing(6);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 64);

    connect(cbTasks, &QCheckBox::toggled, this, &OutlookImportDialog::showDateField);
    connect(btBrowse, &QPushButton::clicked, this, &OutlookImportDialog::chooseFile);
    connect(btStart, &QPushButton::clicked, this, &OutlookImportDialog::startImport);
    connect(btCancel, &QPushButton::clicked, this, &OutlookImportDialog::reject);
}

void OutlookImportDialog::setFileName(const QString& path)
{
    edFile->setText(path);
}

QString OutlookImportDialog::fileName() const
{
    return edFile->text().trimmed();
}

QString OutlookImportDialog::connectError(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("Unable to connect to Outlook data: no file was chosen.  Choose an "
                              "Outlook data file (.pst, .ost) or an iCalendar file (.ics) "
                              "copied from your other calendar.");
    return QStringLiteral("Unable to connect to Outlook data in \"%1\".  Are you sure it is an "
                          "Outlook data file (.pst, .ost) or an iCalendar file (.ics)?")
        .arg(QFileInfo(path).fileName());
}

void OutlookImportDialog::showEvent(QShowEvent* event)
{
    const bool shadows = read(SettingsStore(), Opt::Shadows);
    lblTitle->setShadowDepth(shadows ? 4 : 1);
    lblTitle->setTextColor(shadows ? QColor(Qt::blue) : QColor(0, 0, 128));
    dtAfter->setDate(Clock::today());
    // A missing category list gives an empty list.
    cbCategory->clear();
    cbCategory->addItems(CategoryFile::readOrEmpty(CategoryFile::listPath()));
    if (cbCategory->count() > 0)
        cbCategory->setCurrentIndex(0);
    lblStatus->clear();
    lblStatusTodo->clear();
    showDateField();
    QDialog::showEvent(event);
}

void OutlookImportDialog::showDateField()
{
    Label3->setVisible(cbTasks->isChecked());
    dtAfter->setVisible(cbTasks->isChecked());
}

void OutlookImportDialog::chooseFile()
{
    const std::optional<QString> path =
        Pickers::instance().openFileName(this, QStringLiteral("Outlook data or iCalendar file"),
                                         fileName(), CalendarFileOpener::fileFilter());
    if (path)
        setFileName(*path);
}

bool OutlookImportDialog::keepGoing()
{
    QCoreApplication::processEvents();
    return !m_cancelled;
}

void OutlookImportDialog::startImport()
{
    if (!cbTasks->isChecked() && !cbTodo->isChecked()) {
        ErrorBox(QStringLiteral("You must check one of the options"));
        return;
    }
    btStart->setEnabled(false);
    m_running = true;
    const QString path = fileName();
    lblStatus->setText(QStringLiteral("Reading ") + QFileInfo(path).fileName());
    if (!PstFileSource::looksLikeOutlookData(path) && QFileInfo(path).isFile()) {
        importICalendar(path);
        m_running = false;
        if (m_cancelled)
            QDialog::reject();
        return;
    }
    const std::shared_ptr<CalendarSource> source =
        CalendarFileOpener::open(path, [this] { return keepGoing(); });
    if (!m_cancelled) {
        OutlookImport import(m_tasks);
        OutlookImport::Request request;
        request.calendar = cbTasks->isChecked();
        request.todos = cbTodo->isChecked();
        request.after = dtAfter->date();
        request.category = cbCategory->currentText();
        request.todoRow = m_todoRow;
        OutlookImport::Progress progress;
        progress.calendarStatus = [this](const QString& text) { lblStatus->setText(text); };
        progress.todoStatus = [this](const QString& text) { lblStatusTodo->setText(text); };
        progress.keepGoing = [this] { return keepGoing(); };
        try {
            const OutlookImport::Outcome outcome =
                import.run(CalendarFileOpener::factoryFor(source), request, progress);
            m_ran = outcome != OutlookImport::Outcome::ConnectFailed;
            m_calendarAdded = import.calendarAdded();
            m_todosAdded = import.todosAdded();
            if (outcome == OutlookImport::Outcome::ConnectFailed) {
                lblStatus->clear();
                ErrorBox(connectError(path));
            }
        } catch (const FileError& e) {
            m_ran = true;
            m_calendarAdded = import.calendarAdded();
            m_todosAdded = import.todosAdded();
            ErrorBox(e.message());
        }
    }
    m_running = false;
    if (m_cancelled)
        QDialog::reject();
}

void OutlookImportDialog::importICalendar(const QString& path)
{
    // Series, whole-day events, and a second import of the same file: the iCalendar import.
    ICalendarImport import(m_tasks);
    ICalendarImport::Request request;
    request.path = path;
    request.events = cbTasks->isChecked();
    request.todos = cbTodo->isChecked();
    request.after = dtAfter->date();
    request.category = cbCategory->currentText();
    request.todoRow = m_todoRow;
    ICalendarImport::Result result;
    try {
        result = import.run(
            request, [this] { return keepGoing(); },
            [this](bool todo, const QString& text) {
                (todo ? lblStatusTodo : lblStatus)->setText(text);
            });
    } catch (const FileError& e) {
        m_ran = true;
        ErrorBox(e.message());
        return;
    }
    if (result.failed) {
        lblStatus->clear();
        ErrorBox(QFileInfo(path).isReadable() ? connectError(path) : result.error);
        return;
    }
    m_ran = true;
    m_calendarAdded = result.added;
    m_todosAdded = result.todosAdded;
    lblStatus->setText(request.events ? result.calendarText() : QString());
    lblStatusTodo->setText(request.todos ? result.todoText() : QString());
    if (!result.problems.isEmpty()) {
        QStringList told = result.problems.mid(0, 12);
        if (result.problems.size() > told.size())
            told << QStringLiteral("... and %1 more.").arg(result.problems.size() - told.size());
        WarningBox(QStringLiteral("Not everything in %1 could be imported:\n\n%2")
                       .arg(QFileInfo(path).fileName(), told.join(QLatin1Char('\n'))));
    }
}

void OutlookImportDialog::reject()
{
    if (m_running) {
        // Stops at the next item; the dialog closes when the import has saved.
        m_cancelled = true;
        return;
    }
    QDialog::reject();
}

void OutlookImportDialog::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        m_cancelled = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
