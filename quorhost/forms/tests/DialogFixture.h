// The fixture of the dialog form tests: the demo made on a repository clone, two clients
// in dbo.demo_client, the main frame shown; opening the client dialog, typing into its
// lines and pressing its buttons as a user does.
#pragma once
#include "FrameApp.h"

#include <demo/DemoApplication.h>
#include <forms/DialogTemplates.h>
#include <forms/sDialog.h>
#include <forms/sInputLine.h>
#include <frame/CChildFrame.h>
#include <controls/sLabel.h>
#include <interpreter/aAlias.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/RIDlgFieldForm.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/ProgramEnd.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sDialogDoc.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "KeyInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class DialogForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FrameApp::ClearDemo();
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.demo_client");
        // The runtime loads every object with the user's rights.
        app.ResourceManager().SetUserPermitionsStatus(1);
        app.MakeFrame();
        app.GetMainFrame()->resize(960, 640);
        app.GetMainFrame()->show();
        CDatabaseEx database;
        ASSERT_TRUE(database.OpenEx(testsupport::TestConnectString().c_str()));
        std::string message;
        ASSERT_EQ(demo::MakeDemoApplication(database, message, demo::TestMovements), demo::Outcome::Made) << message;
        FrameApp::Outside("INSERT INTO dbo.demo_client (name, birth, amount, kind) VALUES "
                          "('Петров', '1980-03-15', 1234.50, 1), ('Сидоров', NULL, NULL, 2)");
    }
    void TearDown() override
    {
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.DisabledCommands().clear();
        FrameApp::ClearDemo();
    }
    int Run(std::string script) { return app.GetFirstConnect()->sqlPrepare(script.data(), true); }
    // The client dialog opened for the action; its form, or null.
    sDialog* Open(std::uint32_t action, const char* condition = nullptr)
    {
        if (condition)
            app.m_openRequest.filter = condition;
        CLaunchpadDoc* document = app.OpenNewDocument(CLaunchpadDoc::CmdDialogEdit,
                                                      demo::ClientDialog, action, nullptr,
                                                      nullptr, 0, false);
        app.m_openRequest.filter.clear();
        if (!document)
            return nullptr;
        auto* frame = dynamic_cast<CChildFrame*>(document->GetChildFrame());
        sDialog* dialog = frame ? dynamic_cast<sDialog*>(frame->GetActiveView()) : nullptr;
        if (frame)
            frame->show();
        QCoreApplication::processEvents();
        return dialog;
    }
    // A stored dialog opened for an update on the rows of the condition; its form, or null.
    sDialog* OpenStored(const std::string& name, const char* condition)
    {
        app.m_openRequest.filter = condition;
        CLaunchpadDoc* document = app.OpenNewDocument(CLaunchpadDoc::CmdDialogEdit, name.c_str(),
                                                      CLaunchpadDoc::ActionEdit, nullptr,
                                                      nullptr, 0, false);
        app.m_openRequest.filter.clear();
        auto* frame = document ? dynamic_cast<CChildFrame*>(document->GetChildFrame()) : nullptr;
        if (!frame)
            return nullptr;
        frame->show();
        QCoreApplication::processEvents();
        return dynamic_cast<sDialog*>(frame->GetActiveView());
    }
    // A dialog of the text description over the query, opened for the action.
    sDialog* OpenText(const std::string& description, const std::string& query,
                      std::uint32_t action)
    {
        app.GetFirstConnect()->put_aAlias(description.c_str(), "_DLGRESOURCE", 0, 1, 0);
        CLaunchpadDoc* document = app.OpenNewDocument(CLaunchpadDoc::CmdDialogEdit,
                                                      ("{" + query + "}").c_str(), action,
                                                      nullptr, nullptr, 0, false);
        auto* frame = document ? dynamic_cast<CChildFrame*>(document->GetChildFrame()) : nullptr;
        if (!frame)
            return nullptr;
        frame->show();
        QCoreApplication::processEvents();
        return dynamic_cast<sDialog*>(frame->GetActiveView());
    }
    // A stored dialog of the demo's clients (all their columns), without items yet.
    static BRDialogForm ClientForm(const char* name, const char* title, int height)
    {
        BRDialogForm form;
        form.m_objectType = BRTypeDialog;
        form.m_objectName = name;
        form.m_developerId = demo::DeveloperId;
        form.m_title = title;
        form.m_windowTexts[1] = "SELECT id, name, birth, amount, kind FROM dbo.demo_client "
                                "ORDER BY id";
        form.m_windowRect = {0, 0, 500, height};
        return form;
    }
    // An input line item of the field with its label left of it, one row at `top`.
    static std::unique_ptr<RIDInputLineForm> InputItem(
        int field, std::int32_t options, int top, const char* label,
        std::uint32_t flags = RIDlgFieldForm::KindInputLine)
    {
        auto item = std::make_unique<RIDInputLineForm>();
        item->m_flags = flags;
        item->m_fieldNumber = field;
        item->m_inputOptions = options;
        item->m_labelRect = {12, top, 120, top + 20};
        item->m_rect = {124, top, 330, top + 20};
        item->m_properties[1] = label;
        return item;
    }
    static sInputLine* Line(sDialog& dialog, int field)
    {
        return dynamic_cast<sInputLine*>(dialog.FindWindowA(static_cast<std::int16_t>(field)));
    }
    // Types into the line as a user does: the focus, its text selected, the keys.
    static void Type(sInputLine* line, const QString& text)
    {
        ASSERT_NE(line, nullptr);
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        TypeKeys(line, text);
    }
    static void Press(sDialog& dialog, int button)
    {
        QPushButton* push = dialog.Button(button);
        ASSERT_NE(push, nullptr);
        ASSERT_TRUE(push->isEnabled()) << button;
        push->click();
        QCoreApplication::processEvents();
    }
    // The edits are dropped, so that closing asks nothing.
    static void Discard(sDialog& dialog) { dialog.GetDocument()->SetModifiedFlag(false); }
    // What a save said whose session a second connection ended while its question was up:
    // the boxes' texts and how often the program's end ran.
    struct KilledSave
    {
        std::vector<std::string> said;
        int ends = 0;
        bool allHandled = false;
    };
    static KilledSave SaveWithTheSessionKilledAtTheQuestion(sDialog& dialog)
    {
        KilledSave result;
        const quordata::EndProgramFunction previous =
            quordata::SetEndProgramFunction([&result] { ++result.ends; });
        const std::string pid = testsupport::QueryValue(*dialog.GetRecordset()->sqlManager(),
                                                        "SELECT pg_backend_pid()");
        testsupport::ModalDriver driver;
        driver
            .AnswerMessageBox(IDYES,
                              [&](const ui::MessageBoxRequest& box) {
                                  result.said.push_back(box.text);
                                  FrameApp::Outside("SELECT pg_terminate_backend(" + pid + ")");
                              })
            .AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
                result.said.push_back(box.text);
            });
        try {
            dialog.OnUpdateCommand();
        } catch (...) {
            // The lost link ends the program once said; the command goes no further.
        }
        result.allHandled = driver.AllHandled();
        quordata::SetEndProgramFunction(previous);
        return result;
    }
    static std::string Row(const char* id)
    {
        return FrameApp::OutsideValue(
            std::string("SELECT coalesce(name, '<null>') || '|' || coalesce(to_char(birth, "
                        "'YYYY-MM-DD'), '<null>') || '|' || coalesce(amount::text, '<null>') "
                        "|| '|' || coalesce(kind::text, '<null>') FROM dbo.demo_client WHERE id = ")
            + id);
    }

    FrameApp app;
    forms::DialogTemplates templates{app};
};
