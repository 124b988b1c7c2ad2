#pragma once

#include <QString>

// A text from the command line or from a file, fit to stand in a message on a
// terminal: control characters (an escape sequence, a line break, a NUL) are
// written as \xHH, so nothing in the text can move the cursor, recolour the
// terminal or hide the rest of the message.
QString shownText(const QString &text);
