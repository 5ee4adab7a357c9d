#pragma once

#include "store/GridTable.h"

#include <QDialog>

class PasswordTableModel;
class QCheckBox;
class QMenu;
class QPushButton;
class QTableView;

// The password list: the user's web logins, edited in place and kept in the encrypted
// "gridPass.grd" of the program folder. Created once and shown modally again and again; every
// showing reloads the file. Only "&Save" writes the file.
class PasswordListWindow final : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordListWindow(QWidget* parent = nullptr);
    ~PasswordListWindow() override;

    // Loads the file and shows the window modally.
    int showList();
    // Loads "gridPass.grd" (a damaged file is reported and copied aside) and clears the
    // modified flag.
    void LoadPasswordFile();

    const GridTable& table() const { return m_table; }
    bool modified() const { return m_modified; }
    // The helper program started by a link click ("snipdrop" in the program folder).
    static QString helperPath();
    // A link in a data row (from 1) was clicked.
    void gridAnchorClick(int row, const QString& link);

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void restoreBounds();
    void saveBounds();
    void applyColumnWidths();
    void onSave();
    void onCancel();
    // "&Html": the whole table, passwords in clear text, as an HTML file, then opened.
    void onHtml();
    void onAdd();
    void onDelete();
    void onMaskChanged(bool masked);
    void onCellClicked(const QModelIndex& index);
    void onColumnMoved(int logical, int oldVisual, int newVisual);
    void setModified() { m_modified = true; }
    void commitEdit();
    int currentRow() const;

    GridTable m_table;
    PasswordTableModel* m_model = nullptr;
    QTableView* m_passwordView = nullptr;
    QCheckBox* m_maskBox = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_htmlButton = nullptr;
    QMenu* m_contextMenu = nullptr;
    bool m_modified = false;
    // Set when the file on disk could not be read or kept aside: saving would lose it.
    QString m_saveRefusal;
};
