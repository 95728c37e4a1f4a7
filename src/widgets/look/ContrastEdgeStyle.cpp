#include "widgets/look/ContrastEdgeStyle.h"

#include "widgets/look/ReadableColour.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// The elements that mark a control's bounds: a check box's box, the panel of
// an entry field with a frame, and the frame of a list.
bool marksBounds(QStyle::PrimitiveElement element, const QStyleOption *option, const QWidget *widget)
{
    switch (element) {
    case QStyle::PE_IndicatorCheckBox:
        return true;
    case QStyle::PE_PanelLineEdit:
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option))
            return frame->lineWidth > 0;
        return false;
    case QStyle::PE_Frame:
        return qobject_cast<const QAbstractScrollArea *>(widget) != nullptr;
    default:
        return false;
    }
}

} // namespace

ContrastEdgeStyle::ContrastEdgeStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void ContrastEdgeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                      const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (!option || option->rect.width() < 3 || option->rect.height() < 3 || !marksBounds(element, option, widget))
        return;
    const Look look = lookOf(element, option, widget);
    if (look.standsOut || ((option->state & State_HasFocus) && look.showsFocus))
        return;
    const QColor background = option->palette.color(QPalette::Window);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(boundaryColour(background, option->palette.color(QPalette::WindowText)));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

ContrastEdgeStyle::Look ContrastEdgeStyle::lookOf(PrimitiveElement element, const QStyleOption *option,
                                                  const QWidget *widget) const
{
    const State plain = option->state
        & ~(State_On | State_NoChange | State_Sunken | State_MouseOver | State_HasFocus | State_KeyboardFocusChange);
    const State focus = option->state & (State_HasFocus | State_KeyboardFocusChange);
    const QString key = QStringLiteral("%1 %2 %3x%4 %5 %6")
                            .arg(element)
                            .arg(option->palette.cacheKey())
                            .arg(option->rect.width())
                            .arg(option->rect.height())
                            .arg(int(plain))
                            .arg(int(focus));
    const auto known = m_looks.constFind(key);
    if (known != m_looks.constEnd())
        return *known;

    const QColor background = option->palette.color(QPalette::Window);
    const QImage unfocused = drawnAlone(element, option, plain, widget);
    double most = 1.0;
    for (int y = 0; y < unfocused.height(); ++y)
        for (int x = 0; x < unfocused.width(); ++x)
            most = qMax(most, contrastRatio(QColor(unfocused.pixel(x, y)), background));
    const Look look{most >= boundaryContrast,
                    (focus & State_HasFocus) && drawnAlone(element, option, plain | focus, widget) != unfocused};
    m_looks.insert(key, look);
    return look;
}

// The style's own drawing of an unticked box or a field on the background.
QImage ContrastEdgeStyle::drawnAlone(PrimitiveElement element, const QStyleOption *option, State state,
                                     const QWidget *widget) const
{
    QImage image(option->rect.size(), QImage::Format_RGB32);
    image.fill(option->palette.color(QPalette::Window));
    QPainter painter(&image);
    if (element == PE_IndicatorCheckBox) {
        QStyleOptionButton unticked;
        unticked.QStyleOption::operator=(*option);
        unticked.rect = image.rect();
        unticked.state = state | State_Off;
        QProxyStyle::drawPrimitive(element, &unticked, &painter, widget);
    } else {
        QStyleOptionFrame field;
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option))
            field = *frame;
        else
            field.QStyleOption::operator=(*option);
        field.rect = image.rect();
        field.state = state;
        // A list's frame surrounds its viewport, which paints the field's colour.
        painter.fillRect(image.rect().adjusted(1, 1, -1, -1), option->palette.color(QPalette::Base));
        QProxyStyle::drawPrimitive(element, &field, &painter, widget);
    }
    painter.end();
    return image;
}

void outlineFadingFields(QWidget *parent)
{
    auto *style = new ContrastEdgeStyle; // a proxy of the application's style
    style->setParent(parent);
    for (QLineEdit *field : parent->findChildren<QLineEdit *>())
        field->setStyle(style);
    for (QAbstractScrollArea *list : parent->findChildren<QAbstractScrollArea *>())
        list->setStyle(style);
}
