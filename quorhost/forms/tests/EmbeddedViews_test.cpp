// The form's embedded views: a tab list of the form itself, a browser of the log and a linked
// dialog of a note, each page showing its own rows; the linked dialog saved with the form in
// one transaction or not at all; tab pages added and removed; a splitter of two panes.
#include "DialogFixture.h"

#include <browsers/BrowserTemplate.h>
#include <interpreter/sFieldsManager.h>
#include <quordata/ProgramEnd.h>
#include <shell/WindowOperations.h>
#include <shell/sMDISplitter.h>
#include <shell/sMDIView.h>
#include <shell/sTabCtrl.h>
#include <stockroom/BRType.h>

namespace {

constexpr char TabsDialog[] = "DEMO_CLIENT_TABS";
constexpr char NoteDialog[] = "DEMO_CLIENT_NOTE";

// A note per client, which the embedded dialog edits; a note "запрет" is refused.
void MakeNotes()
{
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.client_note");
    FrameApp::Outside("CREATE TABLE dbo.client_note (client_id int PRIMARY KEY, note "
                      "varchar(40) CHECK (note <> 'запрет'))");
    FrameApp::Outside("INSERT INTO dbo.client_note VALUES (1, 'первая заметка')");
    FrameApp::Outside("INSERT INTO dbo.demo_log (station, note) VALUES (1, 'запись один'), "
                      "(2, 'запись два')");
}

std::string Note()
{
    return FrameApp::OutsideValue("SELECT note FROM dbo.client_note WHERE client_id = 1");
}

}

class EmbeddedViews : public DialogForm
{
protected:
    void SetUp() override
    {
        DialogForm::SetUp();
        MakeNotes();
    }
    void TearDown() override
    {
        DialogForm::TearDown();
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.client_note");
    }
    // The note's dialog, with an update trigger when given, and the client's dialog whose
    // tab item holds the list.
    void SaveDialogs(const std::string& tabList, const char* noteTrigger = "")
    {
        BRDialogForm note;
        note.m_objectType = BRTypeDialog;
        note.m_objectName = NoteDialog;
        note.m_developerId = demo::DeveloperId;
        note.m_title = "Заметка";
        note.m_windowTexts[1] = "SELECT client_id, note FROM dbo.client_note WHERE client_id = 1";
        note.m_windowTexts[3] = noteTrigger;
        note.m_windowRect = {0, 0, 360, 80};
        note.m_fields.push_back(InputItem(1, 0, 10, "Заметка"));
        app.Save(note);

        BRDialogForm form = ClientForm(TabsDialog, "Клиент @id", 360);
        form.m_fields.push_back(InputItem(1, 0, 14, "Фамилия"));
        form.m_fields.push_back(InputItem(3, 0, 46, "Сумма"));
        auto tabs = std::make_unique<RIDTabForm>();
        tabs->m_flags = RIDlgFieldForm::KindTab;
        tabs->m_rect = {4, 80, 480, 340};
        tabs->m_properties[1] = tabList;
        form.m_fields.push_back(std::move(tabs));
        app.Save(form);
    }
    browsers::BrowserTemplate browserWindows{app};
    sDialog* OpenTabs() { return OpenStored(TabsDialog, "id = 1"); }
    // A dialog of the query with the client's name and the log embedded below it.
    void SaveFormWithLog(const std::string& name, const std::string& query)
    {
        BRDialogForm form = ClientForm(name.c_str(), "Клиент @id", 300);
        form.m_windowTexts[1] = query;
        form.m_fields.push_back(InputItem(1, 0, 14, "Фамилия"));
        auto browser = std::make_unique<RIDImplantForm>();
        browser->m_flags = RIDlgFieldForm::KindImplant;
        browser->m_implantKind = RIDImplantForm::ImplantBrowser;
        browser->m_fieldName = demo::LogBrowser;
        browser->m_rect = {8, 50, 480, 280};
        form.m_fields.push_back(std::move(browser));
        app.Save(form);
    }
    // The page of the note's dialog shown, as a user clicks its tab.
    static sDialog* NotePage(sDialog& dialog)
    {
        if (!dialog.TabView())
            return nullptr;
        dialog.TabView()->SelectTab("2");
        QCoreApplication::processEvents();
        return PageDialog(dialog, 1);
    }
    static sDialog* PageDialog(sDialog& dialog, std::size_t page)
    {
        return page < dialog.TabPages().size()
                   ? dynamic_cast<sDialog*>(dialog.TabPages()[page].data())
                   : nullptr;
    }
};

TEST_F(EmbeddedViews, TheTabListsPagesAreTheFormTheLogsBrowserAndTheLinkedNoteEachWithItsRows)
{
    SaveDialogs(std::string("DIALOG; BROWSER ") + demo::LogBrowser + "; DIALOG (0, 0, 0, 0, 1) "
                + NoteDialog);
    sDialog* dialog = OpenTabs();
    ASSERT_NE(dialog, nullptr);
    sMDIView* container = dialog->TabView();
    ASSERT_NE(container, nullptr);
    sTabCtrl* tabs = container->Tabs();
    ASSERT_EQ(tabs->GetItemCount(), 3);
    ASSERT_EQ(dialog->TabPages().size(), 3u);
    // The form itself is the first page, its title the record's.
    EXPECT_EQ(dialog->TabPages()[0].data(), dialog);
    EXPECT_EQ(tabs->GetItemText(0), "Клиент 1");
    EXPECT_EQ(dialog->GetParentFrame()->GetActiveView(), dialog);
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Петров"));
    // The browser lists the log's rows, the newest first.
    auto* log = dynamic_cast<shell::BrowserListOperations*>(dialog->TabPages()[1].data());
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->RowCount(), 2);
    sFieldsManager* logFields = log->ListFields();
    ASSERT_NE(logFields, nullptr);
    EXPECT_STREQ(log->RowRecord(0)->GetFldText(logFields->GetFieldNo("note")), "запись два");
    // The note's dialog shows its record and is linked for the save.
    sDialog* note = PageDialog(*dialog, 2);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(Line(*note, 1)->text(), QStringLiteral("первая заметка"));
    EXPECT_EQ(dialog->UpdateList().size(), 2u);

    // Selecting a tab by number, a number beyond the last and a title that is not there.
    const struct
    {
        const char* text;
        int selected;
    } selections[] = {{"3", 2}, {"9", 2}, {"1", 0}, {"Нет такой", 0}};
    for (const auto& selection : selections) {
        SCOPED_TRACE(selection.text);
        container->SelectTab(selection.text);
        EXPECT_EQ(tabs->GetCurSel(), selection.selected);
    }
    container->SelectTab("2");
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialog->GetParentFrame()->grab().save(
        QStringLiteral(QUOR_TEST_PICTURES "/sDialog-tabs.png")));
    container->SelectTab("1");
    Discard(*dialog);
}

TEST_F(EmbeddedViews, TheLinkedDialogSavesWithTheFormOrNeitherRecordIsWritten)
{
    struct Case
    {
        const char* name;
        const char* note;
        const char* client;
        const char* written;
        std::size_t boxes;
    };
    const Case cases[] = {
        {"both saved", "вторая заметка", "Иванов|1980-03-15|1234.50|1", "вторая заметка", 0},
        {"the note refused by the table", "запрет", "Петров|1980-03-15|1234.50|1",
         "первая заметка", 1},
    };
    SaveDialogs(std::string("DIALOG; DIALOG (0, 0, 0, 0, 1) ") + NoteDialog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sDialog* dialog = OpenTabs();
        ASSERT_NE(dialog, nullptr);
        Type(Line(*dialog, 1), QStringLiteral("Иванов"));
        sDialog* note = NotePage(*dialog);
        ASSERT_NE(note, nullptr);
        Type(Line(*note, 1), ui::ToQString(c.note));
        EXPECT_TRUE(note->GetDocument()->IsModified());
        sSqlManager* connection = dialog->GetRecordset()->sqlManager();
        QPointer<sDialog> guarded(note);
        testsupport::ModalDriver driver;
        for (std::size_t i = 0; i < c.boxes; ++i)
            driver.AnswerMessageBox(IDOK);
        Press(*dialog, sDialog::IdUpdate);
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_EQ(driver.MessageBoxes().size(), c.boxes);
        EXPECT_EQ(Row("1"), c.client);
        EXPECT_EQ(Note(), c.written);
        EXPECT_FALSE(connection->IsTransactionPending());
        if (c.boxes) {
            ASSERT_TRUE(guarded);
            // Both keep what was typed, ready for another try.
            EXPECT_TRUE(dialog->GetDocument()->IsModified());
            EXPECT_TRUE(note->GetDocument()->IsModified());
            EXPECT_EQ(Line(*note, 1)->text(), ui::ToQString(c.note));
            Discard(*dialog);
            Discard(*note);
        }
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrameApp::Outside("UPDATE dbo.demo_client SET name = 'Петров' WHERE id = 1");
        FrameApp::Outside("UPDATE dbo.client_note SET note = 'первая заметка'");
    }
}

TEST_F(EmbeddedViews, AConnectionKilledDuringTheLinkedSaveWritesNeitherRecord)
{
    // The note's before part asks; while its box is up a second connection ends the
    // session, so both writes meet a lost link inside the save's one transaction.
    SaveDialogs(std::string("DIALOG; DIALOG (0, 0, 0, 0, 1) ") + NoteDialog,
                "BEFORE {MSG [Сохранить заметку?]}");
    sDialog* dialog = OpenTabs();
    ASSERT_NE(dialog, nullptr);
    Type(Line(*dialog, 1), QStringLiteral("Иванов"));
    sDialog* note = NotePage(*dialog);
    ASSERT_NE(note, nullptr);
    Type(Line(*note, 1), QStringLiteral("вторая заметка"));
    const KilledSave save = SaveWithTheSessionKilledAtTheQuestion(*dialog);
    const std::vector<std::string>& said = save.said;
    EXPECT_TRUE(save.allHandled);
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[0], "Сохранить заметку?");
    // The driver's words of the lost link.
    EXPECT_FALSE(said[1].empty());
    EXPECT_EQ(save.ends, 1);
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");
    EXPECT_EQ(Note(), "первая заметка");
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Иванов"));
    EXPECT_EQ(Line(*note, 1)->text(), QStringLiteral("вторая заметка"));
    EXPECT_TRUE(dialog->GetDocument()->IsModified());
    EXPECT_TRUE(note->GetDocument()->IsModified());
    Discard(*dialog);
    Discard(*note);
}

TEST_F(EmbeddedViews, FieldPagesTakeTheirLabelsAsTitlesAndTheDialogStatementAddsAndRemovesPages)
{
    SaveDialogs("DIALOG; DIALOG.Field(name, amount)");
    sDialog* dialog = OpenTabs();
    ASSERT_NE(dialog, nullptr);
    sTabCtrl* tabs = dialog->TabView()->Tabs();
    ASSERT_EQ(tabs->GetItemCount(), 3);
    EXPECT_EQ(tabs->GetItemText(1), "Фамилия");
    EXPECT_EQ(tabs->GetItemText(2), "Сумма");
    // The fields' labels are gone; the lines are the pages and still exchange the record.
    sLinkView* link = nullptr;
    ASSERT_EQ(dialog->FindWindowA(1, &link), Line(*dialog, 1));
    EXPECT_EQ(link->m_label, nullptr);
    EXPECT_EQ(dialog->TabPages()[1].data(), Line(*dialog, 1));
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Петров"));

    // Added: a browser page, selected; removed: a field page (kept in the form), then the
    // browser's page by its title.
    EXPECT_EQ(dialog->AddView(std::string("BROWSER ") + demo::LogBrowser, true), 3);
    ASSERT_EQ(tabs->GetItemCount(), 4);
    EXPECT_EQ(tabs->GetCurSel(), 3);
    QPointer<CLaunchpadDoc> log =
        dynamic_cast<sFormView*>(dialog->TabPages()[3].data())->GetDocument();
    ASSERT_TRUE(log);
    EXPECT_EQ(dialog->DelView("Field(amount)", false), 2);
    EXPECT_EQ(tabs->GetItemCount(), 3);
    ASSERT_NE(Line(*dialog, 3), nullptr);
    EXPECT_TRUE(Line(*dialog, 3)->isHidden());
    EXPECT_EQ(dialog->DelView("Журнал", false), 1);
    EXPECT_EQ(tabs->GetItemCount(), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!log || !log->IsOpen());
    EXPECT_EQ(dialog->AddView("", true), -1);
    Discard(*dialog);
}

TEST_F(EmbeddedViews, ASplitterOfTwoPanesHoldsTheFormAndTheLog)
{
    BRDialogForm form = ClientForm(TabsDialog, "Клиент @id", 300);
    form.m_fields.push_back(InputItem(1, 0, 14, "Фамилия"));
    auto split = std::make_unique<RIDSplitForm>();
    split->m_flags = RIDlgFieldForm::KindSplit;
    split->m_rect = {0, 0, 200, 300};
    split->m_count = 2;
    split->m_properties[0] = "DIALOG";
    split->m_properties[1] = std::string("BROWSER ") + demo::LogBrowser;
    form.m_fields.push_back(std::move(split));
    app.Save(form);
    sDialog* dialog = OpenTabs();
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->Splitters().empty());
    sMDISplitter* splitter = dialog->Splitters().front();
    ASSERT_NE(splitter, nullptr);
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(0), dialog);
    EXPECT_NE(dynamic_cast<shell::BrowserListOperations*>(splitter->widget(1)), nullptr);
    EXPECT_EQ(splitter->orientation(), Qt::Horizontal);
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Петров"));
    Discard(*dialog);
}

// A record's layout text arranges the embedded views only when a calculated column holds it;
// the same text typed into a field leaves them in the form.
TEST_F(EmbeddedViews, OnlyACalculatedColumnsLayoutTextArrangesTheEmbeddedViews)
{
    struct Case
    {
        const char* name;
        const char* query;
        bool splitter;
    };
    const Case cases[] = {
        {"calculated", "SELECT id, name, amount, '{1, 2, 1, 1}' FROM dbo.demo_client WHERE id = 1",
         true},
        {"typed", "SELECT id, name, amount FROM dbo.demo_client WHERE id = 1", false},
    };
    FrameApp::Outside("UPDATE dbo.demo_client SET name = '{1, 2, 1, 1}' WHERE id = 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(TabsDialog) + "_" + (c.splitter ? "1" : "2");
        SaveFormWithLog(name, c.query);
        sDialog* dialog = OpenStored(name, "id = 1");
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->EmbeddedViews().size(), c.splitter ? 2u : 1u);
        QWidget* log = dialog->EmbeddedViews()[0];
        ASSERT_NE(dynamic_cast<shell::BrowserListOperations*>(log), nullptr);
        EXPECT_EQ(dialog->Splitters().empty(), !c.splitter);
        if (c.splitter) {
            ASSERT_EQ(dialog->Splitters().front()->count(), 2);
            EXPECT_EQ(dialog->Splitters().front()->widget(0), log);
            EXPECT_EQ(dialog->Splitters().front()->widget(1), dialog);
        } else {
            EXPECT_EQ(log->parentWidget(), dialog->Client());
            EXPECT_EQ(log->geometry(), QRect(8, 50, 472, 230));
            EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("{1, 2, 1, 1}"));
        }
        Discard(*dialog);
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A field left runs the TAB text; then the embedded log is marked to be read again unless
// the text set _SEEK 0x2000.
TEST_F(EmbeddedViews, SeekBit0x2000KeepsTheLinkedDocumentsFromBeingReadAgain)
{
    const struct
    {
        const char* seek;
        bool reRead;
    } cases[] = {{"0", true}, {"8192", false}, {"4096", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seek);
        const std::string name = std::string(TabsDialog) + "_" + c.seek;
        SaveFormWithLog(name, std::string("TAB {LET _SEEK := ") + c.seek
                                  + "; LET _RESULT := 1}; SELECT id, name FROM dbo.demo_client "
                                    "WHERE id = 1");
        sDialog* dialog = OpenStored(name, "id = 1");
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->EmbeddedViews().size(), 1u);
        auto* view = dynamic_cast<sFormView*>(dialog->EmbeddedViews()[0].data());
        ASSERT_NE(view, nullptr);
        CLaunchpadDoc* log = view->GetDocument();
        ASSERT_NE(log, nullptr);
        EXPECT_EQ(log->GetParentDoc(), dialog->GetDocument());
        log->m_action &= ~static_cast<std::uint32_t>(CLaunchpadDoc::ActionRefetch);
        Type(Line(*dialog, 1), QStringLiteral("Иванов"));
        EXPECT_EQ(dialog->OnViewMessage(UM_VIEW_NOTICE, 14, ViewArg::OfView(Line(*dialog, 1))), 14);
        EXPECT_EQ((log->m_action & CLaunchpadDoc::ActionRefetch) != 0, c.reRead);
        Discard(*dialog);
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Code 2071 shows the record again and marks the embedded log to be read again; code 24
// gives the embedded views back to their own windows.
TEST_F(EmbeddedViews, TheReReadCodeShowsTheRecordAgainAndTheCloseCodeHandsTheViewsBack)
{
    SaveDialogs(std::string("DIALOG; BROWSER ") + demo::LogBrowser);
    sDialog* dialog = OpenTabs();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->TabPages().size(), 2u);
    auto* log = dynamic_cast<sFormView*>(dialog->TabPages()[1].data());
    ASSERT_NE(log, nullptr);
    log->GetDocument()->m_action &= ~static_cast<std::uint32_t>(CLaunchpadDoc::ActionRefetch);
    Type(Line(*dialog, 1), QStringLiteral("Иванов"));
    EXPECT_EQ(dialog->OnUserMsg(2071, ViewArg()), 2071);
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Петров"));
    EXPECT_NE(log->GetDocument()->m_action & CLaunchpadDoc::ActionRefetch, 0u);
    EXPECT_EQ(dialog->GetMode() & 0x3E, static_cast<std::uint32_t>(CLaunchpadDoc::ActionEdit));

    QPointer<QWidget> logView(log);
    dialog->OnUserMsg(24, ViewArg());
    EXPECT_TRUE(dialog->TabPages().empty());
    ASSERT_TRUE(logView);
    EXPECT_NE(logView->parentWidget(), dialog->TabView()->Tabs()->Window());
    Discard(*dialog);
}
