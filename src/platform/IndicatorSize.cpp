#include "platform/IndicatorSize.h"

#include <QCheckBox>
#include <QProxyStyle>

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
