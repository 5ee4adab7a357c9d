#pragma once

#include <QDialog>

class LocaleDateEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ShadowLabel;
class TaskStore;

// "Outlook Import": copies the appointments of a chosen Outlook data file (.pst, .ost) or
// iCalendar file (.ics) into the task store and its tasks into the to-do list, with one
// category for all. "Start" runs the import once per showing; Cancel stops a running import
// at the next item (what was added stays and is saved) and closes the dialog.
class OutlookImportDialog final : public QDialog
{
    Q_OBJECT
public:
    // todoRow: the to-do list's current row, where new to-dos go in.
    OutlookImportDialog(TaskStore& tasks, int todoRow, QWidget* parent = nullptr);

    // The file to read (also set by the file chooser).
    void setFileName(const QString& path);
    QString fileName() const;
    // Whether an import ran (and may have changed the tasks).
    bool importRan() const { return m_ran; }
    int calendarAdded() const { return m_calendarAdded; }
    int todosAdded() const { return m_todosAdded; }

    // The connect error for the file.
    static QString connectError(const QString& path);
    // The message for a file name that names no file.
    static QString notFoundError(const QString& path);

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void startImport();
    void importICalendar(const QString& path);
    void chooseFile();
    void showDateField();
    // Lets pending window messages run; false once the user cancelled.
    bool keepGoing();

    TaskStore& m_tasks;
    int m_todoRow;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_ran = false;
    int m_calendarAdded = 0;
    int m_todosAdded = 0;

    ShadowLabel* m_titleLabel = nullptr;
    QLabel* m_introLabel = nullptr;
    QLabel* m_fileLabel = nullptr;
    QLineEdit* m_fileEdit = nullptr;
    QPushButton* m_browseButton = nullptr;
    QCheckBox* m_eventsBox = nullptr;
    QLabel* m_afterLabel = nullptr;
    LocaleDateEdit* m_afterDate = nullptr;
    QCheckBox* m_todoBox = nullptr;
    QLabel* m_categoryLabel = nullptr;
    QComboBox* m_categoryBox = nullptr;
    QLabel* m_eventStatusLabel = nullptr;
    QLabel* m_todoStatusLabel = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
