// The plain page tabs of the MDI view: a tab row over a stack of the pages.
#pragma once
#include "shell/sTabCtrl.h"

#include <QWidget>

// Declares the sTabCtrl used when no registered maker supplies one; callers reach it through that
// interface, while the tab row and the stack stay private and are kept index for index alike.
class QStackedWidget;
class QTabBar;

namespace shell {

class PageTabs : public QWidget, public sTabCtrl
{
    Q_OBJECT

public:
    explicit PageTabs(QWidget* parent);

    QWidget* Window() override { return this; }
    QWidget* CreatePages(const std::vector<QPointer<QWidget>>& panes, CLaunchpadDoc* document,
                         const QRect& area, std::uint32_t options) override;
    int AddPage(QWidget* pane, bool select) override;
    bool DeleteItem(int index) override;
    int FindTab(const std::string& text, bool whole) const override;
    int SelectTab(const std::string& text, bool whole) override;
    int SelectByCommand(std::uint32_t command, bool wrap) override;
    int GetCurSel() const override;
    int GetItemCount() const override;
    std::string GetItemText(int index) const override;
    int GetTabHeight() const override;
    bool ShowCurrentPage(bool activate) override;

private:
    // Expects an index already checked against the tab count.
    void Select(int index);

    // Both widgets are children of this one, which deletes them.
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
    // Set by CreatePages from its options; AddPage and ShowCurrentPage follow it afterwards.
    bool m_captions = true;
};

}
