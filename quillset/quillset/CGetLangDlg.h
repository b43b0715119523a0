// The two small dialogs of the code editor: the choice of a loaded language, and the line
// to go to.
#pragma once
#include <ui/CDialog.h>

#include <cstdint>
#include <string>

class QListWidget;

class CGetLangDlg : public CDialog
{
public:
    explicit CGetLangDlg(QWidget* parent = nullptr);
    ~CGetLangDlg() override;

    // Shown with this library's resources current.
    int DoModal() override;

    // The language to preselect, and after OK the one chosen.
    std::string m_strLanguage = "Default";

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    QListWidget* m_list = nullptr;
};

class CGotoLineDlg : public CDialog
{
public:
    explicit CGotoLineDlg(QWidget* parent = nullptr);
    ~CGotoLineDlg() override;

    int DoModal() override;

    // 1 to 9999999.
    std::uint32_t m_nLine = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
