// The editors' document template, document and frame: whole extensions claim files, new
// documents from stored data, saving with the kind's filter (a failed save leaves the old
// file), another file into the same document, zooming instead of maximising, and the
// close commands while print preview is shown.
#include "QuillsetTest_p.h"

#include <quillset/CMDIChildFrameEx.h>
#include <quillset/CMDIDocEx.h>
#include <quillset/CFileDialogEx.h>
#include <quillset/CMultiDocTemplateEx.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <QSignalSpy>

#include <fstream>

namespace {

using quillsettest::QuillsetTest;

// A document of one text in a file; how it behaves is set per test.
class TextDocument : public CMDIDocEx
{
public:
    // The flag is tested first, so a refusal never reaches the base class.
    bool OnNewDocument() override { return !newFails && CMDIDocEx::OnNewDocument(); }
    bool OnOpenDocument(const char* path) override
    {
        std::ifstream file(path, std::ios::binary);
        // Returns before text is assigned, so a file that cannot be read does not overwrite it
        // here.
        if (!file)
            return false;
        text.assign(std::istreambuf_iterator<char>(file), {});
        return true;
    }
    bool OnSaveDocument(const char* path) override
    {
        // Recorded before the failure check, so a test can tell a save that was tried and refused
        // from one that never got this far.
        savedTo = path;
        // The refusal has to come before the ofstream is made, because opening it would already
        // empty an existing file.
        if (saveFails)
            return false;
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete when the function returns.
        std::ofstream(path, std::ios::binary) << text;
        SetModifiedFlag(false);
        return true;
    }
    void DeleteContents() override { text.clear(); }
    // Reached when OpenNewDocument is given a reader; the single ReadText has to match the single
    // WriteText by which the test stores the data.
    void Serialize(archive::Reader& ar) override { text = ar.ReadText(); }
    std::string GetFilesFiltr(bool forSave) override
    {
        // Pairs of label and pattern split by bars and closed by a double bar. Saving offers two
        // filters and opening one, which lets the tests see which of them was asked for. The first
        // pattern also supplies the default extension "txt". An empty string means the document
        // has no filter of its own.
        return ownFilter ? (forSave ? "Текст (*.txt)|*.txt|Все (*.*)|*.*||" : "Текст (*.txt)|*.txt||")
                         : "";
    }

    // Static because the template creates the document inside OpenNewDocument, so a test has no
    // object to set the flag on beforehand. saveFails can be an ordinary member, since saving
    // starts from a document the test already holds.
    static inline bool newFails = false;
    static inline bool ownFilter = true;
    std::string text;
    std::string savedTo;
    bool saveFails = false;
};

// Types the path into the dialog's name box and presses its button.
class MdiBasesTest : public QuillsetTest
{
protected:
    void SetUp() override
    {
        QuillsetTest::SetUp();
        // Static flags outlive a test, so each test starts by putting them back.
        TextDocument::newFails = false;
        TextDocument::ownFilter = true;
        // Without a border the viewport is as large as the area, 900 by 600, and the zoom test's
        // rectangles are worked out from that size.
        m_area.setFrameShape(QFrame::NoFrame);
        m_window.setCentralWidget(&m_area);
        m_area.resize(900, 600);
        m_window.resize(900, 600);
        m_window.show();
        ui::SetDocumentArea(&m_area);
    }
    void TearDown() override
    {
        // The area is a member of the fixture and is destroyed after TearDown, so the shared
        // pointer to it has to be cleared first.
        ui::SetDocumentArea(nullptr);
        QuillsetTest::TearDown();
    }

    // The code files' template (string 18270: extensions ".sql;.x;.z;.cpp;.c;.h").
    static std::unique_ptr<CMultiDocTemplateEx> MakeTemplate(bool frames = true)
    {
        // The template gets three factories, for the document, the frame and the view. The flag is
        // captured by value because the lambdas are called after this function has returned. With
        // frames set to false the second factory yields null, which stands for a frame that cannot
        // be created.
        return std::make_unique<CMultiDocTemplateEx>(
            18270, [] { return new TextDocument; },
            [frames]() -> CMDIChildWnd* { return frames ? new CMDIChildFrameEx : nullptr; },
            [](CMDIChildWnd& frame, CDocument&) {
                auto* view = new QLabel(QStringLiteral("текст"));
                static_cast<CMDIChildFrameEx&>(frame).SetView(view);
                return static_cast<QWidget*>(view);
            });
    }

    static CMDIChildFrameEx& FrameOf(CDocument& document)
    {
        // Goes from the document's first view to the frame around it, so the document must have a
        // view. The cast holds because MakeTemplate creates no other kind of frame.
        return *static_cast<CMDIChildFrameEx*>(CMDIChildWnd::FrameOf(document.Views().front()));
    }

    // The order of these two members matters. setCentralWidget makes the area a child of the
    // window, and members are destroyed in reverse order, so the area goes first and detaches
    // itself. The other way round the window would delete a widget that it did not allocate.
    QMainWindow m_window;
    QMdiArea m_area;
};

TEST_F(MdiBasesTest, WholeExtensionsClaimFiles)
{
    auto code = MakeTemplate();
    struct Case { const char* path; CDocTemplate::Confidence confidence; };
    const Case cases[] = {
        {"/w/a.sql", CDocTemplate::yesAttemptNative},  {"/w/b.CPP", CDocTemplate::yesAttemptNative},
        {"A.CPP", CDocTemplate::yesAttemptNative},     {"b.c", CDocTemplate::yesAttemptNative},
        {"c.Sql", CDocTemplate::yesAttemptNative},     {"/w/x.H", CDocTemplate::yesAttemptNative},
        {"d.cp", CDocTemplate::yesAttemptForeign},     {"e.s", CDocTemplate::yesAttemptForeign},
        {"f.htm", CDocTemplate::yesAttemptForeign},    {"e.txt", CDocTemplate::yesAttemptForeign},
        {"noextension", CDocTemplate::yesAttemptForeign},
        {"/w/dir.sql/file", CDocTemplate::yesAttemptForeign},   // a point of a folder
        {"a.sqlx", CDocTemplate::yesAttemptForeign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A deliberately wrong non-null value, never dereferenced: it shows that MatchDocType
        // itself sets the result to null when no open document matches.
        CDocument* match = reinterpret_cast<CDocument*>(1);
        EXPECT_EQ(code->MatchDocType(c.path, match), c.confidence);
        EXPECT_EQ(match, nullptr);
    }

    const std::string path = FilePath("A.SQL");
    testsupport::WriteFile(path, "select 1");
    CDocument* open = code->OpenDocumentFile(path.c_str());
    ASSERT_NE(open, nullptr);
    CDocument* match = nullptr;
    std::string other = path;
    // Replaces the five characters "A.SQL" at the end, so the two paths differ in case only and
    // must still count as the same open file.
    other.replace(other.size() - 5, 5, "a.sql");
    EXPECT_EQ(code->MatchDocType(other.c_str(), match), CDocTemplate::yesAlreadyOpen);
    EXPECT_EQ(match, open);
}

TEST_F(MdiBasesTest, NewDocumentsComeUntitledOrFromStoredData)
{
    auto code = MakeTemplate();
    CDocument* first = code->OpenNewDocument(nullptr);
    CDocument* second = code->OpenNewDocument(nullptr);
    ASSERT_TRUE(first && second);
    // The counter supplies the number in the title, which is why the titles end in 1 and 2.
    EXPECT_EQ(code->m_nUntitledCount, 2);
    EXPECT_EQ(first->GetTitle(), "Файлы кодов1");
    EXPECT_EQ(second->GetTitle(), "Файлы кодов2");
    EXPECT_EQ(m_area.subWindowList().size(), 2);
    EXPECT_EQ(m_area.activeSubWindow(), &FrameOf(*second));

    archive::Writer writer;
    writer.WriteText("select * from [Объекты]");
    const std::vector<std::uint8_t> bytes = writer.Bytes();
    archive::Reader reader(bytes);
    // The reader's data reaches the document through Serialize. Such a document counts as untitled
    // too, which brings the counter to 3, and it starts unmodified.
    auto* stored = static_cast<TextDocument*>(code->OpenNewDocument(&reader));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->text, "select * from [Объекты]");
    EXPECT_FALSE(stored->IsModified());
    EXPECT_EQ(code->m_nUntitledCount, 3);

    // Damaged data: the framework's message, no frame and no document left.
    const std::vector<std::uint8_t> damaged(bytes.begin(), bytes.begin() + 4);
    // Four bytes are too few for the stored text, so ReadText cannot finish.
    archive::Reader shortReader(damaged);
    {
        // The answer is prepared before the call because the box appears inside OpenNewDocument,
        // which waits for it to be closed.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Не удалось открыть документ.");
        });
        EXPECT_EQ(code->OpenNewDocument(&shortReader), nullptr);
    }
    // Lets events queued by the failed attempt run first, so the counts below show what really
    // stays.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_area.subWindowList().size(), 3);
    EXPECT_EQ(code->Documents().size(), 3u);
    // A failed attempt uses up no number.
    EXPECT_EQ(code->m_nUntitledCount, 3);

    // A document that cannot start, or no frame: nothing stays.
    TextDocument::newFails = true;
    // No driver is set up here: a document that refuses to start is expected to bring no message,
    // unlike the missing frame below.
    EXPECT_EQ(code->OpenNewDocument(nullptr), nullptr);
    TextDocument::newFails = false;
    auto frameless = MakeTemplate(false);
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Не удалось создать пустой документ.");
        });
        EXPECT_EQ(frameless->OpenNewDocument(nullptr), nullptr);
    }
    // The document exists before the frame is asked for, so it has to be dropped again when no
    // frame comes.
    EXPECT_TRUE(frameless->Documents().empty());
    EXPECT_EQ(code->Documents().size(), 3u);
    EXPECT_EQ(m_area.subWindowList().size(), 3);
}

TEST_F(MdiBasesTest, SavingAsksForANameWithTheKindsFilter)
{
    auto code = MakeTemplate();
    auto* document = static_cast<TextDocument*>(code->OpenNewDocument(nullptr));
    ASSERT_NE(document, nullptr);
    document->SetTitle("Заметки #2");
    document->text = "текст";
    const std::string target = FilePath("notes");
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CFileDialogEx>([&](CFileDialogEx& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Сохранить как"));
            // Two filters show that the document was asked for its filter for saving, not for
            // opening.
            EXPECT_EQ(dialog.nameFilters().size(), 2);
            EXPECT_EQ(dialog.DefaultExt(), "txt");
            dialog.reject();
        });
        EXPECT_FALSE(document->DoSave(nullptr, true));
    }
    // After a cancelled dialog OnSaveDocument must not have been called at all.
    EXPECT_TRUE(document->savedTo.empty());
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CFileDialogEx>([&](CFileDialogEx& dialog) {
            quillsettest::ChooseFile(dialog, target);
        });
        EXPECT_TRUE(document->DoSave(nullptr, true));
    }
    // The chosen name "notes" has no extension, so the default one is added. The document's path,
    // the recent files and the file on disk must all agree on "notes.txt".
    EXPECT_EQ(document->savedTo, target + ".txt");
    EXPECT_EQ(document->GetPathName(), target + ".txt");
    EXPECT_EQ(ui::RecentFiles().front(), target + ".txt");
    EXPECT_EQ(testsupport::ReadFile(target + ".txt"), "текст");

    // A copy: the title says so and the document keeps its name.
    const std::string copy = FilePath("copy.txt");
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CFileDialogEx>([&](CFileDialogEx& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Сохранить копию"));
            quillsettest::ChooseFile(dialog, copy);
        });
        // An empty path asks for a name just as null does. The false makes it a copy: the file is
        // written, but the document's path stays that of the original.
        EXPECT_TRUE(document->DoSave("", false));
    }
    EXPECT_EQ(document->GetPathName(), target + ".txt");
    EXPECT_TRUE(testsupport::FileExists(copy));

    // A given path: no dialog.
    const std::string given = FilePath("given.sql");
    // A given path is used as it stands: ".sql" is kept although the document's filter is for
    // ".txt".
    EXPECT_TRUE(document->DoSave(given.c_str(), true));
    EXPECT_EQ(document->GetPathName(), given);

    // Without a filter of its own the template's prompt asks.
    TextDocument::ownFilter = false;
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<QFileDialog>([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Сохранить как"));
            dialog.reject();
        });
        EXPECT_FALSE(document->DoSave(nullptr, true));
    }
}

TEST_F(MdiBasesTest, AFailedSaveLeavesTheChosenFileAsItWas)
{
    auto code = MakeTemplate();
    auto* document = static_cast<TextDocument*>(code->OpenNewDocument(nullptr));
    ASSERT_NE(document, nullptr);
    const std::string target = FilePath("kept.txt");
    testsupport::WriteFile(target, "old text");
    document->saveFails = true;
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CFileDialogEx>([&](CFileDialogEx& dialog) {
            // The target already exists, and the dialog's own overwrite question would otherwise
            // stand in the way of the save under test.
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
            quillsettest::ChooseFile(dialog, target);
        });
        EXPECT_FALSE(document->DoSave(nullptr, true));
    }
    // Proves that the save was really tried with this path, so the unchanged text below is not
    // just the result of a cancelled dialog.
    EXPECT_EQ(document->savedTo, target);
    EXPECT_EQ(testsupport::ReadFile(target), "old text");
    // The document takes over a new path only after a successful save.
    EXPECT_NE(document->GetPathName(), target);
}

TEST_F(MdiBasesTest, AnotherFileOpensIntoTheSameDocument)
{
    auto code = MakeTemplate();
    const std::string first = FilePath("first.txt");
    const std::string second = FilePath("second.txt");
    testsupport::WriteFile(first, "один");
    testsupport::WriteFile(second, "два");
    auto* document = static_cast<TextDocument*>(code->OpenDocumentFile(first.c_str()));
    ASSERT_NE(document, nullptr);
    // Counts over the whole test: the cancelled and the failed attempts must not announce an
    // update, so the total at the end is 1.
    QSignalSpy updated(document, &CDocument::Updated);

    // A changed document asks first; Cancel changes nothing.
    document->SetModifiedFlag(true);
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDCANCEL);
        // Only a message box is answered here, since Cancel has to end the call before any file
        // dialog opens.
        EXPECT_FALSE(document->FileOpenCurDoc());
    }
    // Cleared so that the cases below go straight to the file dialog.
    document->SetModifiedFlag(false);
    struct Case { const char* name; std::string choice; bool opened; std::string path; };
    const Case cases[] = {
        {"cancelled", "", false, first},
        {"unreadable", FilePath("missing.txt"), false, first},
        {"read", second, true, second},
    };
    // The cases share one document and depend on their order: the first two expect the path still
    // to be the first file's, so the one that succeeds has to come last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ModalDriver driver;
        driver.HandleDialog<QFileDialog>([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Открыть"));
            // One filter here against two when saving: the document was asked for its filter for
            // opening.
            EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Текст (*.txt)")});
            if (c.choice.empty()) {
                dialog.reject();
                return;
            }
            // A file that vanished after it was chosen.
            dialog.setFileMode(QFileDialog::AnyFile);
            quillsettest::ChooseFile(dialog, c.choice);
        });
        EXPECT_EQ(document->FileOpenCurDoc(), c.opened);
        EXPECT_EQ(document->GetPathName(), c.path);
    }
    EXPECT_EQ(document->text, "два");
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(updated.count(), 1);
    // The second file went into the existing document instead of creating another one.
    EXPECT_EQ(code->Documents().size(), 1u);
}

TEST_F(MdiBasesTest, FramesZoomInsteadOfMaximising)
{
    auto code = MakeTemplate();
    CDocument* document = code->OpenNewDocument(nullptr);
    ASSERT_NE(document, nullptr);
    CMDIChildFrameEx& frame = FrameOf(*document);
    // The expected rectangles below hold only for this size, so the test stops here if the window
    // system gave another.
    ASSERT_EQ(m_area.viewport()->size(), QSize(900, 600));

    // Filling the area with nothing remembered: two thirds, centred.
    frame.setGeometry(0, 0, 900, 600);
    frame.Zoom(false);
    // Two thirds of 900 by 600 is 600 by 400; half of what remains, 300 and 200, gives the corner
    // at 150,100.
    EXPECT_EQ(frame.geometry(), QRect(150, 100, 600, 400));
    frame.Zoom(false);
    EXPECT_EQ(frame.geometry(), QRect(0, 0, 900, 600));
    // Zooming out to the full area stored the placement the frame had just before.
    EXPECT_EQ(frame.RestoreRect(), QRect(150, 100, 600, 400));

    struct Case { const char* name; QRect before; std::function<void()> act; QRect after; };
    const Case cases[] = {
        {"zoom from a placement", {10, 20, 300, 200}, [&] { frame.Zoom(false); },
         {0, 0, 900, 600}},
        {"maximise request", {30, 40, 300, 200}, [&] { frame.showMaximized(); },
         {0, 0, 900, 600}},
        {"caption double click", {50, 60, 300, 200},
         [&] {
             // A point near the top edge, meant to fall on the caption rather than on the view.
             const QPoint caption(100, 5);
             QMouseEvent click(QEvent::MouseButtonDblClick, caption, frame.mapToGlobal(caption),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&frame, &click);
         },
         {0, 0, 900, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.setGeometry(c.before);
        c.act();
        // Lets queued events run before the geometry is checked, so that a late change of state
        // would show too.
        QCoreApplication::processEvents();
        EXPECT_FALSE(frame.isMaximized());
        EXPECT_EQ(frame.geometry(), c.after);
        // Whichever way the zoom was started, the earlier placement must be remembered, or the
        // next Zoom could not bring it back.
        EXPECT_EQ(frame.RestoreRect(), c.before);
        frame.Zoom(false);
        EXPECT_EQ(frame.geometry(), c.before);   // and back
    }

    // The zoom request fills the area and forgets nothing.
    frame.setGeometry(70, 80, 200, 100);
    const QRect remembered = frame.RestoreRect();
    // Unlike Zoom, this does not store the current placement: 70,80,200,100 is lost and the
    // rectangle remembered before it stays.
    EXPECT_EQ(frame.OnZoom(), 0);
    EXPECT_EQ(frame.geometry(), QRect(0, 0, 900, 600));
    EXPECT_EQ(frame.RestoreRect(), remembered);

    // A minimised frame is only restored.
    frame.setGeometry(70, 80, 200, 100);
    frame.showMinimized();
    frame.Zoom(false);
    EXPECT_FALSE(frame.isMinimized());
    // One Zoom must not both restore the frame and fill the area; the full size here would mean
    // that it did.
    EXPECT_NE(frame.geometry().size(), QSize(900, 600));
    quillsettest::SavePicture(m_window, "mdi-frame.png");
}

TEST_F(MdiBasesTest, ClosingWhilePreviewingClosesOnlyThePreview)
{
    auto code = MakeTemplate();
    CDocument* document = code->OpenNewDocument(nullptr);
    ASSERT_NE(document, nullptr);
    CMDIChildFrameEx& frame = FrameOf(*document);
    EXPECT_FALSE(frame.OnIsPrintPreviewMode());

    struct Case { const char* name; std::function<void()> close; };
    const Case cases[] = {
        {"the document's close command", [&] { frame.Router().Route(57602); }},
        {"the frame's close box", [&] { frame.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A QPointer turns null when its widget is deleted, so the check below shows that the
        // preview is destroyed and not merely hidden.
        QPointer<QLabel> preview = new QLabel(QStringLiteral("просмотр"));
        frame.ShowPrintPreview(preview);
        EXPECT_TRUE(frame.OnIsPrintPreviewMode());
        c.close();
        EXPECT_TRUE(frame.OnIsPrintPreviewMode());   // posted
        QCoreApplication::processEvents();
        // The second round gives a turn to events that were queued while the first one ran.
        QCoreApplication::processEvents();
        EXPECT_FALSE(frame.OnIsPrintPreviewMode());
        EXPECT_TRUE(preview.isNull());
        // The frame and its document must both survive, which also lets the next case reuse them.
        EXPECT_EQ(m_area.subWindowList().size(), 1);
        EXPECT_EQ(code->Documents().size(), 1u);
    }
    // Without a preview the close command closes the document.
    QPointer<CMDIChildFrameEx> alive(&frame);
    frame.Router().Route(57602);
    // Qt carries out deleteLater only on return to a suitable event loop, and a test body runs in
    // none, so the deletion is sent by hand. From here on the reference "frame" is dangling; only
    // the QPointer may be asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(code->Documents().empty());
}

}
