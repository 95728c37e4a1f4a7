#pragma once

class QWidget;

// The check boxes under parent draw their box no larger than pixels square:
// rows laid out that close together would make larger boxes touch. An
// unticked box that would fade into the background gets an edge that is seen
// (ContrastEdgeStyle).
void capIndicatorSize(QWidget *parent, int pixels);
