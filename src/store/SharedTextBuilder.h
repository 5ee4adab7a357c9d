#pragma once

#include <QString>

template <class T> struct QTypedArrayData;

// Decodes many short texts (the cells of a data file) into one shared allocation: each
// QString it returns points into the buffer and holds a reference to it, so loading a large
// file costs one allocation instead of one per cell. The strings behave as any QString
// (copy-on-write; a change gives the cell its own storage); the buffer goes when the last
// of them does. Every text is NUL-terminated inside the buffer.
//
// Text is read as UTF-8 when valid, otherwise as Windows-1252.
class SharedTextBuilder final
{
public:
    // Room for texts whose bytes add up to at most byteBudget, in at most textCount texts.
    SharedTextBuilder(qsizetype byteBudget, qsizetype textCount);
    ~SharedTextBuilder();
    SharedTextBuilder(const SharedTextBuilder&) = delete;
    SharedTextBuilder& operator=(const SharedTextBuilder&) = delete;

    // With lineBreaksEscaped, TAB becomes CR and BS becomes LF (a cell line's form).
    QString decode(const char* bytes, qsizetype size, bool lineBreaksEscaped = false);

private:
    QTypedArrayData<char16_t>* m_header = nullptr;
    char16_t* m_data = nullptr;
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
};
