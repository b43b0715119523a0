// The rich-text field: a field control with a maximize button whose inner editor is the
// rich-text control, the big rich-text dialog it opens, and ShowRTF.
#pragma once
#include <quillset/CMaxEditDlg.h>
#include <quillset/CMaximizeCtrl.h>

#include <string>

class CFormatBar;
class CRichEditCtrlEx;

// Edits the RTF `text` (or, without it, the file `fileName`) in the big rich-text dialog;
// true when OK was pressed, `fileName` then holding the dialog's final file name.
bool ShowRTF(std::string* text, std::string& fileName, const std::string& header);

class CRtfMaximizeCtrl : public CMaximizeCtrl
{
    Q_OBJECT

public:
    explicit CRtfMaximizeCtrl(QWidget* parent = nullptr);
    ~CRtfMaximizeCtrl() override;
    CRichEditCtrlEx* GetEditControl() const;

protected:
    CMaxEditDlg* CreateMaxDlg(QWidget* parent) override;
    QWidget* CreateEditCtrl(std::uint32_t style, const QRect& rect, QWidget* parent,
                            int id) override;
};

// The big rich-text dialog: tool bar 18264, the format bar on a second row and a rich-text
// control in the editor's place; its rectangle is remembered as "EdRTFRect".
class CMaxRtfDlg : public CMaxEditDlg
{
    Q_OBJECT

public:
    static constexpr int FormatBarId = 18393;

    explicit CMaxRtfDlg(QWidget* parent = nullptr);
    ~CMaxRtfDlg() override;
    CRichEditCtrlEx* GetEditControl() const;
    CFormatBar* GetFormatBar() const { return m_formatBar; }

protected:
    bool InitControls() override;
    bool CopyEdit(bool toDialog) override;
    void ReadDialogSize(quillset::MaxDialogPlacement& placement) override;
    void SaveDialogSize(const quillset::MaxDialogPlacement& placement) override;
    ui::CommandRouter* EditorRouter() const override;

private:
    CFormatBar* m_formatBar = nullptr;
};
