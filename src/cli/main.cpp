#include "cli/CliProgram.h"
#include "platform/LocaleFormats.h"

#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {

// Writes all bytes; a reader that went away (EPIPE: "| head") is not an error.
void writeAll(std::FILE* stream, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char* argv[])
{
    // A closed pipe makes write() fail with EPIPE instead of ending the program by signal.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvenda"));
    // The time format the organiser uses for the tasks it stores, adjusted as at its start.
    LocaleFormats formats = LocaleFormats::fromSystem();
    formats.fix2000();
    LocaleFormats::setCurrent(formats);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    CliProgram program;
    const int code = program.run(arguments);
    writeAll(stdout, program.out());
    writeAll(stderr, program.err());
    return code;
}
