// The bound field editors of forms on a repository clone: made by the form's field factory,
// pictures and texts stored in their file tables, read back by another editor and seen from
// a second connection; refused, killed and in-transaction stores.
#include "ToolsHost.h"

#include <tools/CRookFieldEditors.h>

#include <forms/sDialog.h>
#include <forms/sMemoField.h>
#include <quillset/CHtmlCtrlWnd.h>
#include <quillset/CMultiEditEx.h>
#include <quillset/CRichEditCtrlEx.h>
#include <quillset/SECImage.h>
#include <quordata/CODBCRecord.h>
#include <quordata/FatalDBError.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The whole 96 by 64 picture has one colour, so reading a single pixel, such as 5,5, tells which
// picture an editor shows.
std::unique_ptr<SECImage> Picture(QColor colour)
{
    auto picture = std::make_unique<SECDib>();
    QImage image(96, 64, QImage::Format_RGB32);
    image.fill(colour);
    picture->SetImage(image);
    return picture;
}

// Each test starts with its own connection, empty file tables and a maker installed for the form's
// factory. Store and Load call the exchange methods of an editor directly, with no form or record
// in between, so a test sees the bare answer code and what became of the value.
class FieldEditors : public testing::Test
{
protected:
    void SetUp() override
    {
        ScriptHost::PrepareTables();
        // Tests here count rows over a whole table, so rows left by an earlier test would spoil
        // their numbers.
        ScriptHost::Outside("DELETE FROM dbo.x_pics; DELETE FROM dbo.x_docs");
        // The factory finds the maker through this shared pointer. While it is null, fields kept
        // in file rows are not made at all.
        sBoundEditorMaker::Current() = &maker;
        window.resize(420, 260);
    }
    // The maker is a member and dies with the fixture, so the shared pointer must be cleared first
    // or it would dangle into the next test.
    void TearDown() override { sBoundEditorMaker::Current() = nullptr; }

    // An editor as the form's field factory makes it.
    template <class Editor>
    Editor* Make(int kind, std::uint32_t memoOptions, const std::string& table = {},
                 QRect rect = QRect(10, 10, 400, 240))
    {
        std::uint32_t options = 0;
        QWidget* made = sDialog::GetDialogEdit(&window, rect, kind, options, nullptr, nullptr, 0,
                                               "field", table, 0, memoOptions);
        // The cast gives null both when nothing was made and when another kind of editor was made.
        // EXPECT only records the failure, so the null still reaches the caller.
        auto* editor = dynamic_cast<Editor*>(made);
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    // An editor that keeps its text in the field: the form keeps such fields in its
    // record itself, so it is made here as a program would make it.
    template <class Editor>
    Editor* MakeKeptInField(std::uint32_t flags)
    {
        auto* editor = new Editor(nullptr, static_cast<int>(flags));
        // When Create fails, the editor is still this function's to delete. The caller then gets
        // null and the failure is already recorded.
        if (!editor->Create(0x503111C4, QRect(10, 10, 400, 240), &window, 0)) {
            delete editor;
            ADD_FAILURE() << "not created";
            return nullptr;
        }
        return editor;
    }

    // The user puts a picture into the editor.
    static void Put(CRookImageCtrlDB& editor, QColor colour, const std::string& file)
    {
        // The picture goes in first, then the file it is said to come from, then the changed flag.
        // Only the name counts: "/somewhere/red.bmp" gives the row the name red, the file name
        // red.bmp and the extension bmp.
        editor.GetEditControl()->SetNewImage(Picture(colour));
        editor.GetEditControl()->SetNewImage(file, false);
        editor.GetEditControl()->SetModify(true);
    }

    // The user types a text.
    static void Type(CRookEditCtrl& editor, const std::string& text)
    {
        // Text set by the program does not count as typing here, so the changed flag is raised by
        // hand, and after the text. An editor without it answers SetDataSkip.
        editor.GetEditControl()->setPlainText(ui::ToQString(text));
        editor.GetEditControl()->SetModify(true);
    }

    // The editor gets a pointer to the caller's value and changes it in place: a new row's key
    // replaces the empty text, and "0" replaces the key of a removed row. The last member tells
    // the editor whether the field was empty before.
    static int Store(sFieldExchange& editor, std::string& value)
    {
        std::string work;
        DataExchangeRecord exchange{&work, &value, 0, value.empty()};
        return editor.OnSetData(false, exchange);
    }
    // The value is taken by copy, so whatever an editor might write through the exchange stays
    // here. An empty value is passed with the last member false, unlike in Store.
    static int Load(sFieldExchange& editor, std::string value)
    {
        std::string work;
        DataExchangeRecord exchange{&work, &value, 0, false};
        return editor.OnGetData(false, exchange);
    }

    // Members are destroyed from the last to the first: the window goes before the maker, and the
    // host with its connection goes last.
    ToolsHost host;
    tools::BoundEditorMaker maker;
    QWidget window;
};

// The options decide more than the kind does. RookKeyed moves a text into a file row, but RookCode
// wins over it and stays in the record. RookHtml alone gives a viewer, RookHtmlStored makes that a
// row, and RookHtml with RookRich falls back to a memo in the record.
TEST_F(FieldEditors, OnlyFieldsKeptInFileRowsAreMadeAsBoundEditors)
{
    struct Case
    {
        int kind;
        std::uint32_t memoOptions;
        const char* made;
    };
    // The first cast that succeeds names the editor. A dynamic_cast also accepts derived types, so
    // a narrower type has to be asked before a wider one.
    const auto madeAs = [](QWidget* made) -> std::string {
        if (!made)
            return "none";
        if (dynamic_cast<CRookImageCtrlDB*>(made))
            return "picture";
        if (dynamic_cast<CRookEditCtrl*>(made))
            return "text row";
        if (dynamic_cast<CRookRTFCtrl*>(made))
            return "rich text row";
        // Viewer and stored page share one class, so the type alone cannot tell them apart and the
        // editor itself is asked.
        if (auto* html = dynamic_cast<CRookHTMLCtrl*>(made))
            return html->IsDatabaseEditor() ? "page row" : "page viewer";
        if (dynamic_cast<sCodeMemoField*>(made))
            return "code in the record";
        if (dynamic_cast<sMemoField*>(made))
            return "text in the record";
        return "other";
    };
    for (const Case& c : {
             Case{15, 0, "picture"},
             Case{8, 0, "text in the record"},
             Case{8, RookPlain, "text in the record"},
             Case{14, RookRich, "text in the record"},
             Case{14, RookCode, "code in the record"},
             Case{14, RookCode | RookKeyed, "code in the record"},
             Case{8, RookKeyed, "text row"},
             Case{14, RookPlain | RookRich | RookKeyed, "text row"},
             Case{14, RookRich | RookKeyed, "rich text row"},
             Case{14, RookHtml, "page viewer"},
             Case{14, RookHtml | RookHtmlStored, "page row"},
             Case{14, RookHtml | RookRich, "text in the record"},
         }) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.memoOptions));
        // The rectangle and the options are new for each case, so nothing one call might write
        // into them reaches the next.
        QRect rect(10, 10, 300, 200);
        std::uint32_t options = 0;
        QWidget* made = sDialog::GetDialogEdit(&window, rect, c.kind, options, nullptr, nullptr,
                                               0, "field", {}, 0, c.memoOptions);
        EXPECT_EQ(madeAs(made), c.made);
        // Deleting takes the editor off the shared window before the next case. It also holds for
        // the "none" cases, because deleting null does nothing.
        delete made;
    }
    // Without the program's maker a bound field is not made; a memo kept in the record is.
    sBoundEditorMaker::Current() = nullptr;
    for (const Case& c : {Case{15, 0, "none"}, Case{8, RookKeyed, "none"},
                          Case{8, 0, "text in the record"}}) {
        QRect rect(10, 10, 300, 200);
        std::uint32_t options = 0;
        QWidget* made = sDialog::GetDialogEdit(&window, rect, c.kind, options, nullptr, nullptr,
                                               0, "field", {}, 0, c.memoOptions);
        EXPECT_EQ(madeAs(made), c.made) << c.kind << " " << c.memoOptions;
        delete made;
    }
}

// Follows one value through a row's life: empty at first, then the key of a new row, the same key
// after a second picture, and "0" once the picture is removed.
TEST_F(FieldEditors, APictureIsStoredReadBackAndRemoved)
{
    auto* editor = Make<CRookImageCtrlDB>(15, 0);
    ASSERT_NE(editor, nullptr);
    Put(*editor, Qt::red, "/somewhere/red.bmp");
    std::string value;
    ASSERT_EQ(Store(*editor, value), SetDataStored);
    ASSERT_FALSE(value.empty());
    EXPECT_FALSE(editor->GetModify());
    // The row is joined into one text so that a single comparison covers it. The size is checked
    // inside the query against the stored bytes, so the test needs no number for the encoded
    // picture.
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT name_pic || ',' || filename || ',' || extention "
                                       "|| ',' || (filesize = length(data)) FROM dbo.x_pics "
                                       "WHERE id_pic = "
                                       + value),
              "red,red.bmp,bmp,true");
    // Stored again, the same row takes the new picture.
    Put(*editor, Qt::blue, "blue.bmp");
    // A copy goes in, so a key that changed on the second store would show against the first. A
    // picture store answers SetDataStored even though the key stays the same.
    std::string again = value;
    ASSERT_EQ(Store(*editor, again), SetDataStored);
    EXPECT_EQ(again, value);
    // Count and file name are run together, so "1blue.bmp" means one row named blue.bmp. A
    // leftover red.bmp would form a group of its own.
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) || filename FROM dbo.x_pics GROUP BY "
                                       "filename"),
              "1blue.bmp");

    // Another editor reads it by key and by name; an empty value or 0 shows none.
    auto* reader = Make<CRookImageCtrlDB>(15, 0);
    struct Case
    {
        std::string value;
        bool shown;
    };
    // The name "it's" matches no row. It has to end as no picture, not as a broken query, so the
    // apostrophe must reach the server as part of a value.
    for (const Case& c : {Case{value, true}, Case{"", false}, Case{"blue", true},
                          Case{"0", false}, Case{"it's", false}}) {
        SCOPED_TRACE(c.value);
        // The reader is emptied before each case. Otherwise the blue picture of an earlier case
        // could still be showing and pass for a fresh load.
        reader->LoadPictureById(0);
        ASSERT_EQ(Load(*reader, c.value), GetDataShown);
        const SECImage* shown = reader->GetEditControl()->GetImage();
        ASSERT_EQ(shown != nullptr, c.shown);
        if (c.shown) {
            EXPECT_EQ(shown->Image().pixelColor(5, 5), QColor(Qt::blue));
            // Loaded by the name "blue", the editor still ends up with the numeric key, which a
            // later store needs to find the row.
            EXPECT_EQ(reader->GetKey(), std::stoi(value));
            EXPECT_EQ(reader->GetEditControl()->GetImageFile(), "blue.bmp");
        }
    }
    // The last case left the reader empty, so the picture is loaded once more for the screenshot.
    ASSERT_EQ(Load(*reader, value), GetDataShown);
    // Both editors lie on the same rectangle of the window, so the first is hidden to let the
    // reader be seen.
    editor->hide();
    window.show();
    // Pending show and layout events run before the window is grabbed.
    QApplication::processEvents();
    // Saving an image does not create missing folders, so the folder is made first.
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/picture-editor.png")));

    editor->show();
    // A removed picture takes its row away.
    editor->GetEditControl()->SetNewImage(nullptr);
    editor->GetEditControl()->SetModify(true);
    ASSERT_EQ(Store(*editor, value), SetDataStored);
    EXPECT_EQ(value, "0");
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.x_pics"), "0");
}

// Both tables hold a row with the key 4242. A removal that went to the default table would take
// the "kept" row and leave the document, so the two checks at the end tell the tables apart.
TEST_F(FieldEditors, APictureOfAnotherTableIsRemovedFromThatTable)
{
    // OVERRIDING SYSTEM VALUE lets PostgreSQL take a chosen key for an identity column that would
    // otherwise refuse one.
    ScriptHost::Outside("INSERT INTO dbo.x_pics (id_pic, name_pic, filename) OVERRIDING SYSTEM "
                        "VALUE VALUES (4242, 'kept', 'kept.bmp'); "
                        "INSERT INTO dbo.x_docs (id_doc, name, filename) OVERRIDING SYSTEM "
                        "VALUE VALUES (4242, 'doc', 'doc.bmp')");
    auto* editor = Make<CRookImageCtrlDB>(15, 0, "x_docs");
    ASSERT_NE(editor, nullptr);
    // The row holds no picture data, yet loading it still has to take over its key, because the
    // removal below works on that row.
    ASSERT_EQ(Load(*editor, "4242"), GetDataShown);
    EXPECT_EQ(editor->GetKey(), 4242);
    editor->GetEditControl()->SetNewImage(nullptr);
    editor->GetEditControl()->SetModify(true);
    std::string value = "4242";
    ASSERT_EQ(Store(*editor, value), SetDataStored);
    EXPECT_EQ(value, "0");
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.x_docs"), "0");
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT name_pic FROM dbo.x_pics WHERE id_pic = 4242"),
              "kept");
}

TEST_F(FieldEditors, ARefusedStoreAnswersTwoAndLeavesTheScriptsTransaction)
{
    // The triggers fire on INSERT alone and raise an error with the text "refused", which the
    // message boxes below are searched for.
    ScriptHost::Outside("CREATE FUNCTION dbo.refuse_file() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN RAISE EXCEPTION 'refused'; END $$; "
                        "CREATE TRIGGER refuse_pic BEFORE INSERT ON dbo.x_pics FOR EACH ROW "
                        "EXECUTE FUNCTION dbo.refuse_file(); "
                        "CREATE TRIGGER refuse_doc BEFORE INSERT ON dbo.x_docs FOR EACH ROW "
                        "EXECUTE FUNCTION dbo.refuse_file()");
    auto* picture = Make<CRookImageCtrlDB>(15, 0);
    auto* text = Make<CRookEditCtrl>(8, RookKeyed);
    ASSERT_TRUE(picture && text);
    // The same two editors serve both rounds. This works because a refused store leaves them with
    // key 0 and the changed flag set, just as before it.
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "inside a script's transaction" : "outside");
        if (inTransaction) {
            ASSERT_EQ(host.Run("BEGIN TRANSACTION t; INSERT INTO dbo.script_items (id, name) "
                               "VALUES (7, 'kept')"),
                      0);
        }
        testsupport::ModalDriver driver;
        const auto refused = [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("refused"), std::string::npos);
        };
        // Two answers are queued because two stores are refused in each round, the picture and
        // then the text, and each brings up its own box.
        driver.AnswerMessageBox(IDOK, refused).AnswerMessageBox(IDOK, refused);
        Put(*picture, Qt::green, "green.bmp");
        std::string value;
        EXPECT_EQ(Store(*picture, value), SetDataInvalid);
        // A refused store must not hand a key to the record, and the flag stays up so that the
        // change can be stored later. The value is still empty here, so the text editor below
        // starts from it as a new row too.
        EXPECT_EQ(value, "");
        EXPECT_EQ(picture->GetKey(), 0);
        EXPECT_TRUE(picture->GetModify());
        Type(*text, "never stored");
        EXPECT_EQ(Store(*text, value), SetDataInvalid);
        EXPECT_EQ(text->GetKey(), 0);
        EXPECT_TRUE(text->GetModify());
        if (inTransaction) {
            EXPECT_TRUE(host.main.IsTransactionPending());
            // After an error PostgreSQL refuses further work in a transaction until it is rolled
            // back, wholly or to a savepoint. Item 7 surviving COMMIT t shows that only the
            // refused inserts were undone, not the script's own work.
            EXPECT_EQ(host.Run("COMMIT t"), -113);
            EXPECT_EQ(ScriptHost::Item(7), "kept");
        }
    }
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.x_pics"), "0");
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.x_docs"), "0");
    // The triggers go before the function, since PostgreSQL does not drop a function that a
    // trigger still uses.
    ScriptHost::Outside("DROP TRIGGER refuse_pic ON dbo.x_pics; DROP TRIGGER refuse_doc ON "
                        "dbo.x_docs; DROP FUNCTION dbo.refuse_file()");
}

TEST_F(FieldEditors, ATextInAFileRowIsStoredUpdatedAndReadBack)
{
    auto* editor = Make<CRookEditCtrl>(8, RookKeyed);
    ASSERT_NE(editor, nullptr);
    std::string value;
    // Nothing was typed yet, so no row is made and the value stays empty.
    EXPECT_EQ(Store(*editor, value), SetDataSkip);
    // Line ends, braces and apostrophes are in the text because each could be changed on its way
    // through a statement. They must arrive as typed.
    Type(*editor, "Первая строка\r\nвторая {x} 'y'");
    ASSERT_EQ(Store(*editor, value), SetDataStored);
    const std::string key = value;
    ASSERT_GT(std::stoi(key), 0);
    // The row is named by the editor: the file name is the row's name with ".txt" added. The size
    // is in bytes, and the line end counts as two of them.
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT extention || ',' || (filename = name || "
                                       "'.txt') || ',' || filesize FROM dbo.x_docs WHERE id_doc "
                                       "= "
                                       + key),
              "txt,true," + std::to_string(std::string("Первая строка\r\nвторая {x} 'y'").size()));
    // Changed again: the row is written in place and the value stays.
    Type(*editor, "изменено");
    // SetDataSkip does not mean that nothing was written. The row took the new text, but the field
    // holds only the key, which did not change, so the record has nothing to save.
    EXPECT_EQ(Store(*editor, value), SetDataSkip);
    EXPECT_EQ(value, key);
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT convert_from(data, 'WIN1251') FROM dbo.x_docs"),
              "изменено");

    auto* reader = Make<CRookEditCtrl>(14, RookKeyed | RookPlain);
    ASSERT_NE(reader, nullptr);
    struct Case
    {
        std::string value;
        std::string text;
        std::int32_t key;
    };
    const std::int32_t id = std::stoi(key);
    // A leading quote of either kind is dropped before the key is read, and -1 finds the only row
    // there is. The "0" in the middle empties the reader, so the quoted key after it must be read
    // anew. A key without a row, id + 100, shows nothing and leaves key 0.
    for (const Case& c : {Case{"'" + key, "изменено", id}, Case{"-1", "изменено", id},
                          Case{"0", "", 0}, Case{"\"" + key, "изменено", id},
                          Case{std::to_string(id + 100), "", 0}}) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(Load(*reader, c.value), GetDataShown);
        EXPECT_EQ(reader->GetEditControl()->GetWindowText(), c.text);
        EXPECT_EQ(reader->GetKey(), c.key);
        EXPECT_FALSE(reader->GetModify());
    }
    // The key already shown is not read again.
    ASSERT_EQ(Load(*reader, key), GetDataShown);
    // The load before this one is needed because the last case left the reader at key 0. With the
    // key now shown, the changed row does not reach the editor.
    ScriptHost::Outside("UPDATE dbo.x_docs SET data = convert_to('другое', 'WIN1251')");
    ASSERT_EQ(Load(*reader, key), GetDataShown);
    EXPECT_EQ(reader->GetEditControl()->GetWindowText(), "изменено");
}

// The limit itself is still allowed: "ten chars!" has 10 characters and is written under a limit
// of 10, while "eleven char" has 11 and is refused. A refusal shows a message and leaves the
// field's value as it was.
TEST_F(FieldEditors, ATextKeptInTheFieldIsCheckedAgainstItsLimit)
{
    auto* editor = MakeKeptInField<CRookEditCtrl>(0);
    ASSERT_NE(editor, nullptr);
    editor->SetTextLimit(10);
    ASSERT_EQ(Load(*editor, "short"), GetDataShown);
    EXPECT_EQ(editor->GetEditControl()->GetWindowText(), "short");
    std::string value = "short";
    EXPECT_EQ(Store(*editor, value), SetDataSkip);
    Type(*editor, "ten chars!");
    ASSERT_EQ(Store(*editor, value), SetDataWritten);
    EXPECT_EQ(value, "ten chars!");
    EXPECT_FALSE(editor->GetModify());

    auto* unlimited = MakeKeptInField<CRookEditCtrl>(0);
    ASSERT_NE(unlimited, nullptr);
    // The second text has 0xFFF0, that is 65520, characters and goes to an editor for which no
    // limit was set. It is refused all the same, so such an editor has an upper bound of its own.
    for (const std::string& text : {std::string("eleven char"), std::string(0xFFF0, 'a')}) {
        SCOPED_TRACE(text.size());
        CRookEditCtrl& target = text.size() == 11 ? *editor : *unlimited;
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Размер текста превышает установленный лимит.\nУменьшите его "
                                "длину и повторите попытку.");
        });
        // The control's limit is lifted while the text goes in and set back to 10 before the
        // store. That way the long text gets as far as Store, and the refusal comes from there.
        target.GetEditControl()->LimitText(0);
        Type(target, text);
        if (&target == editor)
            target.GetEditControl()->LimitText(10);
        std::string kept = "before";
        EXPECT_EQ(Store(target, kept), SetDataInvalid);
        EXPECT_EQ(kept, "before");
    }
}

TEST_F(FieldEditors, AKilledStoreLeavesNoRow)
{
    // The insert is held for three seconds inside the trigger. The kill comes after half a second,
    // so it meets a store that has begun and not finished.
    ScriptHost::Outside("CREATE FUNCTION dbo.slow_file() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN PERFORM pg_sleep(3); RETURN NEW; END $$; "
                        "CREATE TRIGGER slow_file BEFORE INSERT ON dbo.x_docs FOR EACH ROW "
                        "EXECUTE FUNCTION dbo.slow_file()");
    // The backend's number is asked for beforehand, because the connection is busy during the
    // store and gone after the kill.
    std::string pid;
    {
        CODBCRecord row(&host.main);
        row.Open(CRecordset::forwardOnly, "SELECT pg_backend_pid()", CRecordset::readOnly);
        row.GetFieldData(0, pid, 0);
    }
    auto* editor = Make<CRookEditCtrl>(8, RookKeyed);
    ASSERT_NE(editor, nullptr);
    Type(*editor, std::string(200000, 'k'));
    // The kill goes through another connection. The thread holds a reference to pid, so it has to
    // be joined before pid goes out of scope.
    std::thread killer([&pid] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ScriptHost::Outside("SELECT pg_terminate_backend(" + pid + ")");
    });
    // The lost link is this test's failure alone: it comes back as an exception.
    std::string value;
    // Starts as success, so the check below passes only if the store really reported a failure. An
    // exception and a returned SetDataInvalid count alike.
    int answer = SetDataStored;
    {
        quordata::LocalLostLink lostHere;
        try {
            answer = Store(*editor, value);
        } catch (const std::exception&) {
            answer = SetDataInvalid;
        }
    }
    // A std::thread destroyed while still joinable ends the whole program, so the join comes
    // before the checks.
    killer.join();
    EXPECT_EQ(answer, SetDataInvalid);
    EXPECT_EQ(value, "");
    EXPECT_EQ(editor->GetKey(), 0);
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.x_docs"), "0");
    ScriptHost::Outside("DROP TRIGGER slow_file ON dbo.x_docs; DROP FUNCTION dbo.slow_file()");
}

// The text a rich-text editor shows, without its last line end.
std::string Shown(CRookRTFCtrl& editor)
{
    std::string text;
    editor.GetEditControl()->GetRTFText(text, false);
    // All line ends at the end are taken off, so "changed\r\n" becomes "changed". The test for
    // empty comes first because back() must not be called on an empty string.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

TEST_F(FieldEditors, ARichTextIsStoredAsRtfAndReadBack)
{
    auto* editor = Make<CRookRTFCtrl>(8, RookRich | RookKeyed);
    ASSERT_NE(editor, nullptr);
    CRichEditCtrlEx& edit = *editor->GetEditControl();
    edit.SetRTFText("{\\rtf1\\ansi {\\b Жирный} текст}", true);
    // The folder and the old extension do not survive: "/home/u/letter.DOC" is stored as
    // letter.rtf, since the bytes in the row are RTF.
    edit.SetDocFileName("/home/u/letter.DOC");
    edit.SetModify(true);
    std::string value;
    ASSERT_EQ(Store(*editor, value), SetDataStored);
    // The data is binary, so its first five bytes are compared in PostgreSQL's hex form. The
    // doubled backslash is for C++, and the server sees one.
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT filename || ',' || extention || ',' || "
                                       "(substr(data, 1, 5) = '\\x7b5c727466'::bytea) FROM "
                                       "dbo.x_docs WHERE id_doc = "
                                       + value),
              "letter.rtf,rtf,true");
    // A row of plain text is shown as text; the key already shown is not read again.
    ScriptHost::Outside("INSERT INTO dbo.x_docs (id_doc, name, filename, extention, data) "
                        "OVERRIDING SYSTEM VALUE VALUES (777, 'note', 'note.TXT', 'TXT', "
                        "convert_to('{not rtf}', 'WIN1251'))");
    auto* reader = Make<CRookRTFCtrl>(8, RookRich | RookKeyed);
    struct Case
    {
        std::string value;
        std::string text;
    };
    // The text "{not rtf}" opens with a brace as RTF does, yet must appear unchanged from a TXT
    // row. Here -1 finds row 777, the one added last, and not the letter.
    for (const Case& c : {Case{"'" + value, "Жирный текст"}, Case{"777", "{not rtf}"},
                          Case{"-1", "{not rtf}"}, Case{"0", ""}}) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(Load(*reader, c.value), GetDataShown);
        EXPECT_EQ(Shown(*reader), c.text);
        EXPECT_FALSE(reader->GetModify());
        // Change notices must be on after each load, also after the "0" that shows nothing, or
        // later typing could go unnoticed.
        EXPECT_TRUE(reader->AreChangeNoticesOn());
    }
    // Kept in the field, the value is the RTF text itself.
    auto* field = MakeKeptInField<CRookRTFCtrl>(RookRich);
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(Load(*field, "{\\rtf1 plain}"), GetDataShown);
    field->GetEditControl()->SetRTFText("{\\rtf1 changed}", true);
    field->GetEditControl()->SetModify(true);
    std::string kept;
    ASSERT_EQ(Store(*field, kept), SetDataWritten);
    // Searching from position 0 only makes this a test of how the text begins. The control writes
    // RTF in its own wording, so the content is compared by showing the value again.
    EXPECT_EQ(kept.rfind("{\\rtf", 0), 0u);
    field->GetEditControl()->SetRTFText(kept.c_str(), true);
    EXPECT_EQ(Shown(*field), "changed");
}

TEST_F(FieldEditors, AnHtmlPageIsStoredByTheEditorAndOnlyThere)
{
    auto* editor = Make<CRookHTMLCtrl>(8, RookHtml | RookHtmlStored);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->IsDatabaseEditor());
    ASSERT_EQ(Load(*editor, "0"), GetDataShown);
    editor->GetEditControl()->SetDocumentHTML(std::string("<p>Страница</p>"));
    editor->GetEditControl()->SetModify(true);
    std::string value;
    ASSERT_EQ(Store(*editor, value), SetDataStored);
    ASSERT_GT(std::stoi(value), 0);
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.x_docs WHERE id_doc = " + value),
              "1");
    // The first store cleared the changed flag, so the same page is not written twice.
    std::string same = value;
    EXPECT_EQ(Store(*editor, same), SetDataSkip);

    auto* reader = Make<CRookHTMLCtrl>(8, RookHtml | RookHtmlStored);
    ASSERT_EQ(Load(*reader, "\"" + value), GetDataShown);
    EXPECT_EQ(reader->GetKey(), std::stoi(value));
    EXPECT_TRUE(reader->GetEditControl()->TextWidget().toPlainText().contains(
        QStringLiteral(u"Страница")));
    // Without both flags it is a viewer of an address, and never stores.
    auto* viewer = Make<CRookHTMLCtrl>(8, RookHtml);
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->IsDatabaseEditor());
    std::string address = "about:blank";
    EXPECT_EQ(Store(*viewer, address), SetDataSkip);
    // The one row is the page stored above. A row from the viewer would make it two.
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.x_docs"), "1");
}

// The picture addresses of the page an editor shows, in the page's order.
std::vector<std::string> PictureSources(CRookHTMLCtrl& editor)
{
    std::vector<std::string> sources;
    const QTextDocument* page = editor.GetEditControl()->TextWidget().document();
    // Qt keeps an inline picture as a text fragment with an image format, so the walk goes through
    // the blocks and the fragments of each. The name of that format is the picture's address.
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                sources.push_back(
                    it.fragment().charFormat().toImageFormat().name().toStdString());
    return sources;
}

TEST_F(FieldEditors, ALoadedPageRefersToItsPicturesWhereItResolvesThem)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string source = folder.path().toStdString();
    QDir().mkpath(folder.filePath(QStringLiteral("pics")));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.filePath(QStringLiteral("pics/red.png"))));
    const std::string absolute = QUrl::fromLocalFile(folder.filePath(QStringLiteral("pics/red.png")))
                                     .toString()
                                     .toStdString();

    auto* editor = Make<CRookHTMLCtrl>(8, RookHtml | RookHtmlStored);
    ASSERT_NE(editor, nullptr);
    CHtmlCtrlWnd& control = *editor->GetEditControl();
    // The base address must be set before the page, because relative addresses are resolved
    // against it: "pics/red.png" beside page.htm becomes the file in this folder. No page.htm has
    // to exist for that.
    control.TextWidget().document()->setBaseUrl(
        QUrl::fromLocalFile(QString::fromStdString(source + "/page.htm")));
    // A relative picture is made the page's own file; an address of another place stays.
    ASSERT_TRUE(control.SetDocumentHTML(std::string(
        "<p>Прайс <img src=\"pics/red.png\"> <img src=\"" + absolute
        + "\"> <img src=\"http://example.invalid/x.png\"></p>")));
    EXPECT_EQ(PictureSources(*editor),
              (std::vector<std::string>{absolute, absolute, "http://example.invalid/x.png"}));
    // Filling in the page and rewriting its addresses does not count as a change by the user, so
    // the test raises the flag itself.
    EXPECT_FALSE(editor->GetModify());

    // Stored, the page takes its picture along; loaded again, it finds it in the cache.
    control.SetModify(true);
    std::string value;
    ASSERT_EQ(Store(*editor, value), SetDataStored);
    // DISTINCT folds equal names, so this tells which files went along and not how many rows they
    // took. The remote picture is not among them.
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT string_agg(DISTINCT filename, ',') FROM dbo.xhtmlattach"),
              "red.png");
    auto* reader = Make<CRookHTMLCtrl>(8, RookHtml | RookHtmlStored);
    ASSERT_EQ(Load(*reader, value), GetDataShown);
    const std::vector<std::string> loaded = PictureSources(*reader);
    // The size is asserted because the checks below index the list, and a shorter one would be
    // read past its end.
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0], loaded[1]);
    const QString file = QUrl(QString::fromStdString(loaded[0])).toLocalFile();
    EXPECT_TRUE(file.endsWith(QStringLiteral(".files/red.png"))) << loaded[0];
    // The cached file is opened, not just named. A missing or broken file gives an empty image
    // whose pixel is not red.
    EXPECT_TRUE(QImage(file).pixelColor(1, 1) == QColor(Qt::red)) << loaded[0];
    EXPECT_EQ(loaded[2], "http://example.invalid/x.png");
    EXPECT_FALSE(reader->GetModify());
    // SetUp empties only the picture and document tables, so the attachments are removed here.
    ScriptHost::Outside("DELETE FROM dbo.xhtmlattach");
}

} // namespace
