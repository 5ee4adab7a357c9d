// The restore of an archive on any files: the input is the archive's files (P, ".AR2" to
// ".AR6", separated by the line "--next file--"; a missing part is a missing file). The
// restore takes them without undefined behaviour, archives the current data first, and
// leaves every task file readable, whatever it restored.
#include "FuzzSupport.h"

#include "passwords/ListKeyLock.h"
#include "passwords/PasswordArchive.h"
#include "platform/SettingsStore.h"
#include "store/Archive.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/TaskStore.h"

#include <cstdint>

namespace {
Fuzz::Folders* g_folders = nullptr;

const QByteArray kStore =
    "6,2\r\ncw 0,64\r\ncw 1,64\r\ncw 2,64\r\ncw 3,64\r\ncw 4,64\r\ncw 5,64\r\n"
    "0,1,39083.100\r\n1,1,09:00\r\n2,1,Work\r\n3,1,Report\r\n4,1,No\r\n"
    "5,1,No\r\n";
const QByteArray kNonday =
    "3,2\r\ncw 0,84\r\ncw 1,400\r\ncw 2,54\r\n0,0,Category\r\n1,0,What\r\n2,0,Done?\r\n";

bool readsAsGrid(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    try {
        GridTable table;
        GridFile::LoadGridFile(table, path);
        return true;
    } catch (const FileError&) {
        return false;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folders = new Fuzz::Folders;
    // A lock asked for by the password list costs next to nothing here.
    ListKeyLock::setNewLockIterations(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    g_folders->clearHome();
    const auto home = [](const char* name) { return g_folders->homeFile(QLatin1String(name)); };
    Fuzz::writeFile(home("grid.grd"), kStore);
    Fuzz::writeFile(home("gridNon.grd"), kNonday);

    const QString base = g_folders->homeFile(QStringLiteral("in.arb"));
    const QStringList paths = Archive::filePaths(base);
    const QList<QByteArray> files = Fuzz::parts(input, int(paths.size()));
    for (qsizetype i = 0; i < files.size(); ++i)
        Fuzz::writeFile(paths.at(i), files.at(i));

    FilterState filter;
    TaskStore tasks(filter);
    GridTable completed;
    GridTable holidays(4, 2);
    try {
        tasks.load();
    } catch (const FileError&) {
        Fuzz::require(false);
    }
    const Archive::Sources current{tasks.store(),      tasks.nonday(),       completed, holidays,
                                   home("abbrev.grd"), home("gridPass.grd"), {}};
    const Archive::RestoreTargets targets{tasks,
                                          completed,
                                          home("gridComp.grd"),
                                          home("holiday.grd"),
                                          home("abbrev.grd"),
                                          home("gridPass.grd"),
                                          home("BeforeRestore.arb"),
                                          [](const QByteArray& archived) {
                                              SettingsStore settings;
                                              return PasswordArchive::restore(archived, settings);
                                          }};
    const Archive::RestoreOutcome outcome = Archive::Restore(base, current, targets);
    if (outcome == Archive::RestoreOutcome::MissingFile)
        return 0;
    Fuzz::require(QFileInfo::exists(home("BeforeRestore.arb")));
    for (const char* name :
         {"grid.grd", "gridNon.grd", "gridComp.grd", "holiday.grd", "abbrev.grd"})
        Fuzz::require(readsAsGrid(home(name)));
    return 0;
}
