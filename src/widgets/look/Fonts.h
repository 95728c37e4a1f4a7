#pragma once

#include <QFont>

// The window asks for its fonts by their classic names; metric-compatible
// faces from the distribution stand in where those are not installed.
void installFontSubstitutes();

// A font by face and character height in pixels.
QFont fontByPixels(const QString &family, int pixelHeight);
