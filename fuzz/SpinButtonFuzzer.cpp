// Any text in a spin button's field: the position read from it stays within
// the range, a number above it reads as its end, and leaving the field writes
// that position back as its text.
#include "widgets/input/SpinButton.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Range
{
    int minimum;
    int maximum;
    int start;
};
// The window's three fields: length, digits, count.
constexpr Range Ranges[] = {{3, 20, 8}, {0, 5, 0}, {1, 3000, 1}};
// Locales whose digits and separators differ: C, German, Arabic (Arabic-Indic digits).
const QLocale::Language Languages[] = {QLocale::C, QLocale::German, QLocale::Arabic};

struct Fixture
{
    Fixture()
    {
        field.setMaxLength(1 << 20); // far past what a user types, to reach the parser with it
        spin.setBuddy(&field);
        spin.realize();
    }
    QLineEdit field;
    SpinButton spin;
};

Fixture *fixture = nullptr;

[[noreturn]] void fail(const char *what, int position)
{
    std::fprintf(stderr, "%s: position %d\n", what, position);
    std::abort();
}

void checkWithinRange(const SpinButton &spin, const char *when)
{
    const int position = spin.position();
    if (position < spin.minimum() || position > spin.maximum())
        fail(when, position);
}

// Plain digits that make a number above the maximum, however many.
bool plainNumberAbove(const QString &text, int maximum)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    QString digits = text;
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits.size() > 9 || digits.toInt() > maximum;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's teardown at exit would race libFuzzer's own.
    new QApplication(*argc, *argv);
    fixture = new Fixture;
    return 0;
}

// The first byte picks the field and the locale, the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const Range &range = Ranges[data[0] % 3];
    QLocale::setDefault(QLocale(Languages[(data[0] / 3) % 3]));
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    SpinButton &spin = fixture->spin;
    QLineEdit &field = fixture->field;
    spin.setRange(range.minimum, range.maximum);
    spin.setPosition(range.start);

    field.setText(text);
    checkWithinRange(spin, "read from the text");
    if (plainNumberAbove(text, range.maximum) && spin.position() != range.maximum)
        fail("a number above the range read as another than its end", spin.position());
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(&field, &leave);
    if (field.text() != spin.textFor(spin.position()))
        fail("leaving the field left another text than the position", spin.position());

    field.setText(text);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &up);
    checkWithinRange(spin, "one step up from the text");
    return 0;
}
