#include "cli/TerminalCharset.h"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include <cerrno>
#include <clocale>

namespace {

// Hand-made: iconv's //TRANSLIT follows the locale's own table, and the C
// and POSIX locales have none for German ("ä" as "?", "„" as ",,").
struct StandIn
{
    std::string_view character;
    std::string_view ascii;
};
constexpr StandIn standIns[] = {
    {"ä", "ae"}, {"ö", "oe"}, {"ü", "ue"}, {"Ä", "Ae"}, {"Ö", "Oe"},  {"Ü", "Ue"},     {"ß", "ss"},
    {"ẞ", "SS"}, {"„", "\""}, {"“", "\""}, {"”", "\""}, {"‚", "'"},   {"‘", "'"},      {"’", "'"},
    {"«", "\""}, {"»", "\""}, {"–", "-"},  {"—", "-"},  {"…", "..."}, {"\u00a0", " "},
};

bool isUtf8(const char *codeset)
{
    return ::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "UTF8") == 0;
}

// The bytes of the UTF-8 character that text begins with; one for a byte that begins none.
std::size_t characterLength(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t length = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > text.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

class Conversion
{
public:
    Conversion(const char *to, const char *from) : m_descriptor(::iconv_open(to, from)) {}
    ~Conversion()
    {
        if (valid())
            ::iconv_close(m_descriptor);
    }
    Conversion(const Conversion &) = delete;
    Conversion &operator=(const Conversion &) = delete;

    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's own value for a failure
    bool valid() const { return m_descriptor != reinterpret_cast<iconv_t>(-1); }

    // Converts text up to the first character it cannot; returns how many bytes it took.
    // Without a conversion, only ASCII passes.
    std::size_t convert(std::string_view text, std::string &out)
    {
        if (!valid()) {
            std::size_t ascii = 0;
            while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80)
                ++ascii;
            out.append(text.substr(0, ascii));
            return ascii;
        }
        char *in = const_cast<char *>(text.data());
        std::size_t inLeft = text.size();
        for (;;) {
            char buffer[512];
            char *written = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t result = ::iconv(m_descriptor, inLeft ? &in : nullptr, &inLeft, &written, &room);
            out.append(buffer, std::size_t(written - buffer));
            if (result != std::size_t(-1) || errno != E2BIG)
                break;
        }
        return text.size() - inLeft;
    }

private:
    iconv_t m_descriptor;
};

} // namespace

const char *terminalCodeset()
{
    static const std::string codeset = [] {
        std::setlocale(LC_CTYPE, "");
        return std::string(::nl_langinfo(CODESET));
    }();
    return codeset.c_str();
}

std::string fromUtf8(std::string_view utf8, const char *codeset)
{
    if (isUtf8(codeset))
        return std::string(utf8);
    Conversion conversion(codeset, "UTF-8");
    std::string out;
    while (!utf8.empty()) {
        utf8.remove_prefix(conversion.convert(utf8, out));
        if (utf8.empty())
            break;
        const std::string_view character = utf8.substr(0, characterLength(utf8));
        std::string_view standIn = "?";
        for (const StandIn &s : standIns) {
            if (s.character == character)
                standIn = s.ascii;
        }
        conversion.convert(standIn, out);
        utf8.remove_prefix(character.size());
    }
    // The end of a shifting character set's last shift.
    conversion.convert({}, out);
    return out;
}

std::string toUtf8(std::string_view text, const char *codeset)
{
    if (isUtf8(codeset))
        return std::string(text);
    Conversion conversion("UTF-8", codeset);
    std::string out;
    while (!text.empty()) {
        text.remove_prefix(conversion.convert(text, out));
        if (text.empty())
            break;
        out += '?';
        text.remove_prefix(1);
    }
    return out;
}
