#pragma once

// Qt's own texts (context menus, the buttons of message boxes) in German, the
// language of the window's own texts, whatever the locale, and the layout left
// to right: an Arabic or Persian translation would mirror the window and mix
// its German with the locale's language. Returns whether the German
// translation was found; without it Qt speaks English.
bool installToolkitTranslations();
