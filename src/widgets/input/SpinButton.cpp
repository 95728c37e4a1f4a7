#include "widgets/input/SpinButton.h"

#include "widgets/access/FieldAccessible.h"
#include "widgets/window/ErrorReport.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QToolButton>

#include <climits>
#include <limits>
#include <optional>

namespace {

// The window is German in every locale: digits 0-9, "." between the thousands.
// An Arabic or Persian locale would write Arabic-Indic digits.
const QLocale &numberLocale()
{
    static const QLocale german(QLocale::German, QLocale::Germany);
    return german;
}

// Plain digits first: asking the locale costs more, and every keystroke comes
// here. Then the window's German form, then what the system's keyboard and
// locale write ("3,000", Arabic-Indic digits). Plain digits too many for any
// of them still make a whole number, beyond every range.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    qint64 number = text.toLongLong(&ok);
    if (!ok)
        number = numberLocale().toLongLong(text, &ok);
    if (!ok)
        number = QLocale().toLongLong(text, &ok);
    if (ok)
        return number;
    const QString digits = text.trimmed();
    const bool negative = digits.startsWith(QLatin1Char('-'));
    const qsizetype first = negative || digits.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (digits.size() == first)
        return std::nullopt;
    for (qsizetype i = first; i < digits.size(); ++i) {
        if (digits.at(i) < QLatin1Char('0') || digits.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }
    return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

} // namespace

SpinButton::SpinButton(QWidget *parent) : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    setFocusPolicy(Qt::NoFocus);
    for (QToolButton *arrow : {m_up, m_down}) {
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRepeat(true);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { step(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void SpinButton::setBuddy(QLineEdit *field)
{
    if (m_field) {
        m_field->removeEventFilter(this);
        disconnect(m_fieldConnection);
    }
    m_field = field;
    m_field->installEventFilter(this);
    // Connected before anyone else can listen to the field, so that every
    // handler of its change signal reads the new position.
    m_fieldConnection = connect(m_field, &QLineEdit::textChanged, this, &SpinButton::followField);
    // A spin button to assistive technology, whose value is the position.
    describeSpinField(m_field, this, this);
}

void SpinButton::setArrowNames(const QString &up, const QString &down)
{
    m_up->setAccessibleName(up);
    m_down->setAccessibleName(down);
}

void SpinButton::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_position = clamped(m_position);
}

// A whole number beyond the range reads as that end of it; other text, and a
// number below the range that more digits can still bring into it ("1" on the
// way to "12"), leave the last valid position.
void SpinButton::followField(const QString &text)
{
    if (!m_realized)
        return;
    const std::optional<qint64> typed = wholeNumber(text);
    if (!typed)
        return;
    qint64 position = *typed;
    if (position > m_maximum)
        position = m_maximum;
    else if (position < m_minimum) {
        // Clamping a half-typed length to the minimum would pull the digits under it.
        if (position > 0 && position * 10 <= m_maximum)
            return;
        position = m_minimum;
    }
    m_position = static_cast<qint16>(position);
    // Every position the field shows, an arrow's and a typed one: a screen
    // reader speaks the new value of the field that has the focus.
    QAccessibleValueChangeEvent changed(m_field, int(m_position));
    QAccessible::updateAccessibility(&changed);
}

void SpinButton::setPosition(int position)
{
    if (!m_realized) {
        m_position = low16(position);
        return;
    }
    m_position = clamped(position);
    writeField(m_position);
}

void SpinButton::realize()
{
    if (m_realized || !m_field)
        return;
    m_realized = true;
    m_position = clamped(m_position);
    fitFieldToRange();
    const QString text = textFor(m_position);
    if (m_field->text() == text)
        emit m_field->textChanged(text); // QLineEdit stays silent when the text does not change
    else
        m_field->setText(text);
}

// The field grows to the right, and the arrows move along, until the widest
// number of the range shows whole ("3.000" needs more room than "3000").
// Arrows that would then touch the control beside them get narrower.
void SpinButton::fitFieldToRange()
{
    const QFontMetrics metrics(m_field->font());
    const int widest =
        qMax(metrics.horizontalAdvance(textFor(m_minimum)), metrics.horizontalAdvance(textFor(m_maximum)));
    const int frame = m_field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_field);
    const QMargins margins = m_field->textMargins();
    constexpr int lineEditMargin = 2; // QLineEdit's own space beside the text, and room for the cursor
    const int needed = widest + 2 * frame + 2 * lineEditMargin + margins.left() + margins.right() + 1;
    const int growth = needed - m_field->width();
    if (growth <= 0)
        return;
    m_field->resize(needed, m_field->height());
    if (parentWidget() == m_field->parentWidget() && x() >= m_field->x()) {
        const int room = roomOnTheRight();
        move(x() + growth, y());
        constexpr int narrowest = 11; // still room for an arrow the style can draw
        if (room < growth)
            resize(qMax(narrowest, width() - (growth - room)), height());
    }
}

// How far the arrows can move right and still leave a pixel free before the
// next control of the same row.
int SpinButton::roomOnTheRight() const
{
    int room = INT_MAX;
    for (const QWidget *sibling : parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect other = sibling->geometry();
        const bool sameRow = other.top() <= geometry().bottom() && other.bottom() >= geometry().top();
        if (sibling != this && sibling != m_field && sameRow && other.left() > geometry().right())
            room = qMin(room, other.left() - geometry().right() - 2);
    }
    return room;
}

QString SpinButton::textFor(int position) const
{
    return numberLocale().toString(position);
}

void SpinButton::step(int delta)
{
    const qint16 next = clamped(position() + delta);
    m_position = next;
    writeField(next);
    emit clicked();
}

void SpinButton::writeField(qint16 position)
{
    if (m_field)
        m_field->setText(textFor(position));
}

qint16 SpinButton::low16(int position)
{
    return static_cast<qint16>(static_cast<quint16>(position & 0xFFFF));
}

qint16 SpinButton::clamped(int position) const
{
    return static_cast<qint16>(qBound(m_minimum, int(low16(position)), m_maximum));
}

bool SpinButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && m_realized) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                step(key == Qt::Key_Up ? +1 : -1);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Whatever was left half-typed gives way to the position it stands for.
            const QString text = textFor(position());
            if (m_field->text() != text)
                m_field->setText(text);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SpinButton::resizeEvent(QResizeEvent *)
{
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
}

void realizeEachGuarded(std::initializer_list<SpinButton *> spinButtons)
{
    for (SpinButton *spin : spinButtons)
        ErrorReport::guarded([spin] { spin->realize(); });
}
