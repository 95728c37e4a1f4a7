#pragma once

#include <memory>

class QMimeData;

// How the window system the program runs on hands out the clipboard and takes
// a client's copy, decided once at run time. X11 and Windows take a copy at
// once and report each change as it happens, each someone's copy; a Wayland
// compositor is another (WaylandClipboardRules).
class ClipboardRules
{
public:
    // The rules of the platform Qt runs on.
    static std::unique_ptr<ClipboardRules> forThisPlatform();

    virtual ~ClipboardRules() = default;

    // Whether a copy made before any window of the program had the focus takes.
    virtual bool takesCopyBeforeFocus() const { return true; }

    // Whether a change of the clipboard that the window system reports, to data,
    // is another program's new copy.
    virtual bool isNewCopy(const QMimeData &data);
};
