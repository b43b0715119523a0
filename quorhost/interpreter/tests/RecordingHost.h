// A script host that records what the window statements ask of the runtime's windows:
// documents it makes up, views as real widgets named after them, the messages and commands
// sent to them, dialogs' fields, message boxes, the text report and the chart window.
#pragma once
#include "ScriptHost.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

class RecordingHost : public ScriptHost
{
public:
    RecordingHost();
    ~RecordingHost() override;

    // A document of the host: its name, its view (a widget named "view:" and the name; none
    // for a document without windows), what it says of itself once opened, the result of
    // its modal run.
    struct Document
    {
        std::string name;
        std::unique_ptr<QWidget> view;
        sWindowState state{.hasFrame = true};
        int modalResult = 1;
        sSqlManager* connection = nullptr;
        bool live = true;
        // Kinds a look-up by name finds it for (0: every kind).
        std::int32_t kinds = 0;
    };
    Document& AddDocument(const std::string& name, bool withView = true);
    static CLaunchpadDoc* Handle(Document& document);
    Document* Find(const CLaunchpadDoc* handle);
    // The document the next open gives, with its state; none: nothing opens.
    std::optional<Document> opens;
    CLaunchpadDoc* active = nullptr;
    CLaunchpadDoc* local = nullptr;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<QWidget> activeView;
    std::unique_ptr<QWidget> childFrame;
    // Views that keep a command map, by window name.
    std::map<std::string, std::vector<std::string>> disabled;
    std::vector<std::string> applicationDisabled;
    // Windows that are dialogs, and what their fields do.
    struct Dialog;
    Dialog& MakeDialog(QWidget* window);
    // Buttons the message boxes answer, in order (none left: IDOK).
    std::vector<int> buttons;
    // Answers of the user message 0x80F0 by code.
    std::map<int, std::intptr_t> answers;
    bool reportWriter = false;
    bool chartOpens = false;
    // The posted messages not yet handled: window, code, argument.
    struct Posted
    {
        std::string window;
        std::int32_t code;
        std::optional<std::string> argument;
    };
    std::vector<Posted> posted;
    std::vector<std::string> calls;

    static std::string Name(const QWidget* window);
    std::string Name(const CLaunchpadDoc* document);

    bool IsLiveDocument(const CLaunchpadDoc* document) const override;
    CLaunchpadDoc* GetLocalDocument() const override { return local; }
    CLaunchpadDoc* FindWindowDocument(const char* name, std::int32_t kinds) override;
    CLaunchpadDoc* GetActiveWindowDocument() override { return active; }
    QWidget* DocumentWindow(CLaunchpadDoc* document) override;
    QWidget* GetActiveView() override { return activeView.get(); }
    QWidget* GetActiveChildFrame() override { return childFrame.get(); }
    QWidget* GetMainWindow() override { return mainWindow.get(); }
    CLaunchpadDoc* OpenWindow(std::int32_t command, const char* text,
                              std::uint32_t flags) override;
    sWindowState GetWindowState(const CLaunchpadDoc* document) override;
    void PostCloseWindow(CLaunchpadDoc* document) override;
    void CloseWindowDocument(CLaunchpadDoc* document) override;
    void PlaceWindowLike(CLaunchpadDoc* document, QWidget* window) override;
    void ClearWindowModal(CLaunchpadDoc* document) override;
    int RunWindowModal(CLaunchpadDoc* document, QWidget* owner) override;
    void ActivateWindow(CLaunchpadDoc* document) override;
    sSqlManager* WindowConnection(CLaunchpadDoc* document) override;
    std::intptr_t SendUserMessage(QWidget* window, std::int32_t code,
                                  const char* argument) override;
    void PostUserMessage(QWidget* window, std::int32_t code,
                         std::optional<std::string> argument) override;
    void SendToViews(CLaunchpadDoc* document, std::int32_t code, const char* argument) override;
    void SendWindowCommand(QWidget* window, std::uint32_t command, std::intptr_t code) override;
    void LockWindowUpdate(QWidget* window, bool lock) override;
    bool SetCommandDisabled(QWidget* view, const std::string& name, bool disabled) override;
    void UpdateCommandState(QWidget* view) override;
    sDialogFields* GetDialogFields(QWidget* window) override;
    int ScriptMessageBox(const std::string& text, int kind, int style,
                         const std::string& caption, const std::string& second) override;
    std::unique_ptr<sTextReport> MakeTextReport(sSqlManager& connection, int mode) override;
    bool OpenChartWindow(const std::string& name) override;
    void ClearApplicationObjects() override;
    void SetObjectCache(bool on) override;

private:
    std::deque<Document> m_documents;
    std::map<const QWidget*, std::unique_ptr<Dialog>> m_dialogs;
};

struct RecordingHost::Dialog : sDialogFields
{
    RecordingHost& host;
    bool mayEnable = true;
    // Controls per field number (absent: none shows it).
    std::map<int, int> controls;
    // A text the reload writes into DLGFIELD.
    std::string reloadWrites;
    explicit Dialog(RecordingHost& owner) : host(owner) {}
    virtual ~Dialog() = default;
    bool MayUseFunction(int function) override;
    void EnableAll(bool enable) override;
    int Reload(int field) override;
    int Enable(int field, bool enable) override;
    void NotifyChanged() override;
    void UpdateTabs() override;
    void Focus() override;
};
