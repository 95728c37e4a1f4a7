#include "widgets/look/IndicatorSize.h"

#include "widgets/look/SeenEdges.h"

#include <QCheckBox>

namespace {

// The boxes drawn with an edge that is seen (SeenEdges), no larger than a cap.
class IndicatorCap : public SeenEdges
{
public:
    explicit IndicatorCap(int pixels) : m_pixels(pixels) {}

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        const int value = SeenEdges::pixelMetric(metric, option, widget);
        if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight)
            return qMin(value, m_pixels);
        return value;
    }

private:
    int m_pixels;
};

} // namespace

void capIndicatorSize(QWidget *parent, int pixels)
{
    auto *style = new IndicatorCap(pixels); // a proxy of the application's style
    style->setParent(parent);
    for (QCheckBox *box : parent->findChildren<QCheckBox *>())
        box->setStyle(style);
}
