#pragma once

#include "tasks/HolidayList.h"
#include "widgets/ListFileEditor.h"

#include <QDialog>

class QPushButton;
class QTableView;

// "Holidays": the user's holidays from "holiday.grd", added, edited, deleted, cloned, imported
// by country and reordered by dragging. The list is written when the dialog closes, before the
// import dialog opens and after a clone.
class HolidayListDialog final : public QDialog
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 300;

    explicit HolidayListDialog(QWidget* parent = nullptr);
    ~HolidayListDialog() override;

    const HolidayList& holidays() const { return m_list; }
    // The selected data row (1 ...).
    int selectedRow() const;
    void selectRow(int row);
    // Moves the selected row to the data row `to` and selects it (a drag and drop in the grid).
    void moveSelectedRow(int to);

    void done(int result) override;

    QTableView* grid = nullptr;
    QPushButton* btAdd = nullptr;
    QPushButton* btEdit = nullptr;
    QPushButton* btDel = nullptr;
    QPushButton* btInternational = nullptr;
    QPushButton* btClone = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btHelp = nullptr;
    QPushButton* btClose = nullptr;

Q_SIGNALS:
    void helpRequested(int topic);

public Q_SLOTS:
    void addHoliday();
    void editHoliday();
    void deleteHolidays();
    void importCountry();
    void cloneHoliday();
    void printHolidays();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HolidayList m_list;
    // Reads and writes "holiday.grd"; it goes before the list.
    ListFileEditor m_editor{m_list, HolidayList::defaultPath()};
    int m_dragRow = 0;
};
