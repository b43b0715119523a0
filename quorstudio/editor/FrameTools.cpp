// The main frame's tool commands that open another library's window and say its outcome:
// the rights manager, re-creating the browsers' views, the developer's address page, and
// the export and import of base objects. Entered in the frame's command table when the
// program loads.
#include "editor/FrameTools.h"
#include "editor/CReCreateViewsDlg.h"
#include "EditorResources_p.h"

#include <shell/CMainFrame.h>
#include <shell/COutputWnd.h>
#include <shell/CRookDesignerApp.h>
#include <shell/FrameExtensions.h>

#include <quorcore/CErrorHandler.h>
#include <quorcore/CqrnDispatch.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/ServerQueries.h>
#include <quormover/QuorMover.h>
#include <shelfwork/LibraryFrame.h>
#include <stockroom/BrowserViews.h>

#include <except/CException.h>
#include <folders/Folders.h>
#include <launcher/Launcher.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QDockWidget>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace quorstudio {

namespace {

// Null stands for every way of having no usable connection: no application object, no database in
// it, or a database that is not open. Callers test the pointer alone.
CDatabaseEx* OpenDatabase()
{
    CRookDesignerApp* app = CRookDesignerApp::App();
    CDatabaseEx* database = app ? app->GetDatabase() : nullptr;
    return database && database->IsOpen() ? database : nullptr;
}

// Goes through the application's error handler when there is one. Without an application or a
// handler a plain message box gets the same text.
void ShowError(QWidget* owner, const std::string& text)
{
    CRookDesignerApp* app = CRookDesignerApp::App();
    if (CErrorHandler* errors = app ? app->GetErrorHandler() : nullptr)
        errors->ErrMessageBox(text, owner, nullptr, MB_ICONERROR);
    else
        ui::MessageBox(owner, text, nullptr, MB_OK | MB_ICONERROR);
}

// The outcome of a run that may have written a log: Yes to the question opens the log in
// the desktop's text editor.
void SayOutcome(QWidget* owner, bool succeeded, bool logged, const std::string& log)
{
    if (succeeded) {
        ui::MessageBox(owner, "Операция успешно завершена",
                       ui::MessageCaption(MB_ICONINFORMATION).c_str(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Without a log there is nothing to offer, so this box has only OK.
    if (!logged) {
        ui::MessageBox(owner, "В процессе операции возникли ошибки.", nullptr,
                       MB_OK | MB_ICONWARNING);
        return;
    }
    if (ui::MessageBox(owner, "В процессе операции возникли ошибки.\nПоказать файл протокола?",
                       ui::MessageCaption(MB_ICONQUESTION).c_str(), MB_YESNO | MB_ICONWARNING)
        == IDYES)
        launcher::OpenFile(log);
}

}

void ShowRightsManager(QWidget* owner)
{
    CDatabaseEx* database = OpenDatabase();
    if (!database) {
        ShowError(owner, "Не открыто соединение");
        return;
    }
    // The library is found among the trusted ones by its file name and called on the
    // designer's connection for the whole system (no type, no object).
    if (!shelfwork::ShowPermissions(database, 0, nullptr))
        ShowError(owner, "Ошибка загрузки библиотеки Gatehouse.dll");
}

void RecreateViews(QWidget* owner)
{
    // The dialog gets this request through m_pRequest, so both flags are starting values, and what
    // it leaves here is what RemakeView receives.
    CQueryRemakeView request;
    request.DeleteViews = true;
    request.WriteLog = true;
    CReCreateViewsDlg dialog(owner);
    dialog.m_pRequest = &request;
    if (dialog.DoModal() != IDOK)
        return;
    // Looked up after the dialog closes, so the connection as it is at OK counts, and a cancelled
    // dialog says nothing about a missing one.
    CDatabaseEx* database = OpenDatabase();
    if (!database) {
        ShowError(owner, "Не открыто соединение");
        return;
    }
    bool succeeded = false;
    {
        // The block ends the wait cursor's life before SayOutcome opens its message box; succeeded
        // is declared outside to survive the block.
        const CWaitCursor wait;
        succeeded = RemakeView(database, request);
    }
    SayOutcome(owner, succeeded, request.WriteLog, request.LogFile);
}

void ShowDeveloperAddress(QWidget* owner)
{
    // The file name is appended directly, so the folder path has to end with a separator.
    const std::string path = folders::Path(folders::Kind::Resources) + "Address.html";
    std::error_code error;
    // With an error code passed in, exists returns false on a file system error instead of
    // throwing, and the user gets the message for a missing file.
    if (!std::filesystem::exists(folders::ToOsPath(path), error)) {
        ui::MessageBox(owner, text::Format("Файл : %s не существует.", path.c_str()), nullptr,
                       MB_OK | MB_ICONERROR);
        return;
    }
    try {
        CqrnIExplorer browser;
        if (!browser.Open())
            throw CInvalidArgException("Приложение просмотра страниц не найдено.");
        browser.SetVisible(true, true);
        // The browser is given the file's address, not a bare path.
        const QByteArray address = QUrl::fromLocalFile(ui::ToQString(path)).toEncoded();
        // toEncoded escapes what a URL cannot hold, so a space in the path arrives as %20. The
        // named QByteArray keeps the bytes alive during the call.
        browser.SetURL(address.constData());
    } catch (const std::exception& failure) {
        std::string text;
        CErrorHandler::GetExceptionMsg(failure, text);
        ui::MessageBox(owner, text.substr(0, 255), nullptr, MB_OK);
    }
}

// Hands a null m_pDatabase on when no connection is open, and shows no outcome of its own, unlike
// the import below.
void ExportBaseObjects(QWidget* owner)
{
    ExpInOut io;
    io.m_pParentWnd = owner;
    io.m_pDatabase = OpenDatabase();
    DoUIObjectsExport(io);
}

void ImportBaseObjects(QWidget* owner)
{
    ExpInOut io;
    io.m_pParentWnd = owner;
    io.m_pDatabase = OpenDatabase();
    if (io.m_pDatabase)
        io.m_strCollation = GetDBCollateName(io.m_pDatabase);
    const eExpErrState state = DoUIObjectsImport(io);
    // Leaving here on cancel keeps the object manager and the output window's earlier messages as
    // they were. Any other state, a failure too, goes on to the refresh and the report.
    if (state == eExpCancelled)
        return;
    CRookDesignerApp* app = CRookDesignerApp::App();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    // The object manager shows what the file brought, as after a save.
    if (frame) {
        frame->RefreshObjectManager();
        frame->RefreshTemplates(true, true);
    }
    if (COutputWnd* output = frame ? frame->Output() : nullptr) {
        output->ClearMessages();
        if (QDockWidget* dock = frame->Dock(CMainFrame::OutputDock))
            dock->setVisible(true);
        // One message is put together: heading, errors if there are any, then the protocol or a
        // single space in its place. Heading H, errors E and no protocol give HE, a line break and
        // a space.
        std::string text = EditorString(1040);
        if (!io.m_strErrors.empty())
            text += io.m_strErrors + "\r\n";
        text += io.m_strProtocol.empty() ? std::string(" ") : io.m_strProtocol;
        output->AddMessage(text);
    }
    if (IsExpSuccess(state)) {
        // "%s: ..." with the program's name.
        std::string caption = EditorString(1045);
        // Only the first %s is replaced: "%s: import" becomes "QuorStudio: import". A caption
        // without it is used unchanged.
        if (const std::size_t at = caption.find("%s"); at != std::string::npos)
            caption.replace(at, 2, "QuorStudio");
        ui::MessageBox(owner, EditorString(1041), caption.c_str(), MB_OK | MB_ICONINFORMATION);
    }
    else
        ui::MessageBox(owner, EditorString(1042), nullptr, MB_OK | MB_ICONERROR);
}

// Binds each command number to a plain function; 41126, for one, runs RecreateViews. The handlers
// keep the frame's address, so the frame has to live as long as the router can call them.
void InstallFrameTools(QWidget& frame, ui::CommandRouter& router)
{
    QWidget* owner = &frame;
    const std::pair<std::uint32_t, void (*)(QWidget*)> commands[] = {
        {41123, &ShowRightsManager},   {41126, &RecreateViews}, {41227, &ShowDeveloperAddress},
        {41245, &ExportBaseObjects}, {41247, &ImportBaseObjects},
    };
    for (const auto& [command, run] : commands) {
        // run = run copies the structured binding, because before C++20 such a name cannot be
        // captured directly.
        router.OnCommand(command, [owner, run = run] { run(owner); });
        // The commands stay enabled without a connection; the functions that need one look for it
        // when run.
        router.OnUpdate(command, [](CCmdUI& state) { state.Enable(true); });
    }
}

namespace {
// Initialised for its side effect: the lambda is handed over at load and wires the tools only when
// it is called with a frame and its router.
[[maybe_unused]] const bool g_registered =
    AddFrameCommands([](CMainFrame& frame, ui::CommandRouter& router) {
        InstallFrameTools(frame, router);
    });
}

}
