#pragma once

#include <QByteArray>
#include <QString>

// Text of the data files: written as UTF-8; read as UTF-8 when the bytes are valid UTF-8,
// else as Windows-1252 (files written by older Windows versions of the organiser).
namespace TextCodec {

QString decode(const char* data, qsizetype size);
inline QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}
// Appends the UTF-8 bytes of the text.
void appendEncoded(QByteArray& out, const QString& text);
QByteArray encode(const QString& text);
bool isValidUtf8(const char* data, qsizetype size);

} // namespace TextCodec
