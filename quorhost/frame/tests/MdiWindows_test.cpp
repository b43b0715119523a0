// MDI windows through the real frame: the stored window's text read element by element, its
// browser panes in splitters, side by side or as tab pages, statements run as written,
// failing panes, the close text, and the stretching of the view.
#include "FrameApp.h"

#include <frame/ChildFrameControls.h>
#include <frame/sChildSplitterFrame.h>
#include <frame/sMDIFrame.h>
#include <interpreter/sSqlManager.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/CSplitterHoldBtn.h>
#include <shell/ObjectCache.h>
#include <shell/sDocTemplate.h>
#include <shell/sFormView.h>
#include <shell/sMDIDocument.h>
#include <shell/sMDISplitter.h>
#include <shell/sMDIView.h>
#include <shell/sTabCtrl.h>
#include <stockroom/BRMDIForm.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitterHandle>
#include <QMainWindow>
#include <QTabBar>
#include <QToolBar>
#include <QTest>
#include <waypoint/ProfilePaths.h>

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
    EXPECT_EQ(view->Tabs()->GetItemText(1), "Счета");
    EXPECT_EQ(view->GetCurrentPage(), 0);
    CMDIChildWnd* frame = document->GetChildFrame();
    frame->showNormal();
    frame->resize(640, 400);
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(frame->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/mdi-window-tabs.png")));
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
    EXPECT_EQ(view->Tabs()->GetItemText(2), "Счета");
    EXPECT_EQ(document->RemovePage("1", false), 0);
    EXPECT_EQ(document->RemovePage("1", false), 0);
    EXPECT_EQ(document->RemovePage("1", false), -1);
    EXPECT_EQ(view->PageCount(), 0);
    EXPECT_EQ(view->GetCurrentPage(), -1);
    EXPECT_EQ(view->SelectPageByCommand(sMDIView::PageLast), -1);
}

// The MDI built-in on a real MDI window: its pages counted from 0, moved, removed and added,
// and Close dropping the window's object so that the next opening reads it again.
TEST_F(MdiWindows, TheMdiBuiltInDrivesTheWindowsPages)
{
    SaveWindow("Стол", "{0, 3, 1, 1, 1}; BROWSER Клиенты; BROWSER Счета; BROWSER Платежи");
    ASSERT_EQ(Run("MDI Стол"), 0);
    sMDIDocument* document = OnlyWindow();
    ASSERT_NE(document, nullptr);
    app.DoInit_xFunction();
    sSqlManager& connection = *app.GetFirstConnect();
    const auto call = [&connection](std::string text) {
        const std::uint32_t before = connection.ModeOn(sSqlManager::IntoFunctionBit);
        std::string value;
        const std::int32_t code = sRuntimeHost::GetxFunction("MDI")(
            &connection, text.data(), &value, nullptr, sRuntimeHost::ValueCallback);
        connection.ModeOff(sSqlManager::IntoFunctionBit, before);
        EXPECT_EQ(code, 0) << text;
        return value;
    };
    EXPECT_EQ(call("Стол, Count"), "3");
    EXPECT_EQ(call("стол, Cur"), "0");
    EXPECT_EQ(call("Стол, Next"), "1");
    EXPECT_EQ(call("Стол, Last"), "2");
    EXPECT_EQ(call("Стол, Focus, Счета, 1"), "1");
    EXPECT_EQ(call("Стол, Del, Счета, 1"), "0");
    EXPECT_EQ(call("Стол, Count"), "2");
    EXPECT_EQ(call("Стол, Add, {BROWSER Счета}, 0"), "2");
    EXPECT_EQ(document->GetMDIView()->GetCurrentPage(), 2);
    ASSERT_NE(app.Cache().FindByName(3, "стол"), nullptr);
    EXPECT_EQ(call("Стол, Close"), "");
    EXPECT_EQ(app.Cache().FindByName(3, "стол"), nullptr);
    // The frame closes once the events are handled.
    EXPECT_TRUE(QTest::qWaitFor([this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return OnlyWindow() == nullptr;
    }, 5000));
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

namespace {

// A mouse move over the splitter's bar before pane `index`, as the bar gets it.
void MoveOverBar(sMDISplitter& splitter, int index, Qt::MouseButtons buttons)
{
    QSplitterHandle* bar = splitter.handle(index);
    const QPointF inside(bar->width() / 2.0, bar->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, inside, bar->mapToGlobal(inside), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
}

// A release of the left button at the position in the hold button, then the posted move.
void ReleaseOn(CSplitterHoldBtn& button, QPoint position)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(position),
                        QPointF(button.mapToGlobal(position)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &release);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}

// In terminal mode a move over a bar shows the hold button: a frameless top-most tool
// window shaped as its two arrows, over the bar's middle. The upper arrow collapses the row
// above into the one below, the lower arrow gives it back; the middle, or two seconds
// without a choice, only closes it.
TEST_F(MdiWindows, TheHoldButtonCollapsesAndRestoresARow)
{
    SaveWindow("Пульт", "{-1, 2, 1, 1}; BROWSER Клиенты; BROWSER Счета");
    app.m_bTerminalMode = true;
    ASSERT_EQ(Run("MDI Пульт"), 0);
    sMDIDocument* document = OnlyWindow();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->Splitters().size(), 1u);
    sMDISplitter* rows = document->Splitters()[0];
    ASSERT_TRUE(rows && rows->count() == 2);
    CMDIChildWnd* frame = document->GetChildFrame();
    frame->showNormal();
    frame->resize(640, 460);
    QCoreApplication::processEvents();
    rows->setSizes({150, 250});
    const QList<int> before = rows->sizes();
    // The bar between rows 0 and 1 is 101, 15 pixels wide for a finger.
    EXPECT_EQ(rows->BarCode(1), 101);
    EXPECT_EQ(rows->handleWidth(), 15);

    MoveOverBar(*rows, 1, Qt::NoButton);
    QPointer<CSplitterHoldBtn> button = rows->HoldButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isWindow());
    EXPECT_TRUE(button->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(button->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(button->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(button->size(), QSize(48, 96));
    EXPECT_EQ(button->mask(), CSplitterHoldBtn::Shape(false));
    EXPECT_EQ(button->HitCode(), 101);
    const QRect bar(rows->handle(1)->mapToGlobal(QPoint(0, 0)), rows->handle(1)->size());
    EXPECT_NEAR(button->geometry().center().y(), bar.center().y(), 1);
    // A second move while it is shown makes no other.
    MoveOverBar(*rows, 1, Qt::NoButton);
    EXPECT_EQ(rows->HoldButton(), button);

    // The picture: the window with the button over its bar, as the user sees it.
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    QPixmap picture = app.GetMainFrame()->grab();
    {
        QPainter painter(&picture);
        painter.setClipRegion(CSplitterHoldBtn::Shape(false).translated(
            app.GetMainFrame()->mapFromGlobal(button->pos())));
        painter.drawPixmap(app.GetMainFrame()->mapFromGlobal(button->pos()), button->grab());
    }
    EXPECT_TRUE(picture.save(QStringLiteral(QUOR_TEST_PICTURES "/mdi-hold-button.png")));

    // The upper arrow: row 0 goes into row 1.
    ReleaseOn(*button, QPoint(24, 20));
    EXPECT_TRUE(button.isNull());
    EXPECT_EQ(rows->sizes(), (QList<int>{0, before[0] + before[1]}));
    // Pressed again on the upper arrow: row 0 is collapsed already, nothing changes.
    MoveOverBar(*rows, 1, Qt::NoButton);
    ASSERT_NE(rows->HoldButton(), nullptr);
    ReleaseOn(*rows->HoldButton(), QPoint(24, 20));
    EXPECT_EQ(rows->sizes(), (QList<int>{0, before[0] + before[1]}));
    // The lower arrow gives row 0 its height back.
    MoveOverBar(*rows, 1, Qt::NoButton);
    ASSERT_NE(rows->HoldButton(), nullptr);
    ReleaseOn(*rows->HoldButton(), QPoint(24, 80));
    EXPECT_EQ(rows->sizes(), before);
    // The middle changes nothing and closes the button.
    MoveOverBar(*rows, 1, Qt::NoButton);
    button = rows->HoldButton();
    ASSERT_NE(button, nullptr);
    ReleaseOn(*button, QPoint(24, 48));
    EXPECT_TRUE(button.isNull());
    EXPECT_EQ(rows->sizes(), before);
    // Without a choice it goes after two seconds.
    MoveOverBar(*rows, 1, Qt::NoButton);
    button = rows->HoldButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.isNull(); }, 4000));
    EXPECT_EQ(rows->sizes(), before);
    app.m_bTerminalMode = false;
}

// "MouseMoveLDown" asks for the left button held; outside terminal mode no button comes.
TEST_F(MdiWindows, TheHoldButtonComesOnlyAsTheSettingsAsk)
{
    SaveWindow("Пульт", "{1, 2, 1, 1}; BROWSER Клиенты; BROWSER Счета");
    struct Case
    {
        bool terminal;
        const char* leftDown;
        Qt::MouseButtons buttons;
        bool shown;
    };
    ASSERT_EQ(InitWaypoint(nullptr, "QuorSettings.ini"), 1);
    const Case cases[] = {
        {true, "1", Qt::NoButton, false},
        {true, "1", Qt::LeftButton, true},
        {true, "0", Qt::NoButton, true},
        {false, "0", Qt::LeftButton, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.terminal << " " << c.leftDown << " "
                                        << static_cast<int>(c.buttons));
        app.m_bTerminalMode = c.terminal;
        WritePrivateProfileStringPP("TERMINAL", "MouseMoveLDown", c.leftDown);
        ASSERT_EQ(Run("MDI Пульт"), 0);
        sMDIDocument* document = OnlyWindow();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->Splitters().size(), 1u);
        sMDISplitter* columns = document->Splitters()[0];
        ASSERT_NE(columns, nullptr);
        document->GetChildFrame()->showNormal();
        QCoreApplication::processEvents();
        EXPECT_EQ(columns->BarCode(1), 201);
        MoveOverBar(*columns, 1, c.buttons);
        EXPECT_EQ(columns->HoldButton() != nullptr, c.shown);
        if (CSplitterHoldBtn* button = columns->HoldButton()) {
            EXPECT_EQ(button->size(), QSize(96, 48));
            EXPECT_EQ(button->mask(), CSplitterHoldBtn::Shape(true));
        }
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    WritePrivateProfileStringPP("TERMINAL", "MouseMoveLDown", "0");
    app.m_bTerminalMode = false;
}

namespace {

// A status bar that shows the source it is given as its text and records it with its type.
class SourceLine : public QLabel, public CChildStatusBarPort
{
public:
    using QLabel::QLabel;
    QWidget* Window() override { return this; }
    void RebuildStatusLine(const std::string&, std::uint32_t, QWidget*, QWidget*) override {}
    void ShowButton(bool) override {}
    bool PressHotButton(const QKeyEvent&) override { return false; }
    void SetText(const std::string& text) override { setText(ui::ToQString(text)); }
    void ShowSourceText(const std::string& source, std::uint32_t type) override
    {
        setText(ui::ToQString(source));
        shown = source + "/" + std::to_string(type);
    }
    std::string shown;
};

class SourceLines : public CChildFrameControls
{
public:
    CChildStatusBarPort* MakeStatusBar(QWidget* parent) override
    {
        auto* line = new SourceLine(parent);
        line->setFrameShape(QFrame::Panel);
        return line;
    }
};

// The toolbar area of the window's client that holds the widget, none when it is not in a
// band of it.
Qt::ToolBarArea AreaOf(CMDIChildWnd& frame, QWidget* widget)
{
    auto* client = frame.findChild<QMainWindow*>();
    for (QWidget* parent = widget; parent && client; parent = parent->parentWidget())
        if (auto* band = qobject_cast<QToolBar*>(parent))
            return client->toolBarArea(band);
    return Qt::NoToolBarArea;
}

}

// Texts 2 and 3 of the window are its status lines: a line of text only at the top of the
// client area and one at its foot, each showing what its source gives; a window without
// them has none.
TEST_F(MdiWindows, TheWindowsTextsTwoAndThreeAreItsStatusLines)
{
    SourceLines lines;
    CChildFrameControls::Set(&lines);
    struct Case
    {
        const char* top;
        const char* bottom;
    };
    for (const Case& c : {Case{"Верх: @CURSTATION", "Низ"}, Case{nullptr, "Низ"}, Case{nullptr, nullptr}}) {
        SCOPED_TRACE(testing::Message() << (c.top ? c.top : "-") << " " << (c.bottom ? c.bottom : "-"));
        BRMDIForm window;
        window.m_objectType = 3;
        window.m_objectName = "Строки";
        window.m_title = "Строки";
        window.m_windowTexts[1] = "{-1, 2, 1, 1}; BROWSER Клиенты; BROWSER Счета";
        if (c.top)
            window.m_windowTexts[2] = c.top;
        if (c.bottom)
            window.m_windowTexts[3] = c.bottom;
        app.Save(window);
        // The item is read again as it now stands.
        app.SetResourceDB(true);
        ASSERT_EQ(Run("MDI Строки"), 0);
        sMDIDocument* document = OnlyWindow();
        ASSERT_NE(document, nullptr);
        sMDIView* view = document->GetMDIView();
        ASSERT_NE(view, nullptr);
        CMDIChildWnd* frame = document->GetChildFrame();
        ASSERT_NE(frame, nullptr);
        auto* top = dynamic_cast<SourceLine*>(view->TopStatusLine());
        auto* bottom = dynamic_cast<SourceLine*>(view->BottomStatusLine());
        EXPECT_EQ(top != nullptr, c.top != nullptr);
        EXPECT_EQ(bottom != nullptr, c.bottom != nullptr);
        if (top) {
            EXPECT_EQ(top->shown, std::string(c.top) + "/2");
            EXPECT_EQ(AreaOf(*frame, top), Qt::TopToolBarArea);
        }
        if (bottom) {
            EXPECT_EQ(bottom->shown, std::string(c.bottom) + "/4");
            EXPECT_EQ(AreaOf(*frame, bottom), Qt::BottomToolBarArea);
        }
        if (c.top && c.bottom) {
            frame->showNormal();
            frame->resize(640, 420);
            QCoreApplication::processEvents();
            EXPECT_LT(top->mapTo(frame, QPoint(0, 0)).y(), view->mapTo(frame, QPoint(0, 0)).y());
            EXPECT_GT(bottom->mapTo(frame, QPoint(0, 0)).y(), view->mapTo(frame, QPoint(0, 0)).y());
            QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
            EXPECT_TRUE(frame->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/mdi-status-lines.png")));
        }
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CChildFrameControls::Set(nullptr);
}

namespace {

// Page tabs that keep the captions of their pages and record how the view drives them.
class RecordingPageTabs : public QWidget, public sTabCtrl
{
public:
    using QWidget::QWidget;
    QWidget* Window() override { return this; }
    QWidget* CreatePages(const std::vector<QPointer<QWidget>>& panes, CLaunchpadDoc*,
                         const QRect&, std::uint32_t options) override
    {
        calls.push_back("create " + std::to_string(panes.size()) + " " + std::to_string(options));
        for (const QPointer<QWidget>& pane : panes)
            pages.push_back(pane);
        current = pages.empty() ? -1 : 0;
        return pages.empty() ? nullptr : pages.front().data();
    }
    int AddPage(QWidget* pane, bool select) override
    {
        calls.push_back(std::string("add ") + (select ? "selected" : "hidden"));
        pages.emplace_back(pane);
        if (select)
            current = static_cast<int>(pages.size()) - 1;
        return static_cast<int>(pages.size()) - 1;
    }
    bool DeleteItem(int index) override
    {
        calls.push_back("delete " + std::to_string(index));
        if (index < 0 || index >= GetItemCount())
            return false;
        pages.erase(pages.begin() + index);
        return true;
    }
    int FindTab(const std::string& text, bool) const override
    {
        for (int i = 0; i < GetItemCount(); ++i)
            if (GetItemText(i) == text)
                return i;
        const int number = std::atoi(text.c_str());
        return number - 1;
    }
    int SelectTab(const std::string& text, bool whole) override
    {
        calls.push_back("select " + text);
        if (pages.empty())
            return -1;
        current = std::clamp(FindTab(text, whole), 0, GetItemCount() - 1);
        return current;
    }
    int SelectByCommand(std::uint32_t command, bool wrap) override
    {
        calls.push_back("command " + std::to_string(command - 0xE900) + (wrap ? " wrap" : ""));
        const int next = command == 0xE902 ? current + 1 : command == 0xE903 ? current - 1
                         : command == 0xE900 ? 0 : GetItemCount() - 1;
        if (next < 0 || next >= GetItemCount())
            return -1;
        current = next;
        return current;
    }
    int GetCurSel() const override { return pages.empty() ? -1 : current; }
    int GetItemCount() const override { return static_cast<int>(pages.size()); }
    std::string GetItemText(int index) const override
    {
        auto* form = dynamic_cast<sFormView*>(pages[static_cast<std::size_t>(index)].data());
        return form && form->GetDocument() ? form->GetDocument()->GetTitle() : std::string();
    }
    int GetTabHeight() const override { return 20; }
    bool ShowCurrentPage(bool) override
    {
        ++shown;
        return !pages.empty();
    }
    std::vector<QPointer<QWidget>> pages;
    std::vector<std::string> calls;
    int current = -1;
    int shown = 0;
};

}

// The view drives the page tabs the program registers: the panes become their pages, pages
// are added, removed and selected through them, commands never wrap, and a resize shows
// the current page unless the panes stand side by side.
TEST_F(MdiWindows, TheViewDrivesTheRegisteredPageTabs)
{
    QPointer<RecordingPageTabs> tabs;
    sTabCtrl::SetMaker([&tabs](QWidget* parent) {
        tabs = new RecordingPageTabs(parent);
        return static_cast<sTabCtrl*>(tabs.data());
    });
    struct Registered
    {
        ~Registered() { sTabCtrl::SetMaker({}); }
    } registered;
    SaveWindow("Вкладки", "{0, 3, 1, 1, 1}; BROWSER Клиенты; BROWSER Счета; BROWSER Платежи");
    ASSERT_EQ(Run("MDI Вкладки"), 0);
    sMDIDocument* document = OnlyWindow();
    ASSERT_NE(document, nullptr);
    sMDIView* view = document->GetMDIView();
    ASSERT_TRUE(view && tabs);
    EXPECT_EQ(view->Tabs(), tabs.data());
    EXPECT_EQ(tabs->calls, (std::vector<std::string>{"create 3 0"}));
    ASSERT_EQ(tabs->pages.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(tabs->pages[i], document->PaneViews()[i]);

    tabs->calls.clear();
    EXPECT_EQ(view->SelectPageByCommand(sMDIView::PageNext), 1);
    EXPECT_EQ(view->SelectPageByCommand(sMDIView::PageLast), 2);
    // Past the last page: the tabs do not wrap, nor does the view.
    EXPECT_EQ(view->SelectPageByCommand(sMDIView::PageNext), -1);
    EXPECT_EQ(tabs->calls,
              (std::vector<std::string>{"command 2", "command 1", "command 2"}));

    // One of three removed: its tab deleted, then page 1 of the two left selected.
    tabs->calls.clear();
    EXPECT_EQ(document->RemovePage("Счета", true), 0);
    EXPECT_EQ(tabs->calls, (std::vector<std::string>{"delete 1", "select 1"}));
    EXPECT_EQ(document->PaneViews().size(), 2u);
    tabs->calls.clear();
    EXPECT_EQ(document->AddPanes("{BROWSER Счета}", true), 2);
    EXPECT_EQ(tabs->calls, (std::vector<std::string>{"add selected"}));
    EXPECT_EQ(view->GetCurrentPage(), 2);

    const int shown = tabs->shown;
    view->resize(view->width() + 40, view->height() + 30);
    QCoreApplication::processEvents();
    EXPECT_GT(tabs->shown, shown);
}
