/*
 * Manages a desktop entry that starts the program at login. write() builds the command from the
 * running program's path, escapes it in two layers, wraps it in the entry text and stores it
 * atomically, or deletes the file. isEnabled() reads the file back and also honours the keys by
 * which a desktop can switch the entry off. Both use path(), which depends on the environment at
 * the time of the call.
 */
#include "platform/Autostart.h"

#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The XDG config folder: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
QString configHome()
{
    const QString env = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is ignored, as it would depend on the current folder.
    if (!env.isEmpty() && QDir::isAbsolutePath(env))
        return QDir::cleanPath(env);
    return QDir::homePath() + QStringLiteral("/.config");
}

// One argument in double quotes, with the characters that are special inside them escaped.
QString quotedArgument(const QString& argument)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        // These keep a special meaning inside double quotes; a folder named a$b becomes "a\$b".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

// The escapes of a desktop entry's string value, and "%%" for a literal percent sign.
QString stringValue(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'%')
            out += QStringLiteral("%%");
        else
            out += c;
    }
    return out;
}

} // namespace

QString Autostart::path()
{
    return configHome() + QStringLiteral("/autostart/orvenda.desktop");
}

bool Autostart::isEnabled()
{
    QFile file(path());
    // A missing or unreadable file counts as switched off.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool inEntry = false;
    bool hasCommand = false;
    bool switchedOff = false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            // Keys in other groups of the file, such as desktop actions with their own Exec, must
            // not count.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!inEntry || eq < 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        if (key == "Exec")
            hasCommand = !value.isEmpty();
        else if (key == "Hidden")
            switchedOff = switchedOff || value == "true";
        else if (key == "X-GNOME-Autostart-enabled")
            switchedOff = switchedOff || value == "false";
    }
    return hasCommand && !switchedOff;
}

bool Autostart::write(bool on)
{
    const QString file = path();
    // Removing an entry that does not exist is a success.
    if (!on)
        return !QFileInfo::exists(file) || QFile::remove(file);
    // The atomic write puts its temporary file beside the target, so the folder must exist first.
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    const QString program = QCoreApplication::applicationFilePath();
    const QString home = qEnvironmentVariable("ORVENDA_HOME");
    return WriteFileAtomically(file, entry(desktopExecValue(program, home)));
}

QString Autostart::desktopExecValue(const QString& program, const QString& programHome)
{
    QString command = quotedArgument(program);
    // The program finds its data beside itself; only another folder has to be passed on.
    if (!programHome.isEmpty() &&
        QDir::cleanPath(programHome) != QFileInfo(program).absolutePath()) {
        // For example, program /opt/orvenda/orvenda with home /data gives: env
        // "ORVENDA_HOME=/data" "/opt/orvenda/orvenda".
        command = QStringLiteral("env ") +
                  quotedArgument(QStringLiteral("ORVENDA_HOME=") + QDir::cleanPath(programHome)) +
                  u' ' + command;
    }
    // Must come after the quoting, because the backslashes added there need doubling too: "a\$b"
    // ends up in the file as "a\\$b".
    return stringValue(command);
}

QByteArray Autostart::entry(const QString& execValue)
{
    // The inserted value is not searched for place markers again, so a "%%" in it survives.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Orvenda\n"
                                        "GenericName=Organiser\n"
                                        "Comment=Calendar of dated tasks, to-do list and alarms\n"
                                        "Exec=%1\n"
                                        "Icon=orvenda\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(execValue);
    return text.toUtf8();
}
