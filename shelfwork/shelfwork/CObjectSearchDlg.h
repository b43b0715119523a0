// The full-text search's dialog: two pages of criteria, "Поиск" starting the search on a
// worker thread, "Стоп" ending it at the next row, an animation while it runs.
#pragma once
#include "shelfwork/ObjectSearchData.h"

#include <ui/CDialog.h>

#include <string>
#include <vector>

class CAnimateCtrl;
class CComboBoxExUnicode;
class CComboModules;
class CObjectSearch;
class QComboBox;
class QTabBar;

namespace shelfwork {

// The first page: module, object, section, text, kinds and the text options.
class CPage1 : public CDialog
{
public:
    explicit CPage1(QWidget* parent);
    ~CPage1() override;

    // False (text 2002 shown) when no kind is checked; else the texts typed join their
    // histories.
    bool Validate();
    // The page's part of the request, taken on the interface thread.
    void FillRequest(OS_INPUT_DATA& request) const;
    bool SearchInFound() const;
    // The histories into the designer's profile, each entry followed by "#token".
    void SaveHistories() const;

    // Refills the section combo from the kinds checked, keeping the section chosen while
    // it is still offered.
    void FillSections();
    // Checks all seven kind boxes, or clears them when the six object kinds are checked.
    void ToggleKinds();

    std::vector<std::string> m_objectHistory;
    std::vector<std::string> m_searchHistory;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void UpdateTextOptions(const QString& text);
    void ChooseObject();

    CComboModules* m_modules;
    CComboBoxExUnicode* m_sections;
};

// The second page: areas, role, authors and date ranges.
class CPage2 : public CDialog
{
public:
    explicit CPage2(QWidget* parent);

    // Without an area the user is asked (text 2003): Yes searches base objects, No keeps
    // the page (false).
    bool Validate();
    void FillRequest(OS_INPUT_DATA& request) const;
    // The enabling of the role combo and the date pickers; the role combo is filled the
    // first time it is enabled.
    void UpdateEnabling();

protected:
    bool OnInitDialog() override;
    void showEvent(QShowEvent* event) override;
};

}

class CObjectSearchDlg : public CDialog
{
public:
    CObjectSearchDlg(CObjectSearch& engine, QWidget* parent = nullptr);
    ~CObjectSearchDlg() override;
    int DoModal() override;

    shelfwork::CPage1* Page1() const { return m_page1; }
    shelfwork::CPage2* Page2() const { return m_page2; }
    QTabBar* Tabs() const { return m_tabs; }
    bool IsSearching() const;

    // "Поиск": both pages validated, the request built here, the worker started.
    void OnSearch();
    // "Стоп": ends a running search at its next row; after its end, back to idle.
    void OnStop();
    void SelectTab(int tab);

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    // Closing while a search runs does nothing.
    void OnCancel() override;

private:
    static void SearchEnded(void* dialog);
    void SetSearching(bool searching);

    CObjectSearch& m_engine;
    QTabBar* m_tabs;
    shelfwork::CPage1* m_page1 = nullptr;
    shelfwork::CPage2* m_page2 = nullptr;
    CAnimateCtrl* m_animation = nullptr;
};
