#include "platform/SecretText.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <string.h>
#endif

namespace {

// A store that nothing reads afterwards, which the compiler must not leave out.
void zero(void *data, std::size_t size)
{
#ifdef _WIN32
    ::SecureZeroMemory(data, size);
#else
    ::explicit_bzero(data, size);
#endif
}

} // namespace

void wipeSecret(QString &text)
{
    // data() on a shared string would copy it first: one more copy, not one less.
    if (!text.isDetached()) {
        text.clear();
        return;
    }
    zero(text.data(), std::size_t(text.capacity()) * sizeof(QChar));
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

void wipeSecret(std::string &text)
{
    text.resize(text.capacity());
    zero(text.data(), text.size());
    text.clear();
}
