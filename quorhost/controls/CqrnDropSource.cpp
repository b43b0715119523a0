// Drags with the picture of what is dragged.
#include "controls/CqrnDropSource.h"

#include "controls/CqrnEditColor.h"

#include <ui/Colors.h>

#include <QBitmap>
#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace {

// Runs a drag either through Qt or through a replaceable hook, with a picture cut from the source
// widget. SetDragImage must come before DoDragDrop for the picture to show, and EndDragImage drops
// it afterwards. The hook is one static object shared by all drop sources.
CqrnDropSource::DragHook& Hook()
{
    static CqrnDropSource::DragHook hook;
    return hook;
}

}

CqrnDropSource::CqrnDropSource() = default;

CqrnDropSource::~CqrnDropSource() = default;

// The previous hook is returned so that the caller can put it back; an empty one brings back the
// Qt drag.
CqrnDropSource::DragHook CqrnDropSource::SetDragHook(DragHook hook)
{
    DragHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

void CqrnDropSource::SetDragImage(const QPoint& cursor, const QRect& rect, QWidget* source,
                                  QWidget*)
{
    if (!source || rect.isEmpty())
        return;
    QPixmap image = source->grab(rect);
    if (image.isNull())
        return;
    // Magenta is transparent; over an edit's own background a third of it, so that the
    // ground of the text stays visible in the picture.
    COLORREF transparent = RGB(255, 0, 255);
    if (auto* edit = dynamic_cast<CqrnEditColor*>(source)) {
        const COLORREF back = edit->BackColor();
        transparent = RGB(GetRValue(back) / 3, GetGValue(back) / 3, GetBValue(back) / 3);
    }
    image.setMask(image.createMaskFromColor(ui::ToQColor(transparent)));
    m_image = image;
    // The hot spot is relative to the picture: cursor (30, 12) over a rectangle starting at (20,
    // 4) gives (10, 8).
    m_hotSpot = cursor - rect.topLeft();
}

void CqrnDropSource::EndDragImage()
{
    m_image = QPixmap();
}

Qt::DropAction CqrnDropSource::DoDragDrop(std::unique_ptr<QMimeData> data,
                                          Qt::DropActions allowed, QWidget* source)
{
    if (!data)
        return Qt::IgnoreAction;
    // The hook only borrows the data, which is freed when this method returns.
    if (Hook())
        return Hook()(*data, m_image, allowed);
    auto* drag = new QDrag(source);
    // QDrag takes ownership of the data, hence the release.
    drag->setMimeData(data.release());
    if (!m_image.isNull()) {
        drag->setPixmap(m_image);
        drag->setHotSpot(m_hotSpot);
    }
    return drag->exec(allowed, Qt::CopyAction);
}
