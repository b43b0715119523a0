// The search dialog of a list (template 3026): finds rows by the text of one column, one
// after the other or all at once, and keeps the searched texts in a search history.
#pragma once
#include <ui/CDialog.h>

#include <string>

class CComboBoxUnicodeBase;
class CComboColumns;
class CListBase;
class CSearchHistory;

class CDlgSearch : public CDialog
{
public:
    CDlgSearch(QWidget* parent, CListBase* list, const char* initialText,
               CSearchHistory* history);
    ~CDlgSearch() override;

    std::string m_strText;
    int m_nLastFound = -1;
    int m_nWholeCell = 0;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;

private:
    void OnFind();
    void RefillHistory();

    CListBase* m_pList;
    CSearchHistory* m_pHistory;
    CComboColumns* m_columns = nullptr;
    CComboBoxUnicodeBase* m_text = nullptr;
};
