#include "JsonSerializer.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tvx::json {

Output::Output(qsizetype expected)
{
    // A little over the expected size: a save after one added item fits.
    resize(std::max<qsizetype>(256, expected + expected / 8), 0);
}

void Output::grow(qsizetype n)
{
    const qsizetype used = m_cursor - m_buffer.data();
    resize(std::max(2 * m_buffer.size(), used + n), used);
}

void Output::resize(qsizetype size, qsizetype used)
{
    // reserve() allocates exactly this much (resize() alone would round up):
    // the result may be kept long, as the projects store keeps its last file.
    m_buffer.reserve(size);
    m_buffer.resize(size);
    m_cursor = m_buffer.data() + used;
    m_end = m_buffer.data() + size;
}

QByteArray Output::take()
{
    m_buffer.truncate(m_cursor - m_buffer.data());
    m_cursor = m_end = nullptr;
    return std::move(m_buffer);
}

// The bytes are those of QString::toUtf8() with the escapes applied to them,
// as the app has always written (earlier versions read these files): a
// surrogate that is not part of a pair becomes '?', and the unit after it is
// read on its own.
void appendString(Output &out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    out.put('"');
    while (p != end) {
        // A unit takes at most 6 bytes (\u00XX); room is made per chunk so a
        // long text does not reserve six times its size at once.
        const qsizetype chunk = std::min<qsizetype>(end - p, 512);
        const char16_t *const chunkEnd = p + chunk;
        char *d = out.room(6 * chunk);
        while (p != chunkEnd) {
#if defined(__SSE2__)
            // Eight units at a time while they are ASCII from 0x20, other than
            // '"' and '\\' (nearly all of a path or a name); the room made
            // holds the eight bytes stored even when fewer are kept.
            while (chunkEnd - p >= 8) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                // Signed compares: units from 0x8000 count as below 0x20.
                const __m128i special =
                    _mm_or_si128(_mm_or_si128(_mm_cmplt_epi16(v, _mm_set1_epi16(0x20)),
                                              _mm_cmpgt_epi16(v, _mm_set1_epi16(0x7f))),
                                 _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('"')),
                                              _mm_cmpeq_epi16(v, _mm_set1_epi16('\\'))));
                _mm_storel_epi64(reinterpret_cast<__m128i *>(d), _mm_packus_epi16(v, v));
                const unsigned mask = unsigned(_mm_movemask_epi8(special));
                const int plain = mask ? std::countr_zero(mask) / 2 : 8;
                p += plain;
                d += plain;
                if (plain < 8)
                    break;
            }
            if (p == chunkEnd)
                break;
#endif
            const char16_t u = *p++;
            if (u < 0x80) {
                if (u >= 0x20 && u != u'"' && u != u'\\') {
                    *d++ = char(u);
                    continue;
                }
                *d++ = '\\';
                switch (u) {
                case u'"': *d++ = '"'; break;
                case u'\\': *d++ = '\\'; break;
                case u'\b': *d++ = 'b'; break;
                case u'\f': *d++ = 'f'; break;
                case u'\n': *d++ = 'n'; break;
                case u'\r': *d++ = 'r'; break;
                case u'\t': *d++ = 't'; break;
                default:
                    *d++ = 'u';
                    *d++ = '0';
                    *d++ = '0';
                    *d++ = hex[(u >> 4) & 0xf];
                    *d++ = hex[u & 0xf];
                }
            } else if (u < 0x800) {
                *d++ = char(0xc0 | (u >> 6));
                *d++ = char(0x80 | (u & 0x3f));
            } else if (!QChar::isSurrogate(u)) {
                *d++ = char(0xe0 | (u >> 12));
                *d++ = char(0x80 | ((u >> 6) & 0x3f));
                *d++ = char(0x80 | (u & 0x3f));
            } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
                // A pair may straddle the chunk's end; its 4 bytes fit the room of its first unit.
                const char32_t c = QChar::surrogateToUcs4(u, *p++);
                *d++ = char(0xf0 | (c >> 18));
                *d++ = char(0x80 | ((c >> 12) & 0x3f));
                *d++ = char(0x80 | ((c >> 6) & 0x3f));
                *d++ = char(0x80 | (c & 0x3f));
                if (p > chunkEnd)
                    break;
            } else {
                *d++ = '?';
                out.setInexact();
            }
        }
        out.commit(d);
    }
    out.put('"');
}

void appendString(QByteArray &out, const QString &text)
{
    Output o(text.size() + 2);
    appendString(o, text);
    out += o.take();
}

QByteArray wholeNumbersAsText(QByteArrayView json)
{
    QByteArray out;
    out.reserve(json.size() + 16);
    const auto isNumberChar = [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    qsizetype i = 0;
    const qsizetype n = json.size();
    while (i < n) {
        const char c = json[i];
        if (c == '"') {
            // A string, escapes included, is copied as it stands.
            const qsizetype start = i++;
            while (i < n && json[i] != '"')
                i += json[i] == '\\' ? 2 : 1;
            i = std::min(i + 1, n);
            out.append(json.sliced(start, i - start));
        } else if ((c >= '0' && c <= '9') || c == '-') {
            const qsizetype start = i;
            while (i < n && isNumberChar(json[i]))
                ++i;
            const QByteArrayView token = json.sliced(start, i - start);
            const bool digitsOnly = std::all_of(token.begin(), token.end(), [](char d) { return d >= '0' && d <= '9'; });
            // "0123" is no JSON number: left as it is, for the parser to refuse.
            if (digitsOnly && (token.size() == 1 || token[0] != '0')) {
                out.append('"');
                out.append(token);
                out.append('"');
            } else {
                out.append(token);
            }
        } else {
            out.append(c);
            ++i;
        }
    }
    return out;
}

} // namespace tvx::json
