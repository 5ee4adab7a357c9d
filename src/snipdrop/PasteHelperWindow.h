#pragma once

#include "platform/SecretMemory.h"

#include <QByteArray>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The paste helper's window: the user ID is already on the clipboard; one click puts the
// password there. The clipboard then holds the password, marked as secret for clipboard
// managers, until something else is put there or the hold time runs out; then it is cleared
// if it still holds the password, and the helper ends (finished()).
class PasteHelperWindow final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DefaultHoldMs = 30000;

    explicit PasteHelperWindow(const QByteArray& password, QWidget* parent = nullptr);
    ~PasteHelperWindow() override;

    // A second start handed over its password: it replaces the pending one.
    void replacePassword(const QByteArray& password);
    void setHoldMs(int ms) { m_holdMs = ms; }
    bool hasPassword() const { return !m_password.isEmpty(); }

    // The settings key path and value of the window's placement record.
    static QString placementKeyPath();

Q_SIGNALS:
    // The button was clicked: the password is on the clipboard.
    void pasted();
    // The helper's work is over: quit.
    void finished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void frmPasteClick();
    void onTimer();
    void onClipboardChanged();
    void endHold();
    void restorePlacement();
    void storePlacement();

    QPushButton* frmPaste = nullptr;
    QLabel* Label1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* m_hold = nullptr;
    // Out of core dumps, wiped when replaced and when the hold ends.
    SecretBuffer m_password;
    int m_holdMs = DefaultHoldMs;
    bool m_clicked = false;
    bool m_placementRestored = false;
};
