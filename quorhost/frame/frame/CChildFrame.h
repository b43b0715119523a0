// The frame of every runtime window (browser, dialog, MDI window, report): its state flags,
// the documents whose title and state it shows, its title with the modified mark, its own
// icon, its activation, its close (asked of its document) and its modal run. Its bars, its
// menu, status line and keys come with the next parts of the frame.
#pragma once
#include <quillset/CMDIChildFrameEx.h>
#include <shell/CRuntimeFrame.h>

#include <QEventLoop>
#include <QPointer>

#include <cstdint>
#include <string>

class CLaunchpadDoc;

class CChildFrame : public CMDIChildFrameEx, public CRuntimeFrame
{
public:
    explicit CChildFrame(QWidget* parent = nullptr);
    ~CChildFrame() override;

    // A frame created hidden (state 0x8) or while an embedded window is being made gets the
    // flags of a frame without bars (0x2CB); in terminal mode any other frame gets 0x80.
    bool OnCreate() override;
    // Nothing for a hidden frame; the flag 0x800 goes, the frame is activated (maximised
    // in terminal mode) when enabled, and its document's title is made again.
    void ActivateFrame(int show = -1) override;

    void ShowFrame(bool show) override;
    void EnableFrame(bool enable) override;
    std::uint32_t GetFrameState() const override { return m_state; }
    void SetFrameState(std::uint32_t bits) override { m_state |= bits; }
    void ClrFrameState(std::uint32_t bits) override { m_state &= ~bits; }
    CLaunchpadDoc* GetCurrent() const override;
    void SetCurrent(CLaunchpadDoc* document) override;
    CLaunchpadDoc* GetTitleDocument() const override;
    void SetTitleDocument(CLaunchpadDoc* document) override;
    // The window text is the document's title with "*" when it is modified; an embedded
    // document's frame keeps the text it has.
    void OnUpdateFrameTitle() override;
    const std::string& GetTitle() const { return m_strTitle; }
    void SetFrameIcon(const QIcon& icon) override;
    // The frame's toolbars come with its bars: none is made yet.
    bool CreateToolBar(std::uint32_t toolBar, std::uint32_t normal, std::uint32_t hot,
                       std::uint32_t disabled, std::uint32_t extra) override;
    void ZoomFrame() override;
    std::intptr_t FrameMessage(std::uint32_t message, std::intptr_t argument) override;
    void PostFrameMessage(std::uint32_t message, std::intptr_t argument) override;
    void PostFrameCommand(std::uint32_t command) override;
    bool IsModalLoopRunning() const override { return m_modalLoop != nullptr; }
    void EndModalLoop(int result) override;
    std::uint32_t GetHelpId() const { return m_helpId; }

    // The modal run of the window statements runs its loop on the frame: the frame is
    // marked modal and its end ends that loop. The result it ended with, or -1.
    void BeginModalLoop(QEventLoop* loop);
    int EndOfModalLoop();

    // Escape and Ctrl+F4 (3944): the document's views are told; a modal run ends when the
    // document agrees, a frame without one is closed.
    void OnEscape();

protected:
    // A close is ignored while 0x800 or 0x2000 blocks it; the document is asked first.
    void closeEvent(QCloseEvent* event) override;

private:
    CLaunchpadDoc* Document() const;

    std::uint32_t m_state = 0;
    QPointer<CLaunchpadDoc> m_current;
    QPointer<CLaunchpadDoc> m_titleDocument;
    std::string m_strTitle;
    std::uint32_t m_helpId = 0;
    QPointer<QEventLoop> m_modalLoop;
    int m_modalResult = -1;
};
