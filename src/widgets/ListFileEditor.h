#pragma once

#include <QObject>
#include <QString>

#include <functional>

class GridTableModel;
class ListFile;
class QTableView;

// What the dialogs over a list file (the abbreviations, the holidays) share: the list is read
// when the dialog is made (a file that exists but cannot be read is told, and is not written
// over unless the user changes the list), shown in a grid of whole rows, and written when the
// dialog closes, or when it is destroyed without being closed. Delete in the grid deletes the
// selected row; Insert and a double-click on a row ask the dialog to add and to edit.
// The dialog holds it as a member declared after its list, so that it goes first.
class ListFileEditor final : public QObject
{
    Q_OBJECT
public:
    // Reads the list from the file at path. The grid is made here, named "grid", for the
    // dialog's layout.
    ListFileEditor(ListFile& list, QString path);
    ~ListFileEditor() override;

    QTableView* grid() const { return m_grid; }
    GridTableModel* model() const { return m_model; }
    // The selected data row (1 ...).
    int selectedRow() const;
    void selectRow(int row);

    // The row to edit: the selected one, or 0 after "Nothing to edit" when it is empty.
    int rowToEdit() const;
    // The list changed under the grid: it shows the list again with the row selected.
    void changed(int selectRow);
    // "Really delete" the selected row, when the options ask for the question; then it goes.
    void deleteSelected();
    // The question (its %1 the row's name), then a copy of the selected row, written at once.
    void cloneSelected(const QString& question);

    // Writes the list; false (after an error box) when it could not be written.
    bool save();
    // Whether the list may be written: its file was read, or the user changed the list.
    bool mayWrite() const { return !m_loadFailed || m_changed; }
    // The dialog closes: the list is written once, when it may be.
    void close();
    bool closed() const { return m_closed; }
    // Reads the file again when it exists, then shows the list from its first row.
    void reload();

    // Runs before each write that save() does (the abbreviations keep the grid's column widths).
    std::function<void()> beforeSave;

Q_SIGNALS:
    void addRequested();
    void editRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ListFile& m_list;
    QString m_path;
    GridTableModel* m_model;
    QTableView* m_grid;
    bool m_loadFailed = false;
    bool m_changed = false;
    bool m_closed = false;
};
