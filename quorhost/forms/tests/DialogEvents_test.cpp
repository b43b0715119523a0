// The client dialog's document events at the moments they come (56, 57, 58 and 2071 as it
// opens, 57 and 2071 on a refresh for a new mode, 46 on a field's double click), the close
// asked of event 4 first, and where the stored placement puts the window.
#include "DialogFixture.h"

#include <frame/CLaunchpadFrameApp.h>

#include <QMdiArea>

namespace {

void MakeEventLog()
{
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.event_log");
    FrameApp::Outside("CREATE TABLE dbo.event_log (n serial PRIMARY KEY, code int, field int, "
                      "t varchar(60))");
}

// The events of the codes the dialog sends by itself, in their order.
std::string Events()
{
    return FrameApp::OutsideValue(
        "SELECT coalesce(string_agg(code::text, ' ' ORDER BY n), '') FROM dbo.event_log "
        "WHERE code IN (4, 46, 56, 57, 58, 2071)");
}

}

class DialogEvents : public DialogForm
{
protected:
    void SetUp() override
    {
        DialogForm::SetUp();
        MakeEventLog();
        // Every event leaves its row; the event named by `veto` answers -2.
        Run("ALIAS veto = 0; PROC D:DEMO_CLIENT = { (ev_code, ev_value, ev_field, ev_text); "
            "INSERT INTO dbo.event_log (code, field, t) VALUES (ev_code[?], ev_field[?], "
            "ev_text[?]); IF ev_code == veto THEN LET _RESULT := -2 }");
    }
    void TearDown() override
    {
        Run("LET veto = 0");
        DialogForm::TearDown();
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.event_log");
    }
};

TEST_F(DialogEvents, EachEventComesAtItsMoment)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit, "id = 1");
    ASSERT_NE(dialog, nullptr);
    // Opening: 56 and 57 once the fields are built, 58 and 2071 once the record shows.
    EXPECT_EQ(Events(), "56 57 58 2071");

    // A refresh for a new mode: 57, then 2071; with 0x40 none.
    struct Refresh
    {
        std::int32_t hint;
        const char* events;
    };
    for (const Refresh& c : {Refresh{CLaunchpadDoc::ActionEdit, "57 2071"},
                             Refresh{CLaunchpadDoc::ActionEdit | 0x40, ""}}) {
        SCOPED_TRACE(c.hint);
        FrameApp::Outside("DELETE FROM dbo.event_log");
        dialog->GetDocument()->UpdateAllViews(nullptr, c.hint);
        QCoreApplication::processEvents();
        EXPECT_EQ(Events(), c.events);
    }

    // A double click on a line: 46 with the line's field and text.
    FrameApp::Outside("DELETE FROM dbo.event_log");
    sInputLine* name = Line(*dialog, 1);
    ASSERT_NE(name, nullptr);
    QTest::mouseDClick(name, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(FrameApp::OutsideValue("SELECT string_agg(code || ':' || field || ':' || t, ' ') "
                                     "FROM dbo.event_log WHERE code = 46"),
              "46:1:Петров");
    // The event procedure took the click: the line selected nothing of its own.
    EXPECT_FALSE(name->hasSelectedText() && name->selectedText() == QStringLiteral("Петров")
                 && name->cursorPosition() != name->text().size());
    Discard(*dialog);
}

TEST_F(DialogEvents, EventFourAnsweringStayKeepsTheDialogOpen)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit, "id = 1");
    ASSERT_NE(dialog, nullptr);
    QPointer<CMDIChildWnd> frame = dialog->GetParentFrame();
    QPointer<CLaunchpadDoc> document = dialog->GetDocument();
    Run("LET veto = 4");
    FrameApp::Outside("DELETE FROM dbo.event_log");
    Press(*dialog, sDialog::IdClose);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // Asked once, it said stay: the window is open and shown, the document too.
    EXPECT_EQ(Events(), "4");
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isVisible());
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->IsOpen());
    // Without the veto the same button closes it, event 4 asked once more.
    Run("LET veto = 0");
    FrameApp::Outside("DELETE FROM dbo.event_log");
    Press(*dialog, sDialog::IdClose);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Events(), "4");
    EXPECT_TRUE(!frame || !frame->isVisible());
}

TEST_F(DialogForm, AStoredDialogOpensCentredOrMaximisedAsItWasStored)
{
    struct Case
    {
        const char* name;
        std::int32_t placement;
    };
    for (const Case& c : {Case{"DEMO_CENTRED", 1}, Case{"DEMO_MAXIMISED", 2}, Case{"DEMO_PLAIN", 0}}) {
        SCOPED_TRACE(c.name);
        BRDialogForm form = ClientForm(c.name, c.name, 160);
        form.m_placement = c.placement;
        form.m_fields.push_back(InputItem(1, 0, 14, "Фамилия"));
        app.Save(form);
        sDialog* dialog = OpenStored(c.name, "id = 1");
        ASSERT_NE(dialog, nullptr);
        CMDIChildWnd* frame = dialog->GetParentFrame();
        ASSERT_NE(frame, nullptr);
        QCoreApplication::processEvents();
        // Maximised, the frame fills the window area.
        const QSize room = frame->mdiArea()->viewport()->size();
        EXPECT_EQ(frame->size() == room, c.placement == 2)
            << frame->width() << "x" << frame->height();
        const QPoint centre((room.width() - frame->width()) / 2,
                            (room.height() - frame->height()) / 2);
        if (c.placement != 2) {
            EXPECT_EQ(frame->pos() == centre, c.placement == 1) << frame->pos().x() << ","
                                                                << frame->pos().y();
        }
        if (c.placement) {
            EXPECT_TRUE(frame->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/sDialog-")
                                           + QString::fromLatin1(c.name) + QStringLiteral(".png")));
        }
        Discard(*dialog);
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A dialog opened only to be shown is the application's desktop dialog: hidden, without a
// caption, and the next one takes its place.
TEST_F(DialogForm, ADialogOpenedOnlyToShowIsTheDesktopDialogAndTheNextTakesItsPlace)
{
    const auto open = [this] {
        CLaunchpadDoc* document = app.OpenNewDocument(
            CLaunchpadDoc::CmdDialog, demo::ClientDialog,
            CLaunchpadDoc::ActionSearch | CLaunchpadDoc::ActionView, nullptr, nullptr, 0, true);
        QCoreApplication::processEvents();
        return QPointer<CLaunchpadDoc>(document);
    };
    QPointer<CLaunchpadDoc> first = open();
    ASSERT_TRUE(first);
    QPointer<CMDIChildWnd> firstFrame = first->GetFrame();
    ASSERT_TRUE(firstFrame);
    EXPECT_EQ(app.GetDescTopDialog(), firstFrame.data());
    EXPECT_TRUE(firstFrame->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(firstFrame->isVisible());
    QPointer<CLaunchpadDoc> second = open();
    ASSERT_TRUE(second);
    ASSERT_NE(second.data(), first.data());
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app.GetDescTopDialog(), second->GetFrame());
    EXPECT_TRUE(!first || !first->IsOpen());
}
