// The filter dialog of a list (template 3025): an SQL condition on the list's columns
// built from simple inputs (the text a column contains, a number or a date equal or in a
// range) or, in the extended mode, a list of such conditions joined with AND or OR that
// the user may also edit by hand (CDlgFilterEdit, template 3035).
#pragma once
#include <ui/CDialog.h>

#include <QDate>

#include <string>

class CComboColumns;
class CDateTimeCtrl;
class CEditUnicodeBase;
class CListBase;
class QListWidget;

class CDlgFilter : public CDialog
{
public:
    CDlgFilter(QWidget* parent, CListBase* list);
    ~CDlgFilter() override;

    // The condition built from the inputs as they stand; empty when none can be built.
    // Dates stand as 'YYYY-MM-DD' literals: "equal D" is f >= 'D' AND f < 'D+1', "greater
    // than D" f >= 'D+1', "less than D" f < 'D', so a value at midnight counts to its day.
    std::string BuildCondition() const;
    // Whether the inputs make a complete condition.
    bool IsConditionComplete() const;
    bool IsExtended() const { return m_bExtended; }

    // The condition the list applies after OK (code page 1251).
    std::string m_strFilter;

    // A text made a LIKE pattern that matches itself: each of _ % [ ] ^ in square
    // brackets, each quote doubled; the condition f LIKE '%pattern%'.
    static std::string TextCondition(const std::string& field, const std::string& text);
    static std::string DateCondition(const std::string& field, bool equal, const QDate* lower,
                                     const QDate* upper, const QDate& day);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;

private:
    void SwitchMode();
    void ColumnDefaults();
    void UpdateControls();
    void AddLine();
    void DeleteLine();
    void EditLine();
    int ChosenType() const;
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);
    int NumberOf(int editId) const;
    bool HasText(int editId) const;

    CListBase* m_pList;
    QSize m_fullSize;
    bool m_bExtended = true;
    CComboColumns* m_columns = nullptr;
    CDateTimeCtrl* m_lowerDate = nullptr;
    CDateTimeCtrl* m_upperDate = nullptr;
    CDateTimeCtrl* m_equalDate = nullptr;
    QListWidget* m_lines = nullptr;
    CEditUnicodeBase* m_text = nullptr;
};

class CDlgFilterEdit : public CDialog
{
public:
    explicit CDlgFilterEdit(QWidget* parent = nullptr);
    ~CDlgFilterEdit() override;

    // Set before the run, read after OK (code page 1251).
    std::string m_strText;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CEditUnicodeBase* m_edit = nullptr;
};
