#pragma once

class QWidget;

// The check boxes under parent draw their box no larger than pixels square:
// rows laid out that close together would make larger boxes touch. An
// unticked box that would fade into the background (neither its fill nor its
// edge reaching 3:1 against it) gets an edge that does, in any palette.
void capIndicatorSize(QWidget *parent, int pixels);
