#include "store/file/TextCodec.h"

#include "store/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include <iconv.h>

namespace {

const char *charsetOf(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf16LE:
        return "UTF-16LE";
    case TextEncoding::Utf16BE:
        return "UTF-16BE";
    case TextEncoding::Windows1252:
        return "WINDOWS-1252";
    case TextEncoding::Utf8:
    case TextEncoding::Utf8WithBom:
        break;
    }
    return nullptr;
}

bool isOpen(iconv_t converter)
{
    return converter != iconv_t(-1); // NOLINT(performance-no-int-to-ptr): iconv_open's failure
}

iconv_t opened(const char *to, const char *from)
{
    iconv_t converter = ::iconv_open(to, from);
    // A C library without the code page's module: Latin-1, which every C
    // library has, agrees with it on every letter a setting's name could hold.
    if (!isOpen(converter) && std::string_view(from) == "WINDOWS-1252")
        converter = ::iconv_open(to, "ISO-8859-1");
    if (!isOpen(converter) && std::string_view(to) == "WINDOWS-1252")
        converter = ::iconv_open("ISO-8859-1", from);
    if (!isOpen(converter))
        throw std::runtime_error(std::string("no conversion from ") + from + " to " + to);
    return converter;
}

// Runs `converter` over `in` into `out`, which has room enough; returns false
// at a sequence it cannot convert, with `in` at its start.
bool convert(iconv_t converter, std::string_view &in, std::string &out, std::size_t &used)
{
    char *from = const_cast<char *>(in.data());
    std::size_t fromLeft = in.size();
    char *to = out.data() + used;
    std::size_t toLeft = out.size() - used;
    const std::size_t result = ::iconv(converter, &from, &fromLeft, &to, &toLeft);
    in = std::string_view(from, fromLeft);
    used = out.size() - toLeft;
    return result != std::size_t(-1);
}

} // namespace

struct TextCodec::Converters
{
    Converters(const char *charset, std::size_t unitSize)
        : decoder(opened("UTF-8", charset)), encoder(opened(charset, "UTF-8")), unit(unitSize)
    {}
    Converters(const Converters &) = delete;
    Converters &operator=(const Converters &) = delete;

    iconv_t decoder;
    iconv_t encoder;
    std::size_t unit; // bytes of one code unit

    ~Converters()
    {
        ::iconv_close(decoder);
        ::iconv_close(encoder);
    }
};

TextCodec::TextCodec(TextEncoding encoding) : m_encoding(encoding)
{
    if (const char *charset = charsetOf(encoding))
        m_converters = std::make_unique<Converters>(charset, encoding == TextEncoding::Windows1252 ? 1u : 2u);
}

TextCodec::~TextCodec() = default;
TextCodec::TextCodec(TextCodec &&) noexcept = default;
TextCodec &TextCodec::operator=(TextCodec &&) noexcept = default;

std::string TextCodec::decode(std::string_view bytes, bool *lossy) const
{
    bool lost = false;
    std::string out;
    if (!m_converters) {
        lost = !Utf8::isValid(bytes);
        out = lost ? Utf8::readable(bytes) : std::string(bytes);
    } else {
        ::iconv(m_converters->decoder, nullptr, nullptr, nullptr, nullptr);
        // Three bytes of UTF-8 at most for each byte of a code page or two of UTF-16.
        out.resize(bytes.size() * 3 + 4);
        std::size_t used = 0;
        while (!convert(m_converters->decoder, bytes, out, used)) {
            lost = true;
            bytes.remove_prefix(std::min(m_converters->unit, bytes.size()));
            std::string mark;
            Utf8::append(mark, Utf8::Replacement);
            out.replace(used, mark.size(), mark);
            used += mark.size();
            ::iconv(m_converters->decoder, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(used);
    }
    if (lossy)
        *lossy = lost;
    return out;
}

std::string TextCodec::encode(std::string_view text) const
{
    if (!m_converters)
        return std::string(text);
    ::iconv(m_converters->encoder, nullptr, nullptr, nullptr, nullptr);
    // Two bytes of UTF-16 at most for each byte of UTF-8, room for the marks.
    std::string out(text.size() * 2 + 4, '\0');
    std::size_t used = 0;
    const std::string mark = m_converters->unit == 2
        ? std::string(m_encoding == TextEncoding::Utf16LE ? std::string_view("?\0", 2) : std::string_view("\0?", 2))
        : std::string("?");
    while (!convert(m_converters->encoder, text, out, used)) {
        text.remove_prefix(std::max<std::size_t>(Utf8::first(text).size, 1));
        out.replace(used, mark.size(), mark);
        used += mark.size();
        ::iconv(m_converters->encoder, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
}
