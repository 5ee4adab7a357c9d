/*
 * Notes the active window and focus widget before a modal dialog runs and restores them
 * afterwards, unless they were destroyed or hidden meanwhile.
 */
#include "widgets/ModalFocus.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

ModalFocus::ModalFocus()
    : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget())
{}

ModalFocus::~ModalFocus()
{
    if (!m_window || !m_window->isVisible())
        return;
    m_window->activateWindow();
    if (m_focus && m_focus->window() == m_window && m_focus->isVisible())
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
}

int execModal(QDialog& dialog)
{
    const ModalFocus focus;
    return dialog.exec();
}
