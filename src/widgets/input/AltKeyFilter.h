#pragma once

class QWidget;

// On Linux desktops Alt with a letter or digit is a command, never text, but
// QLineEdit and QPlainTextEdit insert the text such a key press carries (Alt+1
// would type "1"). Keeps those presses out of every entry field under root;
// called once, when all the fields exist.
void keepAltKeysFromTyping(QWidget *root);
