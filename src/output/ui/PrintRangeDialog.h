#pragma once

#include "output/PrintTable.h"

#include <QDate>
#include <QDialog>

#include <functional>

class LocaleDateEdit;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QWidget;
class ShadowLabel;

// "Print Tasks": all dated tasks or a range of days, and whether the to-do list follows. One
// dialog lives for the run and keeps its choices between showings; each caller sets its mode
// just before exec() and reads range() after an accepted exec(). The dialog itself prints,
// exports or clears nothing.
//
//   dialog.setMode(PrintRangeDialog::Mode::Clear, filter.FiltersActive());
//   if (dialog.exec() == QDialog::Accepted) clearTasks(dialog.range());
class PrintRangeDialog final : public QDialog
{
    Q_OBJECT
public:
    enum class Mode
    {
        Print,
        Export,
        Clear
    };

    // Both dates start at today; the mode is Print.
    explicit PrintRangeDialog(const QDate& today, QWidget* parent = nullptr);

    // Captions for the mode ("Print "/"Export "/"Clear " + "all "/"filtered " + "tasks"), the
    // to-do box (hidden for export) and the Font button (print only).
    void setMode(Mode mode, bool filtered);
    Mode mode() const { return m_mode; }
    // The banner follows the main window's to-do heading.
    void setBannerStyle(int shadowDepth, const QColor& color);
    // Run by the Font button (the print font dialog of the main window).
    void setFontChooser(std::function<void()> chooseFont) { m_chooseFont = std::move(chooseFont); }

    // The choice: all tasks or the days of the two dates (inclusive), and the to-do box
    // (false in export mode, where the box is hidden).
    PrintRange range() const;
    bool byDate() const;
    QDate fromDate() const;
    QDate toDate() const;

    void accept() override;

private:
    void updateDatePanel();

    Mode m_mode = Mode::Print;
    std::function<void()> m_chooseFont;
    ShadowLabel* m_titleLabel = nullptr;
    QRadioButton* m_allOption = nullptr;
    QRadioButton* m_rangeOption = nullptr;
    QWidget* m_rangePanel = nullptr;
    LocaleDateEdit* m_startDate = nullptr;
    LocaleDateEdit* m_endDate = nullptr;
    QCheckBox* m_todoBox = nullptr;
    QPushButton* m_fontButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
