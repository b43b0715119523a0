// The window library's module of the resource chain, its control classes and the pictures
// of the tree and the tool bar, drawn here.
#include "BundlerUi_p.h"

#include "quorbundlerui/CTreeProject.h"

#include <quorcore/CBrowserEdit.h>

#include <ui/DialogTemplate.h>
#include <ui/Resources.h>

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>

#include <array>

namespace {

// Supplies the library's resource module, the factories behind its dialog control classes, and
// pictures painted with QPainter. The first call of Resources() creates the module and registers
// the three factories; String() reads its texts through the same call, so nothing has to be set up
// beforehand. Tree, file and tool bar pictures share the page and folder helpers, and some file
// pictures are simply tree pictures taken by index. State is kept only in function-local statics:
// the module, the registration flag and the tree icons, which are filled in on first request.
QWidget* MakeTree(QWidget& parent, const ui::DialogControl&)
{
    return new CTreeProject(&parent);
}

// A path field of a page: typed into never, emptied by Delete.
class CBrowserEditPage : public CBrowserEdit
{
public:
    using CBrowserEdit::CBrowserEdit;

protected:
    // Delete is handled before the base class sees it, so clearing does not depend on how the base
    // treats keys in a read-only field. The test wants no modifier at all: Shift+Delete goes to
    // the base, and so does the keypad's Delete, which Qt reports with the keypad modifier.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
            clear();
            event->accept();
            return;
        }
        CBrowserEdit::keyPressEvent(event);
    }
};

// The template's style text decides whether the field is read-only; the Delete handling of the
// class applies in both cases.
QWidget* MakeBrowserEditPage(QWidget& parent, const ui::DialogControl& control)
{
    auto* edit = new CBrowserEditPage(&parent);
    edit->setReadOnly(control.style.contains(QStringLiteral("readonly")));
    return edit;
}

QWidget* MakeText(QWidget& parent, const ui::DialogControl& control)
{
    auto* edit = new QPlainTextEdit(&parent);
    edit->setReadOnly(control.style.contains(QStringLiteral("readonly")));
    // Without "wantreturn" the Tab key moves the focus to the next control; with it, Tab inserts a
    // tab character into the text.
    edit->setTabChangesFocus(!control.style.contains(QStringLiteral("wantreturn")));
    if (control.style.contains(QStringLiteral("hscroll")))
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    return edit;
}

// Draws a page whose top right corner is cut off by a third of the width. For the box (8, 4, 30,
// 40) the fold is 10, so the cut runs from (28, 4) to (38, 14). The outline uses the pen the
// caller has set, and the brush stays changed afterwards.
void DrawPage(QPainter& painter, const QRectF& box, const QColor& fill)
{
    QPainterPath page;
    const qreal fold = box.width() / 3;
    page.moveTo(box.topLeft());
    page.lineTo(box.right() - fold, box.top());
    page.lineTo(box.right(), box.top() + fold);
    page.lineTo(box.bottomRight());
    page.lineTo(box.bottomLeft());
    page.closeSubpath();
    painter.setBrush(fill);
    painter.drawPath(page);
}

void DrawFolder(QPainter& painter, const QRectF& box, const QColor& fill, bool open)
{
    // The tab goes first and darker, so that the body painted next covers its lower edge.
    painter.setBrush(fill.darker(115));
    painter.drawRect(QRectF(box.left(), box.top(), box.width() * 0.45, box.height() * 0.25));
    painter.setBrush(fill);
    // The body starts at 20 % of the height while the tab reaches down to 25 %, so the two overlap
    // and no gap shows. In a box 32 high the tab is 8 high and the body starts at 6.4.
    const QRectF body(box.left(), box.top() + box.height() * 0.2, box.width(),
                      box.height() * 0.8);
    if (!open) {
        painter.drawRect(body);
        return;
    }
    painter.drawRect(body);
    // The open folder gets a lighter flap over its body. Its top edge starts 15 % in from the left
    // and 30 % down, and its lower corners are those of the body, which gives the slanted front.
    painter.setBrush(fill.lighter(130));
    QPolygonF flap;
    flap << QPointF(body.left() + body.width() * 0.15, body.top() + body.height() * 0.3)
         << QPointF(body.right(), body.top() + body.height() * 0.3) << body.bottomRight()
         << body.bottomLeft();
    painter.drawPolygon(flap);
}

// One picture of the tree's list, on a side of `side` pixels.
void DrawTreeImage(QPainter& painter, int index, int side)
{
    // One pixel is left free on every side so the outline is not clipped: a side of 16 gives a 14
    // x 14 box at (1, 1). The pen and the offsets below are fractions of the side, so the picture
    // scales; at 16 the pen is one pixel wide.
    const QRectF box(1, 1, side - 2, side - 2);
    painter.setPen(QPen(QColor(60, 60, 60), side / 16.0));
    switch (index) {
    case 0:   // the project: a box
        painter.setBrush(QColor(200, 150, 80));
        painter.drawRect(box.adjusted(0, side * 0.25, 0, 0));
        painter.setBrush(QColor(230, 190, 120));
        // The lid is drawn after the body and overlaps it. At a side of 16 it covers 2.6 to 5.8
        // while the body starts at 5.
        painter.drawRect(QRectF(box.left(), box.top() + side * 0.1, box.width(), side * 0.2));
        break;
    case 1:   // the header: a page with lines
        DrawPage(painter, box.adjusted(side * 0.15, 0, -side * 0.15, 0), QColor(250, 250, 250));
        painter.drawLine(QPointF(side * 0.3, side * 0.45), QPointF(side * 0.7, side * 0.45));
        painter.drawLine(QPointF(side * 0.3, side * 0.65), QPointF(side * 0.7, side * 0.65));
        break;
    case 2:   // the options: a gear-like disc
        painter.setBrush(QColor(150, 150, 170));
        painter.drawEllipse(box.adjusted(side * 0.1, side * 0.1, -side * 0.1, -side * 0.1));
        painter.setBrush(QColor(250, 250, 250));
        painter.drawEllipse(box.adjusted(side * 0.35, side * 0.35, -side * 0.35, -side * 0.35));
        break;
    case 3:   // the wizard: a wand
        // The wand is made of thick lines alone, so the pen is replaced twice here and is not put
        // back; code that draws after this call has to set its own pen.
        painter.setPen(QPen(QColor(90, 60, 30), side / 8.0));
        painter.drawLine(QPointF(side * 0.2, side * 0.85), QPointF(side * 0.7, side * 0.35));
        painter.setPen(QPen(QColor(230, 180, 0), side / 10.0));
        painter.drawLine(QPointF(side * 0.75, side * 0.1), QPointF(side * 0.75, side * 0.5));
        painter.drawLine(QPointF(side * 0.55, side * 0.3), QPointF(side * 0.95, side * 0.3));
        break;
    case 4:   // a wizard dialog: a window
        painter.setBrush(QColor(250, 250, 250));
        painter.drawRect(box.adjusted(0, side * 0.1, 0, -side * 0.1));
        painter.setBrush(QColor(40, 90, 180));
        painter.drawRect(QRectF(box.left(), box.top() + side * 0.1, box.width(), side * 0.2));
        break;
    case 5:   // the scenario: a scroll
        DrawPage(painter, box.adjusted(side * 0.1, 0, -side * 0.1, 0), QColor(255, 245, 200));
        painter.drawLine(QPointF(side * 0.25, side * 0.4), QPointF(side * 0.6, side * 0.4));
        painter.drawLine(QPointF(side * 0.25, side * 0.6), QPointF(side * 0.75, side * 0.6));
        painter.drawLine(QPointF(side * 0.25, side * 0.8), QPointF(side * 0.55, side * 0.8));
        break;
    case 6:   // the data groups: a cylinder
        painter.setBrush(QColor(120, 170, 220));
        // The side wall ends at the middle of both ellipses. At a side of 16 it runs from 4.2 to
        // 12.6, the lower ellipse from 10.2 to 15 and the upper one from 1.8 to 6.6. The lighter
        // top has to come last, or the wall would cover its lower half.
        painter.drawRect(QRectF(box.left() + side * 0.1, box.top() + side * 0.2,
                                box.width() - side * 0.2, box.height() - side * 0.35));
        painter.drawEllipse(QRectF(box.left() + side * 0.1, box.bottom() - side * 0.3,
                                   box.width() - side * 0.2, side * 0.3));
        painter.setBrush(QColor(170, 210, 240));
        painter.drawEllipse(QRectF(box.left() + side * 0.1, box.top() + side * 0.05,
                                   box.width() - side * 0.2, side * 0.3));
        break;
    case 7:   // the protected scripts: a page with a lock
        // The page gives up 30 % of the side on the right so that the lock stands partly beside
        // it: at 16 the page ends at 10.2 and the lock spans 8 to 14.72.
        DrawPage(painter, box.adjusted(0, 0, -side * 0.3, 0), QColor(250, 250, 250));
        painter.setBrush(QColor(220, 170, 0));
        painter.drawRect(QRectF(side * 0.5, side * 0.55, side * 0.42, side * 0.38));
        break;
    case 8:
        DrawFolder(painter, box.adjusted(0, side * 0.1, 0, -side * 0.05), QColor(240, 200, 80),
                   false);
        break;
    // Index 9 is the open folder, and so is any index outside 0 to 8, because nothing is checked
    // here; TreeIcon does the range check for its callers.
    default:
        DrawFolder(painter, box.adjusted(0, side * 0.1, 0, -side * 0.05), QColor(240, 200, 80),
                   true);
        break;
    }
}

// Paints one command's picture in fixed coordinates of a 48 x 48 square. The hot variant has the
// same shapes in brighter colours, so a button does not seem to move when the two are exchanged. A
// command without a case of its own gets the build picture.
QPixmap ToolBarPixmap(std::uint32_t command, bool hot)
{
    constexpr int Side = 48;
    QPixmap pixmap(Side, Side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = hot ? QColor(255, 250, 220) : QColor(245, 245, 245);
    painter.setPen(QPen(QColor(50, 50, 50), 2));
    switch (command) {
    case 32772:   // new project: a page with a star
        DrawPage(painter, QRectF(8, 4, 30, 40), tint);
        painter.setBrush(hot ? QColor(255, 170, 0) : QColor(230, 150, 0));
        painter.drawEllipse(QRectF(28, 26, 16, 16));
        break;
    case 32774:   // open project
        DrawFolder(painter, QRectF(4, 8, 40, 32), hot ? QColor(255, 215, 90)
                                                       : QColor(235, 195, 70), true);
        break;
    case 32776:   // save: a disc
        painter.setBrush(hot ? QColor(70, 110, 200) : QColor(50, 90, 170));
        painter.drawRect(QRectF(6, 6, 36, 36));
        painter.setBrush(tint);
        painter.drawRect(QRectF(13, 6, 22, 14));
        painter.drawRect(QRectF(12, 28, 24, 14));
        break;
    case 32788:   // check: a tick on a page
        DrawPage(painter, QRectF(8, 4, 30, 40), tint);
        // The thick pen is set only after the page is drawn, which keeps the page's outline at 2
        // pixels and gives the tick 5.
        painter.setPen(QPen(hot ? QColor(0, 170, 0) : QColor(0, 130, 0), 5));
        painter.drawPolyline(QPolygonF({QPointF(14, 26), QPointF(22, 34), QPointF(40, 14)}));
        break;
    default:      // build: the package box with an arrow into it
        painter.setBrush(hot ? QColor(220, 170, 100) : QColor(200, 150, 80));
        painter.drawRect(QRectF(6, 22, 36, 22));
        painter.setPen(QPen(hot ? QColor(200, 0, 0) : QColor(160, 0, 0), 5));
        // The shaft and the arrow head both end at (24, 22), the middle of the box's top edge.
        painter.drawLine(QPointF(24, 2), QPointF(24, 22));
        painter.drawPolyline(QPolygonF({QPointF(16, 14), QPointF(24, 22), QPointF(32, 14)}));
        break;
    }
    return pixmap;
}

}

namespace bundlerui {

// Both statics are initialised on the first call, the module before the registration, and the
// language guarantees that this happens once. The flag exists only to run the lambda; its value is
// never read.
ui::ResourceModule& Resources()
{
    static ui::ResourceModule module("QuorBundlerUi", QStringLiteral(":/quorbundlerui"));
    // A name another library registered first keeps its class.
    static const bool registered = [] {
        ui::RegisterControlClass(QStringLiteral("CTreeProject"), MakeTree);
        ui::RegisterControlClass(QStringLiteral("QuorBundlerText"), MakeText);
        ui::RegisterControlClass(QStringLiteral("CBrowserEditPage"),
                                 MakeBrowserEditPage);
        return true;
    }();
    (void)registered;
    return module;
}

// The reference points into a static array and stays valid until the program ends. Drawing needs a
// QPixmap, so the first call for an index has to come after the application object exists.
const QIcon& TreeIcon(int index)
{
    // Drawn once each: a tree of thousands of nodes shares ten pictures.
    static std::array<QIcon, 10> icons;
    static const QIcon none;
    // An index such as -1 or 10 gets the shared null icon, and the array is not touched.
    if (index < 0 || index >= static_cast<int>(icons.size()))
        return none;
    QIcon& icon = icons[static_cast<std::size_t>(index)];
    // A null entry means "not drawn yet"; after the first drawing the stored icon is returned
    // without painting.
    if (icon.isNull())
        icon = QIcon(TreeImage(index));
    return icon;
}

QPixmap TreeImage(int index)
{
    constexpr int Side = 16;
    QPixmap pixmap(Side, Side);
    // A new QPixmap has undefined contents, so it must be cleared before antialiased shapes are
    // painted over it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawTreeImage(painter, index, Side);
    return pixmap;
}

// Paints a new picture on each call; unlike TreeIcon it caches nothing. Numbers 2 to 8 have their
// own cases, while 9 and anything unknown give the plain page.
QPixmap FileImage(int index)
{
    constexpr int Side = 16;
    QPixmap pixmap(Side, Side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    const QRectF page(3, 1, 10, 14);
    switch (index) {
    case 2:   // bulk-copy data: the cylinder
        // DrawTreeImage sets its own pen, so the one chosen above does not matter in the cases
        // that reuse a tree picture.
        DrawTreeImage(painter, 6, Side);
        break;
    case 3:   // exported objects: a page with an arrow out of it
        DrawPage(painter, page, QColor(235, 245, 255));
        // The page is drawn with the thin grey pen first; the wider green one is for the arrow,
        // whose two head strokes meet the shaft at (11, 9).
        painter.setPen(QPen(QColor(0, 110, 0), 2));
        painter.drawLine(QPointF(5, 9), QPointF(11, 9));
        painter.drawLine(QPointF(9, 6.5), QPointF(11, 9));
        painter.drawLine(QPointF(9, 11.5), QPointF(11, 9));
        break;
    case 4:   // a package: the box
        DrawTreeImage(painter, 0, Side);
        break;
    case 5:   // a script: a page with a lock
        DrawTreeImage(painter, 7, Side);
        break;
    case 6:   // a text: a page with lines
        DrawPage(painter, page, QColor(250, 250, 250));
        for (const qreal y : {6.0, 9.0, 12.0})
            painter.drawLine(QPointF(5, y), QPointF(11, y));
        break;
    case 7:   // a picture: hills and a sun
        painter.setBrush(QColor(170, 210, 255));
        painter.drawRect(QRectF(1, 2, 14, 12));
        painter.setBrush(QColor(60, 160, 60));
        painter.drawPolygon(QPolygonF({QPointF(1, 14), QPointF(6, 7), QPointF(10, 11),
                                       QPointF(12, 9), QPointF(15, 14)}));
        painter.setBrush(QColor(255, 200, 0));
        painter.drawEllipse(QRectF(10, 3, 3, 3));
        break;
    case 8:   // a library: the gear
        DrawTreeImage(painter, 2, Side);
        break;
    default:  // any other file: a plain page
        DrawPage(painter, page, QColor(250, 250, 250));
        break;
    }
    return pixmap;
}

// Qt picks the Active pixmap while the pointer is over an enabled button, which is how the hot
// picture appears without any event handling here.
QIcon ToolBarIcon(std::uint32_t command)
{
    QIcon icon;
    icon.addPixmap(ToolBarPixmap(command, false), QIcon::Normal);
    icon.addPixmap(ToolBarPixmap(command, true), QIcon::Active);
    return icon;
}

// The result of the lookup is not passed on: a caller recognises a missing string by the empty
// text.
std::string String(std::uint32_t id)
{
    std::string text;
    Resources().FindString(id, text);
    return text;
}

}
