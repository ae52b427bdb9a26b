/*
 * Converts text one UTF-16 unit at a time, with one table for bytes 0x80 to 0x9F and the same
 * value on both sides elsewhere. decode indexes the table through toUnicode and encode searches it
 * backwards, so an entry's position is its byte minus 0x80: the euro sign, U+20AC, sits at 0 and
 * is byte 0x80.
 */
#include "uCp1252.h"

namespace Cp1252 {
namespace {
// 0x80..0x9F; everything else is Latin-1.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}

char16_t toUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHigh[byte - 0x80];
    return byte;
}

bool representavel(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return true;
    // The table also holds the five unassigned bytes as themselves, so U+0081 passes here although
    // atribuido(0x81) is false.
    for (char16_t h : kHigh)
        if (h == u)
            return true;
    return false;
}

bool atribuido(unsigned char byte)
{
    return byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 && byte != 0x9D;
}

bool todosAtribuidos(const QByteArray& bytes)
{
    for (char c : bytes)
        if (!atribuido(static_cast<unsigned char>(c)))
            return false;
    return true;
}

QString decode(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes)
        out.append(QChar(toUnicode(static_cast<unsigned char>(c))));
    return out;
}

QByteArray encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(static_cast<char>(u));
            continue;
        }
        // Stays '?' when the search fails; a character stored as a surrogate pair becomes two.
        char found = '?';
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] == u) {
                found = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.append(found);
    }
    return out;
}
}  // namespace Cp1252
