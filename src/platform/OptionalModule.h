#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

// A feature's shared library (a "module", e.g. orvenda_sound.so) loaded on its first use, so
// that the libraries only that feature needs are not loaded when the program starts. A module
// is looked for beside the program and in ../lib/orvenda; it is loaded once and stays loaded
// until the process ends. Each module exports one factory function.
class OptionalModule final
{
public:
    // The module's factory `symbol` as a function of type F, or nullptr with the reason in
    // *error when the module is missing, does not load or lacks the function.
    template <typename F>
    static F* factory(const QString& name, const char* symbol, QString* error = nullptr)
    {
        return reinterpret_cast<F*>(resolve(name, symbol, error));
    }

    static void* resolve(const QString& name, const char* symbol, QString* error = nullptr);
    // For a plain library loaded by name (not a module): `symbol` into the typed pointer;
    // false when the library lacks it.
    template <typename F>
    static bool resolveInto(QLibrary& library, F*& function, const char* symbol)
    {
        function = reinterpret_cast<F*>(library.resolve(symbol));
        return function != nullptr;
    }
    // The file name of a module on this platform ("orvenda_sound.so").
    static QString fileName(const QString& name);
    // The folders a module is looked for in, first match wins.
    static QStringList searchFolders();
    // Test seam: look only in `folder`; an empty string restores the folders of the program.
    static void setSearchFolder(const QString& folder);
};
