// The base of every view of a runtime window (dialogs, browsers, MDI windows, reports): a
// scrolling view tied to its runtime document. On activation it publishes the document to
// the scripts and runs the item's activation procedure; it carries the view's menu name,
// status line text, hot keys, command handlers and its own disabled commands, and answers
// the view message 0x80F0 with which documents, frames and scripts refresh, show, enable,
// re-parent and activate views without knowing their classes.
#pragma once
#include "shell/CRuntimeView.h"

#include <QPointer>
#include <QScrollArea>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

class CHotKeyArray;
class CLaunchpadDoc;
class CMDIChildWnd;
class sTable;

class sFormView : public QScrollArea, public CRuntimeView
{
public:
    // Bits of the embedded options.
    enum EmbeddedOption : std::uint32_t {
        InitialUpdateEarly = 0x100,
        InitialUpdateOnActivation = 0x200,
        TitleWhenEmbedded = 0x800,
        EmbeddedView = 0x10000000,
        NoDocumentActivation = 0x20000000,
        KeepsBorrowedParent = 0x40000000,
    };

    // What kind of runtime view it is: documents address the browser and the tree view of
    // a tree window by it.
    enum class ViewKind { Form, Browser, Tree, Dialog, Mdi, Report };

    explicit sFormView(QWidget* parent = nullptr);
    ~sFormView() override;

    virtual ViewKind GetViewKind() const { return ViewKind::Form; }

    // The document the view shows (null once it has gone).
    CLaunchpadDoc* GetDocument() const;
    void SetDocument(CLaunchpadDoc* document);
    // The frame that holds the view, null for none.
    CMDIChildWnd* GetParentFrame() const;
    // Makes the view the frame's active one, telling the view it replaces and the view.
    static void ActivateInFrame(CMDIChildWnd* frame, sFormView* view);

    // The view's update: the hint and the object of the update; the window kinds override
    // it. UpdateView calls it with the view itself as sender.
    virtual void OnUpdate(QWidget* sender, std::int32_t hint, const UpdateObject& object);
    void UpdateView(std::int32_t hint, const UpdateObject& object = {});
    // The view's first update, which the window kinds override; deferred ones run from the
    // idle loop or at the first activation.
    virtual void OnInitialUpdate() {}
    void RunInitialUpdate();
    // The document's active view is this one.
    bool IsItActive() const;
    // Activation of the view inside its frame: (activate, the activated view, the view
    // deactivated). The frame calls it when its active view or its own activation changes.
    virtual void OnActivateView(bool activate, QWidget* activated, QWidget* deactivated);
    // The view's menu and status line shown in the frame, unless this view was refreshed
    // last; the frame, or null without one.
    CMDIChildWnd* RefrashStatusLine(bool show, bool clearText);
    virtual void OnUpdateCmdUI();
    // The options record the window's views write their options into (0x4D2); nothing
    // here.
    virtual void SaveOptions(void* options) { (void)options; }

    // The view message. The code when handled, 0 otherwise; an argument of another kind
    // than the code reads answers 0 and draws a trace line.
    std::intptr_t OnUserMsg(std::int32_t code, const ViewArg& argument) override;
    void OnWindowCommand(std::uint32_t command, std::intptr_t code) override;
    // A handler of a code the view message passes on.
    void AddCommandHandler(std::uint16_t code, ViewCommandHandler handler);

    std::set<std::string>* DisabledCommands() override { return &m_disabledCommands; }
    bool IsDisabledCommand(const std::string& name) const;
    std::set<std::string>& GetDisabledCommands() { return m_disabledCommands; }

    std::uint32_t GetEmbeddedOptions() const { return m_embeddedOptions; }
    void SetEmbeddedOptions(std::uint32_t bits) { m_embeddedOptions |= bits; }
    void ClrEmbeddedOptions(std::uint32_t bits) { m_embeddedOptions &= ~bits; }
    bool IsItFocused() const { return m_isFocused != 0; }
    CHotKeyArray& GetHotKey();

    sTable* m_viewTable = nullptr;
    std::uint32_t m_helpId = 0;
    std::string m_strMenuName;
    std::string m_strStatusText;
    std::uint32_t m_statusFlags = 0;
    std::uint32_t m_commandRestrictions = 0;
    std::string m_strViewTitle;
    // The parent the view had before another window borrowed it (codes 53 and 24).
    QPointer<QWidget> m_savedParent;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Code 39: activation asked by a window (null: by nobody in particular).
    void Activate(QWidget* asking);
    // Clears the fields for a new window (the texts and maps stay).
    void ZeroData();

private:
    QPointer<CLaunchpadDoc> m_document;
    std::unique_ptr<CHotKeyArray> m_hotKeys;
    std::set<std::string> m_disabledCommands;
    std::map<std::uint16_t, ViewCommandHandler> m_commandHandlers;
    std::int32_t m_isFocused = 0;
    std::uint32_t m_embeddedOptions = 0;
    std::uint8_t m_optionByte = 0;
};

namespace shell {

// The access-rights manager on the object the view shows, of the function's kind, on the
// main connection: without a stored object the user is told and the manager opens without
// a name. The manager's result.
int GatehouseInterface(sFormView* view, int function);

}
