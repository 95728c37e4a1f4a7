#pragma once

class QLineEdit;

// Selects the whole text of a field and puts it on the clipboard as plain text,
// marked as a secret so that clipboard managers keep it out of their history.
void copyFieldAsSecret(QLineEdit *field);
