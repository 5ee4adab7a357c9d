#pragma once

#include "tasks/AbbreviationList.h"
#include "widgets/ListFileEditor.h"

#include <QDialog>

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

    AbbreviationList m_list;
    // Reads and writes "abbrev.grd"; it goes before the list.
    ListFileEditor m_editor{m_list, AbbreviationList::defaultPath()};
};
