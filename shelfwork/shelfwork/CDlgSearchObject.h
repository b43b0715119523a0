// The find dialog of the designer's object tree: the tree finds and selects the next object
// of the name typed; the dialog stays open for the next search.
#pragma once
#include <stockroom/TObject.h>
#include <ui/CDialog.h>

#include <string>

class CComboBoxUnicodeBase;
class CSearchHistory;

namespace shelfwork {

// What the find dialog asks of its parent window.
class IObjectFinder
{
public:
    // Finds and selects the next object of the kind (-1: any) and name; 0 when none.
    virtual int FindNextObject(const TObject& object, bool wholeWord) = 0;

protected:
    ~IObjectFinder() = default;
};

}

class CDlgSearchObject : public CDialog
{
public:
    // The parent answers the requests when it implements shelfwork::IObjectFinder; the
    // history (may be null) is shared with the designer's other searches.
    CDlgSearchObject(QWidget* parent, bool flag, const char* initialText,
                     CSearchHistory* history);
    ~CDlgSearchObject() override;
    int DoModal() override;

    int m_nObjectType = 1;
    std::string m_strFindText;
    std::string m_strInitText;
    CSearchHistory* m_pHistory;
    int m_bWholeWord = 0;

    void OnBtnFind();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommand(int id) override;
    void OnCheckWholeWord();
    void OnDropdownComboFind();

private:
    void AddHistory();

    CComboBoxUnicodeBase* m_find = nullptr;
};
