#pragma once

#include <QByteArray>
#include <QString>

// Text of the data files: written as UTF-8; read as UTF-8 when the bytes are valid UTF-8,
// else as Windows-1252 (files written by older Windows versions of the organiser).
namespace TextCodec {

QString decode(const char* data, qsizetype size);
// Decodes into out (room for size units) and returns the number of UTF-16 units written.
qsizetype decodeInto(char16_t* out, const char* data, qsizetype size);
inline QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}
// Appends the UTF-8 bytes of the text.
void appendEncoded(QByteArray& out, const QString& text);
// Writes the UTF-8 bytes of the text at out (room for 3 bytes per UTF-16 unit) and returns
// the end; hasCR tells whether the text holds a CR.
char* writeUtf8(char* out, const QString& text, bool* hasCR);
bool isValidUtf8(const char* data, qsizetype size);

} // namespace TextCodec
