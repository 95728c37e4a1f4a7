#pragma once

class QLineEdit;

// Selects the whole text of a field and puts it on the clipboard as plain text,
// marked as a secret so that clipboard managers keep it out of their history.
//
// A Wayland compositor takes a selection only from a client that has had the
// input focus, so a copy made before any window of the program had the focus
// (the start-up run, before the window is shown) is made again when a window
// first gets it, and once more at the first key or button press after that
// for compositors that want an input event's serial. Elsewhere the later
// copies put the same text back.
void copyFieldAsSecret(QLineEdit *field);
