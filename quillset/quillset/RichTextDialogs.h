// The rich-text editor's dialogs: page set-up margins and the paragraph's indents and
// alignment, lengths in twips shown in the user's unit.
#pragma once
#include <quillset/RichEditFormats.h>

#include <ui/CDialog.h>

#include <QDialog>

#include <string>
#include <vector>

class QPushButton;

// A message box with freely labelled buttons: the labels are separated by line feeds, the
// result is the index of the button pressed. Only the icon bits of the style are used.
class CButtonDialog : public QDialog
{
    Q_OBJECT
public:
    CButtonDialog(const std::string& message, const std::string& caption,
                  const std::string& labels, std::uint32_t style, QWidget* parent = nullptr);

    // The button of Enter and the first focus.
    void SetDefaultButton(int index) { m_nDefButton = index; }
    // The result of Escape and the close box (-1: IDCANCEL).
    void SetCancelButton(int index) { m_nCancel = index; }
    // Without buttons, the cancel result (0 when there is none) and nothing is shown.
    int DoModal();
    static int ShowButtonDialog(const std::string& message, const std::string& caption,
                                const std::string& labels, std::uint32_t style,
                                int defaultButton, int cancelButton, QWidget* parent = nullptr);
    QPushButton* Button(int index) const { return m_buttons.at(index); }
    int ButtonCount() const { return static_cast<int>(m_buttons.size()); }

    void reject() override;

private:
    int m_nDefButton = 0;
    int m_nCancel = -1;
    std::vector<QPushButton*> m_buttons;
};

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
