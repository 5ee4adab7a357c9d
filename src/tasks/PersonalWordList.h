#pragma once

#include "store/FileError.h"

#include <QString>
#include <QStringList>

// The user's own spelling words: "orvenda.dic" in the program folder, one word a line, each
// line ending with CR LF.
namespace PersonalWordList {

// ProgramFolder::filePath("orvenda.dic").
QString path();
// The words of the file; an empty list when it does not exist or cannot be read.
QStringList read(const QString& path);
// Adds the word to the file unless it is there already, writing the whole file atomically;
// throws FileError("Cannot Create " + path) when it cannot be written, and FileError("Cannot
// open file " + path) when an existing file cannot be read (it is then left alone).
void add(const QString& path, const QString& word);

} // namespace PersonalWordList
