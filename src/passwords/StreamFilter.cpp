/*
 * Holds the wrapped device, deletes it on destruction when owned, and gives derived filters one
 * shared way to report an unsupported operation.
 */
#include "passwords/StreamFilter.h"

StreamFilter::StreamFilter(QIODevice* stream, bool ownsStream)
    : m_stream(stream), m_ownsStream(ownsStream)
{}

StreamFilter::~StreamFilter()
{
    if (m_ownsStream)
        delete m_stream;
}

qint64 StreamFilter::refuse(const char* what)
{
    setErrorString(QStringLiteral("Cannot %1 this type of stream filter [TBasicStreamFilter]")
                       .arg(QLatin1String(what)));
    return -1;
}
