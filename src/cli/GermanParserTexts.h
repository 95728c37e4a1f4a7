#pragma once

#include <QTranslator>

// German for the few texts QCommandLineParser writes itself ("Usage:", "Unknown option"),
// so help and errors stay German whatever the locale and without translation files.
class GermanParserTexts final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override;
    bool isEmpty() const override { return false; }
};
