// The library's resource module.
#include "MoverResources_p.h"

#include <quorcore/CImages.h>
#include <ui/Resources.h>

#include <QBitmap>
#include <QIcon>
#include <QPixmap>

namespace quormover {
namespace {

// Joins the resource chain when the library is loaded, as an extension module does.
ui::ResourceModule module("QuorMover", QStringLiteral(":/quormover"));

}

ui::ResourceModule& Resources()
{
    return module;
}

std::string LoadString(std::uint32_t id)
{
    std::string text;
    if (!module.FindString(id, text))
        text.clear();
    return text;
}

void AddStripImages(CImages& images, std::uint32_t bitmapId)
{
    CSetResourceHandle resources(&module);
    const QPixmap strip = ui::LoadBitmap(bitmapId);
    for (int x = 0; x + 16 <= strip.width(); x += 16) {
        QPixmap picture = strip.copy(x, 0, 16, 16);
        picture.setMask(picture.createMaskFromColor(Qt::white, Qt::MaskInColor));
        images.Add(picture);
    }
}

void AddIconImage(CImages& images, std::uint32_t iconId)
{
    CSetResourceHandle resources(&module);
    images.Add(ui::LoadIcon(iconId).pixmap(16, 16));
}

}
