// The HTML field (a field control with a maximize button over the HTML control), the big
// HTML dialog (an HTML viewer or editor full size), and ShowHTML.
#pragma once
#include <quillset/CMaxEditDlg.h>
#include <quillset/CMaximizeCtrl.h>

#include <string>

class CHtmlCtrlWnd;
class CToolBarTrueColor;
class QComboBox;

// Shows the page of `value` (a file or an address) in the big viewer; true when OK was
// pressed, `value` then holds the address shown last.
bool ShowHTML(std::string& value, const std::string& header);

// An editor field's value is its HTML text, a viewer field's the address it shows.
class CMaximizeHtmlCtrl : public CMaximizeCtrl
{
    Q_OBJECT
public:
    explicit CMaximizeHtmlCtrl(bool isEditor = false, QWidget* parent = nullptr);
    ~CMaximizeHtmlCtrl() override;

    CHtmlCtrlWnd* GetEditControl() const;
    bool IsEditor() const { return m_isEditor; }

    // A read-only editor keeps its page; a viewer goes to the address.
    bool SetData(const std::string& text) override;
    void GetData(std::string& text) const override;
    bool IsReadOnly() const override;
    void SetReadOnly(bool readOnly) override;

signals:
    // The user changed the editor's page (the framework's EN_UPDATE), once for each of the
    // page's updates while it counts as changed.
    void Updated();

protected:
    CMaxEditDlg* CreateMaxDlg(QWidget* parent) override;
    QWidget* CreateEditCtrl(std::uint32_t style, const QRect& rect, QWidget* parent,
                            int id) override;

private:
    bool m_isEditor;
};

class CMaxHTMLDlg : public CMaxEditDlg
{
    Q_OBJECT
public:
    CMaxHTMLDlg(QWidget* parent, bool editMode, bool readOnly);
    ~CMaxHTMLDlg() override;

    CHtmlCtrlWnd* GetHtmlControl() const;
    // The editor's format bar (id 18393) and its font-name and size boxes; none for a viewer.
    CToolBarTrueColor* GetFormatBar() const { return m_formatBar; }
    QComboBox* GetFontNameCombo() const { return m_fontName; }
    QComboBox* GetFontSizeCombo() const { return m_fontSize; }

protected:
    bool InitControls() override;
    bool CopyEdit(bool toDialog) override;
    void ReadDialogSize(quillset::MaxDialogPlacement& placement) override;
    void SaveDialogSize(const quillset::MaxDialogPlacement& placement) override;
    ui::CommandRouter* EditorRouter() const override;

private:
    // The editor's format bar on a row of its own; false when it cannot be made.
    bool CreateFormatBar(CHtmlCtrlWnd& html);

    bool m_editMode;
    bool m_readOnly;
    CToolBarTrueColor* m_formatBar = nullptr;
    QComboBox* m_fontName = nullptr;
    QComboBox* m_fontSize = nullptr;
};
