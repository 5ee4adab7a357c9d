// The settings reader on any file: values read stay the same through writes of other
// values, a value written reads back, and a value written as it stands changes no byte.
#include "platform/SettingsStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}

std::unique_ptr<QTemporaryDir> g_folders[2];
int g_turn = 0;

QByteArray fileBytes()
{
    QFile file(SettingsStore::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Probe
{
    const char* section;
    const char* name;
};
constexpr Probe kProbes[] = {{"Options", "AlarmMin"},
                             {"Options", "User"},
                             {"", "YearTop"},
                             {"Memorize", "Height"},
                             {"WebCal", "Title"}};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // In memory where there is such a folder: every write of the store syncs the file.
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    for (auto& folder : g_folders)
        folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/orvenda-fuzz-XXXXXX"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two settings folders in turn: each input is a file the store has not seen.
    g_turn = 1 - g_turn;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_folders[g_turn]->path()));
    const QString path = SettingsStore::filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }

    SettingsStore store;
    QStringList before;
    for (const Probe& probe : kProbes)
        before.append(store.ReadString(QLatin1String(probe.section), QLatin1String(probe.name),
                                       QStringLiteral("<none>")));

    // Writing a value as it stands changes nothing.
    const QByteArray original = fileBytes();
    // (A file holding the name twice loses the second copy on a write.)
    if (before.at(0) != QLatin1String("<none>") && original.toLower().count("alarmmin") == 1) {
        require(
            store.WriteString(QStringLiteral("Options"), QStringLiteral("AlarmMin"), before.at(0)));
        require(fileBytes() == original);
    }

    const QString probeText = QStringLiteral("a=b\\c\r\nd [e]");
    require(store.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Probe"), probeText));
    require(store.ReadString(QStringLiteral("Fuzz"), QStringLiteral("Probe"), QString()) ==
            probeText);
    require(store.DeleteValue(QStringLiteral("Fuzz"), QStringLiteral("Probe")));
    for (int i = 0; i < before.size(); ++i)
        require(store.ReadString(QLatin1String(kProbes[i].section), QLatin1String(kProbes[i].name),
                                 QStringLiteral("<none>")) == before.at(i));
    QFile::remove(path);
    return 0;
}
