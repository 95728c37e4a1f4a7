#include "widgets/look/ReadableColour.h"

#include <QPalette>

namespace {

// For x in (0, 1]. Newton's method started above the root falls onto it; it stops
// where rounding lets it fall no further, within an ulp of the root.
double fifthRoot(double x)
{
    double root = 1.0;
    for (;;) {
        const double next = (4.0 * root + x / (root * root * root * root)) / 5.0;
        if (next >= root)
            return root;
        root = next;
    }
}

double linear(double channel)
{
    if (channel <= 0.04045)
        return channel / 12.92;
    // s^2.4 as s^2 times the fifth root of s^2: std::pow would bring the C library's
    // power tables into memory at every start, a fifth of a megabyte of its peak.
    const double s = (channel + 0.055) / 1.055;
    return s * s * fifthRoot(s * s);
}

} // namespace

double relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

bool isDarkBackground(const QColor &background)
{
    return contrastRatio(background, Qt::white) > contrastRatio(background, Qt::black);
}

QColor readableTextColour(const QColor &preferred, const QPalette &palette)
{
    const QColor background = palette.color(QPalette::Window);
    const QColor candidates[] = {preferred, palette.color(QPalette::Link), palette.color(QPalette::WindowText)};
    for (const QColor &candidate : candidates) {
        if (contrastRatio(candidate, background) >= readableContrast)
            return candidate;
    }
    return isDarkBackground(background) ? QColor(Qt::white) : QColor(Qt::black);
}

QColor boundaryColour(const QColor &background, const QColor &ink)
{
    const QColor bg = background.toRgb();
    QColor far = ink.toRgb();
    if (contrastRatio(far, bg) < boundaryContrast)
        far = isDarkBackground(bg) ? QColor(Qt::white) : QColor(Qt::black);
    // A little above the bound, so that rounding to 8 bits never falls under it.
    constexpr double wanted = boundaryContrast + 0.1;
    for (int step = 1; step < 20; ++step) {
        const float share = float(step) / 20.0F; // of the ink
        const QColor mixed = QColor::fromRgbF(bg.redF() + (far.redF() - bg.redF()) * share,
                                              bg.greenF() + (far.greenF() - bg.greenF()) * share,
                                              bg.blueF() + (far.blueF() - bg.blueF()) * share);
        const QColor rounded(mixed.red(), mixed.green(), mixed.blue());
        if (contrastRatio(rounded, bg) >= wanted)
            return rounded;
    }
    return far;
}
