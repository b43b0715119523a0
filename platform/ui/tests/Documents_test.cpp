// Templates, documents, frames, the recent files, filters and the idle update pass.
#include <ui/CommandRouter.h>
#include <ui/Documents.h>
#include <ui/IdleUpdate.h>
#include <ui/QtText.h>

#include <testing/ModalDriver.h>

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class NoteDocument : public CDocument
{
public:
    bool OnOpenDocument(const char* path) override
    {
        opened = path;
        return std::string(path).find("bad") == std::string::npos;
    }
    bool OnSaveDocument(const char* path) override
    {
        saved = path;
        SetModifiedFlag(false);
        return true;
    }
    std::string opened;
    std::string saved;
};

CDocTemplate MakeTemplate()
{
    return CDocTemplate(
        1, [] { return new NoteDocument; }, [] { return new CMDIChildWnd; },
        [](CMDIChildWnd& frame, CDocument&) {
            auto* view = new QLabel(QStringLiteral("вид"));
            frame.setWidget(view);
            return static_cast<QWidget*>(view);
        });
}

TEST(Documents, FiltersBecomeQtFilters)
{
    EXPECT_EQ(ui::QtFilterOf("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*||"),
              QStringLiteral("Текстовые файлы (*.txt);;Все файлы (*.*)"));
    EXPECT_EQ(ui::QtFilterOf("SQL Файлы (*.sql;*.z; *.txt)|*.sql;*.z; *.txt||"),
              QStringLiteral("SQL Файлы (*.sql *.z *.txt)"));
    EXPECT_EQ(ui::QtFilterOf(""), QString());
}

TEST(Documents, RecentFilesKeepTheNewestOfTheirCount)
{
    for (const char* path : {"/a", "/b", "/c", "/d", "/e", "/B"})
        ui::AddToRecentFiles(path);
    EXPECT_EQ(ui::RecentFiles(), (std::vector<std::string>{"/B", "/e", "/d", "/c"}));
    // A smaller count drops the oldest; a larger one keeps more from then on.
    ui::SetRecentFileCount(2);
    EXPECT_EQ(ui::RecentFiles(), (std::vector<std::string>{"/B", "/e"}));
    ui::SetRecentFileCount(40);
    EXPECT_EQ(ui::RecentFileCount(), ui::MaxRecentFileCount);
    for (int i = 0; i < 20; ++i)
        ui::AddToRecentFiles("/f" + std::to_string(i));
    EXPECT_EQ(ui::RecentFiles().size(), 16u);
    EXPECT_EQ(ui::RecentFiles().front(), "/f19");
    ui::RemoveFromRecentFiles("/F19");
    EXPECT_EQ(ui::RecentFiles().front(), "/f18");
    ui::SetRecentFileCount(0);
    ui::AddToRecentFiles("/g");
    EXPECT_TRUE(ui::RecentFiles().empty());
    ui::SetRecentFileCount(4);
}

TEST(Documents, TemplatesOpenFramesAndFindOpenDocuments)
{
    QMdiArea area;
    ui::SetDocumentArea(&area);
    CDocTemplate notes = MakeTemplate();
    ui::AddDocTemplate(&notes);
    CDocument* first = ui::OpenDocumentFile("/data/Note.txt");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTitle(), "Note.txt");
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(ui::RecentFiles().front(), "/data/Note.txt");
    // The same file again is the open document, whatever the case of its name.
    EXPECT_EQ(ui::OpenDocumentFile("/DATA/note.TXT"), first);
    EXPECT_EQ(area.subWindowList().size(), 1);
    // A file that cannot be opened leaves no frame behind.
    EXPECT_EQ(ui::OpenDocumentFile("/data/bad.txt"), nullptr);
    EXPECT_EQ(area.subWindowList().size(), 1);
    // Untitled documents are numbered.
    CDocument* untitled = notes.OpenDocumentFile(nullptr);
    CDocument* second = notes.OpenDocumentFile(nullptr);
    ASSERT_TRUE(untitled && second);
    EXPECT_NE(untitled->GetTitle(), second->GetTitle());
    EXPECT_EQ(notes.m_nUntitledCount, 2);
    ui::RemoveDocTemplate(&notes);
    ui::SetDocumentArea(nullptr);
}

// Counts the re-parentings a frame sees inside the area.
class ParentChanges : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ParentChange && static_cast<QWidget*>(watched)->parentWidget())
            ++count;
        return false;
    }
    int count = 0;
};

// A template's frame is re-parented into the area once and ends with the flags the area
// gives a frame added with its own: the area's defaults, a dialog's hints, no border.
TEST(Documents, AFrameJoinsTheAreaOnceWithTheFlagsTheAreaGivesIt)
{
    const Qt::WindowFlags dialogHints = Qt::SubWindow | Qt::CustomizeWindowHint
                                        | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                        | Qt::WindowCloseButtonHint;
    for (const Qt::WindowFlags flags :
         {Qt::WindowFlags(), dialogHints, Qt::WindowFlags(Qt::SubWindow | Qt::FramelessWindowHint)}) {
        QMdiArea area;
        ui::SetDocumentArea(&area);
        ParentChanges changes;
        CDocTemplate notes(
            1, [] { return new NoteDocument; },
            [&changes, flags] {
                auto* frame = new CMDIChildWnd;
                if (flags)
                    frame->setWindowFlags(flags);
                frame->installEventFilter(&changes);
                return frame;
            },
            [](CMDIChildWnd& frame, CDocument&) {
                auto* view = new QLabel(QStringLiteral("вид"));
                frame.setWidget(view);
                return static_cast<QWidget*>(view);
            });
        ASSERT_NE(notes.OpenDocumentFile(nullptr), nullptr);
        ASSERT_EQ(area.subWindowList().size(), 1);
        auto* plain = new CMDIChildWnd;
        if (flags)
            plain->setWindowFlags(flags);
        area.addSubWindow(plain);
        EXPECT_EQ(area.subWindowList().front()->windowFlags(), plain->windowFlags());
        EXPECT_EQ(changes.count, 1);
        ui::SetDocumentArea(nullptr);
    }
}

TEST(Documents, ClosingAChangedDocumentAsksFirst)
{
    QMdiArea area;
    ui::SetDocumentArea(&area);
    CDocTemplate notes = MakeTemplate();
    auto* document = static_cast<NoteDocument*>(notes.OpenDocumentFile("/data/keep.txt"));
    ASSERT_NE(document, nullptr);
    document->SetModifiedFlag(true);
    QMdiSubWindow* frame = area.subWindowList().front();
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDCANCEL, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("keep.txt"), std::string::npos);
        });
        frame->close();
    }
    EXPECT_EQ(area.subWindowList().size(), 1);
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDYES);
        frame->close();
    }
    EXPECT_EQ(document->saved, "/data/keep.txt");
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.subWindowList().isEmpty());
    ui::SetDocumentArea(nullptr);
}

TEST(Documents, TheCloseCommandAsksOnceThenClosesEveryFrame)
{
    QMdiArea area;
    ui::SetDocumentArea(&area);
    CDocTemplate notes = MakeTemplate();
    CDocument* document = notes.OpenDocumentFile("/data/two.txt");
    ASSERT_NE(document, nullptr);
    // A second view of the same document in a frame of its own.
    CMDIChildWnd* second = notes.CreateNewFrame(document);
    ASSERT_NE(second, nullptr);
    second->show();
    EXPECT_EQ(CMDIChildWnd::FrameOf(second->GetActiveView()), second);
    EXPECT_EQ(CMDIChildWnd::FrameOf(nullptr), nullptr);
    ASSERT_EQ(area.subWindowList().size(), 2);
    document->SetModifiedFlag(true);
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDCANCEL);
        document->OnFileClose();
    }
    EXPECT_EQ(area.subWindowList().size(), 2);
    {
        testsupport::ModalDriver driver;   // one question for the document, not per frame
        driver.AnswerMessageBox(IDNO);
        document->OnFileClose();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.subWindowList().isEmpty());
    ui::SetDocumentArea(nullptr);
}

TEST(Documents, ATemplateClosesAllItsDocumentsAskingAboutChangedOnes)
{
    struct Case
    {
        int answer;
        // Whether the closing went through, and where the changed document was saved.
        bool closed;
        std::string saved;
    };
    const Case cases[] = {
        {IDCANCEL, false, ""},
        {IDNO, true, ""},
        {IDYES, true, "/data/changed.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        QMdiArea area;
        ui::SetDocumentArea(&area);
        CDocTemplate notes = MakeTemplate();
        auto* changed = static_cast<NoteDocument*>(notes.OpenDocumentFile("/data/changed.txt"));
        ASSERT_NE(changed, nullptr);
        changed->SetModifiedFlag(true);
        ASSERT_NE(notes.OpenDocumentFile("/data/plain.txt"), nullptr);
        {
            testsupport::ModalDriver driver;   // one question, for the changed document
            driver.AnswerMessageBox(c.answer);
            EXPECT_EQ(notes.CloseAllDocuments(), c.closed);
            EXPECT_TRUE(driver.AllHandled());
        }
        EXPECT_EQ(changed->saved, c.saved);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Cancel stops the closing: the changed document and the one after it stay.
        ASSERT_EQ(notes.Documents().size(), c.closed ? 0u : 2u);
        if (!c.closed) {
            EXPECT_EQ(notes.Documents().front()->GetPathName(), "/data/changed.txt");
            notes.Documents().front()->SetModifiedFlag(false);
            EXPECT_TRUE(notes.CloseAllDocuments());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ui::SetDocumentArea(nullptr);
    }
}

TEST(IdleUpdate, RunsTheUpdateHandlersOnceThingsAreQuiet)
{
    QWidget window;
    ui::CommandRouter router(window);
    int updates = 0;
    router.OnCommand(100, [] {});
    router.OnUpdate(100, [&](CCmdUI& ui) {
        ++updates;
        ui.Enable(false);
    });
    router.Action(100);   // a tool bar button of the command
    ui::RegisterIdleUpdate(&router);
    window.show();
    // Showing, activation and focus each ask for a pass; on a busy machine they come
    // apart, so the count is taken once the window is active and things are quiet.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::qWait(50);
    EXPECT_GE(updates, 1);
    EXPECT_FALSE(router.Action(100).isEnabled());
    const int after = updates;
    QTest::qWait(100);
    EXPECT_EQ(updates, after);   // no input, no pass
    ui::UnregisterIdleUpdate(&router);
}

TEST(IdleUpdate, AWindowsOwnIdleWorkRunsInThePassUntilUnregistered)
{
    int passes = 0, closed = 0;
    const int owner = 0, closing = 0;
    ui::RegisterIdleHandler(&owner, [&] { passes += 100; });
    // Registered again, the owner's work is replaced, not doubled.
    ui::RegisterIdleHandler(&owner, [&] {
        ++passes;
        // A window closed by another's idle work is not asked in the same pass.
        ui::UnregisterIdleHandler(&closing);
    });
    ui::RegisterIdleHandler(&closing, [&] { ++closed; });
    ui::RunIdleUpdate();
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(closed, 0);
    ui::RunIdleUpdate();
    EXPECT_EQ(passes, 2);
    ui::UnregisterIdleHandler(&owner);
    ui::RunIdleUpdate();
    EXPECT_EQ(passes, 2);
}

}

namespace {

// A view that keeps what it heard.
class ListeningView : public QLabel, public ui::IDocumentView
{
public:
    void OnUpdate(QWidget* sender, std::intptr_t hint, QObject* hintObject) override
    {
        heard.push_back({sender, hint, hintObject});
    }
    struct Heard
    {
        QWidget* sender;
        std::intptr_t hint;
        QObject* hintObject;
    };
    std::vector<Heard> heard;
};

}

TEST(Documents, UpdateAllViewsTellsEveryViewButTheSender)
{
    CDocument document;
    ListeningView sender, other;
    QLabel plain;    // a view that does not listen
    document.AddView(&sender);
    document.AddView(&plain);
    document.AddView(&other);
    QObject marker;

    document.UpdateAllViews(&sender, 3, &marker);
    document.UpdateAllViews(nullptr, 7);

    EXPECT_EQ(sender.heard.size(), 1u);
    ASSERT_EQ(other.heard.size(), 2u);
    EXPECT_EQ(other.heard[0].sender, &sender);
    EXPECT_EQ(other.heard[0].hint, 3);
    EXPECT_EQ(other.heard[0].hintObject, &marker);
    EXPECT_EQ(other.heard[1].sender, nullptr);
    EXPECT_EQ(other.heard[1].hint, 7);
    EXPECT_EQ(sender.heard[0].hint, 7);
}
