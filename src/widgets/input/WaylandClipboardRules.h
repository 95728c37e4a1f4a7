#pragma once

#include "widgets/input/ClipboardRules.h"

#include <QByteArray>

// A Wayland compositor takes a selection only from a client that has the
// focus, with the serial of one of its input events, and tells a client what
// stands on the clipboard each time it gives it the focus: at the first focus,
// and the same again at each focus after. So neither that first word, nor its
// repeats, nor an empty clipboard are anyone's new copy.
class WaylandClipboardRules : public ClipboardRules
{
public:
    bool takesCopyBeforeFocus() const override { return false; }
    bool isNewCopy(const QMimeData &data) override;

private:
    bool m_heard = false; // the compositor has told of the clipboard
    QByteArray m_firstWord; // what stood there then, as a digest (empty: nothing)
};
