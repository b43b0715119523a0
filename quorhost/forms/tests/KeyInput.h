// Typing into a widget as a keyboard does, one key event per character, for any letter
// (the test library's own key clicks take ASCII only).
#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

inline void TypeKeys(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}
