// The password file and its archive form on any bytes: the decryption takes any input (a
// table it accepts is encrypted and read back the same), an archive's header parses back to
// the bytes it came from, and a lock opens with nothing it was not made with.
#include "FuzzSupport.h"

#include "passwords/ListKeyLock.h"
#include "passwords/PasswordArchive.h"
#include "passwords/PasswordFile.h"
#include "store/GridTable.h"

#include <cstdint>

namespace {
// The key of the seeds in tests/data/passwords (a list, and its archive form locked under the
// passphrase "fixture passphrase").
const QString Key = QStringLiteral("FuzzKeyOfTwentyTwo22x");

// Locks of a hostile archive may ask for millions of rounds (bounded by the reader); the
// fuzzer opens only the cheap ones.
bool cheap(const QString& lock)
{
    bool ok = false;
    const int rounds = lock.section(u'$', 1, 1).toInt(&ok);
    return ok && rounds <= 2000;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    GridTable table(6, 2);
    if (PasswordFile::decrypt(table, input, Key)) {
        const QByteArray again = PasswordFile::encrypt(table, Key);
        GridTable back(1, 1);
        Fuzz::require(PasswordFile::decrypt(back, again, Key));
        Fuzz::require(back == table);
    }
    const std::optional<PasswordArchive::Contents> contents = PasswordArchive::unpack(input);
    if (contents && !contents->locks.isEmpty()) {
        Fuzz::require(PasswordArchive::pack(contents->passwordFile, contents->locks) == input ||
                      contents->passwordFile.isEmpty());
        for (const QString& lock : contents->locks) {
            Fuzz::require(ListKeyLock::isWellFormed(lock));
            if (cheap(lock))
                ListKeyLock::open(lock, QStringLiteral("guess"));
        }
    }
    const QString text = QString::fromUtf8(input);
    if (ListKeyLock::isWellFormed(text) && cheap(text))
        ListKeyLock::open(text, QStringLiteral("guess"));
    // The bytes as a passphrase: only they open the lock made with them.
    if (size <= 256) {
        const QString made = ListKeyLock::make(Key, text, 2);
        Fuzz::require(ListKeyLock::open(made, text) == Key);
        Fuzz::require(!ListKeyLock::open(made, text + QLatin1Char('x')));
    }
    return 0;
}
