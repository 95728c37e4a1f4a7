#pragma once

#include <QLayout>
#include <QList>
#include <QMargins>

// Children aligned to the top or the bottom with a fixed height, and one child
// filling the rest. A hidden child takes no room, and the arrangement is redone
// at once when a child is shown or hidden, not only at the next layout pass.
class ClientAreaLayout : public QLayout
{
    Q_OBJECT

public:
    enum class Align { Top, Bottom, Client };

    // The margins are measured from the parent's edges (a group box's caption
    // included), not from its contents rectangle.
    explicit ClientAreaLayout(QWidget *parent, QMargins margins = {});
    ~ClientAreaLayout() override;

    // Top and bottom children keep the height they have when added.
    void addWidget(QWidget *widget, Align align);

    void arrange();

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QLayoutItem *item;
        Align align;
        int extent;
    };
    QList<Entry> m_entries;
    QMargins m_margins;
};
