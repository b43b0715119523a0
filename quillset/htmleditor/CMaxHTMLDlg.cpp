// The big HTML dialog.
#include "quillset/CMaxHTMLDlg.h"

#include "QuillsetResources_p.h"
#include "quillset/CDialogToolBar.h"
#include "quillset/CHtmlCtrlWnd.h"

#include <quorkit/CToolBarTrueColor.h>
#include <ui/Colors.h>
#include <ui/Resources.h>

#include <QComboBox>
#include <QFontDatabase>
#include <QTextEdit>

#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

namespace {

constexpr std::uint32_t FormatBarResource = 2016;
constexpr int FormatBarId = 18393, FontNameId = 2005, FontSizeId = 2006;

}

// Shows a page to browse, not to edit. The address in value is the start, and on OK it is replaced
// by the one where the user ended; on cancel it stays as it was.
bool ShowHTML(std::string& value, const std::string& header)
{
    CMaxHTMLDlg dialog(nullptr, false, false);
    dialog.SetHeader(header);
    dialog.SetExternData(nullptr, value, 0, CMaxEditDlg::DefaultLimit);
    if (dialog.DoModal() != IDOK)
        return false;
    // In this mode CopyEdit has stored the control's address as the file name, so that name is the
    // result.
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
    // Null while there is no inner control or when it is of another class; the methods below each
    // test for this.
    return dynamic_cast<CHtmlCtrlWnd*>(InnerControl());
}

QWidget* CMaximizeHtmlCtrl::CreateEditCtrl(std::uint32_t style, const QRect& rect,
                                           QWidget* parent, int id)
{
    auto* html = new CHtmlCtrlWnd(m_isEditor, parent);
    // Nobody else holds the control yet, so a failed Create has to delete it here.
    if (!html->Create(style)) {
        delete html;
        return nullptr;
    }
    ui::SetDialogItemId(*html, id);
    html->setGeometry(rect);
    // UpdateUI also comes when just the selection moves, so Updated is passed on only if the text
    // counts as modified.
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
    // A missing control gives an empty text, whatever the caller's string held before.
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
    // The big window takes over the mode and the read-only state of the small control; without a
    // control it opens as writable.
    return new CMaxHTMLDlg(parent, m_isEditor, html && html->IsReadOnly());
}

CMaxHTMLDlg::CMaxHTMLDlg(QWidget* parent, bool editMode, bool readOnly)
    : CMaxEditDlg(parent), m_editMode(editMode), m_readOnly(readOnly)
{
    // OK is enabled when there is something to take over: a modified text in edit mode, another
    // address than the starting one when browsing. CopyEdit clears the modified flag after filling
    // the editor, so edit mode starts with OK disabled.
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

// The steps build on each other: the rebar has to exist before the format bar, and the editor
// before both its binding to the dialog item and its router link. The tests for existing members
// let a second call reuse what is there.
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
        // Stored after Create has succeeded, so m_editor doesn't point to the control deleted
        // above.
        m_editor = html;
    }
    if (!ui::SubclassDlgItem(*html, *this, EditorId))
        return false;
    // Puts the dialog's router next in line after the editor's, joining the editor's commands with
    // the dialog's.
    html->Router().SetNext(&Router());
    // Without its format bar the editor still works.
    if (m_editMode && !m_formatBar)
        CreateFormatBar(*html);
    return true;
}

// The bar's buttons work on the editor's router, and its two boxes call the editor directly. A
// false result leaves no bar behind.
bool CMaxHTMLDlg::CreateFormatBar(CHtmlCtrlWnd& html)
{
    if (!m_rebar)
        return false;
    CSetResourceHandle resources(&quillset::Resources());
    auto* bar = new CToolBarTrueColor(m_rebar, &html.Router());
    if (!bar->LoadToolBar(FormatBarResource, FormatBarResource, 0, 0, RGB(255, 0, 255))) {
        delete bar;
        return false;
    }
    ui::SetDialogItemId(*bar, FormatBarId);
    m_fontName = new QComboBox(bar);
    m_fontName->setEditable(true);
    m_fontName->setInsertPolicy(QComboBox::NoInsert);
    m_fontName->setFixedWidth(150);
    ui::SetDialogItemId(*m_fontName, FontNameId);
    // Private families are meant for the system's own use and are kept out of the choice.
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            m_fontName->addItem(family);
    // No entry is chosen until the first UpdateUI tells the font at the selection.
    m_fontName->setCurrentIndex(-1);
    m_fontSize = new QComboBox(bar);
    m_fontSize->setFixedWidth(50);
    ui::SetDialogItemId(*m_fontSize, FontSizeId);
    // These are the seven HTML font sizes, not points. Size and index differ by one: index 0 is
    // size 1 and index 4 is size 5.
    for (int size = 1; size <= 7; ++size)
        m_fontSize->addItem(QString::number(size));
    m_fontSize->setCurrentIndex(-1);
    // Remembered before the insertions, so both boxes go in front of the same button: name, then
    // size, then the buttons.
    QAction* first = bar->actions().isEmpty() ? nullptr : bar->actions().front();
    bar->insertWidget(first, m_fontName);
    bar->insertWidget(first, m_fontSize);
    // This signal comes from a choice by the user and not from setCurrentIndex, so the code that
    // follows the selection doesn't set the font again. The focus then returns to the text, where
    // typing goes on.
    connect(m_fontName, &QComboBox::textActivated, this, [&html](const QString& face) {
        html.SetFontFace(ui::FromQString(face));
        html.TextWidget().setFocus();
    });
    connect(m_fontSize, qOverload<int>(&QComboBox::activated), this, [&html](int index) {
        html.SetFontSize(static_cast<short>(index + 1));
        html.TextWidget().setFocus();
    });
    // The boxes follow the selection.
    connect(&html, &CHtmlCtrlWnd::UpdateUI, this, [this, &html] {
        const QString face = ui::ToQString(html.GetFontFace());
        // A box with the focus is left alone, or an update would overwrite what the user is
        // entering. A font that isn't in the list gives -1, which leaves the box without a choice.
        if (!m_fontName->hasFocus())
            m_fontName->setCurrentIndex(m_fontName->findText(face));
        if (!m_fontSize->hasFocus())
            m_fontSize->setCurrentIndex(html.GetFontSize() - 1);
    });
    m_formatBar = bar;
    m_rebar->AddBar(bar, true);
    // The rebar takes the height that its new contents ask for.
    m_rebar->resize(width(), m_rebar->sizeHint().height());
    return true;
}

// Fills the dialog's control from the source, or hands the result back. When browsing, just the
// address travels and the receiving control loads the page itself; in edit mode the content is
// copied.
bool CMaxHTMLDlg::CopyEdit(bool toDialog)
{
    CHtmlCtrlWnd* html = GetHtmlControl();
    if (!html)
        return false;
    auto* source = dynamic_cast<CHtmlCtrlWnd*>(m_source.data());
    if (toDialog) {
        if (!m_editMode) {
            // The source's present address takes precedence over a file name set earlier, and
            // becomes the one that OK compares with.
            if (source)
                m_strFileName = source->GetLocationURL();
            if (!m_strFileName.empty())
                html->Navigate2(m_strFileName);
        } else if (source) {
            source->CopyTo(*html);
        }
        // Filling the control is no change by the user, so the flag is cleared after the copying.
        html->SetModify(false);
        return true;
    }
    if (!m_editMode) {
        m_strFileName = html->GetLocationURL();
        if (source)
            source->Navigate2(m_strFileName);
    } else if (source) {
        html->CopyTo(*source);
        // The text now differs from what the source held, so it is marked as modified for its
        // host.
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
    // The result is a reference to the stored placement, so assigning to it is what saves. The key
    // has to be the one used in ReadDialogSize.
    quillset::RememberedPlacement("HTMLRect") = placement;
}
