#pragma once

#include <QMargins>
#include <QSize>
#include <QWidget>

#include <functional>

class ClientAreaLayout;
class QPushButton;

// A top-level window as the program's window code expects one: sizes are outer
// sizes (frame and title bar included), a default button that Enter presses,
// a control that has the focus when the window first appears, and a close
// handler that runs under the error report and can keep the window open.
class Form : public QWidget
{
    Q_OBJECT

public:
    explicit Form(QWidget *parent = nullptr);

    ClientAreaLayout *clientArea() const { return m_clientArea; }

    int outerWidth() const;
    int outerHeight() const;
    // Each keeps the left and top edges. The height is bounded by the
    // available height of the screen.
    void setOuterWidth(int width);
    void setOuterHeight(int height);

    // Enter presses it from every control but a multi-line text field.
    void setDefaultButton(QPushButton *button);
    void setActiveControl(QWidget *control);

    // Runs when the user closes the window; a failure keeps the window open.
    void setCloseHandler(std::function<void()> handler);

    // Runs once, when the window is first shown, before it is centred and
    // comes into view: the place to realise the spin buttons.
    void setFirstShowingHandler(std::function<void()> handler);

protected:
    bool event(QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void firstShowing();
    void centreOnScreen();
    qreal pixelRatio() const;
    QMargins frameMargins() const;
    void applyOuterSize(QSize outer);
    void followFrame();
    bool isMaximisedOrFullScreen() const;

    ClientAreaLayout *m_clientArea;
    QWidget *m_activeControl = nullptr;
    std::function<void()> m_closeHandler;
    std::function<void()> m_firstShowingHandler;
    QSize m_outerSize; // the size the window was last asked to take
    QMargins m_knownFrame; // the frame the last size was computed with
    QMargins m_expectedFrame; // the frame the window manager said it will draw, before it did
    QMargins m_expectedScreenFrame; // the same in the screen's own pixels
    bool m_shownOnce = false;
    bool m_centreWithFrame = false; // centre once more when the frame becomes known
    // A maximised window is being given back its size and place.
    enum class GivingBack { No, Asked, MaximisedFrameSeen } m_givingBack = GivingBack::No;
};
