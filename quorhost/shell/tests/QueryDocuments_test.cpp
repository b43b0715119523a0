// The windows' documents as the interpreter's queries reach them through the application:
// the scope of a query's scripts, and a window closed when its query's manager goes.
#include "ShellApp.h"

#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <shell/CBRItem.h>
#include <stockroom/BRDialogForm.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Each test starts from an emptied dbo.xobjects, saves one form and opens it as a document of the
// browser template. It then hands that document to an sFieldsManager and looks at what changes on
// the connection, in the document's state or in the template's list. Managers stand in inner
// blocks because their destruction is what closes a window. The closing is only posted, so
// DeletePosted has to run before the documents are counted.
class QueryDocuments : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShellApp::Outside("DELETE FROM dbo.xobjects");
        BRDialogForm form;
        form.m_objectType = 1;
        form.m_objectName = "Окно";
        form.m_title = "Окно";
        app.Save(form);
        document = app.OpenDocument(app.GetResourceItem(1, "Окно", 0));
        ASSERT_NE(document, nullptr);
    }
    static void DeletePosted()
    {
        // Qt holds deleteLater requests for an event loop, which these tests do not run; the null
        // receiver delivers them for every object.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ShellApp app;
    CLaunchpadDoc* document = nullptr;
};

TEST_F(QueryDocuments, TheWindowOfAQueryBecomesTheScopeOfItsScripts)
{
    sSqlManager* connection = app.GetFirstConnect();
    ASSERT_NE(connection, nullptr);
    sFieldsManager fields(nullptr, nullptr);
    fields.SetDocument(document);
    struct Case
    {
        std::uint32_t flags;
        bool localOn;
    };
    for (const Case c : {Case{8, true}, Case{0, false}, Case{8 | 2, true}}) {
        SCOPED_TRACE(c.flags);
        // Without the clearing, the 8 of the first case could carry over into the second, which
        // expects local to be off.
        document->ClrDocState(0xFFFF);
        document->SetDocState(c.flags);
        fields.SetCookieAlias(connection, nullptr);
        EXPECT_EQ(connection->GetCookieAlias(), document);
        EXPECT_EQ(connection->GetLocalOn() != 0, c.localOn);
    }
    // A document that has gone changes nothing.
    connection->SetCookieAlias(nullptr);
    CLaunchpadDoc* gone = document;
    document->CloseDocument();
    DeletePosted();
    // The alias was set to null above, so null at the end shows that the stale address was not
    // taken up.
    fields.SetDocument(gone);
    fields.SetCookieAlias(connection, nullptr);
    EXPECT_EQ(connection->GetCookieAlias(), nullptr);
    fields.SetDocument(nullptr);
}

TEST_F(QueryDocuments, AWindowClosesWithTheManagerOfItsQuery)
{
    // Without a window the document has nothing to close: only its flag 2 goes.
    document->SetDocState(2 | 8);
    {
        sFieldsManager fields(nullptr, nullptr);
        fields.SetDocument(document);
    }
    DeletePosted();
    ASSERT_EQ(app.browsers->Documents().size(), 1u);
    EXPECT_EQ(document->GetDocState(), 8u);
    QWidget view;
    document->AddView(&view);
    {
        sFieldsManager fields(nullptr, nullptr);
        fields.SetDocument(document);
    }
    DeletePosted();
    EXPECT_TRUE(app.browsers->Documents().empty());
}

TEST_F(QueryDocuments, WhileTheApplicationEndsTheWindowStays)
{
    sRuntimeHost::SetExitInstanse();
    {
        sFieldsManager fields(nullptr, nullptr);
        fields.SetDocument(document);
    }
    DeletePosted();
    // The bit is taken back only after the manager has gone and the posted deletions have run, so
    // that both happen while the application counts as ending.
    sRuntimeHost::m_flags &= ~0x100u;
    ASSERT_EQ(app.browsers->Documents().size(), 1u);
    EXPECT_TRUE(app.IsLiveDocument(document));
}

}
