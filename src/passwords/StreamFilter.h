#pragma once

#include <QIODevice>

// A device that wraps another one (the underlying stream), and frees it when it owns it.
class StreamFilter : public QIODevice
{
    Q_OBJECT
public:
    ~StreamFilter() override;

    QIODevice* underlying() const { return m_stream; }

protected:
    StreamFilter(QIODevice* stream, bool ownsStream);
    // Sets the error text of a refused read, write or seek and returns -1.
    qint64 refuse(const char* what);

private:
    QIODevice* m_stream;
    bool m_ownsStream;
};
