#include "widgets/look/IndicatorSize.h"

#include "widgets/look/ContrastEdgeStyle.h"

#include <QCheckBox>

namespace {

// The boxes drawn with an edge that is seen (ContrastEdgeStyle), no larger than a cap.
class CappedIndicatorStyle : public ContrastEdgeStyle
{
public:
    explicit CappedIndicatorStyle(int pixels) : m_pixels(pixels) {}

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        const int value = ContrastEdgeStyle::pixelMetric(metric, option, widget);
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
    auto *style = new CappedIndicatorStyle(pixels); // a proxy of the application's style
    style->setParent(parent);
    for (QCheckBox *box : parent->findChildren<QCheckBox *>())
        box->setStyle(style);
}
