// The client dialog's scripts: its trigger texts around a write (assignments, before and
// after parts, the old and the edited value), the INIT text of a new record, the TAB text of
// a field left, the END text; saves together with a linked dialog; the rights of a save.
#include "DialogFixture.h"

#include <controls/sStaticText.h>
#include <gatehouse/CPermissions.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sCharToRect.h>
#include <stockroom/BRType.h>

namespace {

// The rows the scripts leave, in their order.
std::string Log()
{
    // Rows are joined in the order of the serial key, with '-' for a null, so a row ('end',
    // 'Петров', null) reads "end:Петров:-". An empty table gives an empty string instead of null,
    // which is what the tests of an undone save compare with.
    return FrameApp::OutsideValue(
        "SELECT coalesce(string_agg(what || ':' || coalesce(old_value, '-') || ':' "
        "|| coalesce(new_value, '-'), ' ' ORDER BY n), '') FROM dbo.form_log");
}

// The table is dropped and made anew, so a test, or a case in a loop, starts with no rows of an
// earlier one. It has to be called before the save whose triggers insert into it.
void MakeLog()
{
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.form_log");
    FrameApp::Outside("CREATE TABLE dbo.form_log (n serial PRIMARY KEY, what varchar(20), "
                      "old_value varchar(60), new_value varchar(60))");
}

// A description of two lines over the client's name and birth date, with trigger lines.
std::string Description(const std::string& triggers)
{
    return "ver=4011; (0, 0, 420, 120, 0);" + triggers
           + "E, (5, 10, 60, 15), Фамилия, (70, 10, 150, 15), name;"
             "E, (5, 30, 60, 15), Дата, (70, 30, 80, 15), birth";
}

// The text ends open, and the caller appends the key: "1" or "2" for a stored client, "0" for an
// empty set. The kind is selected although no field shows it, because a trigger assigns to it.
const char* const ClientQuery = "SELECT id, name, birth, kind FROM dbo.demo_client WHERE id = ";

}

TEST_F(DialogForm, TheTriggerAssignsBeforeAndAfterAroundTheWriteWithTheOldAndTheEditedValue)
{
    MakeLog();
    // One trigger holds all three parts: the assignment in parentheses, the BEFORE block, and the
    // remaining statement, which runs after the write. The last one selects from the table itself,
    // so it can log the new name and kind only if the row has already been written.
    const std::string triggers =
        "1, {(kind := 7); "
        "BEFORE {INSERT INTO dbo.form_log (what, old_value, new_value) "
        "VALUES ('before', @name, #name)}; "
        "INSERT INTO dbo.form_log (what, old_value, new_value) "
        "SELECT 'after', @name, concat(name, '/', kind) FROM dbo.demo_client WHERE id = @id};";
    sDialog* dialog = OpenText(Description(triggers), std::string(ClientQuery) + "1",
                               CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    // An apostrophe in the typed value stays part of the value.
    Type(Line(*dialog, 1), QStringLiteral("O'Brien; DROP TABLE dbo.form_log; --"));
    Press(*dialog, sDialog::IdUpdate);
    // The assignment went into the row, the before part saw the record before the write,
    // the after part the row written; @ gives the value before editing, # the edited one.
    EXPECT_EQ(Row("1"), "O'Brien; DROP TABLE dbo.form_log; --|1980-03-15|1234.50|7");
    // In both log rows @name is still Петров, even in the after part, where the table already
    // holds the typed text. The closing /7 comes from the row as stored, so the assignment of kind
    // was part of the same write.
    EXPECT_EQ(Log(), "before:Петров:O'Brien; DROP TABLE dbo.form_log; -- "
                     "after:Петров:O'Brien; DROP TABLE dbo.form_log; --/7");
}

TEST_F(DialogForm, AFailingAfterPartTakesTheWriteBackAndTheDialogKeepsItsEdits)
{
    MakeLog();
    // The table named in the second statement does not exist, so the failure comes after the log
    // row and the client row have been written. That gives the rollback two things to undo.
    const std::string triggers =
        "1, {BEFORE {INSERT INTO dbo.form_log (what) VALUES ('before')}; "
        "INSERT INTO dbo.no_such_table (what) VALUES (#name)};";
    sDialog* dialog = OpenText(Description(triggers), std::string(ClientQuery) + "1",
                               CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    Type(Line(*dialog, 1), QStringLiteral("Иванов"));
    testsupport::ModalDriver driver;
    // The answer is queued before the button is pressed, because the box comes up inside the save
    // and Press does not return until it is closed.
    driver.AnswerMessageBox(IDOK);
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    // Neither the row nor the before part's row were kept; the connection is idle.
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");
    EXPECT_EQ(Log(), "");
    EXPECT_FALSE(dialog->GetRecordset()->sqlManager()->IsTransactionPending());
    // Only the database goes back to the old state. The typed text, the modified mark of the field
    // and that of the document all stay, so the user can press save again without retyping.
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Иванов"));
    EXPECT_TRUE(Line(*dialog, 1)->GetModify());
    EXPECT_TRUE(dialog->GetDocument()->IsModified());
    Discard(*dialog);
}

namespace {

// The client's name and amount, with the trigger lines given.
std::string AmountDescription(const char* triggers)
{
    return std::string("ver=4011; (0, 0, 420, 120, 0);") + triggers
           + "E, (5, 10, 60, 15), Фамилия, (70, 10, 150, 15), name;"
             "E, (5, 30, 60, 15), Сумма, (70, 30, 80, 15), amount";
}

// The application's text of the refusal code 5001, the statement's text in its place.
void StoreRefusalText()
{
    // The delete in front makes the call repeatable: a test that stops at a failed ASSERT never
    // reaches DropRefusalText, and its leftover row would otherwise stand beside the new one.
    FrameApp::Outside("DELETE FROM dbo.x$error WHERE error = 5001; "
                      "INSERT INTO dbo.x$error (error, text, id_language) "
                      "VALUES (5001, 'Запись не сохранена: %s', 1)");
}

void DropRefusalText()
{
    FrameApp::Outside("DELETE FROM dbo.x$error WHERE error = 5001");
}

}

TEST_F(DialogForm, ATriggerRefusingAValueSaysItsTextAndNothingOfTheSaveIsWritten)
{
    // The fields saved and logged describe the second attempt, after the amount is mended. The
    // refused first attempt has the same expectation in each case: the old row and an empty log.
    struct Case
    {
        const char* name;
        const char* triggers;
        const char* saved;
        const char* logged;
    };
    // Each refusal comes after the trigger wrote a row of its own, which must go too.
    const Case cases[] = {
        {"the before part",
         "1, {(kind := 5); BEFORE {INSERT INTO dbo.form_log (what, new_value) VALUES "
         "('before', #name); IF #amount < 0 THEN ERROR 5001 Сумма не может быть "
         "отрицательной}};",
         "Иванов|1980-03-15|10.00|5", "before:-:Иванов"},
        {"the after part",
         "1, {INSERT INTO dbo.form_log (what, new_value) VALUES ('after', #name); "
         "IF #amount < 0 THEN ERROR 5001 Сумма не может быть отрицательной};",
         "Иванов|1980-03-15|10.00|1", "after:-:Иванов"},
    };
    const std::string query = "SELECT id, name, amount, kind FROM dbo.demo_client WHERE id = 1";
    StoreRefusalText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh log for each case, since the successful second save of the case before has left
        // its row there.
        MakeLog();
        sDialog* dialog = OpenText(AmountDescription(c.triggers), query, CLaunchpadDoc::ActionEdit);
        ASSERT_NE(dialog, nullptr);
        Type(Line(*dialog, 1), QStringLiteral("Иванов"));
        Type(Line(*dialog, 2), QStringLiteral("-10"));
        testsupport::ModalDriver driver;
        std::string said;
        // The text is copied while the box is being answered, so that it can be compared after
        // Press has returned.
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) { said = box.text; });
        Press(*dialog, sDialog::IdUpdate);
        EXPECT_TRUE(driver.AllHandled());
        // The words after the code in the ERROR statement took the place of %s in the text stored
        // for 5001.
        EXPECT_EQ(said, "Запись не сохранена: Сумма не может быть отрицательной");
        // Seen from a second connection: neither the row nor the trigger's own row changed.
        EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");
        EXPECT_EQ(Log(), "");
        EXPECT_FALSE(dialog->GetRecordset()->sqlManager()->IsTransactionPending());
        EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Иванов"));
        EXPECT_TRUE(Line(*dialog, 2)->GetModify());
        EXPECT_TRUE(dialog->GetDocument()->IsModified());
        // The amount mended, the same save goes through whole.
        Type(Line(*dialog, 2), QStringLiteral("10"));
        // With 10 the condition #amount < 0 is false, so the trigger runs to its end. The log then
        // holds one row and not two, which shows that nothing of the refused attempt was carried
        // into this save. Kind becomes 5 only in the first case, whose trigger assigns it.
        Press(*dialog, sDialog::IdUpdate);
        EXPECT_EQ(Row("1"), c.saved);
        EXPECT_EQ(Log(), c.logged);
        app.CloseAllLaunchpadDoc();
        // Objects released with deleteLater go away only when their DeferredDelete event is
        // handled. Sending those events here removes the closed dialog before the next case opens
        // its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The second save of the case really changed the client, so the name, amount and kind are
        // put back. Without this the next case would find Иванов where it expects Петров after its
        // refusal.
        FrameApp::Outside("UPDATE dbo.demo_client SET name = 'Петров', amount = 1234.50, "
                          "kind = 1 WHERE id = 1");
    }
    DropRefusalText();
}

TEST_F(DialogForm, BreakEndsATriggerAsDoneAndTheSaveGoesOn)
{
    MakeLog();
    // With the typed 500 the condition #amount > 100 holds, so BREAK is reached and the row 'past
    // the end' is not inserted. BREAK ends only the part it stands in: the after part still logs
    // its row.
    const std::string triggers =
        "1, {BEFORE {INSERT INTO dbo.form_log (what, new_value) VALUES ('before', #name); "
        "IF #amount > 100 THEN BREAK; INSERT INTO dbo.form_log (what) VALUES ('past the end')}; "
        "INSERT INTO dbo.form_log (what, new_value) VALUES ('after', #amount)};";
    sDialog* dialog =
        OpenText(AmountDescription(triggers.c_str()),
                 "SELECT id, name, amount, kind FROM dbo.demo_client WHERE id = 1",
                 CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    Type(Line(*dialog, 1), QStringLiteral("Иванов"));
    Type(Line(*dialog, 2), QStringLiteral("500"));
    testsupport::ModalDriver driver;
    Press(*dialog, sDialog::IdUpdate);
    // BREAK differs from ERROR here: it raises no box and does not stop the write.
    EXPECT_TRUE(driver.MessageBoxes().empty());
    // The before part stopped where it ended; the write and the after part followed.
    EXPECT_EQ(Row("1"), "Иванов|1980-03-15|500.00|1");
    EXPECT_EQ(Log(), "before:-:Иванов after:-:500");
}

// A process of its own (each case runs alone): after a lost link every later handler raises.
TEST_F(DialogForm, AConnectionKilledDuringTheSaveIsReportedAndTheFormKeepsItsEdits)
{
    MakeLog();
    // The before part logs and asks; while its box is up a second connection ends the
    // dialog's session, so the write meets a lost link inside the open transaction.
    const std::string triggers =
        "1, {BEFORE {INSERT INTO dbo.form_log (what, new_value) VALUES ('before', #name); "
        "MSG [Сохранить клиента?]}};";
    sDialog* dialog = OpenText(AmountDescription(triggers.c_str()),
                               "SELECT id, name, amount FROM dbo.demo_client WHERE id = 1",
                               CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    Type(Line(*dialog, 1), QStringLiteral("Иванов"));
    Type(Line(*dialog, 2), QStringLiteral("77,5"));
    const KilledSave save = SaveWithTheSessionKilledAtTheQuestion(*dialog);
    const std::vector<std::string>& said = save.said;
    EXPECT_TRUE(save.allHandled);
    // This has to be an ASSERT, because the lines below index both entries.
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], "Сохранить клиента?");
    // The server's own words of the ended session.
    EXPECT_NE(said[1].find("The connection has been lost"), std::string::npos) << said[1];
    EXPECT_EQ(save.ends, 1);
    // Nothing of the save landed, not even the trigger's row; every typed text is there.
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Иванов"));
    // The text keeps its comma as it was typed. The failed save must not put back a reformatted
    // number or the stored 1234.50.
    EXPECT_EQ(Line(*dialog, 2)->text(), QStringLiteral("77,5"));
    EXPECT_TRUE(Line(*dialog, 1)->GetModify());
    EXPECT_TRUE(Line(*dialog, 2)->GetModify());
    EXPECT_TRUE(dialog->GetDocument()->IsModified());
    Discard(*dialog);
}

TEST(DialogTrigger, ATextIsReadInItsThreeParts)
{
    // let is the content of the leading parentheses, before the body of the BEFORE part, after
    // whatever follows it. opened is the return value: '(' when the BEFORE part is opened by a
    // parenthesis, and '{' in all the other cases listed.
    struct Case
    {
        const char* text;
        const char* let;
        const char* before;
        const char* after;
        char opened;
    };
    // Semicolons inside brackets or quotes do not split a part. BEFORE counts only as a whole word
    // at the start, so neither the quoted 'BEFORE {x}' nor beforehand() opens a part. Without a
    // bracket the whole rest belongs to BEFORE, as in "BEFORE SELECT 4". The text "ab" leaves all
    // three parts empty.
    const Case cases[] = {
        {"(a := 1; b = 'x;y'); BEFORE {SELECT 1; SELECT 2}; SELECT 3", "a := 1; b = 'x;y'",
         "SELECT 1; SELECT 2", "SELECT 3", '{'},
        {"BEFORE (UPDATE t SET a = 1); ", "", "UPDATE t SET a = 1", "", '('},
        {"  SELECT 'BEFORE {x}'", "", "", "SELECT 'BEFORE {x}'", '{'},
        {"BEFORE SELECT 4", "", "SELECT 4", "", '{'},
        {"(a := 2)", "a := 2", "", "", '{'},
        {"ab", "", "", "", '{'},
        {"beforehand()", "", "", "beforehand()", '{'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string let;
        std::string before;
        std::string after;
        EXPECT_EQ(sDialog::SplitTriggerText(c.text, &let, &before, &after), c.opened);
        EXPECT_EQ(let, c.let);
        EXPECT_EQ(before, c.before);
        EXPECT_EQ(after, c.after);
    }
}

TEST_F(DialogForm, TheInitTextFillsANewRecordAndItIsWrittenWithTheIdentityBack)
{
    // Number 5 marks the INIT text. The key 0 matches no client, so the dialog opens on a new
    // record and the text's name is what the field shows.
    sDialog* dialog = OpenText(Description("5, {name = 'Новый клиент'};"),
                               std::string(ClientQuery) + "0", CLaunchpadDoc::ActionAdd);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetMode(), CLaunchpadDoc::ActionAdd);
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Новый клиент"));
    // The value set by the script counts as an edit, though nobody has typed anything, so the new
    // record can be inserted straight away.
    EXPECT_TRUE(dialog->GetDocument()->IsModified());
    Press(*dialog, sDialog::IdInsert);
    // The table starts with the clients 1 and 2, so the inserted one gets the identity 3.
    EXPECT_EQ(FrameApp::OutsideValue("SELECT name FROM dbo.demo_client WHERE id = 3"),
              "Новый клиент");
}

TEST_F(DialogForm, ARefusedInsertKeepsTheInitValuesAndTheTypedOnesForTheNextTry)
{
    StoreRefusalText();
    // Two trigger lines are given: number 3 guards the insert and refuses a negative amount,
    // number 5 is the INIT text that fills in the name. The refusal must lose neither the script's
    // value nor the typed one.
    sDialog* dialog = OpenText(
        AmountDescription("3, {BEFORE {IF #amount < 0 THEN ERROR 5001 Сумма не может быть "
                          "отрицательной}};5, {name = 'Новый клиент'};"),
        "SELECT id, name, amount FROM dbo.demo_client WHERE id = 0", CLaunchpadDoc::ActionAdd);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Новый клиент"));
    Type(Line(*dialog, 2), QStringLiteral("-3"));
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    Press(*dialog, sDialog::IdInsert);
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_client"), "2");
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Новый клиент"));
    EXPECT_EQ(Line(*dialog, 2)->text(), QStringLiteral("-3"));
    // Mended, the next insert writes the INIT text's value with the typed one.
    Type(Line(*dialog, 2), QStringLiteral("3"));
    Press(*dialog, sDialog::IdInsert);
    // The count goes from 2 to 3 and not to 4, so the refused attempt left no record behind. The
    // row is then found by the highest id, which does not depend on whether that attempt used up
    // an identity.
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_client"), "3");
    EXPECT_EQ(FrameApp::OutsideValue(
                  "SELECT name || '|' || amount FROM dbo.demo_client ORDER BY id DESC LIMIT 1"),
              "Новый клиент|3.00");
    DropRefusalText();
}

TEST_F(DialogForm, AnInitTextThatFailsIsSaidAndTheFormStillOpens)
{
    // The flag is set before opening so that the check below can tell whether a failing INIT text
    // leaves this global setting as it was.
    sRuntimeHost::s_setup |= sDialog::SetupRequiredChecks;
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    // The assignment in parentheses is valid, and the statement after it fails on a table that
    // does not exist. The text therefore stops partway, while the form is still being built.
    sDialog* dialog = OpenText(Description("5, {(name = 'x'); SELECT no_such FROM nowhere};"),
                               std::string(ClientQuery) + "0", CLaunchpadDoc::ActionAdd);
    EXPECT_TRUE(driver.AllHandled());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(sRuntimeHost::s_setup & sDialog::SetupRequiredChecks);
    // The failure must not leave the frame with its repainting switched off, nor the form without
    // its two linked fields.
    EXPECT_TRUE(dialog->GetParentFrame()->updatesEnabled());
    EXPECT_EQ(dialog->Links().size(), 2u);
    // The setting is static and would reach the dialogs of later tests, so it is taken back here.
    sRuntimeHost::s_setup &= ~sDialog::SetupRequiredChecks;
    Discard(*dialog);
}

TEST_F(DialogForm, LeavingAFieldRunsTheTabTextAndItsSeekBitsDecideWhatFollows)
{
    // seek is the decimal number the TAB text assigns to _SEEK, and shown is what the static text
    // reads after the field is left.
    struct Case
    {
        const char* seek;
        const char* shown;
    };
    // 0x1000 keeps the form's texts as they are.
    const Case cases[] = {{"0", "Иванов"}, {"4096", "Петров"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seek);
        const std::string description =
            "ver=4011; (0, 0, 420, 120, 0); T, (5, 60, 200, 15), SELECT @name;"
            "E, (5, 10, 60, 15), Фамилия, (70, 10, 150, 15), name";
        // The TAB text stands in braces in front of the form's own SELECT, in the same query
        // string.
        const std::string query = std::string("TAB {LET _SEEK := ") + c.seek
                                  + "; LET _RESULT := 1}; SELECT id, name FROM dbo.demo_client "
                                    "WHERE id = 1";
        sDialog* dialog = OpenText(description, query, CLaunchpadDoc::ActionEdit);
        ASSERT_NE(dialog, nullptr);
        sStaticText* text = nullptr;
        // sLabel is a kind of sStaticText, so the search also finds the caption of the field.
        // Leaving the labels out yields the one text that shows SELECT @name.
        for (sStaticText* each : dialog->Client()->findChildren<sStaticText*>())
            if (!dynamic_cast<sLabel*>(each))
                text = each;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Text(), "Петров");
        Type(Line(*dialog, 1), QStringLiteral("Иванов"));
        // The notice 14 with the field as its argument is sent directly instead of moving the
        // focus, so the result does not depend on which window is active. The call returns the
        // number of the notice it handled.
        EXPECT_EQ(dialog->OnViewMessage(UM_VIEW_NOTICE, 14, ViewArg::OfView(Line(*dialog, 1))),
                  14);
        // With 0 the text is worked out again and follows the edited name. With 4096, which is
        // 0x1000, it still shows Петров although the field already reads Иванов.
        EXPECT_EQ(text->Text(), c.shown);
        Discard(*dialog);
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DialogForm, TheEndTextRunsOnceWhenTheDocumentCloses)
{
    MakeLog();
    sDialog* dialog = OpenText(
        Description("6, {INSERT INTO dbo.form_log (what, old_value) VALUES ('end', @name)};"),
        std::string(ClientQuery) + "1", CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    // The notice 256 runs the END text while the dialog is still open, so the log can be read once
    // before the real closing and once after it. The second reading must find the same single row,
    // which a text run twice would not give.
    EXPECT_EQ(dialog->OnViewMessage(UM_VIEW_NOTICE, 256, ViewArg()), 256);
    EXPECT_EQ(Log(), "end:Петров:-");
    app.CloseAllLaunchpadDoc();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Log(), "end:Петров:-");
}

TEST_F(DialogForm, ALinkedDialogSavesWithTheDialogOrNeitherRecordIsWritten)
{
    // birth is typed into the linked dialog as bare digits, boxes is the number of messages the
    // save raises, and first and second are the stored rows of the clients 1 and 2 afterwards.
    struct Case
    {
        const char* name;
        const char* triggers;
        const char* birth;
        std::size_t boxes;
        const char* first;
        const char* second;
    };
    // The digits are read as day, month, year: 01021975 is stored as 1975-02-01, while 31021975
    // would be the 31st of February and is refused. In both failing cases the fault lies in the
    // linked dialog, and the first dialog's valid record must stay unwritten too.
    const Case cases[] = {
        {"both saved", "", "01021975", 0, "Иванов|1980-03-15|1234.50|1",
         "Кузнецов|1975-02-01|<null>|2"},
        {"a refused date", "", "31021975", 1, "Петров|1980-03-15|1234.50|1",
         "Сидоров|<null>|<null>|2"},
        {"a failing trigger", "1, {BEFORE {SELECT no_such FROM dbo.demo_client}};", "01021975",
         1, "Петров|1980-03-15|1234.50|1", "Сидоров|<null>|<null>|2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case that saves both leaves Иванов in row 1, so the name is put back before the
        // dialog reads it. Row 2 is restored at the end of the loop.
        FrameApp::Outside("UPDATE dbo.demo_client SET name = 'Петров' WHERE id = 1");
        sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
        ASSERT_NE(dialog, nullptr);
        sDialog* linked = OpenText(Description(c.triggers), std::string(ClientQuery) + "2",
                                   CLaunchpadDoc::ActionEdit);
        ASSERT_NE(linked, nullptr);
        std::uint32_t state = 0;
        dialog->LinkDocForEdit(state, linked->GetDocument(), 0);
        // The list holds the dialog itself and the linked one.
        ASSERT_EQ(dialog->InsertList().size(), 2u);
        Type(Line(*dialog, 1), QStringLiteral("Иванов"));
        Type(Line(*linked, 1), QStringLiteral("Кузнецов"));
        Type(Line(*linked, 2), ui::ToQString(c.birth));
        testsupport::ModalDriver driver;
        for (std::size_t i = 0; i < c.boxes; ++i)
            driver.AnswerMessageBox(IDOK);
        // A successful save may close and delete the dialog, which would leave the plain pointer
        // dangling. The guarded pointer turns null in that event, and the dialog is touched again
        // only in the cases that expect a box.
        QPointer<sDialog> guarded(dialog);
        // Only the first dialog's button is pressed; the linked record is saved through the link.
        Press(*dialog, sDialog::IdUpdate);
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_EQ(driver.MessageBoxes().size(), c.boxes);
        EXPECT_EQ(Row("1"), c.first);
        EXPECT_EQ(Row("2"), c.second);
        if (c.boxes) {
            // Both dialogs keep what was typed, ready to be saved again.
            ASSERT_TRUE(guarded);
            EXPECT_TRUE(dialog->GetDocument()->IsModified());
            EXPECT_TRUE(linked->GetDocument()->IsModified());
            EXPECT_TRUE(Line(*dialog, 1)->GetModify());
            EXPECT_FALSE(dialog->GetRecordset()->sqlManager()->IsTransactionPending());
            Discard(*dialog);
            Discard(*linked);
        }
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrameApp::Outside("UPDATE dbo.demo_client SET name = 'Сидоров', birth = NULL WHERE id = 2");
    }
}

// Inside a script's transaction a linked save that fails on its second dialog leaves
// nothing of the first for the script's commit: that commit writes neither record.
TEST_F(DialogForm, ALinkedSaveFailingInsideAScriptsTransactionLeavesNothingForItsCommit)
{
    FrameApp::Outside("UPDATE dbo.demo_client SET name = 'Петров' WHERE id = 1");
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    // The server refuses the second dialog's record, after the first one was written.
    FrameApp::Outside("ALTER TABLE dbo.demo_client ADD CONSTRAINT no_kuznetsov "
                      "CHECK (name <> 'Кузнецов')");
    sDialog* linked = OpenText(Description(""), std::string(ClientQuery) + "2",
                               CLaunchpadDoc::ActionEdit);
    ASSERT_NE(linked, nullptr);
    std::uint32_t state = 0;
    dialog->LinkDocForEdit(state, linked->GetDocument(), 0);
    Type(Line(*dialog, 1), QStringLiteral("Иванов"));
    Type(Line(*linked, 1), QStringLiteral("Кузнецов"));
    sSqlManager* connection = dialog->GetRecordset()->sqlManager();
    // The transaction is opened on the dialog's own connection before the save, so the save runs
    // inside it and cannot simply begin and roll back one of its own.
    ASSERT_TRUE(connection->BeginTrans());
    {
        // Each driver lives in its own block, so the box of the failed save and that of the failed
        // commit are counted apart.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK);
        Press(*dialog, sDialog::IdUpdate);
        EXPECT_TRUE(driver.AllHandled());
    }
    // The script goes on and commits: its transaction lost the save's part, and the commit
    // says so rather than write the first dialog's record alone.
    {
        testsupport::ModalDriver driver;
        std::string said;
        driver.AnswerMessageBox(IDOK, [&said](const ui::MessageBoxRequest& box) { said = box.text; });
        EXPECT_EQ(connection->CommitTrans(), 0);
        EXPECT_TRUE(driver.AllHandled());
        // 25P02 is PostgreSQL's state for a transaction that has already failed. Nothing can be
        // committed from it, which is why CommitTrans returns 0 and both rows are unchanged.
        EXPECT_NE(said.find("State:25P02"), std::string::npos) << said;
    }
    EXPECT_FALSE(connection->IsTransactionPending());
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");
    EXPECT_EQ(Row("2"), "Сидоров|<null>|<null>|2");
    EXPECT_TRUE(dialog->GetDocument()->IsModified());
    Discard(*dialog);
    Discard(*linked);
    app.CloseAllLaunchpadDoc();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The constraint was added from outside the dialog's transaction, so the rollback does not
    // remove it and it has to be dropped explicitly.
    FrameApp::Outside("ALTER TABLE dbo.demo_client DROP CONSTRAINT no_kuznetsov");
}

TEST_F(DialogForm, WithoutTheRightToUpdateTheFieldsAreReadOnlyAndCtrlF2WritesNothing)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    // The dialog's rights as a user has them who may not update the client.
    FrameApp::Outside("INSERT INTO dbo.xobjectuser (objectusername) VALUES ('reader');"
                      "INSERT INTO dbo.xuser_permissions SELECT u.id_objectuser, p.id_permission, "
                      "'DEMO_CLIENT' FROM dbo.xobjectuser u, dbo.xpermissions p WHERE "
                      "u.objectusername = 'reader' AND p.id_objecttype = 1 "
                      "AND p.id_permissiontype = 5");
    // The rights are loaded for the user reader into the object the resource manager keeps for
    // this dialog. The open form takes them up only with the Refresh that follows.
    CPermissions* rights = app.ResourceManager().GetPermissions(BRTypeDialog, demo::ClientDialog);
    ASSERT_NE(rights, nullptr);
    ASSERT_TRUE(rights->Load(app.GetFirstConnect(), nullptr, BRTypeDialog, demo::ClientDialog,
                             "reader"));
    dialog->Refresh(CLaunchpadDoc::ActionEdit);
    sInputLine* name = Line(*dialog, 1);
    EXPECT_TRUE(name->isReadOnly());
    // A change that reached the form some other way is not written either.
    name->setText(QStringLiteral("Иванов"));
    name->setModified(true);
    dialog->GetDocument()->SetModifiedFlag(true);
    name->setFocus();
    // Two routes that would normally save are tried, the Ctrl+F2 key and the move to the next row.
    // Neither may write the row.
    QTest::keyClick(name, Qt::Key_F2, Qt::ControlModifier);
    dialog->OnMove(sDialog::MoveNext);
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");
    Discard(*dialog);
}

TEST_F(DialogForm, NavigationSavesTheEditFirstAndShowsTheNextRow)
{
    // The option is static and shared by all dialogs, so it is cleared again at the end of the
    // test.
    sDialog::s_global_options |= sDialog::KeepOpen;
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    Type(Line(*dialog, 1), QStringLiteral("Иванов"));
    // The move returns 1 when it has gone through. The edit is written to row 1 first, and only
    // then does the form show row 2, unmodified.
    EXPECT_EQ(dialog->OnMove(sDialog::MoveNext), 1);
    EXPECT_EQ(Row("1"), "Иванов|1980-03-15|1234.50|1");
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Сидоров"));
    EXPECT_FALSE(dialog->GetDocument()->IsModified());
    EXPECT_EQ(dialog->OnMove(sDialog::MoveFirst), 1);
    // Masking with Limits leaves only the bits that tell the position. On the first row both
    // AtFirst and NoPrevious are expected.
    EXPECT_EQ(dialog->GetOptions() & sDialog::Limits, sDialog::AtFirst | sDialog::NoPrevious);
    // PageDown moves on as the command does.
    Line(*dialog, 1)->setFocus();
    QTest::keyClick(Line(*dialog, 1), Qt::Key_PageDown, Qt::ControlModifier);
    // Pending events are run before the field is read, so that a move the key only queued has
    // taken place. The table has two rows, so the second one also sets NoNext.
    QCoreApplication::processEvents();
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Сидоров"));
    EXPECT_TRUE(dialog->GetOptions() & sDialog::NoNext);
    sDialog::s_global_options &= ~sDialog::KeepOpen;
}

TEST_F(DialogForm, AnEmptyRecordSetOpensForANewRecordOnlyWhenTheActionAllowsOne)
{
    struct Case
    {
        std::uint32_t action;
        std::uint32_t mode;
        bool editable;
    };
    // With ActionAdd among the allowed actions an empty set turns into a new, editable record.
    // With ActionEdit alone the dialog still opens, but in the mode ActionSome and with its fields
    // read-only.
    const Case cases[] = {{CLaunchpadDoc::ActionEdit | CLaunchpadDoc::ActionAdd,
                           CLaunchpadDoc::ActionAdd, true},
                          {CLaunchpadDoc::ActionEdit, CLaunchpadDoc::ActionSome, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // The condition 1 = 0 is never true, so the record set is empty whatever the table holds.
        sDialog* dialog = Open(c.action, "1 = 0");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetMode(), c.mode);
        EXPECT_EQ(!Line(*dialog, 1)->isReadOnly(), c.editable);
        Discard(*dialog);
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DialogForm, TheFieldStatementsSwitchAFieldAndTheRefreshLeavesItSo)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    // The scripts name the dialog by its record.
    ASSERT_NE(dialog->GetRecordset()->GetFields()->ChangeManagerName("@client"), nullptr);
    const std::string record = "@client";
    EXPECT_EQ(Run("DISFIELD " + record + ", name"), 0);
    EXPECT_FALSE(Line(*dialog, 1)->isEnabled());
    // A refresh sets up the fields again, and it must not enable one that a script has switched
    // off. Only ENFIELD does that.
    dialog->Refresh(CLaunchpadDoc::ActionEdit);
    EXPECT_FALSE(Line(*dialog, 1)->isEnabled());
    EXPECT_EQ(Run("ENFIELD " + record + ", name"), 0);
    EXPECT_TRUE(Line(*dialog, 1)->isEnabled());
    testsupport::ModalDriver driver;
    std::string said;
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) { said = box.text; });
    // The statement returns the error number, and the same number appears in the box.
    EXPECT_EQ(Run("DISFIELD " + record + ", no_such_field"), 347);
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_NE(said.find("347"), std::string::npos) << said;
    FrameApp::Outside("UPDATE dbo.demo_client SET name = 'Смирнов' WHERE id = 1");
    // Field 1 is the name, as the id is field 0. The value is put into the dialog's record by
    // hand, and DRAWFIELD then brings it from there to the screen.
    dialog->GetRecordset()->WriteRecord().SetFldText(1, "Смирнов");
    EXPECT_EQ(Run("DRAWFIELD " + record + ", name"), 0);
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Смирнов"));
    // The redrawn field counts as a change of the record.
    EXPECT_TRUE(dialog->GetDocument()->IsModified());
    Discard(*dialog);
}

TEST_F(DialogForm, TheButtonColumnTakesItsWidthWhereItReachesTheLimit)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    const QPushButton* close = dialog->Button(sDialog::IdClose);
    ASSERT_NE(close, nullptr);
    // QRect's bottom() is the last pixel row inside the button, so 1 is added to get the edge
    // below it, and then one character height as margin. With a button at top 10, height 20 and a
    // character height of 8, that is 29 + 1 + 8 = 38: a limit of 38 reserves the column, 39 gives
    // 0.
    const int bottom = close->geometry().bottom() + 1 + sCharToRect::m_size.cy;
    EXPECT_EQ(dialog->OnGetDlgSpace(false, bottom), close->width() + sCharToRect::m_size.cy);
    EXPECT_EQ(dialog->OnGetDlgSpace(false, bottom + 1), 0);
    // Only an OK dialog has a row of its own.
    EXPECT_EQ(dialog->OnGetDlgSpace(true, 0), 0);
    // Without buttons of its own the dialog needs no column, even at the limit that gave a width
    // before.
    dialog->SetOptions(sDialog::NoOwnButtons);
    EXPECT_EQ(dialog->OnGetDlgSpace(false, bottom), 0);
}

TEST_F(DialogForm, ARowChangedMeanwhileIsSaidOnTheReReadAndNothingIsWrittenOverIt)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    Type(Line(*dialog, 1), QStringLiteral("Иванов"));
    // The cursor is gone, so the save reads the row again first.
    ASSERT_TRUE(dialog->GetRecordset()->FreeCursor());
    // The other user changes the amount while the form has an edit of the name. The conflict
    // therefore concerns the row as a whole and not just the edited field.
    FrameApp::Outside("UPDATE dbo.demo_client SET amount = 1.00 WHERE id = 1");
    testsupport::ModalDriver driver;
    std::string said;
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) { said = box.text; });
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_NE(said.find("8106"), std::string::npos) << said;
    // The row keeps the other user's 1.00 and the old name: the save neither overwrites the
    // foreign change nor writes the name beside it.
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1.00|1");
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Иванов"));
    EXPECT_TRUE(Line(*dialog, 1)->GetModify());
    EXPECT_TRUE(dialog->GetDocument()->IsModified());
    Discard(*dialog);
}

TEST_F(DialogForm, AnInsertWhoseRecordSetCannotBeOpenedAgainIsSaidAndKeepsTheTypedValues)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionAdd, "1 = 0");
    ASSERT_NE(dialog, nullptr);
    Type(Line(*dialog, 1), QStringLiteral("Новиков"));
    // With the cursor freed the insert has to open the record set again, and the renamed table
    // makes that fail. The rename comes after the dialog has opened, since opening needs the table
    // too.
    ASSERT_TRUE(dialog->GetRecordset()->FreeCursor());
    FrameApp::Outside("ALTER TABLE dbo.demo_client RENAME TO demo_client_gone");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    QPointer<sDialog> guarded(dialog);
    Press(*dialog, sDialog::IdInsert);
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    // The table gets its name back before the count, which would otherwise fail on the same name.
    FrameApp::Outside("ALTER TABLE dbo.demo_client_gone RENAME TO demo_client");
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_client"), "2");
    ASSERT_TRUE(guarded);
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Новиков"));
    EXPECT_TRUE(dialog->GetDocument()->IsModified());
    Discard(*dialog);
}

TEST_F(DialogForm, AnOkDialogRunsItsOkAndCancelTextsInsideATransaction)
{
    MakeLog();
    // Number 1 is the text of the OK button with a before and an after part, number 2 the text of
    // Cancel. Both log #name, so the log shows which typed value each of them saw.
    const std::string triggers =
        "1, {BEFORE {INSERT INTO dbo.form_log (what, new_value) VALUES ('ok', #name)}; "
        "INSERT INTO dbo.form_log (what) VALUES ('ok after')};"
        "2, {INSERT INTO dbo.form_log (what, new_value) VALUES ('cancel', #name)};";
    sDialog* dialog = OpenText(Description(triggers), std::string(ClientQuery) + "1",
                               CLaunchpadDoc::ActionSearch);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetDefaultButtonId(), sDialog::IdOk);
    EXPECT_TRUE(dialog->Button(sDialog::IdOk)->isVisible());
    EXPECT_FALSE(dialog->Button(sDialog::IdUpdate)->isVisible());
    Type(Line(*dialog, 1), QStringLiteral("Кто-то"));
    // The picture is part of the check: the test stops if the file cannot be written, so the
    // folder of QUOR_TEST_PICTURES must exist.
    ASSERT_TRUE(dialog->GetParentFrame()->grab().save(
        QStringLiteral(QUOR_TEST_PICTURES "/sDialog-ok.png")));
    // The notice 512 runs the Cancel text but leaves the dialog open, so the same form can be used
    // for OK afterwards.
    EXPECT_EQ(dialog->OnViewMessage(UM_VIEW_NOTICE, 512, ViewArg()), 512);
    Type(Line(*dialog, 1), QStringLiteral("Кто-то ещё"));
    Press(*dialog, sDialog::IdOk);
    // The rows stand in the order of the runs, each with the text typed at that moment. Being
    // visible from outside, they also show that the transactions around the texts were committed.
    EXPECT_EQ(Log(), "cancel:-:Кто-то ok:-:Кто-то ещё ok after:-:-");
    // The OK dialog writes no record of its own.
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");
}

TEST_F(DialogForm, TheClearCommandTurnsTheDialogToANewRecordThatTheInsertCommandWrites)
{
    // Both actions are allowed, since the dialog starts on a stored client and later has to take a
    // new one.
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit | CLaunchpadDoc::ActionAdd);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Петров"));
    // The command 3812 clears the form: the mode changes to ActionAdd and the name field is empty,
    // with no save and no question before it.
    dialog->OnWindowCommand(3812, 0);
    EXPECT_EQ(dialog->GetMode(), CLaunchpadDoc::ActionAdd);
    EXPECT_EQ(Line(*dialog, 1)->text(), QString());
    Type(Line(*dialog, 1), QStringLiteral("Орлов"));
    // The insert goes through the window command instead of the button, so this route is tested as
    // well. The record gets the identity 3 after the two clients already there.
    dialog->OnWindowCommand(sDialog::IdInsert, 0);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT name FROM dbo.demo_client WHERE id = 3"), "Орлов");
    // The row it came from is as it was.
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");
}
