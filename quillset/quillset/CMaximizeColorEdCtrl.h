// The code editor as a form field: a field control with a maximize button whose inner
// editor is a code editor control, and the big code dialog it opens.
#pragma once
#include <quillset/CMaxEditDlg.h>
#include <quillset/CMaximizeCtrl.h>

#include <string>

class CColorEditCtrl;

class CMaximizeColorEdCtrl : public CMaximizeCtrl
{
    Q_OBJECT

public:
    explicit CMaximizeColorEdCtrl(QWidget* parent = nullptr);
    ~CMaximizeColorEdCtrl() override;

    // Takes effect when the inner editor is made.
    void SetDefaultExt(const char* ext) { m_strDefaultExt = ext ? ext : ""; }
    CColorEditCtrl* GetEditControl() const;

protected:
    CMaxEditDlg* CreateMaxDlg(QWidget* parent) override;
    QWidget* CreateEditCtrl(std::uint32_t style, const QRect& rect, QWidget* parent,
                            int id) override;

private:
    std::string m_strDefaultExt = "DefaultX";
};

// The big code dialog: tool bar 18261 and a code editor in the editor's place; its
// rectangle is remembered as "EdColorRect".
class CMaxColorEditDlg : public CMaxEditDlg
{
    Q_OBJECT

public:
    explicit CMaxColorEditDlg(QWidget* parent = nullptr);
    ~CMaxColorEditDlg() override;
    CColorEditCtrl* GetEditControl() const;

protected:
    bool InitControls() override;
    bool CopyEdit(bool toDialog) override;
    void ReadDialogSize(quillset::MaxDialogPlacement& placement) override;
    void SaveDialogSize(const quillset::MaxDialogPlacement& placement) override;
    void OnCancel() override;
    ui::CommandRouter* EditorRouter() const override;
};
