#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Find": the non-modal find dialog of the dated tasks. It stays open between searches; each
// press of Find Next (or Enter) emits findNext with the dialog's text and options. Escape,
// Cancel and the close button hide it. The caller moves it into place before showing it.
class FindDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);

    QString findText() const;
    void setFindText(const QString& text);
    bool wholeWord() const;
    void setWholeWord(bool on);
    bool matchCase() const;
    void setMatchCase(bool on);
    // Down (towards later tasks) unless Up is chosen; down at first.
    bool down() const;
    void setDown(bool on);

Q_SIGNALS:
    void findNext(const QString& text, bool wholeWord, bool matchCase, bool down);
    // The dialog was shown, or hidden by Cancel, Escape or its close button.
    void shown();
    void closed();

public Q_SLOTS:
    void requestFindNext();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateButtons();

    QLineEdit* m_findEdit = nullptr;
    QCheckBox* m_wholeWordBox = nullptr;
    QCheckBox* m_matchCaseBox = nullptr;
    QRadioButton* m_upOption = nullptr;
    QRadioButton* m_downOption = nullptr;
    QPushButton* m_findNextButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
