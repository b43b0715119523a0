// The big HTML dialog.
#include "quillset/CMaxHTMLDlg.h"

#include "quillset/CHtmlCtrlWnd.h"

#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

bool ShowHTML(std::string& value, const std::string& header)
{
    CMaxHTMLDlg dialog(nullptr, false, false);
    dialog.SetHeader(header);
    dialog.SetExternData(nullptr, value, 0, CMaxEditDlg::DefaultLimit);
    if (dialog.DoModal() != IDOK)
        return false;
    value = dialog.GetFileName();
    return true;
}

CMaximizeHtmlCtrl::CMaximizeHtmlCtrl(bool isEditor, QWidget* parent)
    : CMaximizeCtrl(parent), m_isEditor(isEditor)
{
}

CMaximizeHtmlCtrl::~CMaximizeHtmlCtrl() = default;

CHtmlCtrlWnd* CMaximizeHtmlCtrl::GetEditControl() const
{
    return dynamic_cast<CHtmlCtrlWnd*>(InnerControl());
}

QWidget* CMaximizeHtmlCtrl::CreateEditCtrl(std::uint32_t style, const QRect& rect,
                                           QWidget* parent, int id)
{
    auto* html = new CHtmlCtrlWnd(m_isEditor, parent);
    if (!html->Create(style)) {
        delete html;
        return nullptr;
    }
    ui::SetDialogItemId(*html, id);
    html->setGeometry(rect);
    connect(html, &CHtmlCtrlWnd::UpdateUI, this, [this, html] {
        if (html->IsModify())
            emit Updated();
    });
    return html;
}

bool CMaximizeHtmlCtrl::SetData(const std::string& text)
{
    CHtmlCtrlWnd* html = GetEditControl();
    if (!html)
        return false;
    html->SetWindowText(text);
    return true;
}

void CMaximizeHtmlCtrl::GetData(std::string& text) const
{
    CHtmlCtrlWnd* html = GetEditControl();
    text = html ? html->GetWindowText() : std::string();
}

bool CMaximizeHtmlCtrl::IsReadOnly() const
{
    const CHtmlCtrlWnd* html = GetEditControl();
    return html && html->IsReadOnly();
}

void CMaximizeHtmlCtrl::SetReadOnly(bool readOnly)
{
    if (CHtmlCtrlWnd* html = GetEditControl())
        html->SetReadOnly(readOnly);
}

CMaxEditDlg* CMaximizeHtmlCtrl::CreateMaxDlg(QWidget* parent)
{
    CHtmlCtrlWnd* html = GetEditControl();
    return new CMaxHTMLDlg(parent, m_isEditor, html && html->IsReadOnly());
}

CMaxHTMLDlg::CMaxHTMLDlg(QWidget* parent, bool editMode, bool readOnly)
    : CMaxEditDlg(parent), m_editMode(editMode), m_readOnly(readOnly)
{
    Router().OnUpdate(IDOK, [this](CCmdUI& state) {
        CHtmlCtrlWnd* html = GetHtmlControl();
        state.Enable(html && (m_editMode ? html->IsModify()
                                         : html->GetLocationURL() != m_strFileName));
    });
    Router().OnUpdate(PositionPaneId, [this](CCmdUI& state) {
        if (CHtmlCtrlWnd* html = GetHtmlControl(); html && !m_editMode)
            state.SetText(html->GetLocationURL());
    });
    Router().OnUpdate(ReadOnlyPaneId, [this](CCmdUI& state) {
        CHtmlCtrlWnd* html = GetHtmlControl();
        state.Enable(html && html->IsReadOnly());
    });
}

CMaxHTMLDlg::~CMaxHTMLDlg() = default;

CHtmlCtrlWnd* CMaxHTMLDlg::GetHtmlControl() const
{
    return dynamic_cast<CHtmlCtrlWnd*>(Editor());
}

ui::CommandRouter* CMaxHTMLDlg::EditorRouter() const
{
    CHtmlCtrlWnd* html = GetHtmlControl();
    return html ? &html->Router() : nullptr;
}

bool CMaxHTMLDlg::InitControls()
{
    if (!m_rebar && CreateReBar())
        AddToolBar(18263);
    CHtmlCtrlWnd* html = GetHtmlControl();
    if (!html) {
        html = new CHtmlCtrlWnd(m_editMode, this);
        if (!html->Create(m_readOnly ? ReadOnlyStyle : 0)) {
            delete html;
            return false;
        }
        m_editor = html;
    }
    if (!ui::SubclassDlgItem(*html, *this, EditorId))
        return false;
    html->Router().SetNext(&Router());
    return true;
}

bool CMaxHTMLDlg::CopyEdit(bool toDialog)
{
    CHtmlCtrlWnd* html = GetHtmlControl();
    if (!html)
        return false;
    auto* source = dynamic_cast<CHtmlCtrlWnd*>(m_source.data());
    if (toDialog) {
        if (!m_editMode) {
            if (source)
                m_strFileName = source->GetLocationURL();
            if (!m_strFileName.empty())
                html->Navigate2(m_strFileName);
        } else if (source) {
            source->CopyTo(*html);
        }
        html->SetModify(false);
        return true;
    }
    if (!m_editMode) {
        m_strFileName = html->GetLocationURL();
        if (source)
            source->Navigate2(m_strFileName);
    } else if (source) {
        html->CopyTo(*source);
        source->SetModify(true);
    }
    return true;
}

void CMaxHTMLDlg::ReadDialogSize(quillset::MaxDialogPlacement& placement)
{
    placement = quillset::RememberedPlacement("HTMLRect");
}

void CMaxHTMLDlg::SaveDialogSize(const quillset::MaxDialogPlacement& placement)
{
    quillset::RememberedPlacement("HTMLRect") = placement;
}
