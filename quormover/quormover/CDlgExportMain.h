// The export wizard: a list of page names, one page at a time in the frame beside it, the
// buttons OK, Cancel and "Очистить" and a status bar of two panes. OK leaves every choice
// in the export context and stores it in "QuorMover.ini" and "QuorMover.bin"; Cancel
// stores nothing.
#pragma once
#include <quormover/CArrayPtrsEx.h>

#include <ui/CDialog.h>

#include <QRect>

#include <cstdint>
#include <string>

class CExpManager;
class CStatusBar;
class QKeyEvent;
class QListWidget;

// One page of the wizard: a child dialog made inside the wizard's frame, hidden until it
// is chosen. Enter inside a page closes nothing.
class CDlgPageCommon : public CDialog
{
public:
    CDlgPageCommon(std::uint32_t templateId, CExpManager* context);
    ~CDlgPageCommon() override;

    virtual std::uint32_t GetTemplateId() const = 0;
    // Once, after the page's window exists; false when the page cannot work.
    virtual bool InitPage() = 0;
    // "Очистить": the page's fields emptied.
    virtual void ClearPage() = 0;
    // The controls into the members and the members into the settings.
    virtual void SaveSettings() = 0;
    virtual void LoadSettings() = 0;
    virtual void ApplyToContext() = 0;
    // The texts of the status bar's two panes; the defaults leave them as they are.
    virtual void GetPaneText(std::string& text);
    virtual void GetPageTitle(std::string& text);
    // The page's controls enabled as its members say, after every input of the wizard.
    virtual void UpdateControls() {}

protected:
    void OnOK() override {}
    // Enter inside the page does nothing; Escape goes on to the wizard.
    void keyPressEvent(QKeyEvent* event) override;

    CExpManager* m_pContext;
};

// The five pages in their order; deletes them when emptied or destroyed.
class CArrayPages : public CArrayPtrsEx<CDlgPageCommon>
{
public:
    static constexpr int PageCount = 5;

    explicit CArrayPages(CExpManager* context);
    ~CArrayPages();

    // Makes the five pages in `parent` at the rectangle (the parent's client coordinates);
    // false when a page's window cannot be made.
    bool CreatePages(QWidget* parent, const QRect& rect);
    void DeletePages() { DeleteAll(); }
    // Hides every page, then shows page i (none when i is out of range).
    void ShowPage(int i);
    bool UpdateData(bool saveAndValidate);
    void UpdateControls();
    void Clear();
    void SaveSettings();
    // The saved selections from the file first, then every page's settings.
    void LoadSettings();
    // Every page into the context, then the saved selections into the file.
    void Apply();
    // Page i's texts; i out of range leaves the text as it was.
    void GetPaneText(int i, std::string& text);
    void GetPageTitle(int i, std::string& text);
    CDlgPageCommon* Page(int i) const;

private:
    bool InRange(int i) const { return i >= 0 && i < static_cast<int>(GetSize()); }

    CExpManager* m_pContext;
};

class CDlgExportMain : public CDialog
{
public:
    static constexpr std::uint32_t TemplateId = 27011;
    static constexpr int PageListId = 22006;
    static constexpr int ClearId = 22010;
    static constexpr int FrameId = 27001;
    static constexpr std::uint32_t LinePaneId = 18400;
    static constexpr std::uint32_t MessagePaneId = 27031;

    // The parent is the window of the context's caller.
    explicit CDlgExportMain(CExpManager& context);
    ~CDlgExportMain() override;

    // With the library's resources current and the update step in the idle pass.
    int DoModal() override;
    // The step after every input: the pages' members from their controls, their controls'
    // states, the two panes.
    void ContinueModal();
    // Shows page i and selects its name.
    void SelectPage(int i);

    QListWidget* PageList() const { return m_pageList; }
    CArrayPages& Pages() { return m_pages; }
    CStatusBar* StatusBar() const { return m_statusBar; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;

private:
    int CurrentPage() const;

    QListWidget* m_pageList = nullptr;
    CArrayPages m_pages;
    CStatusBar* m_statusBar = nullptr;
    CExpManager& m_context;
};
