// The view message between documents, frames and views: each code takes one kind of
// argument, a text never stands for a handler, a view or a number, and what documents send
// to their views reaches the view a code is meant for. The views of the window kinds that
// come later are stood in for by a recording view answering from a table.
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sDocTemplate.h>
#include <shell/sFormView.h>

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A view of a later window kind: it answers the codes of its table (the code's own number
// when the table holds none for it), records every message and update it is sent, and
// refuses to give up its edits while `refusesSave` is set.
class RecordingView : public sFormView
{
public:
    RecordingView(ViewKind kind, std::map<std::int32_t, std::intptr_t> answers)
        : m_kind(kind), m_answers(std::move(answers))
    {
    }
    ViewKind GetViewKind() const override { return m_kind; }
    std::intptr_t OnUserMsg(std::int32_t code, const ViewArg& argument) override
    {
        messages.push_back(code);
        const auto answer = m_answers.find(code);
        return answer != m_answers.end() ? answer->second : sFormView::OnUserMsg(code, argument);
    }
    void OnUpdate(QWidget* sender, std::int32_t hint, const UpdateObject& object) override
    {
        hints.push_back(hint);
        if (hint == HINT_SAVE_EDITS && refusesSave)
            if (bool* saved = object.GetFlag())
                *saved = false;
        sFormView::OnUpdate(sender, hint, object);
    }

    std::vector<std::int32_t> messages;
    std::vector<std::int32_t> hints;
    bool refusesSave = false;

private:
    ViewKind m_kind;
    std::map<std::int32_t, std::intptr_t> m_answers;
};

class ViewMessages : public ::testing::Test
{
protected:
    ViewMessages()
    {
        browsers = std::make_unique<sDocTemplate>(129, [] { return new CLaunchpadDoc; },
                                                  nullptr, nullptr, 33023);
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, browsers.get());
        document = static_cast<CLaunchpadDoc*>(browsers->CreateNewDocument());
        sRuntimeHost::m_flags |= 0x40;
    }
    ~ViewMessages() override
    {
        views.clear();
        for (CDocument* open : std::vector<CDocument*>(browsers->Documents()))
            delete open;
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, nullptr);
        sRuntimeHost::m_flags = 0;
    }
    RecordingView* AddView(sFormView::ViewKind kind, std::map<std::int32_t, std::intptr_t> answers)
    {
        views.push_back(std::make_unique<RecordingView>(kind, std::move(answers)));
        views.back()->SetDocument(document);
        return views.back().get();
    }
    bool Traced(const std::string& part) const
    {
        for (const std::string& line : app.TraceLines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    CLaunchpadApp app;
    std::unique_ptr<sDocTemplate> browsers;
    CLaunchpadDoc* document = nullptr;
    std::vector<std::unique_ptr<RecordingView>> views;
};

}

TEST_F(ViewMessages, CodesTakeTheirOwnKindOfArgument)
{
    sFormView* view = AddView(sFormView::ViewKind::Form, {});

    // 20: the modified flag before the comma.
    EXPECT_EQ(view->OnUserMsg(VC_MODIFIED_TITLE, ViewArg::OfText("1")), VC_MODIFIED_TITLE);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(view->OnUserMsg(VC_MODIFIED_TITLE, ViewArg::OfText("0,title")), VC_MODIFIED_TITLE);
    EXPECT_FALSE(document->IsModified());

    // 22: a refetch after the passes the text gives, three without one (no Ctrl held).
    document->ClrBitAction(CLaunchpadDoc::ActionRefetch);
    EXPECT_EQ(view->OnUserMsg(VC_REFETCH, ViewArg::OfText("5")), VC_REFETCH);
    EXPECT_EQ(document->m_idleCount, 5u);
    EXPECT_TRUE(document->m_action & CLaunchpadDoc::ActionRefetch);
    EXPECT_EQ(view->OnUserMsg(VC_REFETCH, ViewArg()), VC_REFETCH);
    EXPECT_EQ(document->m_idleCount, 3u);
    {
        // With Ctrl held the refetch waits for no pass: the key comes through the window
        // system, where the keyboard's state is asked.
        QWidget keys;
        keys.show();
        ASSERT_NE(keys.windowHandle(), nullptr);
        QTest::keyPress(keys.windowHandle(), Qt::Key_Control, Qt::ControlModifier);
        EXPECT_EQ(view->OnUserMsg(VC_REFETCH, ViewArg()), VC_REFETCH);
        EXPECT_EQ(document->m_idleCount, 0u);
        QTest::keyRelease(keys.windowHandle(), Qt::Key_Control, Qt::NoModifier);
        EXPECT_EQ(view->OnUserMsg(VC_REFETCH, ViewArg()), VC_REFETCH);
        EXPECT_EQ(document->m_idleCount, 3u);
    }

    // 2156 adds the embedded options it is given as a number.
    EXPECT_EQ(view->OnUserMsg(VC_ADD_EMBEDDED_OPTIONS, ViewArg::OfNumber(0x800)),
              VC_ADD_EMBEDDED_OPTIONS);
    EXPECT_EQ(view->GetEmbeddedOptions() & 0x800u, 0x800u);

    // 52 fills the menu and status names the view has not got.
    view->m_strStatusText = "kept";
    EXPECT_EQ(view->OnUserMsg(VC_MENU_STATUS, ViewArg::OfMenuStatus("MENU", "status")),
              VC_MENU_STATUS);
    EXPECT_EQ(view->m_strMenuName, "MENU");
    EXPECT_EQ(view->m_strStatusText, "kept");

    // A code nobody registered is not handled.
    EXPECT_EQ(view->OnUserMsg(7001, ViewArg::OfNumber(1)), 0);
    EXPECT_FALSE(Traced("0x80F0"));
}

TEST_F(ViewMessages, ATextWhereAnotherKindIsWantedAnswersNothingAndIsTraced)
{
    sFormView* view = AddView(sFormView::ViewKind::Form, {});
    struct Case
    {
        std::int32_t code;
        const char* wanted;
    };
    const Case cases[] = {{VC_ADD_HANDLER, "handler"},
                          {VC_MENU_STATUS, "menu and status"},
                          {VC_SAVE_PARENT, "view"},
                          {VC_ADD_EMBEDDED_OPTIONS, "number"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // What a script could pass as an address or a routine.
        EXPECT_EQ(view->OnUserMsg(c.code, ViewArg::OfText("140737488355328")), 0);
        EXPECT_TRUE(Traced(std::to_string(c.code) + ": text given, " + c.wanted + " wanted"));
    }
    EXPECT_EQ(view->GetEmbeddedOptions() & 0x80000000u, 0u);
    EXPECT_TRUE(view->m_strMenuName.empty());
    EXPECT_EQ(view->m_savedParent, nullptr);
}

TEST_F(ViewMessages, HandlersRegisteredInCodeAnswerTheirCode)
{
    sFormView* view = AddView(sFormView::ViewKind::Form, {});
    std::vector<std::intptr_t> seen;
    ASSERT_EQ(view->OnUserMsg(VC_ADD_HANDLER,
                              ViewArg::OfHandler(7001,
                                                 [&](sFormView& self, const ViewArg& argument) {
                                                     EXPECT_EQ(&self, view);
                                                     seen.push_back(argument.GetNumber());
                                                     return argument.GetNumber() > 0 ? 1 : 0;
                                                 })),
              VC_ADD_HANDLER);
    EXPECT_EQ(view->OnUserMsg(7001, ViewArg::OfNumber(4)), 7001);
    EXPECT_EQ(view->OnUserMsg(7001, ViewArg::OfNumber(0)), 0);
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{4, 0}));

    // A handler that takes itself away while it runs.
    view->AddCommandHandler(7002, [](sFormView& self, const ViewArg&) {
        self.AddCommandHandler(7002, nullptr);
        return 1;
    });
    EXPECT_EQ(view->OnUserMsg(7002, ViewArg()), 7002);
    EXPECT_EQ(view->OnUserMsg(7002, ViewArg()), 0);
}

TEST_F(ViewMessages, ABorrowedViewGoesBackToTheParentItHad)
{
    QWidget home;
    QWidget borrower;
    sFormView* view = AddView(sFormView::ViewKind::Form, {});
    view->setParent(&home);
    EXPECT_EQ(view->OnUserMsg(VC_SAVE_PARENT, ViewArg::OfView(&home)), VC_SAVE_PARENT);
    view->setParent(&borrower);
    EXPECT_EQ(view->OnUserMsg(VC_RESTORE_PARENT, ViewArg()), VC_RESTORE_PARENT);
    EXPECT_EQ(view->parentWidget(), &home);
    EXPECT_EQ(view->m_savedParent, nullptr);

    // A saved parent that has gone is not restored.
    auto gone = std::make_unique<QWidget>();
    view->OnUserMsg(VC_SAVE_PARENT, ViewArg::OfView(gone.get()));
    gone.reset();
    view->OnUserMsg(VC_RESTORE_PARENT, ViewArg());
    EXPECT_EQ(view->parentWidget(), &home);
    view->setParent(nullptr);
}

TEST_F(ViewMessages, DocumentsReachTheViewACodeIsMeantFor)
{
    // A browser pane answering what later views answer, beside a tree.
    RecordingView* browser = AddView(sFormView::ViewKind::Browser,
                                     {{VC_CURRENT_RECORD, 25}, {VC_FIELD_MANAGER, 26},
                                      {VC_KEY_CONDITION, 28}, {VC_REFRESH_WINDOWS, 2037},
                                      {VC_REREAD_RECORDSET, 2041}, {VC_DIALOG_WHERE, 2162}});
    RecordingView* tree = AddView(sFormView::ViewKind::Tree, {{VC_REFRESH_WINDOWS, 1}});

    // Without an active view the first one answers; the active one once there is one.
    EXPECT_EQ(document->SendForEachView(VC_REREAD_RECORDSET), 2041);
    document->SetActiveView(tree);
    EXPECT_EQ(document->SendForEachView(VC_REFRESH_WINDOWS), 1);
    EXPECT_EQ(browser->messages, (std::vector<std::int32_t>{VC_REREAD_RECORDSET}));
    // A negative code goes to every view.
    document->SendForEachView(-VC_DIALOG_WHERE);
    EXPECT_EQ(browser->messages.back(), VC_DIALOG_WHERE);
    EXPECT_EQ(tree->messages.back(), VC_DIALOG_WHERE);
    // A tree window asks its tree view first.
    document->SetActiveView(browser);
    document->m_showOptions |= CLaunchpadDoc::TreeWindow;
    EXPECT_EQ(document->SendForEachView(VC_REFRESH_WINDOWS), 1);
    document->m_showOptions &= ~CLaunchpadDoc::TreeWindow;

    // Hints: every view but the sender; the active view alone.
    document->UpdateAllViews(tree, HINT_REFETCH);
    EXPECT_EQ(browser->hints, (std::vector<std::int32_t>{HINT_REFETCH}));
    EXPECT_TRUE(tree->hints.empty());
    EXPECT_TRUE(document->UpdateActiveView(HINT_REFRESH));
    EXPECT_EQ(browser->hints.back(), HINT_REFRESH);
    EXPECT_TRUE(tree->hints.empty());
}

TEST_F(ViewMessages, AViewThatCannotStoreItsEditsSaysSo)
{
    RecordingView* dialog = AddView(sFormView::ViewKind::Dialog, {{VC_CAN_SAVE, 0}});
    document->SetActiveView(dialog);
    bool stored = true;
    document->UpdateActiveView(HINT_SAVE_EDITS, UpdateObject::OfFlag(&stored));
    EXPECT_TRUE(stored);
    dialog->refusesSave = true;
    document->UpdateActiveView(HINT_SAVE_EDITS, UpdateObject::OfFlag(&stored));
    EXPECT_FALSE(stored);
    EXPECT_EQ(document->SendForEachView(VC_CAN_SAVE), 0);
}

TEST_F(ViewMessages, ADocumentThatClosesItselfGoesOnceAfterItsCallersReturn)
{
    RecordingView* view = AddView(sFormView::ViewKind::Browser, {});
    QPointer<CLaunchpadDoc> guarded(document);
    document->m_bAutoDelete = true;
    // The close asked by the view from inside its own message.
    EXPECT_EQ(view->OnUserMsg(VC_CLOSE_DOCUMENT, ViewArg()), VC_CLOSE_DOCUMENT);
    ASSERT_TRUE(guarded);
    EXPECT_FALSE(document->IsOpen());
    document->CloseDocument();   // a second close does nothing
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guarded);
    EXPECT_EQ(view->GetDocument(), nullptr);
}
