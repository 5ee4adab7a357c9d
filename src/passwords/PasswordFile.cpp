/*
 * Turns the table into enciphered bytes and back, and moves those bytes to and from disk. On the
 * way out the grid goes through a memory buffer and EncryptingStream to the atomic writer; on the
 * way in the whole file is deciphered into secret memory and parsed there. No field in the bytes
 * tells a wrong key from a right one, so decrypt judges by whether the result parses as a grid
 * with less than one block of zeros behind it. When it does not, load sets the bytes aside, since
 * a later save would replace them.
 */
#include "passwords/PasswordFile.h"

#include "passwords/DecryptingStream.h"
#include "passwords/EncryptingStream.h"
#include "passwords/Rc6Cipher.h"
#include "platform/AtomicFile.h"
#include "platform/SecretMemory.h"
#include "store/FileError.h"
#include "store/GridFile.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>

namespace PasswordFile {

namespace {
// More declared rows than this beyond the last one holding text are dropped on reading: a
// damaged header must not make the list a million empty rows long.
constexpr int kSpareRows = 1000;

// The key's bytes in secret memory (the cipher copies them into its own).
SecretBuffer keyBytes(const QString& key)
{
    QByteArray bytes = key.toUtf8();
    SecretBuffer secret(bytes);
    // This array is ordinary memory holding the key, so it is cleared before it is freed.
    SecretMemory::wipe(bytes);
    return secret;
}

// Loading the same damaged file again finds its earlier copy by content and adds no second one. A
// name with other bytes, or one that cannot be opened, is passed over. The first free name gets
// one attempt: a failed write ends the search, as does running out of names at ".damaged-99".
std::optional<QString> copyAside(const QString& path, const QByteArray& bytes)
{
    for (int n = 1; n < 100; ++n) {
        const QString copy =
            path + QStringLiteral(".damaged") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        QFile existing(copy);
        if (existing.exists()) {
            if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
                return copy;
            continue;
        }
        if (WriteFileAtomicallyOwnerOnly(copy, bytes))
            return copy;
        return std::nullopt;
    }
    return std::nullopt;
}
} // namespace

QByteArray encrypt(const GridTable& table, const QString& key)
{
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    GridFile::SaveGridStream(table, plain);
    QByteArray out;
    QBuffer file(&out);
    file.open(QIODevice::WriteOnly);
    Rc6Cipher cipher(keyBytes(key).rawBytes());
    {
        // The inner scope destroys the stream before `out` is returned, so anything its destructor
        // still writes is included.
        EncryptingStream stream(&file, false, false, &cipher);
        stream.write(plain.data());
    }
    SecretMemory::wipe(plain.buffer());
    return out;
}

bool decrypt(GridTable& table, const QByteArray& bytes, const QString& key)
{
    ClearGridRows(table);
    if (bytes.isEmpty() || bytes.size() % Rc6Cipher::BlockBytes != 0)
        return false;
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    Rc6Cipher cipher(keyBytes(key).rawBytes());
    DecryptingStream stream(&file, false, false, &cipher);
    // The plain bytes in secret memory; the device reads them in place.
    SecretBuffer decrypted;
    decrypted.resize(bytes.size());
    // A failed read returns -1, which becomes an empty buffer here; otherwise the buffer shrinks
    // to the bytes really deciphered.
    decrypted.resize(std::max<qint64>(0, stream.read(decrypted.data(), decrypted.size())));
    QByteArray view = decrypted.rawBytes();
    QBuffer plain(&view);
    plain.open(QIODevice::ReadOnly);
    // Parsing works on a copy because it can throw halfway; the caller's table is replaced only
    // once everything has been checked.
    GridTable result = table;
    bool whole = false;
    try {
        GridFile::LoadGridStream(result, plain);
        // After the table only the zero padding of the last block may follow.
        const QByteArray rest = plain.readAll();
        // A 35-byte grid is padded to 48, leaving 13 zeros; 16 or more left over cannot be
        // padding. The position test refuses input that gave no plain bytes at all.
        whole = rest.size() < Rc6Cipher::BlockBytes &&
                std::all_of(rest.begin(), rest.end(), [](char c) { return c == '\0'; }) &&
                plain.pos() > 0;
    } catch (const FileError&) {
        whole = false;
    }
    plain.close();
    if (!whole)
        return false;
    // With 5 used rows, 1005 declared rows are kept, but 1006 are cut to 5. Two rows stay at the
    // least.
    if (result.rowCount() > result.usedRowCount() + kSpareRows)
        result.setRowCount(std::max(2, result.usedRowCount()));
    table = std::move(result);
    return true;
}

LoadOutcome load(GridTable& table, const QString& path, const QString& key)
{
    QFile file(path);
    if (!file.exists())
        return {LoadResult::Missing, {}};
    if (!file.open(QIODevice::ReadOnly))
        return {LoadResult::Unreadable, {}};
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even after an error, so without this test a short read would be
    // taken for a damaged file.
    if (file.error() != QFileDevice::NoError)
        return {LoadResult::Unreadable, {}};
    if (decrypt(table, bytes, key))
        return {LoadResult::Loaded, {}};
    const std::optional<QString> copy = copyAside(path, bytes);
    if (!copy)
        return {LoadResult::DamagedNotCopied, {}};
    return {LoadResult::Damaged, *copy};
}

bool save(const GridTable& table, const QString& path, const QString& key)
{
    return WriteFileAtomicallyOwnerOnly(path, encrypt(table, key));
}

} // namespace PasswordFile
