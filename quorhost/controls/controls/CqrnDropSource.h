// The drag source of the runtime's edits, lists and headers: the data offered, the picture
// of a rectangle of the source window under the pointer, and the drag itself on QDrag.
#pragma once
#include <QPixmap>
#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>

class QMimeData;
class QWidget;

class CqrnDropSource
{
public:
    CqrnDropSource();
    ~CqrnDropSource();

    // The picture of the rectangle of the source window's client area; each call replaces
    // the previous one. The hot spot is the cursor's place inside it.
    void SetDragImage(const QPoint& cursor, const QRect& rect, QWidget* source,
                      QWidget* imageWindow);
    void EndDragImage();
    bool HasImage() const { return !m_image.isNull(); }
    const QPixmap& Image() const { return m_image; }
    QPoint HotSpot() const { return m_hotSpot; }

    // Runs the drag of the data from the source with the actions allowed; the action the
    // drop took (Qt::IgnoreAction when none).
    Qt::DropAction DoDragDrop(std::unique_ptr<QMimeData> data, Qt::DropActions allowed,
                              QWidget* source);

    // A drag runs through the hook instead of the window system's loop when one is set
    // (tests: a real drag needs an X server). One hook; returns the previous one.
    using DragHook = std::function<Qt::DropAction(const QMimeData& data, const QPixmap& image,
                                                  Qt::DropActions allowed)>;
    static DragHook SetDragHook(DragHook hook);

private:
    QPixmap m_image;
    QPoint m_hotSpot;
};
