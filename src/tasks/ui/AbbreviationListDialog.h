#pragma once

#include "tasks/AbbreviationList.h"

#include <QDialog>

class GridTableModel;
class QLabel;
class QPushButton;
class QTableView;

// "Abbreviations": the list of abbreviation codes and their texts, edited in place and
// written to "abbrev.grd" whenever the dialog closes (and after Clone). Its position and size
// are kept in the settings values "AbbrevLeft", "AbbrevTop", "AbbrevHeight" and "AbbrevWidth".
class AbbreviationListDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit AbbreviationListDialog(QWidget* parent = nullptr);
    ~AbbreviationListDialog() override;

    const AbbreviationList& abbreviations() const { return m_list; }
    // The selected data row (1 ...).
    int selectedRow() const;
    void selectRow(int row);

    void done(int result) override;

public Q_SLOTS:
    void addAbbreviation();
    void editAbbreviation();
    void deleteAbbreviation();
    void cloneAbbreviation();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* grid = nullptr;
    QPushButton* btAdd = nullptr;
    QPushButton* btEdit = nullptr;
    QPushButton* btDel = nullptr;
    QPushButton* btClone = nullptr;
    QPushButton* btClose = nullptr;
    QLabel* lblNote = nullptr;
    void restorePosition();
    void savePosition();
    // Writes "abbrev.grd"; false (after an error box) when it could not be written.
    bool saveList();
    // After the list changed under the view.
    void refresh(int selectRow);

    AbbreviationList m_list;
    GridTableModel* m_model = nullptr;
    // A list file that exists but could not be read is not overwritten unless the user
    // changes the list.
    bool m_loadFailed = false;
    bool m_changed = false;
    bool m_closed = false;
};
