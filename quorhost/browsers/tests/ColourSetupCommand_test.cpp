// The frame's colour set-up over a browser window on a repository clone: the colour entry
// its focused row names preselected, a colour changed there painting the browser's rows at
// once, and "Применить" writing the colours to the workstation settings.
#include "FrameApp.h"

#include <browsers/BrowserTemplate.h>
#include <browsers/sColorSetup.h>
#include <browsers/sWindow.h>
#include <forms/DialogTemplates.h>
#include <grid/sShowTable.h>
#include <interpreter/sSqlManager.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sDocTemplate.h>
#include <stockroom/BRBrowserForm.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <ui/CommandRouter.h>
#include <waypoint/ProfilePaths.h>

#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each case names the settings file again, and InitWaypoint appends to the search list:
// without the reset the first case's copy, in folders since removed, stays the user's.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);

constexpr char Browser[] = "COLOURED";

// Every case runs against one stored browser form: SetUp writes it into an emptied dbo.xobjects,
// Open shows it through a BROWSER statement, and the tests then route the frame's command with a
// ModalDriver handler standing in for the user.
class ColourSetupCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(InitWaypoint(nullptr, "QuorSettings.ini"), 1);
        // The frame reaches the dialog through this static hook, which outlives a single case;
        // TearDown clears it again.
        CMainFrame::SetColourSetup(&sColorSetup::RunOverFrame);
        FrameApp::Outside("DELETE FROM dbo.xobjects");
        app.MakeFrame();
        app.GetMainFrame()->resize(900, 560);
        app.GetMainFrame()->show();
        // All four numbers start with the same grey, so a later change to one of them stands out
        // against rows coloured by another.
        for (const int number : {3, 5, 12, 17})
            app.SetProfileColor(number, 0xE0E0E0u, nullptr);
        // Two colour columns, both hidden: the last one colours the row.
        BRBrowserForm form;
        form.m_objectType = 2;
        form.m_objectName = Browser;
        form.m_title = "Раскраска";
        form.m_windowRect = {0, 0, 520, 300};
        // ORDER BY id fixes the row positions: the case table below names rows by index, so id 1
        // must be row 0 and id 5 row 4.
        form.m_windowTexts[1] =
            "SELECT id, name, first, second FROM (VALUES (1, 'Петров', '17', '17'), "
            "(2, 'Сидоров', '5', 'x'), (3, 'Иванов', '5', '12'), "
            "(4, 'Козлов', NULL, 'Красный'), (5, 'Орлов', '3;9', NULL)) "
            "AS t(id, name, first, second) ORDER BY id";
        form.m_columns = {{0x1, 6, "Код"}, {0, 20, "Фамилия"}, {0x14, 4, "Цвет"},
                          {0x14, 4, "Цвет 2"}};
        app.Save(form);
        app.SetResourceDB(true);
    }
    void TearDown() override
    {
        CMainFrame::SetColourSetup({});
        app.CloseAllLaunchpadDoc();
        // Objects handed to deleteLater by the closing are destroyed here, while app, dialogs and
        // browsers still exist; the fixture's members go only after TearDown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrameApp::Outside("DELETE FROM dbo.xobjects");
    }
    // Gives null when the statement fails, no document of that name is found, or its active view
    // is no sWindow; callers assert on the result before using it.
    sWindow* Open()
    {
        std::string statement = std::string("BROWSER ") + Browser;
        if (app.GetFirstConnect()->sqlPrepare(statement.data(), true) != 0)
            return nullptr;
        QCoreApplication::processEvents();
        CLaunchpadDoc* document =
            browsers.Template().FindDocument(CLaunchpadDoc::CmdBrowser, Browser);
        auto* view = document ? dynamic_cast<sWindow*>(document->GetActiveView()) : nullptr;
        if (view) {
            // An ASSERT cannot stand in a function that returns a value, so a window that never
            // shows is only recorded as a failure and the view is still returned.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        }
        QCoreApplication::processEvents();
        return view;
    }
    // Gives the number held at UserRole + 1 of the single selected item, and -1 both for no
    // selection and for several.
    static int Selected(const sColorSetup& dialog)
    {
        const QList<QListWidgetItem*> selected = dialog.ColourList()->selectedItems();
        return selected.size() == 1 ? selected[0]->data(Qt::UserRole + 1).toInt() : -1;
    }

    // app comes first because the two members below are built on it; destruction runs the other
    // way round, so it also goes last.
    FrameApp app;
    forms::DialogTemplates dialogs{app};
    browsers::BrowserTemplate browsers{app};
};

TEST_F(ColourSetupCommand, TheFocusedRowsLastColourNumberIsPreselected)
{
    // Without a browser nothing is preselected.
    {
        testsupport::ModalDriver driver;
        // The handler is registered before the command is routed, since the dialog is modal and is
        // answered while Route is still running.
        driver.HandleDialog<sColorSetup>([](sColorSetup& dialog) {
            EXPECT_EQ(Selected(dialog), -1);
            dialog.reject();
        });
        app.GetMainFrame()->Router().Route(3802);
        EXPECT_TRUE(driver.AllHandled());
    }
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    sShowTable& grid = *view->Grid();
    ASSERT_EQ(grid.GetItemCount(), 5);
    EXPECT_EQ(sColorSetup::ActiveShowTable(), &grid);
    struct Case
    {
        int row;
        int entry;
    };
    // Texts that begin with a digit count, the last one winning; others are passed over.
    const Case cases[] = {{0, 17}, {1, 5}, {2, 12}, {3, -1}, {4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        grid.SetCurrentRow(c.row);
        EXPECT_EQ(sColorSetup::ColourEntryOf(grid), c.entry);
        testsupport::ModalDriver driver;
        driver.HandleDialog<sColorSetup>([&](sColorSetup& dialog) {
            EXPECT_EQ(dialog.parentWidget(), app.GetMainFrame());
            EXPECT_EQ(Selected(dialog), c.entry);
            dialog.reject();
        });
        app.GetMainFrame()->Router().Route(3802);
        EXPECT_TRUE(driver.AllHandled());
    }
}

TEST_F(ColourSetupCommand, AColourChangedPaintsTheBrowsersRowsAndApplyWritesIt)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    sShowTable& grid = *view->Grid();
    ASSERT_EQ(grid.GetItemCount(), 5);
    grid.SetCurrentRow(0);
    // Pending events run first so that a repaint is in the grabbed image. The pixel lies two short
    // of the right edge of column 1, the name, at mid-height, to read the cell's fill rather than
    // its text.
    const auto rowColour = [&grid](int row) {
        QCoreApplication::processEvents();
        const QImage image = grid.viewport()->grab().toImage();
        const QRect cell = grid.visualRect(grid.model()->index(row, 1));
        return QColor(image.pixel(cell.right() - 2, cell.center().y()));
    };
    EXPECT_EQ(rowColour(0), QColor(0xE0, 0xE0, 0xE0)) << "the focused row's own colour";

    testsupport::ModalDriver driver;
    driver.HandleDialog<sColorSetup>([&](sColorSetup& dialog) {
        ASSERT_EQ(Selected(dialog), 17);
        // Red sits in the lowest byte: 0x40C0FF is red FF, green C0, blue 40, hence QColor(0xFF,
        // 0xC0, 0x40) below and "255,192,64:" in the settings.
        dialog.ChangeColour(0x40C0FFu);   // orange, as the table holds it
        dialog.show();
        QCoreApplication::processEvents();
        // QPixmap::save does not create folders, so the target has to exist first.
        QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
        EXPECT_TRUE(app.GetMainFrame()->grab().save(
            QStringLiteral(QUOR_TEST_PICTURES "/colour-setup-over-browser.png")));
        EXPECT_TRUE(dialog.grab().save(
            QStringLiteral(QUOR_TEST_PICTURES "/colour-setup-preselected.png")));
        // The browser shows the new colour while the dialog is still open.
        grid.SetCurrentRow(4);
        EXPECT_EQ(rowColour(0), QColor(0xFF, 0xC0, 0x40));
        // Row 2 takes its colour from number 12, which the dialog leaves alone.
        EXPECT_EQ(rowColour(2), QColor(0xE0, 0xE0, 0xE0)) << "another number keeps its colour";
        dialog.accept();
    });
    app.GetMainFrame()->Router().Route(3802);
    ASSERT_TRUE(driver.AllHandled());
    EXPECT_EQ(GetPrivateProfileStringPP("COLOR", "17", ""), "255,192,64:");
    // Number 12 was not changed in the dialog, yet its entry is expected in the settings as well.
    EXPECT_EQ(GetPrivateProfileStringPP("COLOR", "12", ""), "224,224,224:");
}

}
