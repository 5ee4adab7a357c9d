#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class GridTable;

// The enciphered password list "gridPass.grd": the table in the stream form of the grid data
// file, encrypted with RC6 under the installation's key, zero-padded to whole 16-byte blocks.
namespace PasswordFile {

inline constexpr char FileName[] = "gridPass.grd";

// The key is the installation's (PasswordListKey).

QByteArray encrypt(const GridTable& table, const QString& key);
// Reads the table from the encrypted bytes; false (the table then emptied of data rows) when
// they are not whole blocks, do not decrypt into a grid table, or hold more than padding
// after it.
bool decrypt(GridTable& table, const QByteArray& bytes, const QString& key);

enum class LoadResult
{
    Missing, // no file: the table is unchanged
    Loaded,
    Damaged,          // the data rows were emptied; the file was copied to `copy`
    DamagedNotCopied, // as Damaged, but the copy could not be written
    Unreadable        // the file exists but cannot be read; the table is unchanged
};
struct LoadOutcome
{
    LoadResult result = LoadResult::Missing;
    QString copy;
};

// Loads the file at path. A damaged file is copied aside (path +
// ".damaged", or
// ".damaged-2" ... when that name holds other bytes) before anything can write over it.
LoadOutcome load(GridTable& table, const QString& path, const QString& key);
// Writes the file atomically, readable by the user alone; false leaves the old file whole.
bool save(const GridTable& table, const QString& path, const QString& key);

} // namespace PasswordFile
