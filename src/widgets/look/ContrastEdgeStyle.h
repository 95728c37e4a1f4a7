#pragma once

#include <QHash>
#include <QImage>
#include <QProxyStyle>

class QWidget;

// A proxy of the application's style under which a control that would fade
// into the window's background gets an edge that stands out from it by the
// boundary contrast, in any palette: the unticked box of a check box, and the
// frame of an entry field or a list (GTK's dark palette draws both #242424 on
// #313131 with no edge to be seen, about 1.2:1). Where the style's own box or
// field already stands out, it is drawn as the style draws it, and so is a
// focused one that the style marks (Fusion's ring), which the edge would cover.
class ContrastEdgeStyle : public QProxyStyle
{
public:
    // Over the application's style as it is now (a proxy left to itself would
    // take the desktop's style, not one the application set).
    ContrastEdgeStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;

private:
    // What the style's own drawing of an element shows, judged once per
    // element, palette, size and state.
    struct Look
    {
        bool standsOut; // unticked and without focus, fill or edge
        bool showsFocus; // the focused one differs, as a focus ring does
    };
    Look lookOf(PrimitiveElement element, const QStyleOption *option, const QWidget *widget) const;
    QImage drawnAlone(PrimitiveElement element, const QStyleOption *option, QStyle::State state,
                      const QWidget *widget) const;

    mutable QHash<QString, Look> m_looks;
};

// The entry fields and lists under parent draw under ContrastEdgeStyle: an
// edge where they would fade into the background.
void outlineFadingFields(QWidget *parent);
