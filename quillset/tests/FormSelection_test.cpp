// The selection's main-item rules and the trackers: snapping, bounds, group outlines,
// handles and the status read-outs.
#include "FormEditorTestModel_p.h"
#include "QuillsetTest_p.h"

#include <quillset/CRectTrackerEx.h>
#include <quillset/CSelection.h>
#include <except/CException.h>
#include <ui/CStatusBar.h>
#include <ui/DialogTemplate.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace quillsettest {
namespace {

// Checks the selection and the trackers on plain child widgets, without a form model. The parent
// is 300 x 200 and owns three shown children, whose geometry each test sets as it needs; the
// selection works on pointers to them. Tracking blocks until the button is released or Escape is
// pressed, so the tests put those events in the queue first and then start the tracker, and
// afterwards read its rectangle, its outlines or the status panes.
class SelectionTest : public QuillsetTest
{
protected:
    void SetUp() override
    {
        QuillsetTest::SetUp();
        m_parent.resize(300, 200);
        m_parent.show();
        for (int i = 0; i < 3; ++i) {
            // The children belong to the parent widget, so the array holds plain pointers and
            // nothing here deletes them.
            m_items[i] = new QWidget(&m_parent);
            m_items[i]->show();
        }
    }

    QWidget m_parent;
    QWidget* m_items[3] = {};
};

TEST_F(SelectionTest, MainItemFollowsAddAndRemove)
{
    CSelection selection;
    QWidget* a = m_items[0];
    QWidget* b = m_items[1];
    QWidget* c = m_items[2];
    selection.AddItem(a);
    EXPECT_EQ(selection.GetMainItem(), nullptr);
    // The requested item is not selected and the selection holds one item, so there is still no
    // main item to report.
    selection.SetMainItem(b);
    EXPECT_EQ(selection.GetMainItem(), nullptr) << "one item selected: no main item";
    selection.AddItem(b);
    EXPECT_EQ(selection.GetMainItem(), b);
    // Removing the main item leaves one item, which again means no main item.
    EXPECT_TRUE(selection.RemoveItem(b));
    EXPECT_EQ(selection.GetMainItem(), nullptr);
    EXPECT_EQ(selection.GetCount(), 1);
    EXPECT_FALSE(selection.RemoveItem(c));

    selection.AddItem(b);
    selection.AddItem(c);
    EXPECT_EQ(selection.GetMainItem(), c);
    selection.RemoveItem(c);
    EXPECT_EQ(selection.GetMainItem(), a) << "the first other item takes over";
    // The order was first, second; adding the first again gives second, first, with no duplicate
    // entry.
    selection.AddItem(a);   // re-adding moves it to the end and makes it main
    EXPECT_EQ(selection[1], a);
    EXPECT_EQ(selection.GetMainItem(), a);
    selection.Toggle(a);
    EXPECT_FALSE(selection.HasItem(a));
    // One item is left, so index 5 is out of range and throws instead of returning null.
    EXPECT_THROW(selection[5], CInvalidArgException);
}

TEST_F(SelectionTest, SortIsStableAndGeometryAddsUp)
{
    m_items[0]->setGeometry(0, 30, 20, 20);   // bottom 50
    m_items[1]->setGeometry(40, 10, 20, 20);  // bottom 30
    m_items[2]->setGeometry(80, 40, 30, 10);  // bottom 50
    CSelection selection;
    for (QWidget* item : m_items)
        selection.AddItem(item);
    // Passing true sorts by the bottom edges 50, 30 and 50. The second item comes first, and the
    // two equal ones keep their order.
    selection.SortRectItems(true);
    EXPECT_EQ(selection[0], m_items[1]);
    EXPECT_EQ(selection[1], m_items[0]);
    EXPECT_EQ(selection[2], m_items[2]);
    // The total adds widths and heights separately, 20 + 20 + 30 and 20 + 20 + 10, whereas the
    // union below spans x from 0 to 110 and y from 10 to 50.
    EXPECT_EQ(selection.GetTotalSize(), QSize(70, 50));
    QRect unionRect;
    selection.GetUnionRect(unionRect);
    EXPECT_EQ(unionRect.size(), QSize(110, 40));

    m_items[2]->setGeometry(270, 40, 26, 10);   // right edge 296, 4 pixels from the edge
    EXPECT_TRUE(selection.IsOffsetWithinParent(QPoint(4, 0)));
    EXPECT_FALSE(selection.IsOffsetWithinParent(QPoint(5, 0)));
    // An empty selection gives false even for a zero offset, so false does not always mean that an
    // edge was reached.
    EXPECT_FALSE(CSelection().IsOffsetWithinParent(QPoint(0, 0)));
}

// A tracker whose adjustment can be called directly.
class OpenTracker : public CRectTrackerEx
{
public:
    using CRectTrackerEx::CRectTrackerEx;
    using CRectTrackerEx::SnapGrid_XY;
};

TEST_F(SelectionTest, SnapTruncatesTowardZeroAndBoundsPushBack)
{
    OpenTracker tracker(m_items[0]);
    tracker.SetSnapGrid(8, 8);
    // Each edge is snapped by itself: 13 becomes 8, 29 becomes 24 and 3 becomes 0. Rounding down
    // would turn -13 into -16, but truncation gives -8. The height changes from 16 to 8 on the
    // way.
    QRect rect = RectOfEdges(13, -13, 29, 3);
    tracker.SnapGrid_XY(&rect);
    EXPECT_EQ(rect, RectOfEdges(8, -8, 24, 0));

    // A move past the right bound is pushed back onto it, then snapped.
    OpenTracker bounded(m_items[0]);
    // A null rectangle selects the parent's area of 300 x 200. The right edge at 310 is 10 too
    // far, so the whole rectangle moves back from 290 to 280.
    bounded.SetCheckWithinParent(true, nullptr);
    QRect moved(290, 50, 20, 20);
    bounded.AdjustRect(CRectTracker::hitMiddle, &moved);
    EXPECT_EQ(moved, QRect(280, 50, 20, 20)) << "bounds are the parent's client area";
    // After the push-back the right edge is at 300, and 42 * 7 = 294 is the multiple of 7 below
    // it.
    bounded.SetSnapGrid(7, 0);
    moved = QRect(290, 50, 20, 20);
    bounded.AdjustRect(CRectTracker::hitMiddle, &moved);
    EXPECT_EQ(RightOf(moved), 294) << "snapped after the push-back, so it may end inside";

    // A resize moves only the edge its handle moves.
    OpenTracker sized(m_items[0]);
    const QRect bounds(0, 0, 100, 100);
    sized.SetCheckWithinParent(true, &bounds);
    QRect grown = RectOfEdges(10, 10, 120, 50);
    sized.AdjustRect(CRectTracker::hitRight, &grown);
    EXPECT_EQ(grown, RectOfEdges(10, 10, 100, 50));
}

TEST_F(SelectionTest, GroupDragDrawsOneOutlinePerItemAndMovesWithTheMouse)
{
    m_items[0]->setGeometry(10, 10, 20, 20);
    m_items[1]->setGeometry(50, 10, 20, 20);
    m_items[2]->setGeometry(90, 10, 20, 20);
    CSelection selection;
    for (QWidget* item : m_items)
        selection.AddItem(item);
    CSelectTracker tracker(m_items[0]->geometry(),
                           CRectTracker::hatchedBorder | CRectTracker::resizeOutside, &selection,
                           &m_parent);
    // The drag is queued first because Track does not return before the release. Its offset of
    // (20, 30) applies to every outline and to the tracker's own rectangle.
    PostDrag(m_parent, QPoint(15, 15), QPoint(35, 45));
    EXPECT_TRUE(tracker.Track(&m_parent, QPoint(15, 15)));
    ASSERT_EQ(tracker.LastOutlines().size(), 3u) << "no combined rectangle";
    EXPECT_EQ(tracker.LastOutlines()[1], QRect(70, 40, 20, 20));
    EXPECT_EQ(tracker.m_rect, QRect(30, 40, 20, 20));

    // With the drawing of the selection off, the mask is empty; the tracker without a selection
    // below has all eight handle bits set.
    tracker.SetDrawSelection(false);
    EXPECT_EQ(tracker.GetHandleMask(), 0u);
    CSelectTracker single(nullptr, &m_parent);
    single.m_rect = QRect(0, 0, 100, 100);
    EXPECT_EQ(single.GetHandleMask(), 0xFFu);
}

TEST_F(SelectionTest, ChangesShowInTheStatusPanesOfAParent)
{
    QWidget frame;
    auto* layout = new QVBoxLayout(&frame);
    auto* host = new QWidget(&frame);
    host->setMinimumSize(200, 200);
    layout->addWidget(host);
    auto* bar = new CStatusBar(&frame);
    // The tracker is not handed this bar. It has to find it from the tracked item upwards, as the
    // bar is a sibling of the item's parent.
    ui::SetDialogItemId(*bar, 0xE801);
    const std::uint32_t panes[] = {0, 18400, 18402};
    ASSERT_TRUE(bar->SetIndicators(panes, 3));
    layout->addWidget(bar);
    auto* item = new QWidget(host);
    item->setGeometry(20, 20, 30, 30);
    frame.show();

    CRectTrackerEx tracker(QRect(20, 20, 30, 30),
                           CRectTracker::hatchedBorder | CRectTracker::resizeOutside, item);
    // The drag of (10, 5) puts the item at (30, 25), and the position pane shows that less the
    // handle size of 4: 26 and 21. The size pane shows the item's own 30 x 30.
    tracker.m_nHandleSize = 4;
    PostDrag(*host, QPoint(30, 30), QPoint(40, 35));
    ASSERT_TRUE(tracker.Track(host, QPoint(30, 30)));
    EXPECT_EQ(bar->GetPaneText(1), "x=26,y=21");
    EXPECT_EQ(bar->GetPaneText(2), "cx=30,cy=30");

    // Escape cancels: false, and the rectangle stays.
    CRectTracker cancelled(QRect(20, 20, 30, 30), CRectTracker::hatchedBorder);
    // The event queue takes ownership of a posted event and deletes it, so it has to be made with
    // new.
    QCoreApplication::postEvent(host, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
    EXPECT_FALSE(cancelled.Track(host, QPoint(25, 25)));
    EXPECT_EQ(cancelled.m_rect, QRect(20, 20, 30, 30));
}

}
}
