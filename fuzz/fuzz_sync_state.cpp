// "caldav-sync.json" on any bytes: loading never fails hard, and what it gives is saved and
// read back the same.
#include "FuzzSupport.h"

#include "sync/SyncState.h"

#include <cstdint>

namespace {
Fuzz::Folders* g_folders = nullptr;

// The sizes are compared first because the loop looks up only a's keys in b: with equal sizes, a
// key that only b has means one of a's is not found there.
bool same(const SyncState& a, const SyncState& b)
{
    if (a.collection != b.collection || a.token != b.token || a.items.size() != b.items.size())
        return false;
    for (auto it = a.items.cbegin(); it != a.items.cend(); ++it) {
        const auto other = b.items.constFind(it.key());
        if (other == b.items.cend() || other->uid != it->uid || other->etag != it->etag ||
            other->recurring != it->recurring || !(other->task == it->task))
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Made once and used by every input, so the two files below keep their paths and are
    // overwritten each time.
    g_folders = new Fuzz::Folders;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = g_folders->homeFile(QStringLiteral("caldav-sync.json"));
    Fuzz::writeFile(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const SyncState loaded = SyncState::load(path);
    // The round trip starts from the loaded state, not from the input bytes: loading may drop or
    // change what it cannot use, but what it gave must survive saving.
    const QString copy = g_folders->homeFile(QStringLiteral("copy.json"));
    Fuzz::require(loaded.save(copy));
    Fuzz::require(same(SyncState::load(copy), loaded));
    return 0;
}
