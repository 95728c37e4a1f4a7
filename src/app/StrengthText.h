#pragma once

#include <QString>

// The window's words for how strong a password is, e.g. "Stärke: 26 Bit (schwach)":
// the bits rounded down to whole ones, and a grade.
QString strengthText(double bits);
