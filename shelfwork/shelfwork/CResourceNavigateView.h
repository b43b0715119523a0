// The object navigator of the designer's project bar: a module selector over six tabs, one
// object list per editable kind. Only the current tab's list is loaded; the others load
// when their tab is chosen after a change.
#pragma once
#include "shelfwork/TObjectBrowser.h"

#include <ui/CDialog.h>

#include <array>
#include <string>

class CComboModules;
class CListObjects;
class QTabBar;

class CResourceNavigateView : public CDialog
{
public:
    static constexpr int PageCount = 6;

    explicit CResourceNavigateView(QWidget* parent = nullptr);
    ~CResourceNavigateView() override;

    // Makes the view's controls as a page of `parent` (the initial update).
    bool CreateView(QWidget* parent);

    void InitProfileParams();
    void SaveProfileParams();
    int ResetData(bool reloadModules, bool reloadPage);
    // 1 when the object's row was found and selected.
    int SetCurrentPosition(const char* moduleCode, const TObject* object, bool currentPageFirst);
    std::string GetSelectedModuleCode() const;
    void SetFocusList();
    void OpenResource(int page);

    int CurrentPage() const;
    CListObjects& List(int page) { return *m_lists[page]; }
    CComboModules& Modules() { return *m_modules; }
    QTabBar& Tabs() { return *m_tabs; }
    // How often the page's list was loaded.
    int LoadCount(int page) const { return m_loads[page]; }

    // The page of a kind; -1 for other kinds.
    static int PageOfKind(int kind);

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void OnSelchangeModule();
    void OnTabChange(int page);
    void LoadPage(int page);
    void BringToFront(int page);
    bool FindName(int page, const std::string& name);
    void Layout();

    CComboModules* m_modules;
    QTabBar* m_tabs;
    std::array<CListObjects*, PageCount> m_lists{};
    std::array<TObjectBrowser, PageCount> m_buffers;
    std::array<bool, PageCount> m_reload{};
    std::array<int, PageCount> m_loads{};
    int m_shownPage = -1;
};
