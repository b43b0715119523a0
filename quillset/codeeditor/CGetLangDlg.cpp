// The language choice and the go-to-line dialogs.
#include "quillset/CGetLangDlg.h"

#include "QuillsetResources_p.h"
#include "quillset/SECEditLangConfig.h"

#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QLineEdit>
#include <QListWidget>

#include <charconv>

// Runs two small dialogs, one to pick a language from the configured list and one to enter a line
// number. In both, the caller's member supplies the starting value and holds the result after
// DoModal, which keeps the library's resources selected for the whole run.
CGetLangDlg::CGetLangDlg(QWidget* parent) : CDialog(18212, parent) {}

CGetLangDlg::~CGetLangDlg() = default;

int CGetLangDlg::DoModal()
{
    CSetResourceHandle resources(&quillset::Resources());
    return CDialog::DoModal();
}

void CGetLangDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, 1009, m_list);
}

bool CGetLangDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list->clear();
    for (const std::string& name : SECEditLangConfig::GetLanguageList())
        m_list->addItem(ui::ToQString(name));
    // Sorting comes before the search, since it changes the row numbers.
    m_list->sortItems();
    if (m_list->count() > 0) {
        // The search ignores case and falls back to the first row. The member then takes the
        // list's own spelling, or keeps its value if the list is empty.
        int chosen = 0;
        const QString wanted = ui::ToQString(m_strLanguage);
        for (int i = 0; i < m_list->count(); ++i)
            if (m_list->item(i)->text().compare(wanted, Qt::CaseInsensitive) == 0) {
                chosen = i;
                break;
            }
        m_list->setCurrentRow(chosen);
        m_strLanguage = ui::FromQString(m_list->item(chosen)->text());
    }
    // Connected only after the list is filled and a row chosen, so that setup does not overwrite
    // the wanted language.
    QObject::connect(m_list, &QListWidget::currentTextChanged, this, [this](const QString& t) {
        if (!t.isEmpty())
            m_strLanguage = ui::FromQString(t);
    });
    QObject::connect(m_list, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem*) { OnOK(); });
    return true;
}

CGotoLineDlg::CGotoLineDlg(QWidget* parent) : CDialog(18202, parent) {}

CGotoLineDlg::~CGotoLineDlg() = default;

int CGotoLineDlg::DoModal()
{
    CSetResourceHandle resources(&quillset::Resources());
    return CDialog::DoModal();
}

void CGotoLineDlg::DoDataExchange(CDataExchange* pDX)
{
    std::string number = std::to_string(m_nLine);
    DDX_Text(pDX, 1006, number);
    if (!pDX->m_bSaveAndValidate)
        return;
    std::uint64_t value = 0;
    const char* first = number.data();
    const char* last = first + number.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole field must be digits: an empty field, a sign, a leading space or "12a" is refused,
    // as is a number too big for 64 bits. The upper limit also makes the narrowing to 32 bits
    // below lossless.
    if (error != std::errc() || end != last || value < 1 || value > 9999999) {
        pDX->PrepareEditCtrl(1006);
        ui::MessageBox(this, text::Format(ui::LoadString(18410).c_str(), 1, 9999999), nullptr,
                       MB_ICONEXCLAMATION | MB_OK);
        pDX->Fail();
    }
    m_nLine = static_cast<std::uint32_t>(value);
}
