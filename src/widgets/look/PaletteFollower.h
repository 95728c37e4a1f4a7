#pragma once

#include <functional>

class QWidget;

// Runs apply at once and again, from the event loop, whenever the widget's
// palette changes, also when the desktop switches between light and dark
// while the program runs. apply may set the widget's own palette: that runs
// it once more, which then changes nothing.
void followPalette(QWidget *widget, std::function<void()> apply);
