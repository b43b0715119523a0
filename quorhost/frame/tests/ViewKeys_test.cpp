// The keys that move between the views of a window, pressed where the focus is: a frame
// with a form that holds an embedded browser among its lines and a second form beside it;
// Tab and Shift+Tab round the forms' lines and through the browser, F6 from the browser,
// a view that refuses the activation, and Ctrl+Tab to the next window unless the window is
// modal.
#include "FrameApp.h"

#include <shell/CLaunchpadDoc.h>
#include <shell/sFormView.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A view of the kind given whose controls are laid out top to bottom in the order added.
class PanelView : public sFormView
{
public:
    explicit PanelView(ViewKind kind) : m_kind(kind)
    {
        auto* client = new QWidget;
        m_layout = new QVBoxLayout(client);
        setWidget(client);
    }
    ViewKind GetViewKind() const override { return m_kind; }
    template <class Control>
    Control* Add(Control* control, const char* name)
    {
        control->setObjectName(QString::fromLatin1(name));
        m_layout->addWidget(control);
        return control;
    }

private:
    ViewKind m_kind;
    QVBoxLayout* m_layout;
};

class ViewKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMainFrame& main = app.MakeFrame();
        main.resize(900, 600);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        frame = new CChildFrame;
        ASSERT_TRUE(frame->OnCreate());
        auto* panes = new QSplitter;
        form = new PanelView(sFormView::ViewKind::Dialog);
        a1 = form->Add(new QLineEdit, "a1");
        browser = form->Add(new PanelView(sFormView::ViewKind::Browser), "browser");
        b1 = browser->Add(new QListWidget, "b1");
        a2 = form->Add(new QLineEdit, "a2");
        second = new PanelView(sFormView::ViewKind::Dialog);
        c1 = second->Add(new QLineEdit, "c1");
        c2 = second->Add(new QLineEdit, "c2");
        panes->addWidget(form);
        panes->addWidget(second);
        frame->SetView(panes);
        for (auto [view, document] : {std::pair{form, &formDocument},
                                      std::pair{browser, &browserDocument},
                                      std::pair{second, &secondDocument}})
            view->SetDocument(document);
        formDocument.SetChildFrame(frame);
        frame->SetDocument(&formDocument);
        frame->SetCurrent(&formDocument);
        main.GetDesktopWnd()->addSubWindow(frame);
        frame->resize(700, 420);
        frame->show();
        sFormView::ActivateInFrame(frame, form);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The key pressed where the focus is, and the events it brings run.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
        QApplication::processEvents();
    }
    static std::string FocusName()
    {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName().toStdString() : "(none)";
    }
    std::string ActiveName() const
    {
        QWidget* active = frame->GetActiveView();
        return active == form ? "form" : active == browser ? "browser" : active == second ? "second" : "(other)";
    }

    FrameApp app;
    CLaunchpadDoc formDocument;
    CLaunchpadDoc browserDocument;
    CLaunchpadDoc secondDocument;
    CChildFrame* frame = nullptr;
    PanelView* form = nullptr;
    PanelView* browser = nullptr;
    PanelView* second = nullptr;
    QLineEdit* a1 = nullptr;
    QListWidget* b1 = nullptr;
    QLineEdit* a2 = nullptr;
    QLineEdit* c1 = nullptr;
    QLineEdit* c2 = nullptr;
};

struct Step
{
    const char* from;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* focus;
    const char* active;
};

}

TEST_F(ViewKeys, TabGoesRoundTheFormsLinesThroughTheEmbeddedBrowserAndOnToTheSecondForm)
{
    const Step steps[] = {
        // Into the browser among the form's lines, then back to the form's line after it.
        {"a1", Qt::Key_Tab, Qt::NoModifier, "b1", "browser"},
        {"b1", Qt::Key_Tab, Qt::NoModifier, "a2", "form"},
        // From the form's last line to the second form; inside it the lines follow.
        {"a2", Qt::Key_Tab, Qt::NoModifier, "c1", "second"},
        {"c1", Qt::Key_Tab, Qt::NoModifier, "c2", "second"},
        // From the last line of the last view round to the first.
        {"c2", Qt::Key_Tab, Qt::NoModifier, "a1", "form"},
        // Backwards the same way round.
        {"a1", Qt::Key_Tab, Qt::ShiftModifier, "c2", "second"},
        {"c2", Qt::Key_Tab, Qt::ShiftModifier, "c1", "second"},
        {"c1", Qt::Key_Tab, Qt::ShiftModifier, "a2", "form"},
        {"a2", Qt::Key_Tab, Qt::ShiftModifier, "b1", "browser"},
        {"b1", Qt::Key_Backtab, Qt::ShiftModifier, "a1", "form"},
    };
    a1->setFocus();
    QApplication::processEvents();
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.from) + (step.modifiers ? " Shift+Tab" : " Tab"));
        ASSERT_EQ(FocusName(), step.from);
        Press(step.key, step.modifiers);
        EXPECT_EQ(FocusName(), step.focus);
        EXPECT_EQ(ActiveName(), step.active);
    }
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(app.GetMainFrame()->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/view-keys.png")));
}

TEST_F(ViewKeys, FSixFromTheBrowserIsTheFramesKeyToTheViewBefore)
{
    a1->setFocus();
    Press(Qt::Key_Tab);
    ASSERT_EQ(ActiveName(), "browser");
    // The frame takes F6: the visible view before the active one, round from the first to
    // the last.
    const char* const order[] = {"form", "second", "browser", "form"};
    for (const char* active : order) {
        SCOPED_TRACE(active);
        Press(Qt::Key_F6);
        EXPECT_EQ(ActiveName(), active);
    }
}

TEST_F(ViewKeys, AViewTheFrameKeepsSendsTheFocusRoundItsOwnControls)
{
    // The second form takes no activation of its own: the frame keeps the form active.
    second->SetEmbeddedOptions(sFormView::NoDocumentActivation);
    a2->setFocus();
    Press(Qt::Key_Tab);
    EXPECT_EQ(ActiveName(), "form");
    EXPECT_EQ(FocusName(), "a1");
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(ActiveName(), "form");
    EXPECT_EQ(FocusName(), "a2");
}

TEST_F(ViewKeys, CtrlTabActivatesTheNextWindowUnlessTheWindowIsModal)
{
    QMdiArea* area = app.GetMainFrame()->GetDesktopWnd();
    QMdiSubWindow* other = area->addSubWindow(new QLineEdit);
    other->show();
    area->setActiveSubWindow(frame);
    a1->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(area->activeSubWindow(), frame);

    // A modal window keeps the keyboard: Ctrl+Tab moves between its views.
    formDocument.m_showOptions |= CLaunchpadDoc::ModalWindow;
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(area->activeSubWindow(), frame);
    EXPECT_EQ(ActiveName(), "browser");
    formDocument.m_showOptions &= ~CLaunchpadDoc::ModalWindow;

    a1->setFocus();
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(area->activeSubWindow(), other);
    delete other;
}
