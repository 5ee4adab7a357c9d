#pragma once

#include "platform/SecretMemory.h"

#include <QByteArray>
#include <QMimeData>
#include <QPointer>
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
    // How often the helper asks whether it still owns the clipboard while it holds it.
    static constexpr int OwnerCheckMs = 250;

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
    // The place is set before the window first shows: the window system then takes it as
    // it is meant (the window's own area, or with no record its frame at the corner).
    void setVisible(bool visible) override;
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
    QTimer* m_ownerCheck = nullptr;
    // What the helper put on the clipboard (the clipboard owns it; gone once replaced).
    QPointer<QMimeData> m_held;
    // Out of core dumps, wiped when replaced and when the hold ends.
    SecretBuffer m_password;
    int m_holdMs = DefaultHoldMs;
    bool m_clicked = false;
    bool m_placementRestored = false;
    // No record: the window goes to the top right corner, its frame too once it is known.
    bool m_atCorner = false;
};
