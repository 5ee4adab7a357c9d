#pragma once

#include "store/FileError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The plain category lists in the program folder: "category.xxx" (the category pick list)
// and "category.yyy" (the categories ticked in the task filter). One entry per line, each line
// ending with CR LF like the data files; text is UTF-8, and a file that is not valid UTF-8 is
// read as Windows-1252. Reading also accepts LF-only and CR-only line ends; empty lines are
// skipped (no command can create an empty category), a line of spaces is kept.
namespace CategoryFile {

// ProgramFolder::filePath("category.xxx") and ("category.yyy").
QString listPath();
QString tickedPath();

QByteArray toBytes(const QStringList& lines);
QStringList fromBytes(const QByteArray& bytes);

// The lines of the file; nothing when the file does not exist or cannot be read.
std::optional<QStringList> read(const QString& path);
// The lines of the file; an empty list when it does not exist.
QStringList readOrEmpty(const QString& path);
// Writes the whole list atomically: a failure leaves the old file whole and throws
// FileError("Cannot Create " + path).
void write(const QString& path, const QStringList& lines);

} // namespace CategoryFile
