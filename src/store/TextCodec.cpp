/*
 * Converts between stored bytes and UTF-16 text. Reading takes the bytes as UTF-8 when they are
 * valid as a whole and otherwise falls back to Windows-1252, so decoding never fails. Writing
 * produces UTF-8, either appended to a byte array or put straight into a caller's buffer. Both
 * directions treat ASCII separately, since it is the same in all these encodings.
 */
#include "store/TextCodec.h"

namespace TextCodec {

namespace {
// Windows-1252 bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

bool isValidUtf8(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < size) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        // The smallest code point that needs this length; a smaller result means an overlong form.
        char32_t min;
        char32_t cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence must end inside the data: a lead byte at index 1 of 3 with two bytes to
        // follow is rejected, as index 3 does not exist.
        if (i + extra >= size)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Bytes C0 80 give 0, below the minimum of 0x80, so they fail here; so do surrogates and
        // values past the Unicode range.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// The caller provides room for size UTF-16 units. That is enough, since no byte yields more than
// one unit: even a four-byte sequence becomes just two. Returns the number of units written.
qsizetype decodeInto(char16_t* out, const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < size && p[i] < 0x80) {
        out[i] = p[i];
        ++i;
    }
    if (i == size)
        return size;
    qsizetype o = i;
    // The choice covers the whole rest of the text: one invalid sequence makes every remaining
    // byte read as Windows-1252. The loop below relies on this check and does not test lengths
    // again.
    if (isValidUtf8(data + i, size - i)) {
        while (i < size) {
            const unsigned char c = p[i];
            if (c < 0x80) {
                out[o++] = c;
                ++i;
                continue;
            }
            const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or
            // three following bytes.
            char32_t cp = c & (0x3F >> extra);
            for (int k = 1; k <= extra; ++k)
                cp = (cp << 6) | (p[i + k] & 0x3F);
            i += extra + 1;
            if (cp >= 0x10000) {
                // Splits into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving 0xD83D and
                // 0xDE00.
                out[o++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
                out[o++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                out[o++] = static_cast<char16_t>(cp);
            }
        }
        return o;
    }
    for (; i < size; ++i) {
        const unsigned char c = p[i];
        out[o++] = (c >= 0x80 && c < 0xA0) ? kCp1252High[c - 0x80] : c;
    }
    return o;
}

QString decode(const char* data, qsizetype size)
{
    // The byte count is the upper bound for the length; truncate then cuts it to the units really
    // written.
    QString out(size, Qt::Uninitialized);
    out.truncate(decodeInto(reinterpret_cast<char16_t*>(out.data()), data, size));
    return out;
}

void appendEncoded(QByteArray& out, const QString& text)
{
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i].unicode() >= 0x80) {
            // Nothing has been appended yet, so the whole text is converted here, including the
            // ASCII before this character.
            out.append(text.toUtf8());
            return;
        }
    }
    const qsizetype at = out.size();
    out.resize(at + n);
    char* dst = out.data() + at;
    for (qsizetype i = 0; i < n; ++i)
        dst[i] = static_cast<char>(s[i].unicode());
}

// The buffer must hold three bytes per UTF-16 unit, the worst case; a surrogate pair takes four
// bytes for its two units. Returns the position after the last byte and writes no terminator.
// hasCR may be null.
char* writeUtf8(char* out, const QString& text, bool* hasCR)
{
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    auto* o = reinterpret_cast<unsigned char*>(out);
    bool cr = false;
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII, the common case, in a tight loop.
        while (i < n && s[i] < 0x80) {
            cr |= s[i] == u'\r';
            *o++ = static_cast<unsigned char>(s[i++]);
        }
        if (i == n)
            break;
        char32_t c = s[i++];
        if (c < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
        } else {
            if (c >= 0xD800 && c <= 0xDBFF && i < n && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
                // Joins the pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
                *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
                *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            } else {
                if (c >= 0xD800 && c <= 0xDFFF)
                    c = 0xFFFD; // a lone surrogate cannot be written as UTF-8
                *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
                *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            }
            // The four-byte form still lacks its third byte here; the last byte, written below, is
            // common to all the multi-byte forms.
            if (c >= 0x10000)
                *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        }
        *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    if (hasCR)
        *hasCR = cr;
    return reinterpret_cast<char*>(o);
}

} // namespace TextCodec
