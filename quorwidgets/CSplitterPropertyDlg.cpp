// The splitter settings: the dialog, its pane pages and the command that runs them.
#include "quorwidgets/CSplitterPropertyDlg.h"

#include "QuorWidgetsResources_p.h"
#include "quorwidgets/CRookFormEditorModel.h"

#include <stockroom/BRDialogForm.h>

#include <quillset/CMultiEditEx.h>
#include <text/Format.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Edits the splitter of a form: its orientation, and a size and code text for each pane on its own
// tab page. RunSplitterSettings hands the dialog a copy of the record; OnInitDialog spreads the
// copy over the pages, and OnOK writes the pages back into it once they pass the checks. The form
// and its undo state change only after the dialog has closed with OK or with IDREMOVE. Pane sizes
// sit in the sides of the record's rectangle, reached through PaneSize and SetPaneSize, so there
// is room for four.
int PaneSize(const RIDSplitForm& record, int pane)
{
    switch (pane) {
    case 0:
        return record.m_rect.left;
    case 1:
        return record.m_rect.top;
    case 2:
        return record.m_rect.right;
    case 3:
        return record.m_rect.bottom;
    default:
        return 0;
    }
}

// Keeps the same pane order as PaneSize, so what one stores the other reads back: size 120 for
// pane 2 goes to the right side. An index outside 0 to 3 changes nothing, and PaneSize gives 0 for
// it.
void SetPaneSize(RIDSplitForm& record, int pane, int size)
{
    switch (pane) {
    case 0:
        record.m_rect.left = size;
        break;
    case 1:
        record.m_rect.top = size;
        break;
    case 2:
        record.m_rect.right = size;
        break;
    case 3:
        // Splitter records leave the bottom unused: the fourth pane keeps its own size
        // there, and records written before read 0, the runtime's default.
        record.m_rect.bottom = size;
        break;
    default:
        break;
    }
}

CSplitterPageDlg::CSplitterPageDlg(QWidget* parent) : CDialog(143, parent)
{
}

CSplitterPageDlg::~CSplitterPageDlg() = default;

bool CSplitterPageDlg::OnInitDialog()
{
    // The code edit takes the placeholder's place: a multi-line edit in which Enter and Tab
    // are text, not dialog navigation.
    if (QWidget* placeholder = GetDlgItem(1095)) {
        m_codeEdit = new CMultiEditEx(this);
        m_codeEdit->setGeometry(placeholder->geometry());
        m_codeEdit->setTabChangesFocus(false);
        ui::SetDialogItemId(*m_codeEdit, 1095);
        QFont font = placeholder->font();
        font.setWeight(static_cast<QFont::Weight>(600));
        // A font sized in points reports a pixel size of -1, so 13 is used instead and the edit
        // gets 10; a 16 pixel font gives 13. The floor of 1 is there because Qt refuses a pixel
        // size of zero or less.
        const int pixels = font.pixelSize() > 0 ? font.pixelSize() : 13;
        font.setPixelSize(std::max(1, pixels - 3));
        m_codeEdit->setFont(font);
        placeholder->hide();
        placeholder->deleteLater();
        // textChanged fires for setPlainText as well as for typing, so the first fill reaches
        // EnableOk too and is held back there by m_opened.
        connect(m_codeEdit, &QPlainTextEdit::textChanged, this, [this] {
            if (auto* settings = dynamic_cast<CSplitterPropertyDlg*>(window()))
                settings->EnableOk();
        });
    }
    if (auto* size = qobject_cast<QLineEdit*>(GetDlgItem(1094)))
        connect(size, &QLineEdit::textEdited, this, [this] {
            if (auto* settings = dynamic_cast<CSplitterPropertyDlg*>(window()))
                settings->EnableOk();
        });
    // The edit must exist before this call: DoDataExchange leaves the code text out while
    // m_codeEdit is null.
    return CDialog::OnInitDialog();
}

void CSplitterPageDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1094, m_size);
    DDV_MinMaxInt(pDX, m_size, 0, 1500);
    if (!m_codeEdit)
        return;
    if (pDX->m_bSaveAndValidate)
        m_code = ui::FromQString(m_codeEdit->toPlainText());
    else
        m_codeEdit->setPlainText(ui::ToQString(m_code));
}

CSplitterPropertyDlg::CSplitterPropertyDlg(RIDSplitForm& record, bool isNew, QWidget* parent)
    : CDialog(142, parent), m_record(record), m_isNew(isNew)
{
}

CSplitterPropertyDlg::~CSplitterPropertyDlg() = default;

int CSplitterPropertyDlg::DoModal()
{
    CSetResourceHandle resources(&quorwidgets::Resources());
    return CDialog::DoModal();
}

// The tab widget is the page's Qt parent and owns it; m_pages holds plain pointers in tab order.
// Size and code go in before Create, so they are there when the page first fills its controls.
CSplitterPageDlg* CSplitterPropertyDlg::AddPage(int size, const std::string& code)
{
    auto* page = new CSplitterPageDlg(m_tabs);
    page->m_size = size;
    page->m_code = code;
    {
        CSetResourceHandle resources(&quorwidgets::Resources());
        page->Create(m_tabs);
    }
    m_pages.push_back(page);
    m_tabs->addTab(page, ui::ToQString(text::Format("Окно %d", static_cast<int>(m_pages.size()))));
    return page;
}

bool CSplitterPropertyDlg::OnInitDialog()
{
    m_opened = false;
    m_paneCount = m_record.m_count;
    // Below 1 means orientation 1 (vertical), 1 and above orientation 0. OnOK writes -1 or 1 back,
    // so a stored 0 returns as -1.
    m_orientation = m_record.m_options < 1 ? 1 : 0;
    QWidget* placeholder = GetDlgItem(1093);
    m_tabs = new QTabWidget(this);
    if (placeholder) {
        m_tabs->setGeometry(placeholder->geometry());
        placeholder->hide();
        placeholder->deleteLater();
    }
    ui::SetDialogItemId(*m_tabs, 1093);
    m_tabs->setFocusPolicy(Qt::TabFocus);
    for (int pane = 0; pane < m_paneCount; ++pane) {
        const auto code = m_record.m_properties.find(pane);
        AddPage(PaneSize(m_record, pane),
                code == m_record.m_properties.end() ? std::string() : code->second);
    }
    m_tabs->show();
    if (!m_pages.empty())
        m_tabs->setCurrentIndex(0);
    if (QWidget* remove = GetDlgItem(3))
        remove->setEnabled(!m_isNew);
    for (int id : {1090, 1091})
        if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(id)))
            connect(radio, &QRadioButton::clicked, this, [this] { EnableOk(); });
    UpdateButtons();
    m_opened = false;
    CDialog::OnInitDialog();
    m_opened = true;
    if (m_isNew)
        EnableOk();
    return true;
}

void CSplitterPropertyDlg::DoDataExchange(CDataExchange* pDX)
{
    auto* horizontal = qobject_cast<QRadioButton*>(pDX->PrepareCtrl(1090));
    auto* vertical = qobject_cast<QRadioButton*>(pDX->PrepareCtrl(1091));
    if (pDX->m_bSaveAndValidate) {
        m_orientation = vertical && vertical->isChecked() ? 1 : 0;
    } else if (horizontal && vertical) {
        horizontal->setChecked(m_orientation == 0);
        vertical->setChecked(m_orientation == 1);
    }
    // The number is shown and range-checked here, but OnOK stores the count of pages instead.
    DDX_Text(pDX, 1092, m_paneCount);
    DDV_MinMaxInt(pDX, m_paneCount, 1, 16);
}

void CSplitterPropertyDlg::EnableOk()
{
    // The values put into the controls while the dialog opens are no change.
    if (!m_opened)
        return;
    if (QWidget* ok = GetDlgItem(1))
        ok->setEnabled(true);
}

// With 2 pages remove is off and add on; with 4 it is the reverse. The limits match the guards in
// OnAddPane and OnRemovePane and must change with them.
void CSplitterPropertyDlg::UpdateButtons()
{
    if (QWidget* remove = GetDlgItem(1064))
        remove->setEnabled(m_pages.size() > 2);
    if (QWidget* add = GetDlgItem(1063))
        add->setEnabled(m_pages.size() <= 3);
}

void CSplitterPropertyDlg::RenameTabs()
{
    for (int index = 0; index < m_tabs->count(); ++index)
        m_tabs->setTabText(index, ui::ToQString(text::Format("Окно %d", index + 1)));
}

void CSplitterPropertyDlg::OnAddPane()
{
    if (m_pages.size() > 3)
        return;
    // Reads the radio buttons first; otherwise UpdateData(false) below would put back the
    // orientation held from before the user's click.
    UpdateData(true);
    AddPage(0, std::string());
    m_tabs->setCurrentIndex(m_tabs->count() - 1);
    m_paneCount = static_cast<int>(m_pages.size());
    UpdateData(false);
    EnableOk();
    UpdateButtons();
}

void CSplitterPropertyDlg::OnRemovePane()
{
    if (m_pages.size() < 3)
        return;
    UpdateData(true);
    const int index = m_tabs->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= m_pages.size())
        return;
    CSplitterPageDlg* page = m_pages[static_cast<std::size_t>(index)];
    // removeTab does not delete the page, so it is deleted by hand once both lists have let go of
    // it. Tab index and m_pages index must stay equal, as the current tab picks the page.
    m_tabs->removeTab(index);
    m_pages.erase(m_pages.begin() + index);
    delete page;
    // Removing the last of three tabs gives min(2, 1) = 1, the new last one; removing the first
    // stays at 0.
    m_tabs->setCurrentIndex(std::min(index, m_tabs->count() - 1));
    RenameTabs();
    m_paneCount = static_cast<int>(m_pages.size());
    UpdateData(false);
    EnableOk();
    UpdateButtons();
}

void CSplitterPropertyDlg::OnCommand(int id)
{
    if (id == 1063) {
        OnAddPane();
    } else if (id == 1064) {
        OnRemovePane();
    } else if (id == IDREMOVE) {
        CSetResourceHandle resources(&quorwidgets::Resources());
        const std::string caption = ui::LoadString(146);
        if (ui::MessageBox(this, ui::LoadString(145), caption.c_str(),
                           MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
            EndDialog(IDREMOVE);
    }
}

void CSplitterPropertyDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // The record is not written until this loop and the next have passed, so a refused OK leaves
    // it as it was and shows the page to correct.
    for (CSplitterPageDlg* page : m_pages)
        if (!page->UpdateData(true)) {
            m_tabs->setCurrentWidget(page);
            return;
        }
    for (std::size_t index = 0; index < m_pages.size(); ++index) {
        if (!m_pages[index]->m_code.empty())
            continue;
        CSetResourceHandle resources(&quorwidgets::Resources());
        const std::string caption = ui::LoadString(147);
        ui::MessageBox(this, ui::LoadString(149), caption.c_str(), MB_OK);
        m_tabs->setCurrentIndex(static_cast<int>(index));
        return;
    }
    m_record.m_count = static_cast<std::int32_t>(m_pages.size());
    m_record.m_options = m_orientation == 1 ? -1 : 1;
    // Emptied first, so that after going from four panes to three no code stays under key 3.
    m_record.m_properties.clear();
    for (std::size_t index = 0; index < m_pages.size(); ++index) {
        m_record.m_properties[static_cast<std::int32_t>(index)] = m_pages[index]->m_code;
        SetPaneSize(m_record, static_cast<int>(index), m_pages[index]->m_size);
    }
    EndDialog(IDOK);
}

void RunSplitterSettings(CRookFormEditorModel& model, QWidget* owner)
{
    BRDialogForm* dialog = model.GetResFormDlg();
    if (!dialog)
        return;
    RIDSplitForm* existing = model.GetSplitterRecord();
    // The dialog works on a copy, so the undo step can take the state before the change.
    std::unique_ptr<RIDSplitForm> edited;
    if (existing) {
        edited = std::make_unique<RIDSplitForm>(*existing);
    } else {
        edited = std::make_unique<RIDSplitForm>();
        edited->m_flags = RIDlgFieldForm::KindSplit;
        edited->m_implantKind = RIDImplantForm::ImplantSplit;
        edited->m_options = 1;
        edited->m_count = 2;
        edited->m_rect = archive::Rect{20, 20, 0, 0};
        edited->m_properties[0] = "dialog(0,0,20,20);";
        edited->m_properties[1] = "dialog(0,0,20,20);";
    }
    CSplitterPropertyDlg settings(*edited, existing == nullptr, owner);
    const int result = settings.DoModal();
    if (result == CSplitterPropertyDlg::IDREMOVE) {
        if (!existing)
            return;
        model.LogSnapshot();
        // The index is taken while the model still has the record, and the model's pointer is
        // cleared before erase destroys the object.
        const int index = model.GetIndexSplitterField();
        model.SetSplitterRecord(nullptr);
        if (index >= 0)
            dialog->m_fields.erase(dialog->m_fields.begin() + index);
    } else if (result == IDOK) {
        model.LogSnapshot();
        // Assigning into the existing object keeps its address, so pointers to it stay good. A new
        // record is owned by m_fields, and its raw pointer is taken before the move empties
        // edited.
        if (existing) {
            *existing = *edited;
        } else {
            RIDSplitForm* added = edited.get();
            dialog->m_fields.push_back(std::move(edited));
            model.SetSplitterRecord(added);
        }
    } else {
        return;
    }
    model.SetModified(1);
}
