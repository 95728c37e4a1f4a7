#pragma once

#include <QIcon>
#include <QStringList>

// An icon from XPM pictures, one per size (a name ending in "@2x" is for twice
// the pixel density), read at once.
QIcon xpmIcon(const QStringList &files);

// Reads the pictures the style draws with from files (Fusion's group-box frame) by their
// named format into the pixmap cache, where the style finds them; read by the style
// itself, each would first load every image format plugin to guess the format.
void cacheStylePictures();
