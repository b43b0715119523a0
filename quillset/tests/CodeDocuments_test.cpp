// The code editor as a document window: the code template and its frame with the tool bar,
// documents read, saved, stored and appended to, the view's file requests, pagination
// with the page-break flag, printing, and print preview in the frame.
#include "QuillsetTest_p.h"

#include <quillset/CColorEditDoc.h>
#include <quillset/CColorEditFrame.h>
#include <quillset/CColorEditView.h>
#include <quillset/CFileDialogEx.h>
#include <quillset/ColorEditTemplate.h>
#include <quillset/EditorSettings.h>
#include <quillset/SECEditLangConfig.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <quorkit/CToolBarTrueColor.h>
#include <text/Cp1251.h>
#include <testing/ModalDriver.h>
#include <ui/CommandRouter.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <waypoint/ProfilePaths.h>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QToolBar>
#include <QUrl>
#include <QMimeData>

namespace {

using quillsettest::QuillsetTest;

// Saved files are compared with this literal byte for byte, so it has to be in code page 1251 and
// keep its CRLF breaks. Tests also count on its order: line index 1 is the select line, index 3
// the where line.
const char* const CyrillicScript =
    "-- Остатки по складам\r\n"
    "select [Склад], sum([Количество]) as [Итого]\r\n"
    "  from [Остатки]\r\n"
    " where [Дата] < '2024-01-01'\r\n"
    " group by [Склад]\r\n";

// Gives a test a shown main window with a document area and a code template. Tests make documents
// through the template and reach view and frame from the document, so one pointer from Open or New
// is enough to get at the rest.
class CodeDocumentsTest : public QuillsetTest
{
protected:
    // The extension settings have to be stored before a document is made, because the language is
    // looked up by extension at that moment.
    void SetUp() override
    {
        QuillsetTest::SetUp();
        LoadShippedLanguages();
        // New documents take the SQL language without asking.
        SaveCfgNameForExtFile("DefaultX", "SQL");
        // Files opened by name take their language from this entry, which is why a .sql document
        // reports "SQL" without a dialog.
        SaveCfgNameForExtFile(".sql", "SQL");
        // The window becomes the Qt parent of the area although the area is a member of the
        // fixture; the order of the members below takes care of that.
        m_window.setCentralWidget(&m_area);
        m_window.resize(820, 520);
        m_window.show();
        ui::SetDocumentArea(&m_area);
        m_template = CreateColorEditTemplate();
    }
    // Frames go first, then the template that made their documents, and then the global pointer to
    // the area, which would dangle once the fixture is gone.
    void TearDown() override
    {
        // subWindowList() returns a list by value, so deleting frames inside the loop does not
        // disturb the iteration.
        for (QMdiSubWindow* frame : m_area.subWindowList())
            delete frame;
        m_template.reset();
        ui::SetDocumentArea(nullptr);
        QuillsetTest::TearDown();
    }

    // Null means that nothing was opened or that the document is of another class. Callers assert
    // on the result before they use it.
    CColorEditDoc* Open(const std::string& path)
    {
        return dynamic_cast<CColorEditDoc*>(m_template->OpenDocumentFile(path.c_str()));
    }
    // A null archive makes an empty document; the storing test passes a reader to the same call to
    // fill the new document from stored bytes.
    CColorEditDoc* New()
    {
        return dynamic_cast<CColorEditDoc*>(m_template->OpenNewDocument(nullptr));
    }
    // Needs a document with at least one view. The cast is unchecked, so it holds just for
    // documents made by the code template.
    static CColorEditView& ViewOf(CColorEditDoc& document)
    {
        return *static_cast<CColorEditView*>(document.Views().front());
    }
    static CColorEditFrame& FrameOf(CColorEditDoc& document)
    {
        return *static_cast<CColorEditFrame*>(CMDIChildWnd::FrameOf(document.Views().front()));
    }
    // The PDF file of a print job, its name typed into the print dialog.
    static void PrintToFile(QPrintDialog& dialog, const std::string& path)
    {
        // The line edit is found by the object name it has inside Qt's print dialog, so this
        // lookup depends on Qt's own widget naming.
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        // A failed ASSERT returns from this helper and not from the test, so accept() below is
        // then not reached.
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path));
        dialog.accept();
    }
    // Runs the pdftotext program, which has to be on the search path. "-" sends the text to
    // standard output and "-layout" keeps the arrangement of the page. The result is UTF-8, so
    // Russian text must be converted before it is searched for.
    static std::string PdfText(const std::string& path)
    {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-layout"), QString::fromStdString(path),
                         QStringLiteral("-")});
        // If the program is missing or takes longer than 20 seconds this expectation fails, and
        // the searches that follow work on incomplete or empty text.
        EXPECT_TRUE(pdftotext.waitForFinished(20000));
        return pdftotext.readAllStandardOutput().toStdString();
    }

    QMainWindow m_window;
    // Declared after m_window so that it is destroyed before it and detaches itself. In the other
    // order the window would delete its central widget, which is not a heap object.
    QMdiArea m_area;
    std::unique_ptr<CMultiDocTemplateEx> m_template;
};

// The answer depends on the extension alone in these cases, and "b.CPP" shows that letter case
// does not matter. Native and foreign are the two degrees of claim: "a.sql" gets the first,
// "e.txt" the second.
TEST_F(CodeDocumentsTest, TheCodeTemplateClaimsItsExtensionsWhole)
{
    struct Case { const char* path; CDocTemplate::Confidence confidence; };
    const Case cases[] = {
        {"a.sql", CDocTemplate::yesAttemptNative},
        {"b.CPP", CDocTemplate::yesAttemptNative},
        {"d.cp", CDocTemplate::yesAttemptForeign},
        {"e.txt", CDocTemplate::yesAttemptForeign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CDocument* match = nullptr;
        EXPECT_EQ(m_template->MatchDocType(c.path, match), c.confidence);
    }
}

// Opens a file with a Russian name, compares the tool bar with a fixed list of commands, and then
// looks for the page-break mark in the painted pixels, as the mark exists nowhere but in the
// picture.
TEST_F(CodeDocumentsTest, AFrameShowsColouredCodeWithItsToolBar)
{
    // The path is in code page 1251 while the file is created under its UTF-8 name, so opening it
    // works only if the document converts the name.
    const std::string path = FilePath("остатки.sql");
    testsupport::WriteFile(text::Cp1251ToUtf8(path), CyrillicScript);   // a UTF-8 name
    CColorEditDoc* document = Open(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetEdit().GetLangId(), "SQL");
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->GetTitle(), "остатки.sql");
    CColorEditFrame& frame = FrameOf(*document);
    ASSERT_NE(frame.ToolBar(), nullptr);
    // The zeros take positions of their own in the button count, which puts find, 57636, at index
    // 6. The check of the shared action below uses that index.
    const std::vector<std::uint32_t> buttons = {57601, 57604, 0, 57607, 57609, 0, 57636, 57641, 0,
                                                57635, 57634, 57637, 57643, 0, 45267, 45300,
                                                45333, 45366};
    // Asserted, because the loop reads as many buttons as the list has entries.
    ASSERT_EQ(frame.ToolBar()->GetButtonCount(), static_cast<int>(buttons.size()));
    for (std::size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(frame.ToolBar()->GetButtonCommand(static_cast<int>(i)), buttons[i]) << i;
    // The buttons are the view's commands: the update pass sets their states.
    CColorEditView& view = ViewOf(*document);
    // Compares addresses: the bar shows the very action object of the view's router, so a state
    // set on the command needs no copying to the button.
    EXPECT_EQ(&ViewOf(*document).Router().Action(57636), frame.ToolBar()->actions()[6]);
    // Has to run before the states are read, since it is the pass that enables and disables the
    // actions.
    ui::RunIdleUpdate();
    EXPECT_TRUE(view.Router().Action(57636).isEnabled());    // find: there is text
    EXPECT_FALSE(view.Router().Action(57603).isEnabled());   // save: nothing changed

    // A page break on the fourth line shows as a circle in the gutter.
    document->GetEdit().SetItemDataFlag(3, 0, true);
    // A fixed size keeps the geometry of the picture and of the pixel checks the same from run to
    // run.
    frame.setGeometry(0, 0, 800, 495);
    view.Controller()->MoveCaret(1, 7);
    // Lets the resize, the caret move and the repaint finish before the view is grabbed.
    QApplication::processEvents();
    auto& scintilla = *static_cast<QsciScintilla*>(view.Surface());
    const QImage shot = scintilla.viewport()->grab().toImage();
    const int lineHeight =
        static_cast<int>(scintilla.SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0UL));
    // The middle of the fourth line, with the text unscrolled: at a line height of 16 this is 3 *
    // 16 + 8 = 56.
    const int y3 = 3 * lineHeight + lineHeight / 2;
    // The middle of margin 1, which holds the mark: with margins 40 and 16 pixels wide, x is 40 +
    // 8 = 48.
    const int x = scintilla.marginWidth(0) + scintilla.marginWidth(1) / 2;
    EXPECT_EQ(QColor(shot.pixel(x, y3)), QColor(Qt::white));   // inside the circle
    bool outline = false;
    // Walks across margin 1 on the same pixel row. With a width of 16, dx runs from -8 to 7, so x
    // = 48 covers pixels 40 to 55. One pure black pixel is enough, so the exact radius of the
    // circle does not matter.
    for (int dx = -scintilla.marginWidth(1) / 2; dx < scintilla.marginWidth(1) / 2; ++dx)
        outline = outline || QColor(shot.pixel(x + dx, y3)) == QColor(Qt::black);
    EXPECT_TRUE(outline);
    quillsettest::SavePicture(m_window, "code-editor.png");
}

// One document goes through the whole life of a text: new, appended to, stored in an archive, read
// back into a second document and saved from there. The later steps build on the state left by the
// earlier ones.
TEST_F(CodeDocumentsTest, DocumentsReadSaveStoreAndAppend)
{
    CColorEditDoc* fresh = New();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetEdit().GetEditText(), "");
    EXPECT_FALSE(fresh->IsModified());
    EXPECT_EQ(fresh->GetEdit().GetLangId(), "SQL");
    // Ten bytes cover "SQL Файлы " because a Russian letter is one byte in code page 1251; in
    // UTF-8 the same prefix would take fifteen.
    EXPECT_EQ(fresh->GetFilesFiltr(true).substr(0, 10), "SQL Файлы ");
    EXPECT_NE(fresh->GetFilesFiltr(false).find("Все файлы (*.*)"), std::string::npos);

    struct Case { const char* name; const char* before; const char* added; const char* after; };
    // The added text goes in at the start of the last line. For "select 1\r\nfrom t" that is
    // before "from t"; after a closing line break the last line is empty, so its start is the end
    // of the text.
    const Case cases[] = {
        {"nothing", "select 1", "", "select 1"},
        {"before the last line's characters", "select 1\r\nfrom t", "-- x\r\n",
         "select 1\r\n-- x\r\nfrom t"},
        {"at the end after a line break", "select 1\r\n", "go\r\n", "select 1\r\ngo\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh->GetEdit().SetEditText(c.before);
        // Made after SetEditText so that it counts just the signals of AddText. Even an empty
        // addition sends one.
        QSignalSpy updated(fresh, &CDocument::Updated);
        fresh->AddText(c.added);
        EXPECT_EQ(fresh->GetEdit().GetEditText(), c.after);
        EXPECT_EQ(updated.count(), 1);
    }
    // Null has to be accepted; the call is here to show that it returns.
    fresh->AddText(nullptr);
    fresh->SetModified(true);
    EXPECT_TRUE(fresh->IsModified());
    fresh->SetModified(false);
    EXPECT_FALSE(fresh->IsModified());

    // Stored as the text alone, and back into a new document.
    fresh->GetEdit().SetEditText(CyrillicScript);
    // The writer's bytes go straight into a reader, so both directions of Serialize are checked
    // against each other without a file.
    archive::Writer writer;
    fresh->Serialize(writer);
    archive::Reader reader(writer.Bytes());
    auto* stored = dynamic_cast<CColorEditDoc*>(m_template->OpenNewDocument(&reader));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetEdit().GetEditText(), CyrillicScript);
    // Text that came from an archive does not count as a change.
    EXPECT_FALSE(stored->IsModified());

    // An unreadable file opens nothing; a saved one is the text in code page 1251.
    EXPECT_EQ(Open(FilePath("missing.sql")), nullptr);
    const std::string saved = FilePath("saved.sql");
    // Saving under a new path also makes it the document's own path, as the last expectation
    // shows.
    ASSERT_TRUE(stored->DoSave(saved.c_str(), true));
    EXPECT_EQ(testsupport::ReadFile(saved), CyrillicScript);
    EXPECT_EQ(stored->GetPathName(), saved);
}

// The first argument picks the request: 0 opens the given path, 1 opens through a dialog, 2 saves,
// 3 saves under a chosen name, 4 prints. Numbers outside that range are answered with 0.
TEST_F(CodeDocumentsTest, TheViewCarriesOutTheFileRequests)
{
    const std::string path = FilePath("request.sql");
    testsupport::WriteFile(path, "select 1\r\n");
    CColorEditDoc* document = Open(path);
    ASSERT_NE(document, nullptr);
    CColorEditView& view = ViewOf(*document);
    EXPECT_EQ(view.FileRequest(5, nullptr), 0);
    EXPECT_EQ(view.FileRequest(-1, nullptr), 0);

    // Save without a dialog, under the document's path.
    document->GetEdit().Insert(1, 0, "go", -1);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(view.FileRequest(2, nullptr), 1);
    EXPECT_EQ(testsupport::ReadFile(path), "select 1\r\ngo");
    EXPECT_FALSE(document->IsModified());

    // Open a path: the document reads it and takes its name.
    const std::string other = FilePath("other.sql");
    testsupport::WriteFile(other, "select 2");
    EXPECT_EQ(view.FileRequest(0, other.c_str()), 1);
    EXPECT_EQ(document->GetEdit().GetEditText(), "select 2");
    EXPECT_EQ(document->GetPathName(), other);
    // A failed open returns 0 and leaves the document with the name it had.
    EXPECT_EQ(view.FileRequest(0, FilePath("missing.sql").c_str()), 0);
    EXPECT_EQ(document->GetPathName(), other);

    // Save as and open with a dialog; print with the print dialog.
    testsupport::ModalDriver driver;
    // The handlers are registered ahead because the requests below block until their dialog is
    // closed.
    driver.HandleDialog<CFileDialogEx>([](CFileDialogEx& dialog) { dialog.reject(); });
    driver.HandleDialog<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    driver.HandleDialog<QPrintDialog>([](QPrintDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(view.FileRequest(3, nullptr), 0);
    EXPECT_EQ(view.FileRequest(1, nullptr), 0);
    // Gives 1 although the print dialog was rejected, unlike the two cancelled file dialogs, so
    // the result does not say that anything was printed.
    EXPECT_EQ(view.FileRequest(4, nullptr), 1);
}

TEST_F(CodeDocumentsTest, AFileDroppedOnAChangedDocumentAsksTheSaveQuestion)
{
    const std::string path = FilePath("changed.sql");
    const std::string dropped = FilePath("dropped.sql");
    testsupport::WriteFile(path, "select 1");
    testsupport::WriteFile(dropped, "select 2");
    CColorEditDoc* document = Open(path);
    ASSERT_NE(document, nullptr);
    document->GetEdit().Insert(0, 0, "-- ", -1);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(ui::ToQString(dropped))});
    // Used again after the document has read the dropped file, so the controller has to outlive
    // the replacement of the text.
    SECEditController& controller = *ViewOf(*document).Controller();
    struct Case { int answer; bool replaced; const char* text; const char* onDisk; };
    // The order matters, as both cases share the document: the cancelled drop leaves text and file
    // alone, so the second starts from the same state.
    const Case cases[] = {
        {IDCANCEL, false, "-- select 1", "select 1"},    // nothing changes
        {IDYES, true, "select 2", "-- select 1"},        // saved, then replaced
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(c.answer, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("changed.sql"), std::string::npos);
        });
        EXPECT_EQ(controller.OnDropFiles(files), c.replaced);
        EXPECT_EQ(document->GetEdit().GetEditText(), c.text);
        // Reads the file the document had before the drop: with IDYES the edited text must have
        // reached it before the new text came in.
        EXPECT_EQ(testsupport::ReadFile(path), c.onDisk);
    }
    EXPECT_EQ(document->GetPathName(), dropped);
}

// Compares the list of printed lines with a hand-made one. An entry is the text line and the
// column where the printed line starts; page breaks show up as blank entries that fill the rest of
// a page.
TEST_F(CodeDocumentsTest, AFlaggedLineEndsItsPrintedPage)
{
    CColorEditDoc* document = New();
    ASSERT_NE(document, nullptr);
    CColorEditView& view = ViewOf(*document);
    const SECEditLangConfig* sql = SECEditLangConfig::GetLanguage("SQL");
    ASSERT_NE(sql, nullptr);
    QImage device(600, 600, QImage::Format_RGB32);
    QPainter painter(&device);
    // Measured for the same device as the painter and with the language's own font. Other metrics
    // would give a body that does not hold 20 characters by 5 lines.
    const QFontMetrics metrics(QFont(ui::ToQString(sql->m_faceName), sql->m_fontSize), &device);
    // Five lines a page; the long line wraps into three printed lines.
    const QRect body(0, 0, metrics.horizontalAdvance(u'x') * 20 + 1,
                     metrics.lineSpacing() * 5 + 1);
    // At 20 characters a line, 45 characters break at columns 0, 20 and 40, the last piece being 5
    // long.
    const std::string longLine(45, 'x');
    document->GetEdit().SetEditText("l0\r\n" + longLine + "\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6");

    // Stands for an empty printed line. The filling keeps page n starting at index n * 5, counting
    // pages from 0.
    const SECEditLineColPair blank{-1, -1};
    struct Case {
        const char* name;
        std::vector<int> flagged;
        std::vector<SECEditLineColPair> lines;
    };
    const std::vector<SECEditLineColPair> plain = {{0, 0}, {1, 0}, {1, 20}, {1, 40}, {2, 0},
                                                   {3, 0}, {4, 0}, {5, 0}, {6, 0}};
    const Case cases[] = {
        {"no flag", {}, plain},
        {"first on its page: alone there", {0},
         {{0, 0}, blank, blank, blank, blank, {1, 0}, {1, 20}, {1, 40}, {2, 0}, {3, 0}, {4, 0},
          {5, 0}, {6, 0}}},
        {"already the last of its page", {2}, plain},
        {"a wrapped line: its first printed line counts", {1},
         {{0, 0}, {1, 0}, blank, blank, blank, {1, 20}, {1, 40}, {2, 0}, {3, 0}, {4, 0},
          {5, 0}, {6, 0}}},
        {"two on one page", {0, 2},
         {{0, 0}, blank, blank, blank, blank, {1, 0}, {1, 20}, {1, 40}, {2, 0}, blank, {3, 0},
          {4, 0}, {5, 0}, {6, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The document is shared by the cases, so flags of the case before have to go first.
        document->GetEdit().DeleteAllItemDataFlag(0);
        for (int line : c.flagged)
            document->GetEdit().SetItemDataFlag(line, 0, true);
        view.SetPagination(painter, body);
        EXPECT_EQ(view.LinesPerPage(), 5);
        ASSERT_EQ(view.PrintedLines().size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(view.PrintedLines()[i].line, c.lines[i].line) << i;
            EXPECT_EQ(view.PrintedLines()[i].column, c.lines[i].column) << i;
        }
    }
}

// Prints to a PDF file and judges the pages by the order in which their texts appear.
TEST_F(CodeDocumentsTest, PrintingGivesPagesWithHeaderAndFooter)
{
    const std::string path = FilePath("печать.sql");
    testsupport::WriteFile(text::Cp1251ToUtf8(path), CyrillicScript);
    CColorEditDoc* document = Open(path);
    ASSERT_NE(document, nullptr);
    document->GetEdit().SetItemDataFlag(1, 0, true);   // the select line ends page 1
    const std::string pdf = FilePath("code.pdf");
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<QPrintDialog>(
            [&](QPrintDialog& dialog) { PrintToFile(dialog, pdf); });
        // The call returns after the dialog and the printing are done, so the PDF can be read
        // right after it.
        ViewOf(*document).Router().Route(57607);   // the controller's print command
    }
    const std::string text = PdfText(pdf);
    SCOPED_TRACE(text);
    EXPECT_NE(text.find(text::Cp1251ToUtf8("печать.sql")), std::string::npos);
    EXPECT_NE(text.find("Page: 1"), std::string::npos);
    EXPECT_NE(text.find("Page: 2"), std::string::npos);
    EXPECT_EQ(text.find("Page: 3"), std::string::npos);
    const std::size_t select = text.find(text::Cp1251ToUtf8("select [Склад]"));
    const std::size_t from = text.find(text::Cp1251ToUtf8("from [Остатки]"));
    const std::size_t page2 = text.find("Page: 2");
    ASSERT_NE(select, std::string::npos);
    ASSERT_NE(from, std::string::npos);
    // The page number stands below the body, so the text of page 1 comes before "Page: 1" and that
    // of page 2 between "Page: 1" and "Page: 2". The flag on the select line is what puts the from
    // line on the second page.
    EXPECT_LT(select, text.find("Page: 1"));
    EXPECT_GT(from, text.find("Page: 1"));
    EXPECT_LT(from, page2);
}

// Checks that the preview lives inside the document's frame and that closing it leaves the
// document open.
TEST_F(CodeDocumentsTest, PrintPreviewTakesTheViewsPlaceUntilClosed)
{
    CColorEditDoc* document = New();
    ASSERT_NE(document, nullptr);
    document->GetEdit().SetEditText(CyrillicScript);
    CColorEditFrame& frame = FrameOf(*document);
    CColorEditView& view = ViewOf(*document);
    frame.setGeometry(0, 0, 780, 460);
    view.Router().Route(57609);
    ASSERT_TRUE(frame.OnIsPrintPreviewMode());
    EXPECT_FALSE(frame.ToolBar()->isVisible());
    auto* pages = frame.findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(pages->pageCount(), 1);
    quillsettest::SavePicture(m_window, "code-preview.png");
    // The document's close command closes the preview only.
    frame.Router().Route(57602);
    QApplication::processEvents();
    EXPECT_FALSE(frame.OnIsPrintPreviewMode());
    EXPECT_TRUE(frame.ToolBar()->isVisible());
    // The same command would otherwise have closed the document, so the count shows that the
    // preview took it.
    EXPECT_EQ(m_template->Documents().size(), 1u);
}

// The side of the bar passes from one frame to the next through the stored setting, so the second
// frame has to be made after the first is closed.
TEST_F(CodeDocumentsTest, TheToolBarKeepsItsSide)
{
    CColorEditDoc* first = New();
    ASSERT_NE(first, nullptr);
    CColorEditFrame& frame = FrameOf(*first);
    // Nothing kept yet: the left side.
    EXPECT_EQ(frame.Client().toolBarArea(frame.ToolBar()), Qt::LeftToolBarArea);
    frame.Client().addToolBar(Qt::BottomToolBarArea, frame.ToolBar());
    // Closing is what stores the side. Neither the frame nor its document is used after this
    // point.
    frame.close();
    QApplication::processEvents();
    EXPECT_EQ(GetToolBarPos("ColorEditPos"), ToolBarPosBottom);
    CColorEditDoc* second = New();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FrameOf(*second).Client().toolBarArea(FrameOf(*second).ToolBar()),
              Qt::BottomToolBarArea);
}

}
