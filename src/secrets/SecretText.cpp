#include "secrets/SecretText.h"

void wipeSecret(QString &text)
{
    // data() on a shared string would copy it first: one more copy, not one less.
    if (!text.isDetached()) {
        text.clear();
        return;
    }
    wipeMemory(text.data(), std::size_t(text.capacity()) * sizeof(QChar));
    text.resize(0); // keeps the zeroed storage until the string goes
}

void wipeSecret(QStringList &texts)
{
    if (texts.isDetached()) {
        for (QString &text : texts)
            wipeSecret(text);
    }
    texts.clear();
}
