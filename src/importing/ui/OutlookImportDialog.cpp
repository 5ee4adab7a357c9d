/*
 * Lets the user choose a file and what to take from it, then runs the import inside the dialog and
 * shows its progress. startImport checks the input and sends an existing file without the Outlook
 * signature to importICalendar; everything else goes through CalendarFileOpener and OutlookImport.
 * Both imports call keepGoing, which processes window events, so Cancel and closing work during
 * the run. While m_running is set, reject and closeEvent only set m_cancelled; startImport closes
 * the dialog once the import has returned.
 */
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
#include "widgets/DialogButton.h"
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

// Only builds and connects the widgets. The date, the categories and the title's look are set in
// showEvent, each time the dialog is shown.
OutlookImportDialog::OutlookImportDialog(TaskStore& tasks, int todoRow, QWidget* parent)
    : QDialog(parent), m_tasks(tasks), m_todoRow(todoRow)
{
    setObjectName(QStringLiteral("frmOutlookImport"));
    setWindowTitle(QStringLiteral("Outlook Import"));

    m_titleLabel = new ShadowLabel;
    m_titleLabel->setObjectName(QStringLiteral("lblTitle"));
    m_titleLabel->setText(QStringLiteral("Import from Outlook"));
    QFont heading = m_titleLabel->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.6);
    heading.setBold(true);
    m_titleLabel->setFont(heading);

    m_introLabel = new QLabel(QStringLiteral(
        "Import the calendar and task list into Orvenda from Outlook.  The following fields are "
        "imported: subject, date, time, description, alarms.  Repeating events are not "
        "transferred."));
    m_introLabel->setObjectName(QStringLiteral("Label1"));
    m_introLabel->setWordWrap(true);

    m_fileLabel = new QLabel(QStringLiteral("Outlook data or iCalendar &file:"));
    m_fileLabel->setObjectName(QStringLiteral("lblFile"));
    m_fileEdit = new QLineEdit;
    m_fileEdit->setObjectName(QStringLiteral("edFile"));
    m_fileEdit->setPlaceholderText(QStringLiteral(".pst, .ost or .ics"));
    m_fileLabel->setBuddy(m_fileEdit);
    m_browseButton = makeDialogButton(QStringLiteral("&Browse..."), QStringLiteral("btBrowse"));

    m_eventsBox = new QCheckBox(QStringLiteral("Include Daily Calendar Events"));
    m_eventsBox->setObjectName(QStringLiteral("cbTasks"));
    m_eventsBox->setChecked(true);
    m_afterLabel = new QLabel(QStringLiteral("On or after this date:"));
    m_afterLabel->setObjectName(QStringLiteral("Label3"));
    m_afterDate = new LocaleDateEdit;
    m_afterDate->setObjectName(QStringLiteral("dtAfter"));
    m_afterLabel->setBuddy(m_afterDate);
    m_todoBox = new QCheckBox(QStringLiteral("Include To-do's"));
    m_todoBox->setObjectName(QStringLiteral("cbTodo"));
    m_todoBox->setChecked(true);
    m_categoryLabel = new QLabel(QStringLiteral("Category"));
    m_categoryLabel->setObjectName(QStringLiteral("Label2"));
    m_categoryBox = new QComboBox;
    m_categoryBox->setObjectName(QStringLiteral("cbCategory"));
    m_categoryBox->setEditable(true);
    m_categoryBox->setMaxVisibleItems(12);
    m_categoryBox->lineEdit()->setMaxLength(20);
    // A typed category is not added to the list, but currentText still gives it to the import.
    m_categoryBox->setInsertPolicy(QComboBox::NoInsert);
    m_categoryBox->setMinimumContentsLength(20);
    m_categoryLabel->setBuddy(m_categoryBox);

    m_eventStatusLabel = new QLabel;
    m_eventStatusLabel->setObjectName(QStringLiteral("lblStatus"));
    m_todoStatusLabel = new QLabel;
    m_todoStatusLabel->setObjectName(QStringLiteral("lblStatusTodo"));

    m_startButton = new QPushButton(QStringLiteral("Start"));
    m_startButton->setObjectName(QStringLiteral("btStart"));
    m_startButton->setDefault(true);
    m_cancelButton = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileEdit, 1);
    fileRow->addWidget(m_browseButton);
    auto* fields = new QGridLayout;
    fields->addWidget(m_fileLabel, 0, 0, 1, 2);
    fields->addLayout(fileRow, 1, 0, 1, 2);
    fields->addWidget(m_eventsBox, 2, 0, 1, 2);
    fields->addWidget(m_afterLabel, 3, 0);
    fields->addWidget(m_afterDate, 3, 1, Qt::AlignLeft);
    fields->addWidget(m_eventStatusLabel, 4, 0, 1, 2);
    fields->addWidget(m_todoBox, 5, 0, 1, 2);
    fields->addWidget(m_todoStatusLabel, 6, 0, 1, 2);
    fields->addWidget(m_categoryLabel, 7, 0);
    fields->addWidget(m_categoryBox, 7, 1, Qt::AlignLeft);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_introLabel);
    layout->addSpacing(6);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 64);

    // Hides or shows the date field with the events box, since the date limits only calendar
    // events.
    connect(m_eventsBox, &QCheckBox::toggled, this, &OutlookImportDialog::showDateField);
    connect(m_browseButton, &QPushButton::clicked, this, &OutlookImportDialog::chooseFile);
    connect(m_startButton, &QPushButton::clicked, this, &OutlookImportDialog::startImport);
    connect(m_cancelButton, &QPushButton::clicked, this, &OutlookImportDialog::reject);
}

void OutlookImportDialog::setFileName(const QString& path)
{
    m_fileEdit->setText(path);
}

// Trimmed, so a name of nothing but spaces counts as no file chosen.
QString OutlookImportDialog::fileName() const
{
    return m_fileEdit->text().trimmed();
}

// An empty path gets its own text, because there is no file name to put into the other one.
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

QString OutlookImportDialog::notFoundError(const QString& path)
{
    return QStringLiteral("The file \"%1\" was not found.  Choose an Outlook data file (.pst, "
                          ".ost) or an iCalendar file (.ics) that exists.")
        .arg(path);
}

// Runs at every showing, so the date returns to today, the category list is read again and old
// status texts disappear.
void OutlookImportDialog::showEvent(QShowEvent* event)
{
    const bool shadows = read(SettingsStore(), Opt::Shadows);
    m_titleLabel->setShadowDepth(shadows ? 4 : 1);
    m_titleLabel->setTextColor(shadows ? QColor(Qt::blue) : QColor(0, 0, 128));
    m_afterDate->setDate(Clock::today());
    // A missing category list gives an empty list.
    m_categoryBox->clear();
    m_categoryBox->addItems(CategoryFile::readOrEmpty(CategoryFile::listPath()));
    // Preselects the first category; with an empty list the field stays empty and can still be
    // typed in.
    if (m_categoryBox->count() > 0)
        m_categoryBox->setCurrentIndex(0);
    m_eventStatusLabel->clear();
    m_todoStatusLabel->clear();
    showDateField();
    QDialog::showEvent(event);
}

void OutlookImportDialog::showDateField()
{
    m_afterLabel->setVisible(m_eventsBox->isChecked());
    m_afterDate->setVisible(m_eventsBox->isChecked());
}

// Without an answer from the picker the name in the field stays as it was.
void OutlookImportDialog::chooseFile()
{
    const std::optional<QString> path =
        Pickers::instance().openFileName(this, QStringLiteral("Outlook data or iCalendar file"),
                                         fileName(), CalendarFileOpener::fileFilter());
    if (path)
        setFileName(*path);
}

// The events come first, so a click on Cancel that was waiting is handled here and already counts
// in the answer returned.
bool OutlookImportDialog::keepGoing()
{
    QCoreApplication::processEvents();
    return !m_cancelled;
}

void OutlookImportDialog::startImport()
{
    // With neither box checked there would be nothing to import.
    if (!m_eventsBox->isChecked() && !m_todoBox->isChecked()) {
        ErrorBox(QStringLiteral("You must check one of the options"));
        return;
    }
    const QString path = fileName();
    // A name that names no file is said so; the dialog stays as it was for another name.
    if (!path.isEmpty() && !QFileInfo::exists(path)) {
        ErrorBox(notFoundError(path));
        m_fileEdit->setFocus();
        m_fileEdit->selectAll();
        return;
    }
    // keepGoing processes events during the import, so an enabled Start could begin a second
    // import inside the first. It is enabled again only where nothing was imported.
    m_startButton->setEnabled(false);
    m_running = true;
    m_eventStatusLabel->setText(QStringLiteral("Reading ") + QFileInfo(path).fileName());
    // An empty name or a folder is no regular file and takes the Outlook route below, where a
    // failed connection is reported with connectError.
    if (!PstFileSource::looksLikeOutlookData(path) && QFileInfo(path).isFile()) {
        importICalendar(path);
        m_running = false;
        if (m_cancelled)
            QDialog::reject();
        return;
    }
    // keepGoing serves as the progress callback, so Cancel works already while the file is being
    // read, before any task is added.
    const std::shared_ptr<CalendarSource> source =
        CalendarFileOpener::open(path, [this] { return keepGoing(); });
    // After a cancelled reading the import is skipped altogether, and no connection error is shown
    // for the user's own cancel.
    if (!m_cancelled) {
        OutlookImport import(m_tasks);
        OutlookImport::Request request;
        request.calendar = m_eventsBox->isChecked();
        request.todos = m_todoBox->isChecked();
        request.after = m_afterDate->date();
        request.category = m_categoryBox->currentText();
        request.todoRow = m_todoRow;
        OutlookImport::Progress progress;
        progress.calendarStatus = [this](const QString& text) {
            m_eventStatusLabel->setText(text);
        };
        progress.todoStatus = [this](const QString& text) { m_todoStatusLabel->setText(text); };
        // The lambdas refer to this dialog, which therefore has to outlive the run; this is why
        // closing is put off until the run is over.
        progress.keepGoing = [this] { return keepGoing(); };
        try {
            const OutlookImport::Outcome outcome =
                import.run(CalendarFileOpener::factoryFor(source), request, progress);
            // A cancelled import counts as run too, since the tasks added before the cancel stay
            // in the store.
            m_ran = outcome != OutlookImport::Outcome::ConnectFailed;
            m_calendarAdded = import.calendarAdded();
            m_todosAdded = import.todosAdded();
            if (outcome == OutlookImport::Outcome::ConnectFailed) {
                // Nothing was imported: Start stays usable for another file.
                m_eventStatusLabel->clear();
                ErrorBox(connectError(path));
                m_startButton->setEnabled(true);
            }
        } catch (const FileError& e) {
            // Saving failed after the import had begun: the added tasks remain in memory, so the
            // counts are still taken over and the import counts as run.
            m_ran = true;
            m_calendarAdded = import.calendarAdded();
            m_todosAdded = import.todosAdded();
            ErrorBox(e.message());
        }
    }
    // Cleared before closing, as the dialog may really go away from here on. A cancel during the
    // run was only noted and is carried out now.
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
    request.events = m_eventsBox->isChecked();
    request.todos = m_todoBox->isChecked();
    request.after = m_afterDate->date();
    request.category = m_categoryBox->currentText();
    request.todoRow = m_todoRow;
    ICalendarImport::Result result;
    try {
        // The first callback is asked whether to go on; the second gets the status texts, and its
        // flag picks the to-do or the event label.
        result = import.run(
            request, [this] { return keepGoing(); },
            [this](bool todo, const QString& text) {
                (todo ? m_todoStatusLabel : m_eventStatusLabel)->setText(text);
            });
    } catch (const FileError& e) {
        m_ran = true;
        ErrorBox(e.message());
        return;
    }
    if (result.failed) {
        // Nothing was imported: Start stays usable for another file.
        m_eventStatusLabel->clear();
        // If the file can be read, its content was the trouble and the general text names the
        // accepted kinds of file; otherwise the import's own error says more.
        ErrorBox(QFileInfo(path).isReadable() ? connectError(path) : result.error);
        m_startButton->setEnabled(true);
        return;
    }
    m_ran = true;
    m_calendarAdded = result.added;
    m_todosAdded = result.todosAdded;
    // The label of a part that was not asked for is emptied, which also removes the "Reading" text
    // set at the start.
    m_eventStatusLabel->setText(request.events ? result.calendarText() : QString());
    m_todoStatusLabel->setText(request.todos ? result.todoText() : QString());
    if (!result.problems.isEmpty()) {
        // Lists at most 12 problems to keep the box small: with 15 there are 12 lines and "... and
        // 3 more.", with exactly 12 no extra line.
        QStringList told = result.problems.mid(0, 12);
        if (result.problems.size() > told.size())
            told << QStringLiteral("... and %1 more.").arg(result.problems.size() - told.size());
        WarningBox(QStringLiteral("Not everything in %1 could be imported:\n\n%2")
                       .arg(QFileInfo(path).fileName(), told.join(QLatin1Char('\n'))));
    }
}

// Reached from the Cancel button and, as in any QDialog, from the Escape key.
void OutlookImportDialog::reject()
{
    if (m_running) {
        // Stops at the next item; the dialog closes when the import has saved.
        m_cancelled = true;
        return;
    }
    QDialog::reject();
}

// Closing the window during an import is refused, because the import is still running inside this
// dialog's startImport. The request is remembered, and the dialog closes when the import returns.
void OutlookImportDialog::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        m_cancelled = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
