#pragma once

class QMimeData;

// Marks a copied password so that the system keeps it out of its clipboard
// history, its cloud clipboard and clipboard monitors, where it has them
// (Windows); elsewhere nothing. One file per platform.
void keepOutOfClipboardHistory(QMimeData *data);
