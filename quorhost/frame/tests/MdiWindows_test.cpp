// MDI windows through the real frame: the stored window's text read element by element, its
// browser panes in splitters, side by side or as tab pages, statements run as written,
// failing panes, the close text, and the stretching of the view.
#include "FrameApp.h"

#include <frame/sChildSplitterFrame.h>
#include <frame/sMDIFrame.h>
#include <interpreter/sSqlManager.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sDocTemplate.h>
#include <shell/sFormView.h>
#include <shell/sMDIDocument.h>
#include <shell/sMDISplitter.h>
#include <shell/sMDIView.h>
#include <stockroom/BRMDIForm.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

// A browser's view that shows the name of its window.
class NamedView : public sFormView
{
public:
    NamedView()
    {
        label = new QLabel;
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        setWidget(label);
        setWidgetResizable(true);
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Sunken);
    }
    ViewKind GetViewKind() const override { return ViewKind::Browser; }
    void OnInitialUpdate() override
    {
        if (CLaunchpadDoc* document = GetDocument())
            label->setText(ui::ToQString(document->GetTitle()));
    }
    QLabel* label;
};

QWidget* MakeBrowserView(CMDIChildWnd& frame, CDocument&)
{
    auto* view = new NamedView;
    if (auto* splitter = dynamic_cast<sChildSplitterFrame*>(&frame))
        splitter->AddView(view);
    return view;
}

class MdiWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.MakeFrame();
        app.GetMainFrame()->resize(900, 600);
        app.GetMainFrame()->show();
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, &browsers);
        for (const char* name : {"Клиенты", "Счета", "Платежи"})
            app.SaveBrowser(name, "SELECT 1 AS id");
        FrameApp::Outside("DROP TABLE IF EXISTS mdi_rows;"
                          "CREATE TABLE mdi_rows (id integer, note varchar(40));"
                          "INSERT INTO mdi_rows VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    }
    void TearDown() override
    {
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, nullptr);
        FrameApp::Outside("DROP TABLE IF EXISTS mdi_rows");
    }
    void SaveWindow(const char* name, const char* text, std::int32_t options = 0,
                    const char* closeText = nullptr)
    {
        BRMDIForm window;
        window.m_objectType = 3;
        window.m_objectName = name;
        window.m_title = name;
        window.m_windowOptions = options;
        window.m_windowTexts[1] = text;
        if (closeText)
            window.m_windowTexts[4] = closeText;
        app.Save(window);
    }
    int Run(const std::string& script)
    {
        std::string text = script;
        return app.GetFirstConnect()->sqlPrepare(text.data(), true);
    }
    sMDIDocument* OnlyWindow()
    {
        auto* docTemplate = app.GetDocTemplateAt(CLaunchpadApp::MdiTemplate);
        if (!docTemplate || docTemplate->Documents().size() != 1)
            return nullptr;
        return dynamic_cast<sMDIDocument*>(docTemplate->Documents().front());
    }
    std::size_t WindowCount()
    {
        auto* docTemplate = app.GetDocTemplateAt(CLaunchpadApp::MdiTemplate);
        return docTemplate ? docTemplate->Documents().size() : 0;
    }

    FrameApp app;
    sDocTemplate browsers{129, [] { return new CLaunchpadDoc; },
                          [] { return new sChildSplitterFrame; }, MakeBrowserView,
                          CLaunchpadDoc::CmdBrowser};
};

}

// Two rows, the second a nested splitter of two panes side by side; the statement element
// runs whole, its parenthesised list included.
TEST_F(MdiWindows, TheLayoutPlacesThreeBrowsersInTwoRowsAndAStatementRunsWhole)
{
    SaveWindow("Стол",
               "{-1, 2, 1, 2};\r\nBROWSER Клиенты (0, 0, 400, 160); BROWSER Счета; "
               "BROWSER Платежи;\r\ndelete FROM mdi_rows WHERE id IN (1, 2)");
    EXPECT_EQ(Run("MDI Стол"), 0);
    sMDIDocument* document = OnlyWindow();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->Layout().kind, -1);
    EXPECT_EQ(document->Layout().cellCount, 2);
    ASSERT_EQ(document->PaneViews().size(), 3u);
    ASSERT_EQ(document->Splitters().size(), 2u);
    sMDISplitter* outer = document->Splitters()[0];
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->orientation(), Qt::Vertical);
    ASSERT_EQ(outer->count(), 2);
    EXPECT_EQ(outer->widget(0), document->PaneViews()[0]);
    auto* nested = qobject_cast<sMDISplitter*>(outer->widget(1));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->orientation(), Qt::Horizontal);
    EXPECT_EQ(nested->widget(0), document->PaneViews()[1]);
    EXPECT_EQ(nested->widget(1), document->PaneViews()[2]);
    // Each pane is a browser document of its own, hidden frame and all.
    auto* first = dynamic_cast<sFormView*>(document->PaneViews()[0].data());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetDocument(), nullptr);
    EXPECT_EQ(first->GetDocument()->GetNameDocument(), "клиенты");
    EXPECT_TRUE(first->GetDocument()->IsEmbedded());
    EXPECT_EQ(FrameApp::OutsideValue("SELECT string_agg(id::text, ',' ORDER BY id) FROM mdi_rows"),
              "3");

    auto* frame = dynamic_cast<sMDIFrame*>(document->GetChildFrame());
    ASSERT_NE(frame, nullptr);
    // The window's toolbar, not in terminal mode.
    EXPECT_NE(frame->OwnToolBar(), nullptr);
    EXPECT_EQ(frame->GetDocument(), document);
    EXPECT_EQ(frame->GetView(), document->GetMDIView());
    frame->resize(760, 460);
    frame->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/mdi-window.png")));

    // The same name again brings the open window up.
    EXPECT_EQ(Run("MDI Стол"), 0);
    EXPECT_EQ(OnlyWindow(), document);
}

// K = 0 gives tab pages: pages found by number and title, commands out of range -1, a page
// added and removed.
TEST_F(MdiWindows, WithoutASplitterThePanesAreTabPages)
{
    SaveWindow("Вкладки", "{0, 3, 1, 1, 1}; BROWSER Клиенты; BROWSER Счета; BROWSER Платежи");
    EXPECT_EQ(Run("MDI Вкладки"), 0);
    sMDIDocument* document = OnlyWindow();
    ASSERT_NE(document, nullptr);
    sMDIView* view = document->GetMDIView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(document->Splitters().empty());
    ASSERT_EQ(view->PageCount(), 3);
    EXPECT_EQ(ui::FromQString(view->Tabs()->tabText(1)), "Счета");
    EXPECT_EQ(view->GetCurrentPage(), 0);
    EXPECT_EQ(view->SelectPageByCommand(sMDIView::PageLast), 2);
    EXPECT_EQ(view->SelectPageByCommand(sMDIView::PageNext), -1);
    EXPECT_EQ(view->GetCurrentPage(), 2);
    EXPECT_EQ(view->SelectPageByCommand(sMDIView::PagePrevious), 1);
    EXPECT_EQ(view->SelectPageByCommand(sMDIView::PageFirst), 0);
    EXPECT_EQ(view->SelectPageByCommand(sMDIView::PagePrevious), -1);
    EXPECT_EQ(view->SelectPageByName("Плат", false), 2);
    EXPECT_EQ(view->SelectPageByName("2", false), 1);
    EXPECT_EQ(view->SelectPageByName("4", false), -1);
    EXPECT_EQ(view->SelectPageByName("Нет такой", false), -1);
    EXPECT_EQ(document->RemovePage("", false), -1);
    EXPECT_EQ(document->RemovePage("9", false), -1);
    EXPECT_EQ(document->AddPanes("", true), -1);

    // Removing one of three selects the first of the two left.
    QPointer<CLaunchpadDoc> removed =
        dynamic_cast<sFormView*>(document->PaneViews()[1].data())->GetDocument();
    EXPECT_EQ(document->RemovePage("Счета", false), 0);
    EXPECT_EQ(view->PageCount(), 2);
    EXPECT_EQ(document->PaneViews().size(), 2u);
    EXPECT_TRUE(!removed || !removed->IsOpen());
    // A page added later, selected.
    EXPECT_EQ(document->AddPanes("{BROWSER Счета}", true), 2);
    EXPECT_EQ(view->GetCurrentPage(), 2);
    EXPECT_EQ(ui::FromQString(view->Tabs()->tabText(2)), "Счета");
    EXPECT_EQ(document->RemovePage("1", false), 0);
    EXPECT_EQ(document->RemovePage("1", false), 0);
    EXPECT_EQ(document->RemovePage("1", false), -1);
    EXPECT_EQ(view->PageCount(), 0);
    EXPECT_EQ(view->GetCurrentPage(), -1);
    EXPECT_EQ(view->SelectPageByCommand(sMDIView::PageLast), -1);
}

// Option 2 places the panes side by side at their own size: a geometry of three numbers
// reads cx 300 and cy 0, so the pane is 300 by 1; one pane never uses a splitter.
TEST_F(MdiWindows, SideBySidePanesKeepTheirGeometry)
{
    SaveWindow("Рядом", "{1, 2, 1, 1}; BROWSER Клиенты (1, 2, 300)", 2);
    EXPECT_EQ(Run("MDI Рядом"), 0);
    sMDIDocument* document = OnlyWindow();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->Splitters().empty());
    ASSERT_EQ(document->PaneViews().size(), 1u);
    // The pane is as high as its smallest size allows.
    QWidget* pane = document->PaneViews()[0];
    EXPECT_EQ(pane->size(), QSize(300, std::max(1, pane->minimumHeight())));
    EXPECT_EQ(document->GetMDIView()->PageCount(), 0);
    // Code 2150 stretches the view to its parent's edges, 2 pixels inside.
    sMDIView* view = document->GetMDIView();
    QWidget parent;
    parent.resize(500, 400);
    view->setParent(&parent);
    view->setGeometry(10, 20, 100, 100);
    view->m_anchor = sMDIView::AnchorRight | sMDIView::AnchorBottom;
    EXPECT_EQ(view->OnUserMsg(2150, ViewArg()), 2150);
    EXPECT_EQ(view->geometry(), QRect(10, 20, 488, 378));
    EXPECT_EQ(view->m_anchor, sMDIView::AnchorRight | sMDIView::AnchorBottom);
    view->setParent(nullptr);
}

// A failing element stops the building: its message is shown and no window stays.
TEST_F(MdiWindows, AFailingElementOrControlBuildsNoWindow)
{
    struct Case {
        const char* text;
    } cases[] = {
        {"BROWSER Клиенты; SELECT * FROM нет_такой_таблицы"},
        {"BROWSER Нет_такого_окна"},
        {"BROWSER Клиенты; OCX Нет.Такого AS элемент"},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string name = "Сбой" + std::to_string(index++);
        SaveWindow(name.c_str(), c.text);
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK);
        Run("MDI " + name);
        QCoreApplication::processEvents();
        EXPECT_TRUE(driver.AllHandled()) << c.text;
        EXPECT_EQ(WindowCount(), 0u) << c.text;
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The close text runs once when the window closes; its rows are seen from a second
// connection.
TEST_F(MdiWindows, TheCloseTextRunsWhenTheWindowCloses)
{
    SaveWindow("Закрытие", "BROWSER Клиенты; BROWSER Счета", 0,
               "INSERT INTO mdi_rows (id, note) VALUES (10, 'closed')");
    EXPECT_EQ(Run("MDI Закрытие"), 0);
    sMDIDocument* document = OnlyWindow();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM mdi_rows WHERE id = 10"), "0");
    document->CloseDocument();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM mdi_rows WHERE id = 10"), "1");
}
