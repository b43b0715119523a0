// The controls a runtime window's frame uses, for real in the main frame: the child status
// bar with the view's stored status line, Alt with a hot letter of either layout pressing
// its button, and the tab strip following the windows' activation and end.
#include "FrameApp.h"

#include <controls/ChildFrameControls.h>
#include <controls/sButton.h>
#include <controls/sTabButton.h>
#include <frame/CChildFrame.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sDocTemplate.h>
#include <shell/sFormView.h>
#include <stockroom/BRBrowserForm.h>
#include <ui/CStatusBar.h>
#include <ui/QtText.h>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class StatusView : public sFormView
{
public:
    StatusView()
    {
        auto* text = new QLabel(QStringLiteral("  №  | Клиент           | Сумма\n  1  | ООО «Север»      | 1 200,00\n"
                                               "  2  | ИП Петров        |   350,50"));
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setMargin(10);
        setWidget(text);
        setWidgetResizable(true);
    }
    ViewKind GetViewKind() const override { return ViewKind::Browser; }
    // As a browser's view does: its activation shows its menu and status line.
    void OnActivateView(bool activate, QWidget* activated, QWidget* deactivated) override
    {
        sFormView::OnActivateView(activate, activated, deactivated);
        if (activate)
            RefrashStatusLine(true, false);
    }
    std::intptr_t OnUserMsg(std::int32_t code, const ViewArg& argument) override
    {
        codes.push_back(code);
        return sFormView::OnUserMsg(code, argument);
    }
    std::vector<std::int32_t> codes;
};

QWidget* MakeStatusView(CMDIChildWnd& frame, CDocument&)
{
    auto* view = new StatusView;
    view->m_strStatusText = "СтрокаОкна";
    view->m_strMenuName = "МенюОкна";
    static_cast<CChildFrame&>(frame).SetView(view);
    return view;
}

class ChildFrameControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CChildFrameControls::Set(&controls);
        app.SetDocumentTabs(&controls);
        FrameApp::Outside("DELETE FROM dbo.xobjects");
        app.MakeFrame();
        app.GetMainFrame()->resize(900, 560);
        app.GetMainFrame()->show();
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, &browsers);
        app.SaveMenu("СтрокаОкна", {Item(5, 0, "~Провести", "П1", "post"),
                                     Item(5, 0, "О~тменить", "П2", "undo")});
        app.SaveMenu("МенюОкна", {Item(9, 0, "Документ"), Item(5, 1, "Провести", "П1", "post"),
                                   Item(5, 1, "Отменить", "П2", "undo")});
    }
    void TearDown() override
    {
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, nullptr);
        app.SetDocumentTabs(nullptr);
        CChildFrameControls::Set(nullptr);
        FrameApp::Outside("DELETE FROM dbo.xobjects");
    }
    CChildFrame* Open(const char* name)
    {
        CChildFrame* frame = app.OpenBrowserFrame(name);
        if (frame) {
            frame->setGeometry(10 + 30 * static_cast<int>(browsers.Documents().size()), 10, 620, 330);
            app.GetMainFrame()->GetDesktopWnd()->setActiveSubWindow(frame);
            QCoreApplication::processEvents();
        }
        return frame;
    }

    controls::ChildFrameControls controls;
    FrameApp app;
    sDocTemplate browsers{129, [] { return new CLaunchpadDoc; }, [] { return new CChildFrame; },
                          MakeStatusView, CLaunchpadDoc::CmdBrowser};
};

}

TEST_F(ChildFrameControlsTest, TheWindowShowsItsStatusLineMenuAndBarsAndTheHotLetterPresses)
{
    CChildFrame* frame = Open("Счета");
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<StatusView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    // The view's activation showed its menu and status line in the frame.
    auto* bar = dynamic_cast<controls::ChildStatusBar*>(frame->StatusBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetStatusLine().GetButtonCount(), 2);
    EXPECT_EQ(ui::FromQString(bar->GetStatusLine().GetButton(0)->text()), "&Провести");
    EXPECT_EQ(frame->MenuName(), "МенюОкна");
    ASSERT_EQ(frame->MenuCommands().size(), 2u);
    QMenuBar* menuBar = app.GetMainFrame()->menuBar();
    bool found = false;
    for (QAction* action : menuBar->actions())
        found = found || action->text() == QStringLiteral("Документ");
    EXPECT_TRUE(found);
    EXPECT_TRUE(frame->CreateToolBar(141, 363, 372, 0, 0));
    frame->CreateMenuToolBar("МенюОкна");

    // Alt with the hot letter of either layout presses its button: "О~тменить" answers to
    // the Russian "т", which lies on the Latin N.
    QKeyEvent latin(QEvent::KeyPress, Qt::Key_N, Qt::AltModifier, QStringLiteral("n"));
    EXPECT_TRUE(frame->PressHotButton(&latin));
    QKeyEvent cyrillic(QEvent::KeyPress, 0x0442, Qt::AltModifier, QStringLiteral("т"));
    EXPECT_TRUE(frame->PressHotButton(&cyrillic));
    QKeyEvent none(QEvent::KeyPress, Qt::Key_Z, Qt::AltModifier, QStringLiteral("z"));
    EXPECT_FALSE(frame->PressHotButton(&none));
    frame->StatusBar()->SetText("Записей: 2");

    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    QCoreApplication::processEvents();
    EXPECT_TRUE(app.GetMainFrame()->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/child-frame.png")));
}

TEST_F(ChildFrameControlsTest, TheTabStripFollowsActivationAndClosing)
{
    CChildFrame* first = Open("Первое");
    CChildFrame* second = Open("Второе");
    ASSERT_TRUE(first && second);
    sTabButton* strip = controls.Strip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->count(), 2);
    EXPECT_EQ(strip->DocumentAt(strip->currentIndex()), second->GetCurrent());
    app.GetMainFrame()->GetDesktopWnd()->setActiveSubWindow(first);
    QCoreApplication::processEvents();
    EXPECT_EQ(strip->DocumentAt(strip->currentIndex()), first->GetCurrent());
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(strip->count(), 1);
    EXPECT_EQ(strip->DocumentAt(0), first->GetCurrent());
}
