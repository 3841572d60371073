/*
 * Keeps one process-wide set of parse options and the character length table the reader steps by.
 * setXmlOptions stores the three flags and points charLengthTable at either the UTF-8 lead-byte
 * lengths or a table where each nonzero byte is one character; xmlOptions returns a copy of the
 * stored flags. Both tables are built at compile time, and byte zero has length 0 in both.
 */
#include "xml/xmloptions.h"
#include "xml/xmlchars_p.h"

namespace xml {
namespace {

struct LengthTable {
    unsigned char length[256];
};

constexpr LengthTable makeUtf8Table()
{
    LengthTable t{};
    // Lead bytes 0xC2 to 0xF4 give their sequence length, and bytes above 0xF4 count alone.
    for (int b = 0; b < 256; ++b) {
        if (b == 0)
            t.length[b] = 0;
        else if (b <= 0xC1)
            t.length[b] = 1;  // ASCII, stray continuation bytes and overlong leads count alone
        else if (b <= 0xDF)
            t.length[b] = 2;
        else if (b <= 0xEF)
            t.length[b] = 3;
        else if (b <= 0xF4)
            t.length[b] = 4;
        else
            t.length[b] = 1;
    }
    return t;
}

constexpr LengthTable makeByteTable()
{
    LengthTable t{};
    for (int b = 1; b < 256; ++b)
        t.length[b] = 1;
    return t;
}

constexpr LengthTable utf8Table = makeUtf8Table();
constexpr LengthTable byteTable = makeByteTable();

XmlOptions options;

}  // namespace

const unsigned char* charLengthTable = utf8Table.length;

int utf8CharLength(unsigned char lead) { return utf8Table.length[lead]; }

// Compares whole NUL-terminated strings, ignoring ASCII case; the zero byte must match too, so a
// prefix is unequal.
bool equalNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        if (toLowerAscii(*a) != toLowerAscii(*b))
            return false;
        if (*a == '\0')
            return true;
    }
}

}  // namespace xml

void setXmlOptions(bool convertWideFiles, bool utf8Mode, bool dropWhitespace)
{
    xml::options.convertWideFiles = convertWideFiles;
    xml::options.utf8Mode = utf8Mode;
    xml::options.dropWhitespace = dropWhitespace;
    // The table switches together with utf8Mode, so callers of setXmlOptions change how every
    // later parse steps over characters.
    xml::charLengthTable = utf8Mode ? xml::utf8Table.length : xml::byteTable.length;
}

XmlOptions xmlOptions() { return xml::options; }

