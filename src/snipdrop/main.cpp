// snipdrop: the paste helper. The password arrives on standard input only (never on the
// command line or in the environment).
#include "PasteHandOver.h"
#include "PasteHelperWindow.h"
#include "platform/SecretMemory.h"
#include "platform/VersionOption.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace {
// Standard input to its end; nothing when it is a terminal (no password was given).
QByteArray readStandardInput()
{
    if (::isatty(STDIN_FILENO))
        return {};
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return {};
    QByteArray bytes = input.readAll();
    // "echo pw | snipdrop": the line's end is not part of the password.
    if (bytes.endsWith('\n'))
        bytes.chop(bytes.endsWith("\r\n") ? 2 : 1);
    return bytes;
}
} // namespace

int main(int argc, char* argv[])
{
    if (printVersionIfAsked(argc, argv, "snipdrop", ORVENDA_VERSION))
        return 0;
    // A password given as an argument is refused (and not repeated): any user can read a
    // program's arguments.
    if (argc > 1) {
        std::fputs("snipdrop takes no arguments: the password is read from standard input, "
                   "e.g. printf '%s' \"$password\" | snipdrop\n",
                   stderr);
        return 2;
    }
    // It holds a password: no core dump, no other program reading its memory.
    SecretMemory::forbidCoreDumps();
    QByteArray password = readStandardInput();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("snipdrop"));
    QApplication::setQuitOnLastWindowClosed(false);

    PasteHandOver handOver;
    if (!password.isEmpty() && handOver.start(password) == PasteHandOver::Role::HandedOver) {
        SecretMemory::wipe(password);
        return 0;
    }
    PasteHelperWindow window(password);
    SecretMemory::wipe(password);
    // For the tests: a shorter hold of the clipboard.
    bool ok = false;
    const int holdMs = qEnvironmentVariableIntValue("ORVENDA_SNIPDROP_HOLD_MS", &ok);
    if (ok && holdMs > 0)
        window.setHoldMs(holdMs);
    QObject::connect(&handOver, &PasteHandOver::received, &window,
                     &PasteHelperWindow::replacePassword);
    QObject::connect(&window, &PasteHelperWindow::pasted, &handOver, &PasteHandOver::stopListening);
    QObject::connect(&window, &PasteHelperWindow::finished, &app, &QCoreApplication::quit);
    window.show();
    return QApplication::exec();
}
