#include "platform/IndicatorSize.h"

#include "platform/ReadableColour.h"

#include <QCheckBox>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace {

class IndicatorCap : public QProxyStyle
{
public:
    explicit IndicatorCap(int pixels) : m_pixels(pixels) {}

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight)
            return qMin(value, m_pixels);
        return value;
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorCheckBox || !option || option->rect.width() < 3 || option->rect.height() < 3)
            return;
        const QColor background = option->palette.color(QPalette::Window);
        if (standsOut(option, background, widget))
            return;
        // The style's box fades into the background (GTK's dark palette: #242424
        // on #313131, and Fusion's light grey on light grey): an edge that is seen.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(boundaryColour(background, option->palette.color(QPalette::WindowText)));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

private:
    // Whether the style's own unticked box, fill or edge, stands out from the
    // background by the boundary contrast: drawn once per palette and size.
    bool standsOut(const QStyleOption *option, const QColor &background, const QWidget *widget) const
    {
        const QString key = QStringLiteral("%1 %2x%3").arg(option->palette.cacheKey())
                                .arg(option->rect.width()).arg(option->rect.height());
        const auto known = m_standsOut.constFind(key);
        if (known != m_standsOut.constEnd())
            return *known;
        QImage image(option->rect.size(), QImage::Format_RGB32);
        image.fill(background);
        QStyleOptionButton unticked;
        unticked.QStyleOption::operator=(*option);
        unticked.rect = image.rect();
        unticked.state = (option->state & ~(QStyle::State_On | QStyle::State_NoChange | QStyle::State_Sunken
                                            | QStyle::State_MouseOver | QStyle::State_HasFocus))
                         | QStyle::State_Off;
        {
            QPainter painter(&image);
            QProxyStyle::drawPrimitive(PE_IndicatorCheckBox, &unticked, &painter, widget);
        }
        double most = 1.0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                most = qMax(most, contrastRatio(QColor(image.pixel(x, y)), background));
        const bool result = most >= boundaryContrast;
        m_standsOut.insert(key, result);
        return result;
    }

    int m_pixels;
    mutable QHash<QString, bool> m_standsOut;
};

} // namespace

void capIndicatorSize(QWidget *parent, int pixels)
{
    auto *style = new IndicatorCap(pixels); // a proxy of the application's style
    style->setParent(parent);
    for (QCheckBox *box : parent->findChildren<QCheckBox *>())
        box->setStyle(style);
}
