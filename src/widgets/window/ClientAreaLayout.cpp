#include "widgets/window/ClientAreaLayout.h"

#include <QEvent>
#include <QWidget>
#include <QWidgetItem>

ClientAreaLayout::ClientAreaLayout(QWidget *parent, QMargins margins) : QLayout(parent), m_margins(margins)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // The window may become as small as the user likes; nothing is squeezed.
    setSizeConstraint(QLayout::SetNoConstraint);
}

ClientAreaLayout::~ClientAreaLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ClientAreaLayout::addWidget(QWidget *widget, Align align)
{
    addChildWidget(widget);
    m_entries.append({new QWidgetItem(widget), align, widget->height()});
    widget->installEventFilter(this);
    invalidate();
}

void ClientAreaLayout::addItem(QLayoutItem *item)
{
    m_entries.append({item, Align::Client, 0});
}

QLayoutItem *ClientAreaLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries[index].item : nullptr;
}

QLayoutItem *ClientAreaLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    QLayoutItem *item = m_entries.takeAt(index).item;
    if (QWidget *w = item->widget())
        w->removeEventFilter(this);
    return item;
}

int ClientAreaLayout::count() const
{
    return static_cast<int>(m_entries.size());
}

QSize ClientAreaLayout::sizeHint() const
{
    return parentWidget() ? parentWidget()->size() : QSize();
}

QSize ClientAreaLayout::minimumSize() const
{
    return {0, 0};
}

void ClientAreaLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange();
}

void ClientAreaLayout::arrange()
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return;
    const QRect area = parent->rect().marginsRemoved(m_margins);
    int top = area.top();
    int bottom = area.bottom() + 1;
    for (const Entry &e : m_entries) {
        if (e.item->widget() && e.item->widget()->isHidden())
            continue;
        if (e.align == Align::Top) {
            e.item->setGeometry({area.left(), top, area.width(), e.extent});
            top += e.extent;
        } else if (e.align == Align::Bottom) {
            bottom -= e.extent;
            e.item->setGeometry({area.left(), bottom, area.width(), e.extent});
        }
    }
    for (const Entry &e : m_entries) {
        if (e.align == Align::Client && !(e.item->widget() && e.item->widget()->isHidden()))
            e.item->setGeometry({area.left(), top, area.width(), qMax(0, bottom - top)});
    }
}

bool ClientAreaLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        arrange();
    return QLayout::eventFilter(watched, event);
}
