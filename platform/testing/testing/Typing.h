// Typing into widgets as a user does, Cyrillic included: QTest's own keyClicks refuses
// text beyond Latin-1, so each character goes as a key event of its own.
#pragma once
#include <QString>

class QWidget;

namespace testsupport {

// Sends a key press and release per character to `widget` (which should have the focus).
void TypeText(QWidget& widget, const QString& text);

}
