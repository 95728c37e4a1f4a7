#pragma once

class QPushButton;
class QWidget;

// Enter (Return or the keypad's Enter, without Shift, Ctrl or Alt) presses
// button while the focus is on any control of window but a multi-line text
// field, which keeps Enter for its line breaks.
//
// The key is taken before the focused control sees it, so the press does
// not depend on the Return travelling up through the control's parents:
// under GTK's platform theme, check boxes and group boxes take Return as a
// key that presses them, and it never reaches the window.
void pressOnEnter(QWidget *window, QPushButton *button);
