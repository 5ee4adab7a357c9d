#pragma once

#include <QPointer>

class QDialog;
class QWidget;

// Keeps the keyboard focus across a modal dialog. Made before the dialog opens, it remembers
// the active window and its focus widget; when it goes, after the dialog closed, it makes that
// window active again with the focus back where it was.
//
// Qt leaves the activation after a closed dialog to the window manager, which gives it to the
// dialog's parent. When the parent closes straight after (the task editor after Repeat or
// Reschedule), the window manager may still hand the focus to the parent that is gone, and
// no window has the keyboard until the user clicks one.
class ModalFocus final
{
public:
    ModalFocus();
    ~ModalFocus();
    ModalFocus(const ModalFocus&) = delete;
    ModalFocus& operator=(const ModalFocus&) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};

// Runs the dialog modally and gives the focus back to the window that opened it.
int execModal(QDialog& dialog);
