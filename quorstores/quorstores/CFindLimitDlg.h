// The dialog that asks for a text to find, or to select rows by, in one named field, with
// the history of the last texts shared by the process.
#pragma once
#include <ui/CDialog.h>

#include <string>

class QComboBox;
class QPushButton;
class QRadioButton;

class CFindLimitDlg : public CDialog
{
public:
    CFindLimitDlg(const char* fieldName, const char* text, QWidget* parent = nullptr);

    // Runs the dialog with this library's resources current.
    int DoModal() override;

    std::string m_strFieldName;
    QPushButton* m_btnOK = nullptr;
    QRadioButton* m_btnFind = nullptr;     // 3006
    QRadioButton* m_btnWhere = nullptr;    // 3007
    QRadioButton* m_btn3008 = nullptr;
    QRadioButton* m_btn3009 = nullptr;
    QRadioButton* m_btn3010 = nullptr;
    QRadioButton* m_btn3011 = nullptr;
    QComboBox* m_cbText = nullptr;
    // The group from 3008 (3008, 3009), the group from 3011 (3011, 3010) and the mode
    // (0 find, 1 select), as the index of the checked button.
    int m_nOption3008 = 0;
    int m_nOption3011 = 0;
    int m_nMode = 0;
    std::string m_strText;

    // The process's texts, newest first, at most 10.
    static const std::vector<std::string>& History();
    static void ClearHistory();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnFind();
    void OnWhere();

private:
    void SetMode(bool select);
};
