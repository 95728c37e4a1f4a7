#include "cli/GermanParserTexts.h"

#include <cstring>

namespace {

struct Text
{
    const char *english;
    const char *german;
};

// Qt's own source texts, as QCommandLineParser::tr() passes them.
constexpr Text parserTexts[] = {
    {"Usage: %1", "Aufruf: %1"},
    {"[options]", "[Optionen]"},
    {"Options:", "Optionen:"},
    {"Arguments:", "Argumente:"},
    {"Unknown option '%1'.", "Unbekannte Option „%1“."},
    {"Unknown options: %1.", "Unbekannte Optionen: %1."},
    {"Missing value after '%1'.", "Fehlender Wert nach „%1“."},
    {"Unexpected value after '%1'.", "Unerwarteter Wert nach „%1“."},
};

} // namespace

QString GermanParserTexts::translate(const char *context, const char *sourceText, const char * /*disambiguation*/,
                                     int /*n*/) const
{
    if (!context || !sourceText || std::strcmp(context, "QCommandLineParser") != 0)
        return {};
    for (const Text &text : parserTexts) {
        if (std::strcmp(text.english, sourceText) == 0)
            return QString::fromUtf8(text.german);
    }
    return {};
}
