#include "cli/CliMain.h"

#include "platform/LocaleFormats.h"
#include "platform/OptionalModule.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace {

// Writes all bytes; a reader that went away (EPIPE: "| head") is not an error.
void writeAll(std::FILE* stream, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Runs the program in place of this one, with the same arguments: the one beside this program
// (a build folder) or the one in ../lib/orvenda (an install); returns only when it could not
// be started.
int runInstead(const QString& program, const std::vector<char*>& arguments)
{
    QByteArray path;
    for (const QString& folder : OptionalModule::searchFolders()) {
        path = QFile::encodeName(folder + QLatin1Char('/') + program);
        if (::access(path.constData(), X_OK) == 0)
            break;
    }
    std::vector<char*> argv = arguments;
    argv.push_back(nullptr);
    ::execv(path.constData(), argv.data());
    const QByteArray why = QByteArray("orvenda-cli: cannot run ") + path + " (" +
                           std::strerror(errno) + "), which runs this command\n";
    writeAll(stderr, why);
    return 2;
}

} // namespace

namespace CliMain {

int run(int argc, char* argv[], CliProgram::Commands calendar)
{
    // A closed pipe makes write() fail with EPIPE instead of ending the program by signal.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<char*> arguments(argv, argv + argc);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvenda"));
    // The time format the organiser uses for the tasks it stores, adjusted as at its start.
    LocaleFormats formats = LocaleFormats::fromSystem();
    formats.fix2000();
    LocaleFormats::setCurrent(formats);
    QStringList words = QCoreApplication::arguments();
    words.removeFirst();
    CliProgram program(std::move(calendar));
    const int code = program.run(words);
    if (!program.delegatedTo().isEmpty())
        return runInstead(program.delegatedTo(), arguments);
    writeAll(stdout, program.out());
    writeAll(stderr, program.err());
    return code;
}

} // namespace CliMain
