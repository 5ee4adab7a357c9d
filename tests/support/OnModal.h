#pragma once

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <functional>

// Acts on the modal dialog of the given type once its exec() runs, then rejects it if the
// action left it open: tests drive modal dialogs without sleeping.
template <typename Dialog> void onModal(const std::function<void(Dialog*)>& action)
{
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        action(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}
