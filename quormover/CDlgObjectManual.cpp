// The manual entry of object keys.
#include "quormover/CDlgObjectManual.h"

#include "quormover/CListExp.h"

#include "MoverResources_p.h"

#include <quorcore/CImages.h>
#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>
#include <vector>

namespace {

// Base kinds share one type box and one name label. Kind 5 and kind 12 belong here, while 11
// (modules) does not, although it lies between them.
bool IsBaseKind(int kind)
{
    return (kind >= 1 && kind <= 5) || kind == 12;
}

// The type box's entries (text, kind) and the name label of a kind.
std::vector<std::pair<std::string, int>> KindItems(int kind)
{
    // Any base kind brings all six entries, so the user can switch between them. The other known
    // kinds get a single entry, and an unknown kind gets an empty list.
    if (IsBaseKind(kind))
        return {{"Диалоги", 1}, {"Списки", 2},     {"MDI-окна", 3},
                {"Процедуры", 4}, {"Меню", 5}, {"Z процедуры", 12}};
    switch (kind) {
    case 8:
        return {{quormover::LoadString(18424), 8}};
    case 10:
        return {{quormover::LoadString(27013), 10}};
    case 11:
        return {{"Модули", 11}};
    case 13:
        return {{quormover::LoadString(18425), 13}};
    case 14:
        return {{quormover::LoadString(27014), 14}};
    default:
        return {};
    }
}

std::uint32_t NameLabelOf(int kind)
{
    if (IsBaseKind(kind))
        return 18417;
    switch (kind) {
    case 8:
        return 18421;
    case 10:
        return 18419;
    case 11:
        return 18418;
    case 13:
        return 18422;
    case 14:
        return 18420;
    default:
        return 0;
    }
}

// A missing control or a widget of another class gives an empty string, because qobject_cast
// returns null for both.
std::string TextOf(QWidget* edit)
{
    auto* line = qobject_cast<QLineEdit*>(edit);
    return line ? ui::FromQString(line->text()) : std::string();
}

}

// The kind passed in stays in m_kind and decides the type entries, the label, the form of the name
// and whether a developer id is required. OnAdd appends an object and leaves the dialog open, so
// several objects can be entered in a row. The list must outlive the dialog.
CDlgObjectManual::CDlgObjectManual(const CommonExpObject& key, CListExp& list)
    : CDialog(TemplateId, &list), m_key(key), m_list(list), m_kind(key.id_ObjectType)
{
}

CDlgObjectManual::~CDlgObjectManual()
{
    // Needed when an exception leaves DoModal before its own unregistering, since the handler
    // captures this.
    ui::UnregisterIdleHandler(this);
}

int CDlgObjectManual::DoModal()
{
    CSetResourceHandle resources(&quormover::Resources());
    ui::RegisterIdleHandler(this, [this] { UpdateControls(); });
    const int result = CDialog::DoModal();
    ui::UnregisterIdleHandler(this);
    return result;
}

bool CDlgObjectManual::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_typeCombo = qobject_cast<QComboBox*>(GetDlgItem(TypeComboId));
    if (m_typeCombo) {
        CImages images;
        images.Create(16, 16);
        quormover::AddStripImages(images, 27008);
        m_typeCombo->setIconSize(QSize(16, 16));
        // The kind serves both as the image index and as the item's data. OnAdd reads the data
        // back, so the order of the entries can change freely.
        for (const auto& [text, kind] : KindItems(m_kind))
            m_typeCombo->addItem(QIcon(images.GetImage(kind)), ui::ToQString(text), kind);
        // With no entries nothing is selected, and OnAdd then keeps the kind already in the key.
        m_typeCombo->setCurrentIndex(m_typeCombo->count() ? 0 : -1);
    }
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(NameLabelId))) {
        const std::uint32_t id = NameLabelOf(m_kind);
        label->setText(id ? ui::ToQString(quormover::LoadString(id)) : QString());
    }
    m_strDevID = m_key.DevID;
    m_strName = m_key.ObjectName;
    if (m_kind == 10) {
        // A report is edited as one text: name "Sales" and extension "rpt" appear as "Sales.rpt".
        // When both are empty only the dot would remain, so it is cleared and the Add button stays
        // disabled.
        m_strName = m_key.ObjectName + "." + m_key.ReportExt;
        if (m_strName == ".")
            m_strName.clear();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(NameId)))
        edit->setText(ui::ToQString(m_strName));
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(DevIdId)))
        edit->setText(ui::ToQString(m_strDevID));
    // This reads the edits back into m_strName and m_strDevID, so it must come after the texts are
    // set.
    UpdateControls();
    return true;
}

void CDlgObjectManual::UpdateControls()
{
    m_strName = TextOf(GetDlgItem(NameId));
    m_strDevID = TextOf(GetDlgItem(DevIdId));
    // Kinds 8 and 14 need a developer id besides the name. For the others the id edit is disabled
    // and does not hold back the Add button.
    const bool withDeveloper = m_kind == 8 || m_kind == 14;
    if (QWidget* add = GetDlgItem(AddId))
        add->setEnabled(!m_strName.empty() && (!withDeveloper || !m_strDevID.empty()));
    if (QWidget* devId = GetDlgItem(DevIdId))
        devId->setEnabled(withDeveloper);
}

void CDlgObjectManual::OnCommand(int id)
{
    if (id == AddId)
        OnAdd();
    else
        CDialog::OnCommand(id);
}

// Drops the folder and splits at the last dot: "C:\Reports\Sales.v2.rpt" gives "Sales.v2" and
// "rpt", and a name without a dot gets an empty extension. The outputs are written only when both
// parts fit, so a false result leaves them unchanged.
bool CDlgObjectManual::SplitReportName(const std::string& text, std::string& name,
                                       std::string& extension)
{
    const std::size_t folder = text.find_last_of("/\\");
    const std::string file = folder == std::string::npos ? text : text.substr(folder + 1);
    const std::size_t dot = file.rfind('.');
    const std::string namePart = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string extensionPart =
        dot == std::string::npos ? std::string() : file.substr(dot + 1);
    if (namePart.size() > LongestPart || extensionPart.size() > LongestPart)
        return false;
    name = namePart;
    extension = extensionPart;
    return true;
}

void CDlgObjectManual::OnAdd()
{
    // The last idle pass may be older than the last keystroke, so the texts are read again before
    // use.
    UpdateControls();
    if (m_strName.empty())
        return;
    m_key.DevID = m_strDevID;
    if (m_kind == 10) {
        if (!SplitReportName(m_strName, m_key.ObjectName, m_key.ReportExt)) {
            ui::MessageBox(this,
                           "Имя отчета и его расширение должны быть не длиннее 255 символов "
                           "каждое.",
                           nullptr, MB_ICONEXCLAMATION);
            return;
        }
    } else {
        m_key.ObjectName = m_strName;
    }
    if (m_typeCombo && m_typeCombo->currentIndex() >= 0)
        m_key.id_ObjectType = m_typeCombo->currentData().toInt();
    // Ownership passes to the list. When no object is created for the key, nothing is appended.
    if (std::unique_ptr<ExpObject> object = CreateExpObject(m_key))
        m_list.AppendObject(std::move(object));
    // The name is selected so that typing the next one replaces it.
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(NameId))) {
        edit->setFocus();
        edit->selectAll();
    }
}
