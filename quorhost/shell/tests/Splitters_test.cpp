// Embedded views placed side by side, the panes of a layout in splitters (nested across,
// at most 16), and a pane collapsed into its neighbour and given back its size.
#include <shell/CLaunchpadDoc.h>
#include <shell/sMDISplitter.h>

#include <QLabel>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Views kept by a pool until a splitter takes them.
CLaunchpadDoc::ViewArray Views(int count, QSize size, QWidget& pool)
{
    CLaunchpadDoc::ViewArray views;
    for (int i = 0; i < count; ++i) {
        auto* view = new QLabel(QString::number(i), &pool);
        view->resize(size);
        views.emplace_back(view);
    }
    return views;
}

}

TEST(Splitters, EmbeddedViewsShareTheRectangle)
{
    struct Case
    {
        int count;
        int preferred;
        std::vector<std::pair<int, int>> places;   // left and width, in placing order
    };
    const Case cases[] = {
        {2, 200, {{0, 200}, {202, 400}}},
        {3, 200, {{0, 200}, {202, 200}, {404, 200}}},
        {2, 600, {{0, 300}, {302, 300}}},   // no room left for the other
        {2, 0, {{0, 300}, {302, 300}}},
        {1, 200, {{0, 600}}},
    };
    for (const Case& c : cases) {
        const std::vector<QRect> places =
            CLaunchpadDoc::EmbeddedViewPlaces(c.count, c.preferred, QRect(0, 0, 600, 400));
        ASSERT_EQ(places.size(), c.places.size()) << c.count << " " << c.preferred;
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].x(), c.places[i].first) << c.count << " " << c.preferred;
            EXPECT_EQ(places[i].width(), c.places[i].second) << c.count << " " << c.preferred;
            EXPECT_EQ(places[i].height(), 400);
        }
    }
}

TEST(Splitters, ALayoutPutsCellsInRowsWithNestedColumns)
{
    QWidget pool;
    CLaunchpadDoc::ViewArray views = Views(3, QSize(300, 120), pool);
    QWidget host;
    host.resize(800, 600);
    CLaunchpadDoc document;
    std::vector<QPointer<sMDISplitter>> splitters;
    const std::uint8_t layout[16] = {1, 2};
    QWidget* first = document.InsertMDISplitter(splitters, &host, -1, views, 2, layout);
    EXPECT_EQ(first, views[0].data());
    ASSERT_EQ(splitters.size(), 2u);
    sMDISplitter* outer = splitters[0];
    EXPECT_EQ(outer->orientation(), Qt::Vertical);
    EXPECT_EQ(outer->parentWidget(), &host);
    ASSERT_EQ(outer->count(), 2);
    EXPECT_EQ(outer->widget(0), views[0].data());
    auto* nested = qobject_cast<sMDISplitter*>(outer->widget(1));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->orientation(), Qt::Horizontal);
    ASSERT_EQ(nested->count(), 2);
    EXPECT_EQ(nested->widget(1), views[2].data());
    EXPECT_EQ(views[1]->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(document.GetSplitter(), outer);
    EXPECT_TRUE(document.GetDocState() & CLaunchpadDoc::HasSplitter);
}

TEST(Splitters, SeventeenSlotsUseSixteen)
{
    QWidget pool;
    CLaunchpadDoc::ViewArray views = Views(17, QSize(40, 30), pool);
    QWidget host;
    CLaunchpadDoc document;
    std::vector<QPointer<sMDISplitter>> splitters;
    std::uint8_t layout[17];
    std::fill(std::begin(layout), std::end(layout), 1);
    document.InsertMDISplitter(splitters, &host, 1, views, 17, layout);
    ASSERT_EQ(splitters.size(), 1u);
    EXPECT_EQ(splitters[0]->orientation(), Qt::Horizontal);
    EXPECT_EQ(splitters[0]->count(), 16);
    EXPECT_EQ(views[16]->parentWidget(), &pool);
}

TEST(Splitters, APaneCollapsesIntoItsNeighbourAndComesBack)
{
    sMDISplitter splitter(Qt::Vertical);
    splitter.setHandleWidth(2);
    for (int i = 0; i < 3; ++i)
        splitter.addWidget(new QLabel(QString::number(i)));
    splitter.resize(300, 404);
    splitter.show();
    splitter.setSizes({100, 200, 100});
    // The upper arrow over the bar between rows 0 and 1: row 0 goes into row 1.
    splitter.OnSplitBtn(1, 101);
    EXPECT_EQ(splitter.sizes(), (QList<int>{0, 300, 100}));
    EXPECT_EQ(splitter.HiddenSize(0), 100);
    // Again: row 0 is already collapsed, nothing changes.
    splitter.OnSplitBtn(1, 101);
    EXPECT_EQ(splitter.sizes(), (QList<int>{0, 300, 100}));
    // The lower arrow gives row 0 its height back, taken from row 1.
    splitter.OnSplitBtn(2, 101);
    EXPECT_EQ(splitter.sizes(), (QList<int>{100, 200, 100}));
    // Column arrows do nothing to rows; a bar past the panes neither.
    splitter.OnSplitBtn(3, 201);
    splitter.OnSplitBtn(1, 107);
    EXPECT_EQ(splitter.sizes(), (QList<int>{100, 200, 100}));
    // Row 2 takes in row 1 towards lower rows.
    splitter.OnSplitBtn(1, 102);
    EXPECT_EQ(splitter.sizes(), (QList<int>{100, 0, 300}));
}
