/*
 * Looks up the interface language on every call, giving Russian or otherwise English text; an id
 * outside the switch yields a null string.
 */
#include "ScannerTexts_p.h"

#include <ui/Resources.h>

namespace scanner {

QString Text(TextId id)
{
    const bool russian = ui::UiLanguage() == ui::Language::Russian;
    switch (id) {
    case TextId::SelectTitle:
        return russian ? QStringLiteral(u"Выбор сканера") : QStringLiteral("Select Source");
    case TextId::NoPicture:
        return russian ? QStringLiteral(u"Сканер не передал изображение")
                       : QStringLiteral("The scanner sent no picture");
    }
    return {};
}

}
