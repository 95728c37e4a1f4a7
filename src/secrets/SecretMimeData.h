#pragma once

class QMimeData;
class QString;

// A password as the clipboard or a drag carries it: plain text only, marked
// as a secret (x-kde-passwordManagerHint) so that clipboard managers keep it
// out of their history. The caller takes ownership.
QMimeData *secretMimeData(const QString &text);

// Whether data carries that mark.
bool isSecretMimeData(const QMimeData &data);
