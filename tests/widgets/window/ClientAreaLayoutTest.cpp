#include "widgets/window/ClientAreaLayout.h"

#include <QTest>
#include <QWidget>

class ClientAreaLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void arrangesTopTopBottomAndFill_data()
    {
        QTest::addColumn<bool>("secondTopHidden");
        QTest::addColumn<bool>("fillHidden");
        QTest::addColumn<QRect>("fill");
        QTest::addColumn<QRect>("bottom");
        QTest::newRow("all shown") << false << false << QRect(0, 175, 232, 111) << QRect(0, 286, 232, 19);
        QTest::newRow("second top hidden") << true << false << QRect(0, 130, 232, 156) << QRect(0, 286, 232, 19);
        QTest::newRow("fill hidden") << false << true << QRect() << QRect(0, 286, 232, 19);
    }
    void arrangesTopTopBottomAndFill()
    {
        QFETCH(bool, secondTopHidden);
        QFETCH(bool, fillHidden);
        QFETCH(QRect, fill);
        QFETCH(QRect, bottom);

        QWidget window;
        window.resize(232, 305);
        auto *layout = new ClientAreaLayout(&window);
        auto *top = new QWidget(&window);
        top->resize(10, 130);
        auto *fillWidget = new QWidget(&window);
        auto *bottomWidget = new QWidget(&window);
        bottomWidget->resize(10, 19);
        auto *secondTop = new QWidget(&window);
        secondTop->resize(10, 45);
        layout->addWidget(top, ClientAreaLayout::Align::Top);
        layout->addWidget(secondTop, ClientAreaLayout::Align::Top);
        layout->addWidget(bottomWidget, ClientAreaLayout::Align::Bottom);
        layout->addWidget(fillWidget, ClientAreaLayout::Align::Client);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Hiding takes effect at once, without waiting for a layout pass.
        secondTop->setVisible(!secondTopHidden);
        fillWidget->setVisible(!fillHidden);
        QCOMPARE(top->geometry(), QRect(0, 0, 232, 130));
        if (!secondTopHidden)
            QCOMPARE(secondTop->geometry(), QRect(0, 130, 232, 45));
        if (!fillHidden)
            QCOMPARE(fillWidget->geometry(), fill);
        QCOMPARE(bottomWidget->geometry(), bottom);

        window.resize(300, 400);
        QTRY_COMPARE(bottomWidget->geometry(), QRect(0, 381, 300, 19));
    }

    void marginsCountFromTheParentsEdges()
    {
        QWidget box;
        box.resize(232, 111);
        auto *layout = new ClientAreaLayout(&box, QMargins(2, 15, 2, 2));
        auto *list = new QWidget(&box);
        layout->addWidget(list, ClientAreaLayout::Align::Client);
        layout->arrange();
        QCOMPARE(list->geometry(), QRect(2, 15, 228, 94));
    }
};

QTEST_MAIN(ClientAreaLayoutTest)
#include "ClientAreaLayoutTest.moc"
