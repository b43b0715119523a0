// The container view of an MDI window: its panes as tab pages, side by side or in
// splitters, the text that runs when the window closes, and page navigation.
#pragma once
#include "shell/WindowOperations.h"
#include "shell/sFormView.h"

#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class QStackedWidget;
class sMDIDocument;
class sTabCtrl;

class sMDIView : public sFormView, public shell::PageOperations
{
public:
    // Page commands: first, last, next, previous.
    enum : std::uint32_t { PageFirst = 0xE900, PageLast = 0xE901, PageNext = 0xE902,
                           PagePrevious = 0xE903 };
    // Anchoring bits of the window's option 1 and 2: stretched to the parent's right and
    // bottom edges.
    enum : std::uint32_t { AnchorRight = 0x1000, AnchorBottom = 0x2000 };

    explicit sMDIView(QWidget* parent = nullptr);
    ~sMDIView() override;

    ViewKind GetViewKind() const override { return ViewKind::Mdi; }
    sMDIDocument* GetMDIDocument() const;

    // Takes the item's options, status lines, close text and menu, then places the panes;
    // nothing when the tabs are already shown.
    void OnInitialUpdate() override;
    // The option flags join the view's option word; option 1 and 2 anchor the view.
    void InitialUpdate(std::uint16_t flags);
    // 2150 stretches the view by its anchoring bits; 24 gives the pages back to their
    // parents.
    std::intptr_t OnUserMsg(std::int32_t code, const ViewArg& argument) override;
    // The closing notice runs the close text once.
    std::intptr_t OnViewMessage(std::uint32_t message, std::int32_t code,
                                const ViewArg& argument) override;

    // Pages. An index out of range gives -1.
    int PageCount() const;
    int AddPage(QWidget* pane, bool select);
    // The panes as tab pages over the view; the first.
    QWidget* CreatePages(const std::vector<QPointer<QWidget>>& panes);
    bool RemoveTab(int index);
    // Selects the page of the number text counted from 1, kept between the first and the
    // last page.
    int SelectTab(const std::string& text);
    int FindTab(const std::string& name, bool whole) const;
    int GetCurrentPage() const;
    int SelectPageByCommand(std::uint32_t command);
    int SelectPageByName(const std::string& name, bool whole);
    sTabCtrl* Tabs() const;
    // The pages as the MDI built-in drives them; adding and removing go to the document.
    int SelectPage(std::uint32_t command) override { return SelectPageByCommand(command); }
    int PageTotal() const override { return PageCount(); }
    int CurrentPageIndex() const override { return GetCurrentPage(); }
    int FocusPage(const std::string& name, bool flag) override
    {
        return SelectPageByName(name, flag);
    }
    int AddPageOf(const std::string& text, bool select) override;
    int DeletePage(const std::string& name, bool flag) override;
    // The panes placed in a splitter, which fills the view.
    void SetPanes(QWidget* panes);
    // The area panes placed side by side go into.
    QWidget* SideBySideArea();
    // The status lines of the item's texts 2 (top) and 3 (bottom, once the panes are
    // placed); null without them.
    QWidget* TopStatusLine() const { return m_topLine; }
    QWidget* BottomStatusLine() const { return m_bottomLine; }

    std::string m_closeText;
    std::uint32_t m_anchor = 0;
    std::uint16_t m_options = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ActivatePage(int index);
    void RunCloseText();

    // The tab control is owned by its window, a child of the view.
    sTabCtrl* m_tabs = nullptr;
    QPointer<QWidget> m_tabsWindow;
    QPointer<QStackedWidget> m_pages;
    QPointer<QWidget> m_sideBySide;
    QPointer<QWidget> m_topLine;
    QPointer<QWidget> m_bottomLine;
    bool m_laidOut = false;
};
