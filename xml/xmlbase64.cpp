/*
 * Encodes bytes as Base64 and decodes Base64 text for XmlBase64. Encoding turns each three input
 * bytes into four alphabet characters, pads the last group with '=', can break lines, and builds
 * the text in the member string encoded_. Decoding works in two passes. scan checks the text once
 * and counts alphabet characters and padding; codeFor turns that into a result code and bytesFor
 * into an output size. decodeInto then walks the text again, turning six bits per character into
 * bytes, either into the member buffer decoded_ or into a caller's buffer.
 */
#include "xml/xmlbase64.h"

namespace xml {
namespace {

// The standard Base64 alphabet: a character's position is its 6-bit value.
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct DecodeTable {
    signed char value[256];
};

// Every byte maps to -1 except the 64 alphabet characters, which map to their position. '=' and
// white space therefore also read as -1, which decodeInto skips.
constexpr DecodeTable makeDecodeTable()
{
    DecodeTable t{};
    for (int i = 0; i < 256; ++i)
        t.value[i] = -1;
    for (int i = 0; i < 64; ++i)
        t.value[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return t;
}

constexpr DecodeTable decodeTable = makeDecodeTable();

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Walks `text` once: the alphabet characters before any padding, then checks what follows.
struct Scan {
    std::size_t symbols = 0;  // alphabet characters
    std::size_t padding = 0;  // "=" at the end
    bool illegal = false;
};

// White space is ignored anywhere and each '=' is counted. A non-alphabet character, or an
// alphabet character after any '=', stops the scan as illegal. More than two '=' is also illegal.
Scan scan(const char* text)
{
    Scan s;
    for (const char* p = text; *p != '\0'; ++p) {
        if (isSkipped(*p))
            continue;
        if (*p == '=') {
            ++s.padding;
            continue;
        }
        if (s.padding > 0 || decodeTable.value[static_cast<unsigned char>(*p)] < 0) {
            s.illegal = true;  // a foreign character, or data after the padding
            return s;
        }
        ++s.symbols;
    }
    if (s.padding > 2)
        s.illegal = true;
    return s;
}

// Each full group of four symbols gives three bytes, a tail of 2 or 3 symbols gives 1 or 2 bytes,
// and a lone tail symbol gives none. For example, 6 symbols give 3 + 1 = 4 bytes and 5 symbols
// give 3.
std::size_t bytesFor(std::size_t symbols) { return symbols / 4 * 3 + (symbols % 4 >= 2 ? symbols % 4 - 1 : 0); }

// Checks in priority order: illegal text, then a lone trailing symbol, then symbols plus padding
// not a multiple of 4. The two warnings do not stop decoding.
int codeFor(const Scan& s)
{
    if (s.illegal)
        return XmlErrorBase64IllegalCharacter;
    if (s.symbols % 4 == 1)
        return XmlWarningBase64Truncated;
    if ((s.symbols + s.padding) % 4 != 0)
        return XmlWarningBase64NotMultipleOf4;
    return XmlNoError;
}

// Each symbol adds 6 bits to the accumulator, and a byte is written from the top 8 whenever 8 or
// more are held. After two symbols, 12 bits are held: one byte is written and 4 bits remain.
// Stopping at `count` drops the leftover bits of a partial group.
void decodeInto(const char* text, unsigned char* out, std::size_t count)
{
    unsigned accumulator = 0;
    int bits = 0;
    std::size_t written = 0;
    for (const char* p = text; *p != '\0' && written < count; ++p) {
        const signed char v = decodeTable.value[static_cast<unsigned char>(*p)];
        if (v < 0)
            continue;  // white space (the scan rejected anything else before the padding)
        accumulator = (accumulator << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out[written++] = static_cast<unsigned char>((accumulator >> bits) & 0xFFu);
        }
    }
}

}  // namespace
}  // namespace xml

const char* XmlBase64::encode(const void* data, std::size_t size, bool lineBreaks)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    encoded_.clear();
    // Four characters per three bytes rounded up, plus room for the line breaks.
    encoded_.reserve((size + 2) / 3 * 4 + (lineBreaks ? size / 54 + 1 : 0));
    std::size_t onLine = 0;
    for (std::size_t i = 0; i < size; i += 3) {
        const unsigned b0 = bytes[i];
        // Bytes past the end read as 0 so the group can be computed. The characters they would
        // give become '=': one leftover byte yields two characters and "==", two yield three
        // characters and "=".
        const unsigned b1 = i + 1 < size ? bytes[i + 1] : 0;
        const unsigned b2 = i + 2 < size ? bytes[i + 2] : 0;
        const unsigned group = (b0 << 16) | (b1 << 8) | b2;
        encoded_ += xml::alphabet[(group >> 18) & 63];
        encoded_ += xml::alphabet[(group >> 12) & 63];
        encoded_ += i + 1 < size ? xml::alphabet[(group >> 6) & 63] : '=';
        encoded_ += i + 2 < size ? xml::alphabet[group & 63] : '=';
        onLine += 4;
        // A break follows every 72 characters (18 groups, 54 input bytes) but never the last
        // group, so the text never ends in a newline.
        if (lineBreaks && onLine == 72 && i + 3 < size) {
            encoded_ += '\n';
            onLine = 0;
        }
    }
    // Points into encoded_, so it lasts only until the next encode or the object's end.
    return encoded_.c_str();
}

// 0 for null or illegal text. Otherwise it is the byte count decode would produce, even when a
// warning applies.
std::size_t XmlBase64::decodedSize(const char* text)
{
    if (text == nullptr)
        return 0;
    const xml::Scan s = xml::scan(text);
    return s.illegal ? 0 : xml::bytesFor(s.symbols);
}

XmlParseResult XmlBase64::decode(const char* text)
{
    XmlParseResult result;
    // Cleared first, so null or illegal input leaves decoded_ empty.
    decoded_.clear();
    if (text == nullptr)
        return result;
    const xml::Scan s = xml::scan(text);
    result.code = xml::codeFor(s);
    if (s.illegal)
        return result;
    decoded_.resize(xml::bytesFor(s.symbols));
    xml::decodeInto(text, decoded_.data(), decoded_.size());
    return result;
}

// *written stays 0 unless bytes are written. Too small a capacity, or a null `out` when bytes are
// due, gives BufferTooSmall in place of any warning and writes nothing.
XmlParseResult XmlBase64::decode(const char* text, unsigned char* out, std::size_t capacity, std::size_t* written)
{
    XmlParseResult result;
    if (written != nullptr)
        *written = 0;
    if (text == nullptr)
        return result;
    const xml::Scan s = xml::scan(text);
    result.code = xml::codeFor(s);
    if (s.illegal)
        return result;
    const std::size_t count = xml::bytesFor(s.symbols);
    if (count > capacity || (count > 0 && out == nullptr)) {
        result.code = XmlErrorBase64BufferTooSmall;
        return result;
    }
    xml::decodeInto(text, out, count);
    if (written != nullptr)
        *written = count;
    return result;
}
