#pragma once

#include <QColor>

class QPalette;

// Contrast as WCAG 2 measures it: relative luminance of sRGB colours, and the
// ratio (L1 + 0.05) / (L2 + 0.05) of the lighter to the darker, 1 to 21.
double relativeLuminance(const QColor &colour);
double contrastRatio(const QColor &a, const QColor &b);

// The contrast that normal text needs to read well (WCAG AA).
constexpr double readableContrast = 4.5;

// A background on which white reads better than black.
bool isDarkBackground(const QColor &background);

// The preferred colour where it reads on the palette's window background;
// else the first of the palette's link and window-text colours that does,
// and black or white as the last resort.
QColor readableTextColour(const QColor &preferred, const QPalette &palette);

// The contrast that the boundary of a control needs against what is around it
// (WCAG 2.1, non-text contrast).
constexpr double boundaryContrast = 3.0;

// The colour between ink and background nearest to the background that still
// stands out from it by the boundary contrast: a quiet edge that is seen.
// Black or white where even ink does not reach it.
QColor boundaryColour(const QColor &background, const QColor &ink);
