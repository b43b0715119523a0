// The report list and its header (sort marks, tips, column drags and drops, cell drags)
// and the window-list tab strip of the main frame's status bar.
#include "FrameApp.h"

#include <controls/CqrnDropSource.h>
#include <controls/CqrnListCtrl.h>
#include <controls/sTabButton.h>
#include <shell/CLaunchpadDoc.h>
#include <ui/CStatusBar.h>
#include <ui/Documents.h>
#include <ui/QtText.h>

#include <QDropEvent>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

class List : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_list.resize(420, 160);
        for (const char* caption : {"Код", "Наименование", "Цена"})
            m_list.InsertColumn(m_list.GetColumnCount(), caption, 120);
        m_list.setColumnWidth(2, 90);
        for (int row = 0; row < 3; ++row) {
            m_list.InsertItem(row, "к" + std::to_string(row));
            m_list.SetItemText(row, 1, "товар " + std::to_string(row));
            m_list.SetItemText(row, 2, std::to_string(10 * row));
        }
        m_list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_list));
    }

    std::vector<std::string> Captions() const
    {
        std::vector<std::string> captions;
        for (int i = 0; i < m_list.GetColumnCount(); ++i)
            captions.push_back(ui::FromQString(
                m_list.model()->headerData(i, Qt::Horizontal).toString()));
        return captions;
    }
    std::vector<std::string> Row(int row) const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < m_list.GetColumnCount(); ++i)
            texts.push_back(m_list.GetItemText(row, i));
        return texts;
    }
    // A drop on the header at x, as the window system delivers it: entering, moving over
    // it, and the drop where it was accepted. Whether the header took the drag.
    bool Drop(QMimeData& data, int x)
    {
        CqrnHeaderCtrl& header = m_list.Header();
        const QPoint point(x, header.height() / 2);
        QDragEnterEvent enter(point, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(header.viewport(), &enter);
        QDragMoveEvent move(point, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(header.viewport(), &move);
        QDropEvent drop(QPointF(point), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(header.viewport(), &drop);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(header.viewport(), &leave);
        return enter.isAccepted() && move.isAccepted();
    }
    static std::unique_ptr<QMimeData> Column(const char* index)
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(QString::fromLatin1(controls::ColumnMimeType), QByteArray(index, static_cast<int>(std::strlen(index)) + 1));
        return data;
    }

    CqrnListCtrl m_list;
};

TEST_F(List, SortMarksMoveSwitchAndClear)
{
    CqrnHeaderCtrl& header = m_list.Header();
    // Not attached yet: nothing.
    m_list.SetSortMark(1, 1);
    EXPECT_EQ(header.FindBitmapItem(), -777);
    m_list.AttachHeader();
    m_list.SetHeaderOwnerDraw();
    m_list.SetSortMark(1, 1);
    EXPECT_EQ(header.FindBitmapItem(), 1);
    EXPECT_EQ(header.GetSortMarkKind(), 1);
    m_list.SetSortMark(1, 2);
    EXPECT_EQ(header.FindBitmapItem(), 1);
    EXPECT_EQ(header.GetSortMarkKind(), 2);
    EXPECT_TRUE(m_list.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CqrnListCtrl.png")));
    EXPECT_TRUE(header.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CqrnHeaderCtrl.png")));
    // The mark is drawn black near the item's left edge.
    const QImage image = header.grab().toImage();
    const QRect item = header.GetItemRectByIndex(1);
    bool black = false;
    for (int x = item.left() + 3; x < item.left() + 10; ++x)
        for (int y = 0; y < item.height(); ++y)
            black = black || image.pixelColor(x, y) == QColor(Qt::black);
    EXPECT_TRUE(black);
    m_list.SetSortMark(2, 1);
    EXPECT_EQ(header.FindBitmapItem(), 2);
    EXPECT_EQ(header.GetSortMarkKind(), 1);
    EXPECT_EQ(header.ItemBitmap(1), 0u);
    m_list.SetSortMark(2, 3);
    EXPECT_EQ(header.FindBitmapItem(), -777);
    EXPECT_EQ(header.GetSortMarkKind(), 3);
    // Kind 3 with no mark anywhere changes nothing.
    EXPECT_EQ(header.MoveSortMark(0, 3), -777);
    EXPECT_EQ(header.FindBitmapItem(), -777);
}

TEST_F(List, HitTestsAndTips)
{
    CqrnHeaderCtrl& header = m_list.Header();
    EXPECT_EQ(header.GetItemRectByIndex(1), QRect(120, 0, 120, header.height()));
    EXPECT_EQ(header.GetItemRectByIndex(9), header.GetItemRectByIndex(2));
    struct Case
    {
        int x;
        bool exact;
        int item;
    };
    const Case cases[] = {
        {60, false, 0}, {125, false, -1}, {125, true, 1}, {235, false, -1}, {300, false, 2},
        {400, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(header.HitTestItem(QPoint(c.x, 2), c.exact), c.item) << c.x << c.exact;
    // A narrow column shows its whole caption as tip.
    m_list.setColumnWidth(1, 20);
    QHelpEvent help(QEvent::ToolTip, QPoint(125, 2), header.mapToGlobal(QPoint(125, 2)));
    QCoreApplication::sendEvent(header.viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Наименование"));
    QToolTip::hideText();
}

TEST_F(List, ColumnDropsLandBeforeOrAfterTheTarget)
{
    m_list.AttachHeader();
    m_list.SetSortMark(0, 2);
    // Column 0 dropped on column 2 (to the right): after it, with caption, mark and width.
    EXPECT_TRUE(Drop(*Column("0"), 300));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Наименование", "Цена", "Код"}));
    EXPECT_EQ(Row(1), (std::vector<std::string>{"товар 1", "10", "к1"}));
    EXPECT_EQ(m_list.Header().FindBitmapItem(), 2);
    EXPECT_EQ(m_list.Header().GetSortMarkKind(), 2);
    EXPECT_EQ(m_list.columnWidth(2), 120);
    // Column 2 dropped on column 0 (to the left): before it.
    Drop(*Column("2"), 10);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Код", "Наименование", "Цена"}));
    EXPECT_EQ(Row(2), (std::vector<std::string>{"к2", "товар 2", "20"}));
    EXPECT_EQ(m_list.Header().FindBitmapItem(), 0);

    // Onto itself, beyond the last item, or other data: nothing moves.
    const std::vector<std::string> before = Captions();
    Drop(*Column("1"), 150);
    EXPECT_FALSE(Drop(*Column("1"), 410));
    QMimeData text;
    text.setText(QStringLiteral("0"));
    EXPECT_FALSE(Drop(text, 10));
    Drop(*Column("17"), 10);
    EXPECT_EQ(Captions(), before);
    EXPECT_EQ(m_list.GetColumnCount(), 3);
}

TEST_F(List, DragsCarryTheColumnIndexAndTheCellText)
{
    std::vector<std::pair<QString, QByteArray>> drags;
    const auto previous = CqrnDropSource::SetDragHook(
        [&](const QMimeData& data, const QPixmap&, Qt::DropActions allowed) {
            const QString format = data.formats().value(0);
            drags.emplace_back(format, data.data(format));
            return (allowed & Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction;
        });
    m_list.AttachHeader();
    m_list.EnableDrag();
    CqrnHeaderCtrl& header = m_list.Header();
    // Near the edge the press resizes: no drag.
    QTest::mousePress(header.viewport(), Qt::LeftButton, {}, QPoint(125, 5));
    QTest::mouseMove(header.viewport(), QPoint(160, 5));
    QTest::mouseRelease(header.viewport(), Qt::LeftButton, {}, QPoint(160, 5));
    EXPECT_TRUE(drags.empty());
    QTest::mousePress(header.viewport(), Qt::LeftButton, {}, QPoint(180, 5));
    QTest::mouseMove(header.viewport(), QPoint(200, 5));
    QTest::mouseRelease(header.viewport(), Qt::LeftButton, {}, QPoint(200, 5));
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].first, QString::fromLatin1(controls::ColumnMimeType));
    EXPECT_EQ(drags[0].second, QByteArray("1", 2));

    const QRect cell = m_list.visualRect(m_list.model()->index(1, 1));
    QTest::mousePress(m_list.viewport(), Qt::LeftButton, {}, cell.center());
    QMouseEvent move(QEvent::MouseMove, QPointF(cell.center() + QPoint(20, 0)),
                     m_list.viewport()->mapToGlobal(QPointF(cell.center() + QPoint(20, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_list.viewport(), &move);
    QTest::mouseRelease(m_list.viewport(), Qt::LeftButton, {}, cell.center());
    CqrnDropSource::SetDragHook(previous);
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(drags[1].first, QStringLiteral("text/plain"));
    EXPECT_EQ(QString::fromUtf8(drags[1].second), QStringLiteral("товар 1"));
}

class TabStrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::uint32_t panes[] = {0};
        ASSERT_TRUE(m_bar.SetIndicators(panes, 1));
        m_bar.resize(600, 30);
        m_strip = sTabButton::Create(&m_bar);
        ASSERT_NE(m_strip, nullptr);
        m_area.resize(400, 300);
    }
    void TearDown() override { sTabButton::SetDocumentLinks({}); }

    // A document with one view in a frame of the area.
    std::unique_ptr<CLaunchpadDoc> Document(const char* title)
    {
        auto document = std::make_unique<CLaunchpadDoc>();
        document->SetTitle(title);
        auto* view = new QWidget;
        auto* frame = new CMDIChildWnd;
        frame->setWidget(view);
        m_area.addSubWindow(frame);
        frame->show();
        document->AddView(view);
        return document;
    }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (int i = 0; i < m_strip->count(); ++i)
            titles.push_back(ui::FromQString(m_strip->tabText(i)));
        return titles;
    }

    FrameApp m_app;
    CStatusBar m_bar;
    QMdiArea m_area;
    sTabButton* m_strip = nullptr;
};

TEST_F(TabStrip, UntitledDocumentsAreNumberedByTheCountOfTabs)
{
    EXPECT_TRUE(m_strip->isHidden());
    auto first = Document("");
    auto second = Document("");
    auto third = Document("");
    EXPECT_EQ(m_strip->AddDocument(first.get()), 0);
    EXPECT_EQ(m_strip->AddDocument(second.get()), 1);
    EXPECT_EQ(m_strip->AddDocument(third.get()), 2);
    EXPECT_FALSE(m_strip->isHidden());
    EXPECT_EQ(Titles(), (std::vector<std::string>{"1", "2", "3"}));
    m_strip->RemoveDocument(first.get());
    auto fourth = Document("");
    EXPECT_EQ(m_strip->AddDocument(fourth.get()), 2);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"2", "3", "3"}));
    // Activating again keeps one tab and refreshes its title.
    second->SetTitle("Клиенты");
    EXPECT_EQ(m_strip->AddDocument(second.get()), 0);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Клиенты", "3", "3"}));
    EXPECT_EQ(m_strip->tabToolTip(0), QStringLiteral("Клиенты"));
    m_bar.show();
    EXPECT_TRUE(m_bar.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/sTabButton.png")));
    for (CLaunchpadDoc* document : {second.get(), third.get(), fourth.get()})
        m_strip->RemoveDocument(document);
    EXPECT_EQ(m_strip->count(), 0);
    EXPECT_TRUE(m_strip->isHidden());
    m_strip->RemoveDocument(first.get());
}

TEST_F(TabStrip, DocumentsThatGetNoTab)
{
    auto plain = Document("Окно");
    EXPECT_EQ(m_strip->AddDocument(plain.get()), 0);
    EXPECT_EQ(m_strip->AddDocument(nullptr), -1);
    auto closing = Document("Закрывается");
    closing->m_action = CLaunchpadDoc::ActionClosed;
    EXPECT_EQ(m_strip->AddDocument(closing.get()), -1);
    auto embedded = Document("Вложенное");
    embedded->m_showOptions = 0x20000;
    EXPECT_EQ(m_strip->AddDocument(embedded.get()), -2);
    EXPECT_FALSE(m_strip->isHidden());
    // A modal dialog hides the strip and gets no tab.
    auto modal = Document("Диалог");
    modal->m_showOptions = CLaunchpadDoc::ModalWindow;
    EXPECT_EQ(m_strip->AddDocument(modal.get()), -2);
    EXPECT_TRUE(m_strip->isHidden());
    EXPECT_EQ(m_strip->count(), 1);
    // A child stands for its parent's tab: it gets none, the strip shows again.
    auto parent = Document("Родитель");
    auto child = Document("Дочерний");
    sTabButton::SetDocumentLinks(
        {nullptr, [&](CLaunchpadDoc* document) {
             return document == child.get() ? parent.get() : nullptr;
         }});
    EXPECT_EQ(m_strip->AddDocument(child.get()), -2);
    EXPECT_FALSE(m_strip->isHidden());
    // A document that stands for its current child gives the child's tab.
    sTabButton::SetDocumentLinks(
        {[&](CLaunchpadDoc* document) { return document == parent.get() ? child.get() : nullptr; },
         nullptr});
    EXPECT_EQ(m_strip->AddDocument(parent.get()), 1);
    EXPECT_EQ(m_strip->DocumentAt(1), child.get());
}

TEST_F(TabStrip, AClickBringsTheFrameAndAClosedDocumentsTabIsInert)
{
    auto first = Document("Первое");
    auto second = Document("Второе");
    m_area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_area));
    m_strip->AddDocument(first.get());
    m_strip->AddDocument(second.get());
    CMDIChildWnd* firstFrame = CMDIChildWnd::FrameOf(first->Views().front());
    ASSERT_NE(firstFrame, nullptr);
    m_strip->setCurrentIndex(0);
    EXPECT_EQ(m_area.activeSubWindow(), firstFrame);

    // The second document is gone: its tab goes when it is chosen, nothing else happens.
    second.reset();
    EXPECT_EQ(m_strip->DocumentAt(1), nullptr);
    m_strip->setCurrentIndex(1);
    EXPECT_EQ(m_strip->count(), 1);
    EXPECT_EQ(m_strip->DocumentAt(0), first.get());
}

}
