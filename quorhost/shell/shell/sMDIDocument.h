// The document of an MDI window: one child window shared by several panes (embedded
// browsers and dialogs, reports), listed in the window's MDI text, placed in splitters,
// side by side or as tab pages by its view.
#pragma once
#include "shell/CLaunchpadDoc.h"
#include "shell/MdiText.h"

class sMDIView;

class sMDIDocument : public CLaunchpadDoc
{
    Q_OBJECT

public:
    sMDIDocument();
    ~sMDIDocument() override;

    // Builds the panes of the MDI text: 1 on success, 0 when a pane failed (the panes
    // already built stay) or the query dialog ran instead.
    int BuildsWindow(const std::string& text) override;
    // One element: a pane clause or a statement; non-zero on success.
    int AddPane(const std::string& element, const char* menu, int controlId);
    // Adds the panes of a text to an open window as tab pages: the last page's index, or -1.
    int AddPanes(const std::string& text, bool select);
    // Removes a page by number (from 1) or by the beginning of its title: the page then
    // selected, or -1.
    int RemovePage(const std::string& name, bool whole);
    // Places the panes in the view: splitters, side by side or tab pages. The view to
    // activate, or null.
    QWidget* LayoutPanes(sMDIView& view);
    void OnCloseDocument() override;

    sMDIView* GetMDIView() const;
    void SetMDIView(sMDIView* view);
    ViewArray& PaneViews() { return m_views; }
    FrameArray& PaneFrames() { return m_paneFrames; }
    const shell::MdiLayout& Layout() const { return m_layout; }
    const std::vector<QPointer<sMDISplitter>>& Splitters() const { return m_splitters; }

    // Runs the query dialog of an item whose third string is set; 1 when the window is
    // to be built.
    int RunPreOpenDialog();

private:
    QPointer<sMDIView> m_mdiView;
    QPointer<CMDIChildWnd> m_queryFrame;
    FrameArray m_paneFrames;
    ViewArray m_views;
    std::vector<QPointer<sMDISplitter>> m_splitters;
    shell::MdiLayout m_layout;
};

// Every entry that is still a view, except the one to keep, goes back to its own parent;
// the array is emptied.
void RestoreViewParents(CLaunchpadDoc::ViewArray& views, QWidget* keep);
