// Key events per character, with the character's text for those QTest cannot name.
#include "testing/Typing.h"

#include <QTest>
#include <QWidget>

namespace testsupport {

void TypeText(QWidget& widget, const QString& text)
{
    for (const QChar character : text) {
        if (character.unicode() < 0x80)
            QTest::keyClick(&widget, character.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, &widget, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
    }
}

}
