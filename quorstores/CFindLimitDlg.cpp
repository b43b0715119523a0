// The find and select dialog on template 3005.
#include "quorstores/CFindLimitDlg.h"
#include "QuorStoresResources_p.h"

#include <text/CaseRules.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

namespace {

constexpr std::uint32_t FindTemplate = 3005;
constexpr int IdText = 3005;
constexpr std::uint32_t TextFind = 22110;
constexpr std::uint32_t TextSelect = 22111;
constexpr std::uint32_t TextSearchBy = 22112;
constexpr std::uint32_t TextSelectionBy = 22113;
constexpr std::size_t HistorySize = 10;

std::vector<std::string>& Texts()
{
    static std::vector<std::string> texts;
    return texts;
}

}

CFindLimitDlg::CFindLimitDlg(const char* fieldName, const char* text, QWidget* parent)
    : CDialog(FindTemplate, parent),
      m_strFieldName(fieldName ? fieldName : ""),
      m_strText(text ? text : "")
{
}

const std::vector<std::string>& CFindLimitDlg::History()
{
    return Texts();
}

void CFindLimitDlg::ClearHistory()
{
    Texts().clear();
}

int CFindLimitDlg::DoModal()
{
    CSetResourceHandle resources(&quorstores::Resources());
    return CDialog::DoModal();
}

void CFindLimitDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, 3006, m_btnFind);
    DDX_Control(pDX, 3007, m_btnWhere);
    DDX_Control(pDX, 3008, m_btn3008);
    DDX_Control(pDX, 3009, m_btn3009);
    DDX_Control(pDX, 3010, m_btn3010);
    DDX_Control(pDX, 3011, m_btn3011);
    DDX_Control(pDX, IdText, m_cbText);
}

bool CFindLimitDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const std::pair<QRadioButton*, std::uint32_t> icons[] = {
        {m_btnFind, 3007}, {m_btnWhere, 3008}, {m_btn3011, 3009},
        {m_btn3010, 3010}, {m_btn3008, 3011}, {m_btn3009, 3012},
    };
    // Push-like option buttons: the picture alone, the checked one pressed in.
    for (const auto& [button, icon] : icons) {
        button->setIcon(ui::LoadIcon(icon));
        button->setStyleSheet(QStringLiteral(
            "QRadioButton::indicator { width: 0px; height: 0px; }"
            "QRadioButton { padding: 3px; border: 1px solid palette(mid); border-radius: 2px; }"
            "QRadioButton:checked { background: palette(dark); }"));
    }
    connect(m_btnFind, &QRadioButton::clicked, this, [this] { OnFind(); });
    connect(m_btnWhere, &QRadioButton::clicked, this, [this] { OnWhere(); });
    (m_nMode > 0 ? m_btnWhere : m_btnFind)->setChecked(true);
    (m_nOption3008 > 0 ? m_btn3009 : m_btn3008)->setChecked(true);
    (m_nOption3011 > 0 ? m_btn3010 : m_btn3011)->setChecked(true);
    SetMode(m_nMode > 0);
    for (const std::string& text : Texts())
        m_cbText->addItem(ui::ToQString(text));
    if (!m_strText.empty()) {
        m_cbText->setCurrentText(ui::ToQString(m_strText));
        m_strText.clear();
    }
    return true;
}

void CFindLimitDlg::SetMode(bool select)
{
    m_btnOK->setText(ui::ToQString(ui::LoadString(select ? TextSelect : TextFind)));
    const std::string caption =
        ui::LoadString(select ? TextSelectionBy : TextSearchBy) + " \"" + m_strFieldName + "\"";
    setWindowTitle(ui::ToQString(caption));
    m_btn3011->setEnabled(!select);
    m_btn3010->setEnabled(!select);
}

void CFindLimitDlg::OnFind()
{
    CSetResourceHandle resources(&quorstores::Resources());
    SetMode(false);
}

void CFindLimitDlg::OnWhere()
{
    CSetResourceHandle resources(&quorstores::Resources());
    SetMode(true);
}

void CFindLimitDlg::OnOK()
{
    m_strText = ui::FromQString(m_cbText->currentText());
    if (m_strText.empty()) {
        m_cbText->setFocus();
        return;
    }
    bool listed = false;
    for (int i = 0; i < m_cbText->count() && !listed; ++i)
        listed = text::StartsWithNoCase(ui::FromQString(m_cbText->itemText(i)), m_strText);
    if (!listed) {
        std::vector<std::string>& texts = Texts();
        texts.insert(texts.begin(), m_strText);
        if (texts.size() > HistorySize)
            texts.pop_back();
    }
    m_nMode = m_btnWhere->isChecked() ? 1 : 0;
    m_nOption3008 = m_btn3009->isChecked() ? 1 : 0;
    m_nOption3011 = m_btn3010->isChecked() ? 1 : 0;
    EndDialog(IDOK);
}
