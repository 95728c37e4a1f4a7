#pragma once

// Qt's own texts (context menus, the buttons of message boxes) in the
// language of the system's locale, as the desktop's other programs show them.
// The window's own texts are German whatever the locale. Returns whether a
// translation was found; without one Qt speaks English.
bool installToolkitTranslations();
