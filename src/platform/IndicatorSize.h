#pragma once

class QWidget;

// The check boxes under parent draw their box no larger than pixels square:
// rows laid out that close together would make larger boxes touch.
void capIndicatorSize(QWidget *parent, int pixels);
