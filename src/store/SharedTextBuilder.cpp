/*
 * Hands out consecutive slices of one buffer sized up front: decode writes at m_used, then
 * advances it past the text and its terminator. A text that might not fit gets a string of its
 * own.
 */
#include "store/SharedTextBuilder.h"

#include "store/TextCodec.h"

#include <QArrayData>

SharedTextBuilder::SharedTextBuilder(qsizetype byteBudget, qsizetype textCount)
{
    // A UTF-16 text never has more units than its UTF-8 or single-byte form has bytes.
    m_capacity = byteBudget + textCount + 1;
    auto [header, data] = QTypedArrayData<char16_t>::allocate(m_capacity);
    m_header = header;
    m_data = data;
}

SharedTextBuilder::~SharedTextBuilder()
{
    // Drops the builder's own reference; returned strings may still keep the buffer alive.
    if (m_header && !m_header->deref())
        QTypedArrayData<char16_t>::deallocate(m_header);
}

QString SharedTextBuilder::decode(const char* bytes, qsizetype size, bool lineBreaksEscaped)
{
    if (size == 0)
        return {};
    if (!m_header || m_used + size + 1 > m_capacity)
        return TextCodec::decode(bytes, size); // past the budget: a text of its own
    char16_t* const begin = m_data + m_used;
    const qsizetype length = TextCodec::decodeInto(begin, bytes, size);
    if (lineBreaksEscaped) {
        for (char16_t* p = begin; p != begin + length; ++p) {
            if (*p == u'\t')
                *p = u'\r';
            else if (*p == u'\b')
                *p = u'\n';
        }
    }
    begin[length] = 0;
    m_used += length + 1;
    // Taken for the string built below, since DataPointer adopts the header without counting it.
    m_header->ref();
    return QString(QString::DataPointer(m_header, begin, length));
}
