#include "secrets/ClipboardHistory.h"

// The X11 and Wayland clipboards have no such marks; password managers'
// own hint is set with the text.
void keepOutOfClipboardHistory(QMimeData *) {}
