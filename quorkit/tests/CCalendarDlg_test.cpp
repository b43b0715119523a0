// The calendar dialog on a 1920 x 1080 screen: the date in and out, confirming by a second
// click, its place against the screen's edges, the font, the arrow keys, closing when the
// application is left; and the month calendar with its icon strip.
#include <quorkit/CCalendarDlg.h>
#include <quorkit/CMonthCalCtrlEx.h>

#include <testing/ModalDriver.h>

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::ModalDriver;

QCalendarWidget& CalendarOf(CCalendarDlg& dialog)
{
    auto* calendar = qobject_cast<QCalendarWidget*>(dialog.GetDlgItem(1016));
    EXPECT_NE(calendar, nullptr);
    return *calendar;
}

// Clicks the day of the month shown, as a user does.
void ClickDay(QCalendarWidget& calendar, int day)
{
    // The days are drawn by a table view inside QCalendarWidget, so a click has to be aimed at a
    // cell of that view.
    auto* view = calendar.findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel& model = *view->model();
    // Row 0 holds the names of the days, column 0 the week numbers; a day of the month
    // from 8 to 21 stands once.
    for (int row = 1; row < model.rowCount(); ++row)
        for (int column = 1; column < model.columnCount(); ++column) {
            const QModelIndex cell = model.index(row, column);
            // The first cell with the number wins. A call for 30 could hit the tail of the
            // previous month in the first row, so callers keep to the middle of the month.
            if (model.data(cell).toInt() == day) {
                // Item views take mouse events on their viewport, and visualRect is given in its
                // coordinates.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(cell).center());
                return;
            }
        }
    ADD_FAILURE() << "day " << day << " is not shown";
}

// A field of a form placed on the screen, the calendar's parent.
class Field
{
public:
    // The edit lies at (10, 10) in a form without a frame that is moved back by the same amount,
    // so its top left corner lands exactly on `place`: for (400, 300) the form starts at (390,
    // 290).
    explicit Field(QPoint place)
    {
        m_form.setWindowFlag(Qt::FramelessWindowHint);
        m_form.setGeometry(QRect(place - QPoint(10, 10), QSize(120, 40)));
        m_edit.setGeometry(10, 10, 100, 22);
        m_form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_form));
    }
    QLineEdit& Edit() { return m_edit; }
    QRect OnScreen() const { return QRect(m_edit.mapToGlobal(QPoint(0, 0)), m_edit.size()); }

private:
    // The form has to be declared before the edit. Members are destroyed in reverse order, so the
    // edit goes first and leaves its parent; the other way round the form would delete the edit,
    // which is not on the heap.
    QWidget m_form;
    QLineEdit m_edit{&m_form};
};

TEST(CCalendarDlg, ASecondClickOnADayConfirmsIt)
{
    Field field({400, 300});
    struct Case
    {
        std::vector<int> clicks;
        int day;
    };
    // The dialog opens on the 15th, so one click there is already the second one and confirms. The
    // 16th has to be selected first and takes two.
    const Case cases[] = {{{15}, 15}, {{16, 16}, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        CCalendarDlg dialog(&field.Edit());
        // The time of 10:30 is there to show what happens to it: selecting a day keeps it,
        // confirming sets it to 0:00.
        dialog.m_date = COleDateTime(2024, 3, 15, 10, 30, 0);
        ModalDriver driver;
        driver.HandleDialog<CCalendarDlg>([&](CCalendarDlg& shown) {
            QCalendarWidget& calendar = CalendarOf(shown);
            EXPECT_EQ(calendar.selectedDate(), QDate(2024, 3, 15));
            EXPECT_EQ(calendar.verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
            for (std::size_t i = 0; i < c.clicks.size(); ++i) {
                ClickDay(calendar, c.clicks[i]);
                // After the last click the dialog is confirmed, so its open state is checked only
                // between clicks.
                if (i + 1 < c.clicks.size()) {
                    EXPECT_TRUE(shown.isVisible());   // a first click only selects
                    EXPECT_EQ(shown.m_date, COleDateTime(2024, 3, 16, 10, 30, 0));
                }
            }
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_date, COleDateTime(2024, 3, c.day, 0, 0, 0));
    }

    // Without a valid date the calendar keeps its own selection: a first click selects.
    CCalendarDlg dialog(&field.Edit());
    dialog.m_date.SetStatus(COleDateTime::invalid);
    ModalDriver driver;
    driver.HandleDialog<CCalendarDlg>([](CCalendarDlg& shown) {
        QCalendarWidget& calendar = CalendarOf(shown);
        // Turning the page shows June 2025 without selecting a day in it, so the first click on
        // the 12th selects and the second confirms.
        calendar.setCurrentPage(2025, 6);
        ClickDay(calendar, 12);
        EXPECT_TRUE(shown.isVisible());
        ClickDay(calendar, 12);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_date, COleDateTime(2025, 6, 12, 0, 0, 0));
}

TEST(CCalendarDlg, DropsDownUnderItsParentOrAboveItNearTheBottom)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The cases use fixed positions, which hold only on a screen of this size with no part
    // reserved by a panel.
    ASSERT_EQ(screen, QRect(0, 0, 1920, 1080));
    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    struct Case
    {
        const char* where;
        QPoint field;
        bool right;
        bool bottom;
    };
    // The field is 22 pixels high, so at y = 1040 only 18 rows are left below it and the calendar
    // goes above. At x = 1800 only 120 pixels remain to the right, and it is moved left.
    const Case cases[] = {
        {"in the middle", {400, 300}, false, false},
        {"near the bottom", {400, 1040}, false, true},
        {"near the right edge", {1800, 300}, true, false},
        {"in the corner", {1800, 1040}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Field field(c.field);
        const QRect parent = field.OnScreen();
        CCalendarDlg dialog(&field.Edit());
        ModalDriver driver;
        driver.HandleDialog<CCalendarDlg>([&](CCalendarDlg& shown) {
            const QRect placed = shown.frameGeometry();
            // At the right edge the calendar stops one scroll bar's width short of the screen's
            // end; otherwise it lines up with the field's left edge.
            EXPECT_EQ(placed.left(), c.right ? 1920 - scrollBar - placed.width() : parent.left());
            EXPECT_EQ(placed.top(), c.bottom ? parent.top() - placed.height()
                                             : parent.top() + parent.height());
            if (c.bottom) {
                // QRect::bottom() is the last row inside the rectangle, hence the + 1: the
                // calendar ends directly above the field.
                EXPECT_EQ(placed.bottom() + 1, parent.top());
            }
            shown.reject();
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }

    // Centred on request: over the parent's window, not under the field.
    Field field({400, 300});
    CCalendarDlg centred(&field.Edit());
    centred.m_bCenter = 1;
    ModalDriver driver;
    driver.HandleDialog<CCalendarDlg>([&](CCalendarDlg& shown) {
        // Only the drop-down place is ruled out, here (400, 322); the exact centred position is
        // not checked.
        EXPECT_NE(shown.frameGeometry().topLeft(),
                  QPoint(field.OnScreen().left(), field.OnScreen().bottom() + 1));
        shown.reject();
    });
    EXPECT_EQ(centred.DoModal(), IDCANCEL);
}

TEST(CCalendarDlg, TheCallersFontSizesTheDialogAndArrowsMoveTheDay)
{
    Field field({400, 300});
    QFont large = QApplication::font();
    large.setPointSize(14);
    CCalendarDlg dialog(&field.Edit());
    dialog.m_date = COleDateTime(2024, 3, 15, 0, 0, 0);
    // The dialog gets a pointer, so the font has to live until DoModal has returned.
    dialog.m_pFont = &large;
    QSize plainSize;
    ModalDriver driver;
    driver.HandleDialog<CCalendarDlg>([&](CCalendarDlg& shown) {
        QCalendarWidget& calendar = CalendarOf(shown);
        EXPECT_EQ(calendar.font().pointSize(), 14);
        EXPECT_EQ(shown.size(), calendar.minimumSizeHint());
        EXPECT_EQ(calendar.size(), calendar.minimumSizeHint());
        // The keys go to the widget inside the calendar that has the focus, as they would for a
        // user, not to the dialog.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(calendar.isAncestorOf(focused));
        // Right adds a day and Down a week: 15, 16, 23. Left and Up below go back the same way.
        QTest::keyClick(focused, Qt::Key_Right);
        QTest::keyClick(focused, Qt::Key_Down);
        EXPECT_EQ(calendar.selectedDate(), QDate(2024, 3, 23));
        EXPECT_EQ(QApplication::focusWidget(), focused);
        QTest::keyClick(focused, Qt::Key_Left);
        QTest::keyClick(focused, Qt::Key_Up);
        EXPECT_EQ(calendar.selectedDate(), QDate(2024, 3, 15));
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    // The same dialog without a font of the caller's, as the measure for the larger one. The
    // comparison needs a default font smaller than 14 points.
    CCalendarDlg plain(&field.Edit());
    driver.HandleDialog<CCalendarDlg>([&](CCalendarDlg& shown) {
        plainSize = shown.size();
        shown.reject();
    });
    EXPECT_EQ(plain.DoModal(), IDCANCEL);
    EXPECT_LT(plainSize.width(), dialog.size().width());
}

TEST(CCalendarDlg, LeavingTheApplicationCancelsItAndItsPicture)
{
    Field field({400, 300});
    CCalendarDlg dialog(&field.Edit());
    // A fixed date keeps the month in the saved picture the same on each run.
    dialog.m_date = COleDateTime(2026, 12, 17, 9, 0, 0);
    ModalDriver driver;
    driver.HandleDialog<CCalendarDlg>([](CCalendarDlg& shown) {
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(shown.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CCalendarDlg.png")));
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Tells the listeners that the application is active again, so the tests that follow do not
    // start from the inactive state.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
}

// Counts the strip's paintings.
class CountingCalendar : public CMonthCalCtrlEx
{
public:
    int paints = 0;

protected:
    int OnPaintBtn() override
    {
        // Counts the call and then lets the base class paint, so the pixels checked below are the
        // real ones.
        ++paints;
        return CMonthCalCtrlEx::OnPaintBtn();
    }
};

TEST(CMonthCalCtrlEx, PaintsItsIconAlongTheRightEdge)
{
    CountingCalendar calendar;
    calendar.resize(300, 200);
    calendar.setSelectedDate(QDate(2024, 3, 15));
    calendar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
    QCoreApplication::processEvents();
    EXPECT_FALSE(calendar.ButtonIcon().isNull());
    // The strip is 16 pixels wide with one free column to its right, so it starts at x = 283. From
    // y = 2 its 197 rows end at 198, which leaves the last row free.
    EXPECT_EQ(calendar.ButtonRect(), QRect(300 - 16 - 1, 2, 16, 197));
    EXPECT_GT(calendar.paints, 0);

    // The strip is the icon's face, on top of the calendar's own widgets.
    const QImage picture = calendar.grab().toImage();
    // x = 291 is the middle of the strip. At y = 30 it shows the plain face, and at y = 100, half
    // way down, the arrow.
    EXPECT_EQ(picture.pixelColor(300 - 9, 30), QColor(212, 208, 200));
    EXPECT_EQ(picture.pixelColor(300 - 9, 100), QColor(0, 0, 0));        // its arrow
    EXPECT_EQ(picture.pixelColor(300 - 17, 2), QColor(255, 255, 255));   // its light edge

    const int before = calendar.paints;
    auto* view = calendar.findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    // A click on a day repaints the inner table, which could cover the strip, so the strip has to
    // be painted again after it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, {10, 40});
    QCoreApplication::processEvents();
    EXPECT_GT(calendar.paints, before);
    EXPECT_TRUE(calendar.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CMonthCalCtrlEx.png")));
}

}
