// The big HTML dialog: an HTML viewer or editor full size, and ShowHTML.
#pragma once
#include <quillset/CMaxEditDlg.h>

#include <string>

class CHtmlCtrlWnd;

// Shows the page of `value` (a file or an address) in the big viewer; true when OK was
// pressed, `value` then holds the address shown last.
bool ShowHTML(std::string& value, const std::string& header);

class CMaxHTMLDlg : public CMaxEditDlg
{
    Q_OBJECT
public:
    CMaxHTMLDlg(QWidget* parent, bool editMode, bool readOnly);
    ~CMaxHTMLDlg() override;

    CHtmlCtrlWnd* GetHtmlControl() const;

protected:
    bool InitControls() override;
    bool CopyEdit(bool toDialog) override;
    void ReadDialogSize(quillset::MaxDialogPlacement& placement) override;
    void SaveDialogSize(const quillset::MaxDialogPlacement& placement) override;
    ui::CommandRouter* EditorRouter() const override;

private:
    bool m_editMode;
    bool m_readOnly;
};
