#pragma once

#include "store/GridTable.h"

#include <QColor>
#include <QDialog>
#include <QFont>

#include <functional>

class GridTableModel;
class OptionValues;
class QAction;
class QMenuBar;
class QPlainTextEdit;
class QTableView;
class ShadowLabel;

// "Completed Tasks": the table of completion records ("gridComp.grd"), newest first, with the
// notes of the selected record in two memos. Made once at start-up and shown modally; the task
// editor puts records on top of its table while it is hidden, backups and restores save and
// load the same table. Closing saves the table.
class CompletedTasksWindow final : public QDialog
{
    Q_OBJECT
public:
    struct HeadingStyle
    {
        int shadowDepth = 0;
        QColor color = Qt::blue;
        QFont font;
    };

    // Loads "gridComp.grd" (an unreadable file is reported and left alone).
    CompletedTasksWindow(OptionValues& options, QWidget* parent = nullptr);
    ~CompletedTasksWindow() override;

    GridTable& table() { return m_table; }
    // False while the table only stands in for a file that could not be read: nothing was
    // added to it and nothing saved.
    bool holdsTheFile() const { return !m_loadFailed || m_changed; }
    // The table changed behind the window's back (a restore): the view and memos follow it.
    void refresh();
    // The main window's date heading, taken on every show.
    std::function<HeadingStyle()> m_headingStyle;

    // Print and the two exports: disabled until the caller connects them.
    QAction* printAction() const { return m_print; }
    QAction* exportHtmlAction() const { return m_exportHtml; }
    QAction* exportCsvAction() const { return m_exportCsv; }

    // Lays out the column widths: 70, 62, 58 and 128 pixels, the rest shared by "What" and
    // "Comp Notes".
    void ResizeGrid();
    // Writes "gridComp.grd"; false (after an error box) when it could not be written.
    bool saveTable();

    // The selected data row (1 ...).
    int selectedRow() const;
    void selectRow(int row);
    void deleteSelectedRow();
    void clearAllRows();
    void sortByColumn(int column);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenuBar* buildMenu();
    // The memos show the notes of the selected row.
    void showSelectedNotes();
    // An edited memo is written back into the row it shows.
    void storeEditedNotes();

    OptionValues& m_options;
    GridTable m_table;
    GridTableModel* m_model = nullptr;
    ShadowLabel* m_titleLabel = nullptr;
    QTableView* m_completedGrid = nullptr;
    QPlainTextEdit* m_notesMemo = nullptr;
    QPlainTextEdit* m_completionNotesMemo = nullptr;
    QAction* m_print = nullptr;
    QAction* m_exportHtml = nullptr;
    QAction* m_exportCsv = nullptr;
    int m_memoRow = 1;
    // A file that exists but could not be read is not overwritten unless the table changes.
    bool m_loadFailed = false;
    bool m_changed = false;
};
