#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

// Whether a user without a mouse can reach every control of a window: Tab is pressed until the
// focus comes back to where it started, and every visible, enabled control the user could
// work with must have had the focus (itself or its focus proxy) on the way.
namespace KeyboardReach {

// The widgets that had the focus, in Tab order, from the window's focus widget round again.
inline QList<QWidget*> tabChain(QWidget* window)
{
    QList<QWidget*> chain;
    QWidget* start = QApplication::focusWidget();
    if (!start || start->window() != window)
        return chain;
    chain.append(start);
    // A time or date edit takes Tab first for its own sections, so the focus may stay a while.
    bool left = false;
    for (int step = 0; step < 300; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now)
            break;
        if (now == start) {
            if (left)
                break;
            continue;
        }
        left = true;
        if (!chain.contains(now))
            chain.append(now);
    }
    return chain;
}

// A control the user works with, not a part of another control.
inline bool isControl(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    if (qobject_cast<const QScrollBar*>(w) || qobject_cast<const QHeaderView*>(w) ||
        (parent && qobject_cast<const QTabBar*>(parent)))
        return false;
    if (parent &&
        (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent)))
        return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w) ||
           (w->focusPolicy() & Qt::TabFocus);
}

// The object names of the visible, enabled controls of the window that Tab never reached.
inline QStringList unreached(QWidget* window, const QList<QWidget*>& chain)
{
    QSet<const QWidget*> reached;
    for (QWidget* w : chain) {
        reached.insert(w);
        for (QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
            if (up->focusProxy() == w)
                reached.insert(up);
    }
    // Tab stops at one button of a group of radio buttons; the arrows reach the others.
    const auto groupReached = [&reached](const QWidget* w) {
        const auto* radio = qobject_cast<const QRadioButton*>(w);
        if (!radio || !radio->autoExclusive())
            return false;
        for (const QRadioButton* other :
             w->parentWidget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (reached.contains(other))
                return true;
        return false;
    };
    QStringList missing;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || !isControl(w) || reached.contains(w) ||
            groupReached(w))
            continue;
        if (w->focusProxy() && reached.contains(w->focusProxy()))
            continue;
        missing.append(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                 : w->objectName());
    }
    return missing;
}

} // namespace KeyboardReach
