#pragma once

#include <QIcon>
#include <QStringList>

// An icon from XPM pictures, one per size (a name ending in "@2x" is for twice
// the pixel density), read at once.
QIcon xpmIcon(const QStringList &files);
