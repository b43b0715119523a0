// The dialog font of the application's settings for a form window.
#pragma once
#include <QFont>

#include <memory>

class QWidget;

namespace forms {

// The window's font made from the application's dialog font text when one is set (it then
// lives in `font` and the window shows it), else the window's present font (the zoom of
// form layout stays at 100 percent); the character cell of form layout is measured from
// the window first. A text that names no font leaves the window's present font.
QFont CreateFontA(QWidget& window, std::unique_ptr<QFont>& font);

}
