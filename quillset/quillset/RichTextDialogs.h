// The rich-text editor's dialogs: page set-up margins and the paragraph's indents and
// alignment, lengths in twips shown in the user's unit.
#pragma once
#include <quillset/RichEditFormats.h>

#include <ui/CDialog.h>

// Page set-up margins in the user's unit (template 18209).
class CPageSetupDlg : public CDialog
{
public:
    explicit CPageSetupDlg(QWidget* parent = nullptr);
    int m_nTopMargin = 0;
    int m_nRightMargin = 0;
    int m_nLeftMargin = 0;
    int m_nBottomMargin = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The paragraph dialog (template 18211): indents in the user's unit and the alignment.
class CFormatParaDlg : public CDialog
{
public:
    CFormatParaDlg(const CParaFormat& format, QWidget* parent = nullptr);

    CParaFormat m_pf;
    int m_nWordWrap = 1;
    int m_nAlignment = -1;
    int m_nFirst = 0;
    int m_nLeft = 0;
    int m_nRight = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
