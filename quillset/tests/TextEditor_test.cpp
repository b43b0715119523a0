// The plain-text editor: document, view, frame.
#include "QuillsetTest_p.h"

#include <quillset/CEditDocument.h>
#include <quillset/CMultiEditEx.h>
#include <quorkit/CToolBarTrueColor.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <ui/Documents.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMdiArea>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace {

using quillsettest::QuillsetTest;

// Each test gets a main window with an MDI area, which is announced as the place for document
// frames before the template opens anything. Tests then open a file through the template and reach
// the view and the frame from the document.
class TextEditorTest : public QuillsetTest
{
protected:
    void SetUp() override
    {
        QuillsetTest::SetUp();
        m_window.setCentralWidget(&m_area);
        m_window.resize(720, 420);
        m_window.show();
        ui::SetDocumentArea(&m_area);
        m_template = CreateEditTemplate();
    }
    void TearDown() override
    {
        // subWindowList gives a list of its own, so the loop is not disturbed when a deleted frame
        // leaves the area.
        for (QMdiSubWindow* frame : m_area.subWindowList())
            delete frame;
        m_template.reset();
        // The area is a member of this test, so the registration is withdrawn before it dies.
        ui::SetDocumentArea(nullptr);
        QuillsetTest::TearDown();
    }
    // Gives null when the opening fails and also when the document is of another class, so callers
    // assert on it.
    CEditDocument* Open(const std::string& path)
    {
        return dynamic_cast<CEditDocument*>(m_template->OpenDocumentFile(path.c_str()));
    }
    // The names are taken relative to the test's directory. The caller owns the result until it
    // hands it on, as to the clipboard.
    QMimeData* FileList(std::initializer_list<const char*> names)
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const char* name : names)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(FilePath(name))));
        data->setUrls(urls);
        return data;
    }

    // The order matters: members die in reverse, so the area leaves the window before the window
    // deletes its children. Declared after the area, the window would try to delete a member.
    QMainWindow m_window;
    QMdiArea m_area;
    std::unique_ptr<CMultiDocTemplateEx> m_template;
};

}

TEST_F(TextEditorTest, TheFrameShowsTheTextWithItsToolBar)
{
    const std::string path = FilePath("notes.txt");
    testsupport::WriteFile(path, "Первая строка\r\nвторая строка\r\n");
    CEditDocument* document = Open(path);
    ASSERT_NE(document, nullptr);
    CEditViewEx* view = document->GetView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetWindowText(), "Первая строка\r\nвторая строка\r\n");
    EXPECT_FALSE(document->IsModified());
    // Lines are counted from one and columns from zero.
    EXPECT_EQ(view->PositionText(), "Ln 1, Col 0");
    auto* frame = dynamic_cast<CEditFrame*>(CMDIChildWnd::FrameOf(view));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->ToolBar(), nullptr);
    EXPECT_EQ(frame->ToolBar()->actions().size(), 10);   // 8 buttons, 2 separators
    // Saving is off while nothing changed.
    view->Router().UpdateCommand(CMultiEditEx::SaveCommand, false);
    EXPECT_FALSE(view->Router().Action(CMultiEditEx::SaveCommand).isEnabled());
    view->setFocus();
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(testsupport::ReadFile(path), "Первая строка\r\nвторая строка\r\n");
    frame->showMaximized();
    QApplication::processEvents();
    quillsettest::SavePicture(m_window, "text-editor.png");

    // The text ends with a line break, so the typed letters land on a third line and the file
    // later ends in "\r\nend".
    view->moveCursor(QTextCursor::End);
    QTest::keyClicks(view, QStringLiteral("end"));
    EXPECT_TRUE(document->IsModified());
    // The action's state is asked for anew before it is read, as it was above while saving was
    // off.
    view->Router().UpdateCommand(CMultiEditEx::SaveCommand, false);
    EXPECT_TRUE(view->Router().Action(CMultiEditEx::SaveCommand).isEnabled());
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(testsupport::ReadFile(path), "Первая строка\r\nвторая строка\r\nend");
    EXPECT_FALSE(document->IsModified());
}

TEST_F(TextEditorTest, AFailedSaveKeepsTheOldFile)
{
    const std::string path = FilePath("kept.txt");
    const std::string old(100, 'o');
    testsupport::WriteFile(path, old);
    CEditDocument* document = Open(path);
    ASSERT_NE(document, nullptr);
    document->GetView()->SetWindowText(std::string(200000, 'n'));
    // Set by hand, so that the check after the failed save has a raised flag to find.
    document->SetModifiedFlag(true);

    // 200000 characters cannot fit in 4096 bytes, so the write breaks off partway. The limit holds
    // for the call inside only, and the same save succeeds afterwards.
    const bool saved = quillsettest::WithFileSizeLimit(
        4096, [&] { return document->OnSaveDocument(path.c_str()); });

    EXPECT_FALSE(saved);
    EXPECT_EQ(testsupport::ReadFile(path), old);
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(document->OnSaveDocument(path.c_str()));
    EXPECT_EQ(testsupport::ReadFile(path).size(), 200000u);
}

TEST_F(TextEditorTest, DropsAndPastedFileListsFollowTheViewsRules)
{
    testsupport::WriteFile(FilePath("first.txt"), "first");
    testsupport::WriteFile(FilePath("other.txt"), "from the other file");
    testsupport::WriteFile(FilePath("picture.bmp"), "BM");
    CEditDocument* document = Open(FilePath("first.txt"));
    ASSERT_NE(document, nullptr);
    CEditViewEx& view = *document->GetView();

    std::unique_ptr<QMimeData> picture(FileList({"picture.bmp"}));
    std::unique_ptr<QMimeData> mixed(FileList({"other.txt", "picture.bmp"}));
    std::unique_ptr<QMimeData> text(FileList({"other.txt"}));
    EXPECT_FALSE(view.IsFormatsAvailable(picture.get()));
    // For a drop, one file that is not text spoils the whole list, although other.txt alone is
    // accepted. Pasting is more lenient, as shown further down.
    EXPECT_FALSE(view.IsFormatsAvailable(mixed.get()));
    EXPECT_TRUE(view.IsFormatsAvailable(text.get()));
    EXPECT_FALSE(view.OnDrop(mixed.get(), QPoint(0, 0)));
    EXPECT_EQ(view.GetWindowText(), "first");

    // A changed text is not replaced without the document's save question.
    view.SetWindowText("typed");
    document->SetModifiedFlag(true);
    {
        testsupport::ModalDriver driver;
        // Cancel refuses the whole drop: the typed text and the document's path both stay.
        driver.AnswerMessageBox(IDCANCEL);
        EXPECT_FALSE(view.OnDrop(text.get(), QPoint(0, 0)));
    }
    EXPECT_EQ(view.GetWindowText(), "typed");
    EXPECT_EQ(document->GetPathName(), FilePath("first.txt"));

    // Pasted, a list of a picture and a text opens the text.
    document->SetModifiedFlag(false);
    // The clipboard takes ownership of the data, so it is not held in a unique_ptr like the lists
    // above. With the modified flag cleared, no save question is expected.
    QApplication::clipboard()->setMimeData(FileList({"picture.bmp", "other.txt"}));
    view.Router().Route(CMultiEditEx::PasteCommand);
    EXPECT_EQ(view.GetWindowText(), "from the other file");
    // The file opens in the same document: the pointers taken at the start now show the other text
    // and path.
    EXPECT_EQ(document->GetPathName(), FilePath("other.txt"));

    QMimeData plain;
    plain.setText(QStringLiteral("вставка "));
    // The selection and the drop point both lie at the start of the text, so the dropped words
    // come first.
    view.SetSel(0, 0);
    EXPECT_TRUE(view.OnDrop(&plain, QPoint(1, 1)));
    EXPECT_EQ(view.GetWindowText(), "вставка from the other file");
    EXPECT_TRUE(document->IsModified());
    // The same plain text was accepted a moment ago; being read-only is enough to refuse it.
    view.SetReadOnly(true);
    EXPECT_FALSE(view.IsFormatsAvailable(&plain));
}
