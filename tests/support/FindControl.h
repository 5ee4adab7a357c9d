#pragma once

#include <QLatin1String>
#include <QObject>

// A control of a window by its object name; the test stops when there is none, naming it.
template <typename T> T* findControl(const QObject& parent, const char* name)
{
    T* object = parent.findChild<T*>(QLatin1String(name));
    if (!object)
        qFatal("no control %s", name);
    return object;
}
