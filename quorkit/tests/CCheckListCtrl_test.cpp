// The check list: masks in and out, too few masks, clicks, Space and arrows on the
// current column and the bits, column widths and stretching, and the check pictures.
#include <quorkit/CCheckListCtrl.h>

#include <except/CException.h>
#include <ui/QtText.h>

#include <QDir>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

const std::vector<std::string> Titles = {"Поле", "Вывод", "Итог", "Сорт."};
const std::vector<std::string> Labels = {"Код", "Наименование", "Цена", "Количество"};

// A shown list with the four columns (each check column 60 pixels wide) and rows.
class CheckList : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_list.resize(400, 200);
        m_list.AddColumns(Titles, false);
        for (int column = 1; column < 4; ++column)
            m_list.SetColumnWidth(column, 60);
        m_list.AddRows(Labels, {0u, 5u, 2u, 7u});
        m_list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_list));
        m_list.setFocus();
    }
    // A point inside check column `column` (0: the labels) of row `row`.
    QPoint PointIn(int row, int column)
    {
        const int x = m_list.columnViewportPosition(column) + m_list.columnWidth(column) / 2;
        return {x, m_list.rowViewportPosition(row) + m_list.rowHeight(row) / 2};
    }
    void ClickAt(QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(m_list.viewport(), button, {}, point);
    }
    std::vector<std::uint32_t> Checks()
    {
        std::vector<std::uint32_t> masks(Labels.size());
        m_list.GetChecks(masks);
        return masks;
    }

    quorkit::CCheckListCtrl m_list;
};

TEST(CCheckListCtrl, MasksRoundTripAndTooFewRaise)
{
    quorkit::CCheckListCtrl list;
    list.AddColumns(Titles, false);
    const std::vector<std::uint32_t> masks = {0u, 5u, 0xFFFFFFFFu, 0x80000001u};
    list.AddRows(Labels, masks);
    EXPECT_EQ(list.GetItemCount(), 4);
    std::vector<std::uint32_t> read(masks.size(), 77u);
    list.GetChecks(read);
    EXPECT_EQ(read, masks);

    std::vector<std::uint32_t> none;
    list.GetChecks(none);   // the caller sizes the array: nothing is read
    EXPECT_TRUE(none.empty());
    std::vector<std::uint32_t> more(6, 77u);
    list.GetChecks(more);
    EXPECT_EQ(more, (std::vector<std::uint32_t>{0u, 5u, 0xFFFFFFFFu, 0x80000001u, 0u, 0u}));

    quorkit::CCheckListCtrl shorter;
    shorter.AddColumns(Titles, false);
    EXPECT_THROW(shorter.AddRows(Labels, {3u, 1u}), CInvalidArgException);
    EXPECT_EQ(shorter.GetItemCount(), 3);   // the row without a mask is there, unchecked
    EXPECT_EQ(shorter.GetItemData(1), 1u);
    EXPECT_EQ(shorter.GetItemData(2), 0u);
}

TEST_F(CheckList, ClicksMoveTheCurrentColumnAndASecondOneToggles)
{
    struct Step
    {
        const char* what;
        std::function<QPoint(CheckList&)> point;
        int current;
        std::vector<std::uint32_t> checks;
        int row;   // focused after the click
        bool selected = true;
        Qt::MouseButton button = Qt::LeftButton;
    };
    const std::vector<Step> steps = {
        {"first click in column 2", [](CheckList& t) { return t.PointIn(1, 2); }, 2,
         {0u, 5u, 2u, 7u}, 1},
        {"second click in column 2, another row", [](CheckList& t) { return t.PointIn(0, 2); },
         2, {2u, 5u, 2u, 7u}, 0},
        {"again", [](CheckList& t) { return t.PointIn(0, 2); }, 2, {0u, 5u, 2u, 7u}, 0},
        {"the labels only select", [](CheckList& t) { return t.PointIn(3, 0); }, 2,
         {0u, 5u, 2u, 7u}, 3},
        {"column 3 becomes current", [](CheckList& t) { return t.PointIn(3, 3); }, 3,
         {0u, 5u, 2u, 7u}, 3},
        {"a border pixel hits no column",
         [](CheckList& t) {
             return QPoint(t.m_list.columnViewportPosition(3), t.PointIn(3, 3).y());
         },
         3, {0u, 5u, 2u, 7u}, 3},
        {"beyond the last column",   // no cell there: the selection goes, the focus stays
         [](CheckList& t) { return QPoint(t.m_list.width() - 30, t.PointIn(2, 3).y()); }, 3,
         {0u, 5u, 2u, 7u}, 3, false},
        {"column 3 toggles row 2", [](CheckList& t) { return t.PointIn(2, 3); }, 3,
         {0u, 5u, 6u, 7u}, 2},
        // Only the left button works the checks: a right click opens menus, a middle one
        // does nothing.
        {"a right click in the current column", [](CheckList& t) { return t.PointIn(2, 3); },
         3, {0u, 5u, 6u, 7u}, 2, true, Qt::RightButton},
        {"a middle click in the current column", [](CheckList& t) { return t.PointIn(2, 3); },
         3, {0u, 5u, 6u, 7u}, 2, true, Qt::MiddleButton},
        {"a right click in another column", [](CheckList& t) { return t.PointIn(2, 1); }, 3,
         {0u, 5u, 6u, 7u}, 2, true, Qt::RightButton},
        {"the left button still toggles", [](CheckList& t) { return t.PointIn(2, 3); }, 3,
         {0u, 5u, 2u, 7u}, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ClickAt(step.point(*this), step.button);
        EXPECT_EQ(m_list.GetCurrentColumn(), step.current);
        EXPECT_EQ(Checks(), step.checks);
        EXPECT_EQ(m_list.currentIndex().row(), step.row);
        EXPECT_EQ(m_list.selectionModel()->isRowSelected(step.row, {}), step.selected);
    }
}

TEST_F(CheckList, SpaceAndArrowsWorkOnTheFocusedRow)
{
    ClickAt(PointIn(1, 0));
    ASSERT_EQ(m_list.GetCurrentColumn(), 0);
    QTest::keyClick(&m_list, Qt::Key_Space);        // column 0: nothing
    QTest::keyClick(&m_list, Qt::Key_Left);         // stays at 0
    EXPECT_EQ(m_list.GetCurrentColumn(), 0);
    EXPECT_EQ(Checks(), (std::vector<std::uint32_t>{0u, 5u, 2u, 7u}));
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&m_list, Qt::Key_Right);    // stops at the last column
    EXPECT_EQ(m_list.GetCurrentColumn(), 3);
    QTest::keyClick(&m_list, Qt::Key_Space);
    EXPECT_EQ(Checks(), (std::vector<std::uint32_t>{0u, 1u, 2u, 7u}));
    QTest::keyClick(&m_list, Qt::Key_Left);
    QTest::keyClick(&m_list, Qt::Key_Down);         // the list's own keys go on
    EXPECT_EQ(m_list.currentIndex().row(), 2);
    QTest::keyClick(&m_list, Qt::Key_Space);
    EXPECT_EQ(Checks(), (std::vector<std::uint32_t>{0u, 1u, 0u, 7u}));
    m_list.InverseCheck();
    EXPECT_EQ(Checks(), (std::vector<std::uint32_t>{0u, 1u, 2u, 7u}));
}

TEST(CCheckListCtrl, ColumnWidthsAndStretching)
{
    quorkit::CCheckListCtrl list;
    list.resize(500, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const std::string longTitle = "Наименование товара на складе";
    list.AddColumns({"A", "Б", longTitle}, false);
    EXPECT_EQ(list.GetColumnWidth(0), 50);   // drawn narrower than 34 pixels
    EXPECT_EQ(list.GetColumnWidth(1), 50);
    const int drawn = list.fontMetrics().horizontalAdvance(ui::ToQString(longTitle));
    EXPECT_EQ(list.GetColumnWidth(2), drawn * 3 / 2);
    EXPECT_EQ(list.AddColumn("Ещё", 3, -1, LVCF_TEXT | LVCF_SUBITEM, LVCFMT_LEFT), 3);
    EXPECT_EQ(list.GetColumnWidth(3), 3 + 15);   // the text's length plus 15 pixels

    quorkit::CCheckListCtrl stretched;
    stretched.resize(500, 200);
    stretched.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stretched));
    stretched.AddColumns({"A", "Б", "В"}, true);
    const int available =
        stretched.viewport()->width() - stretched.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int extra = (available - 150) / 3;
    EXPECT_EQ(stretched.GetColumnWidth(0), 50 + extra);
    EXPECT_EQ(stretched.GetColumnWidth(1), 50 + extra);
    EXPECT_EQ(stretched.GetColumnWidth(2), available - 2 * (50 + extra));   // the remainder
}

// Whether the picture shows the check's blue anywhere in `area`.
bool HasCheck(const QImage& picture, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.pixelColor(x, y) == QColor(0, 0, 255))
                return true;
    return false;
}

TEST_F(CheckList, ChecksAreDrawnInTheirColumnsAndCutInNarrowOnes)
{
    ClickAt(PointIn(0, 0));   // the focus frame stays on the labels
    const QImage picture = m_list.viewport()->grab().toImage();
    const auto cellOf = [&](int row, int column) {
        return QRect(m_list.columnViewportPosition(column), m_list.rowViewportPosition(row),
                     m_list.columnWidth(column), m_list.rowHeight(row));
    };
    EXPECT_FALSE(HasCheck(picture, cellOf(0, 1)));   // mask 0
    EXPECT_TRUE(HasCheck(picture, cellOf(1, 1)));    // mask 5: columns 1 and 3
    EXPECT_FALSE(HasCheck(picture, cellOf(1, 2)));
    EXPECT_TRUE(HasCheck(picture, cellOf(1, 3)));
    // Centred in a wide cell: nothing in its outer parts.
    const QRect wide = cellOf(1, 1);
    EXPECT_FALSE(HasCheck(picture, wide.adjusted(0, 0, -(wide.width() / 2 + 10), 0)));
    EXPECT_FALSE(HasCheck(picture, wide.adjusted(wide.width() / 2 + 10, 0, 0, 0)));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(m_list.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CCheckListCtrl.png")));

    // A column of 8 pixels shows the picture's left 8 pixels from 6 pixels left of it.
    m_list.SetColumnWidth(2, 8);
    const QImage narrow = m_list.viewport()->grab().toImage();
    const QRect cell = cellOf(2, 2);   // mask 2: column 2 checked
    const QRect drawn(cell.left() + 4 - 10, cell.top(), 8, 13);
    EXPECT_TRUE(HasCheck(narrow, drawn));
    EXPECT_FALSE(HasCheck(narrow, QRect(drawn.right() + 1, cell.top(), 12, 13)));
}

}
