// The copy dialog of permission sets.
#include "CDlgCopy_p.h"

#include "ChooserDialogs_p.h"
#include "CListUsers_p.h"
#include "gatehouse/LibraryFrame.h"

#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QAbstractButton>
#include <QIcon>
#include <QLineEdit>

namespace {

// Lets the user pick a source and a target, each a policy or a user, and copies permissions
// between them or applies a group operation to the target alone. CopyPermissionsDialog drives it:
// CDlgCopy collects the choices in m_Params, users without an id are registered, then
// CPermissionCopier runs. Inside the dialog, changes to a kind, a name or the mode lead to
// UpdateControls, which decides what is enabled, OK included. The index of a kind box, 0 for
// policies and 1 for users, is the value the methods share.
QWidget* MakeCopyTarget(QWidget& parent, const ui::DialogControl&)
{
    return new CComboCopyTarget(&parent);
}

// The initializer does the work: it registers the class name under which a dialog template can
// have its kind boxes made.
[[maybe_unused]] const bool Registered =
    ui::RegisterControlClass(QStringLiteral("CComboCopyTarget"), &MakeCopyTarget);

bool IsChecked(const QWidget& dialog, int id)
{
    QAbstractButton* button = gatehouse::Button(dialog, id);
    return button && button->isChecked();
}

void Check(const QWidget& dialog, int id, bool checked)
{
    if (QAbstractButton* button = gatehouse::Button(dialog, id))
        button->setChecked(checked);
}

std::string Text(const QWidget& dialog, int id)
{
    auto* edit = qobject_cast<QLineEdit*>(ui::DialogItem(dialog, id));
    return edit ? ui::FromQString(edit->text()) : std::string();
}

struct Tip
{
    int id;
    const char* text;
};

constexpr Tip Tips[] = {
    {7013, "Тип источника"},
    {7015, "Имя источника"},
    {7016, "Список объектов источника"},
    {7014, "Тип приемника"},
    {7017, "Имя приемника"},
    {7018, "Список объектов приемника"},
    {1008, "Копирование собственного набора прав источника"},
    {1009, "Копирование результирующего набора прав источника"},
    {7019, "Замещение набора прав приемника набором прав источника"},
    {7020, "Добавление в набор прав приемника недостающих прав из нбора источника"},
    {7024, "Копирование набора прав"},
    {7025, "Групповые операции с набором прав приемника"},
    {7021, "Дать права на все функции кроме системных"},
    {7022, "Отозвать права на все функции кроме системных"},
};

}

CComboCopyTarget::CComboCopyTarget(QWidget* parent) : QComboBox(parent)
{
}

void CComboCopyTarget::Fill()
{
    // Emptied first, so a second call does not double the items. Their order is fixed: callers
    // read index 1 as a user, and pictures 0 and 1 follow the order of the two AddBmpAndMask
    // calls.
    clear();
    m_Images.Create(16, 16);
    m_Images.AddBmpAndMask(7002, 7003);
    m_Images.AddBmpAndMask(171, 189);
    addItem(QIcon(m_Images.GetImage(0)), QStringLiteral("Политики"));
    addItem(QIcon(m_Images.GetImage(1)), QStringLiteral("Пользователи"));
}

CDlgCopy::CDlgCopy(QWidget* parent) : CDialogToolTip(7005, parent) {}

bool CDlgCopy::OnInitDialog()
{
    CDialogToolTip::OnInitDialog();
    for (const auto& [id, party] : {std::pair{7013, &m_Params.Source}, {7014, &m_Params.Target}})
        if (auto* combo = dynamic_cast<CComboCopyTarget*>(GetDlgItem(id))) {
            combo->Fill();
            // Set before the signal is connected; otherwise selecting the initial kind could clear
            // the name box.
            combo->setCurrentIndex(party->IsUser ? 1 : 0);
            const int edit = id == 7013 ? 7015 : 7017;
            QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this, edit] {
                // A name belongs to its kind, so switching from policies to users drops it, and OK
                // stays disabled until a new one is entered.
                if (auto* name = qobject_cast<QLineEdit*>(GetDlgItem(edit)))
                    name->clear();
                UpdateControls();
            });
        }
    for (const int id : {7015, 7017})
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)))
            QObject::connect(edit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    for (const int id : {7024, 7025})
        if (QAbstractButton* radio = gatehouse::Button(*this, id))
            QObject::connect(radio, &QAbstractButton::clicked, this, [this] { UpdateControls(); });
    UpdateControls();
    return true;
}

void CDlgCopy::GetToolTipText(std::uint32_t id, std::string& text)
{
    for (const Tip& tip : Tips)
        if (static_cast<std::uint32_t>(tip.id) == id) {
            text = tip.text;
            return;
        }
    text.clear();
}

// Saving turns each radio pair into 0 for its first button and 1 otherwise; loading does the
// reverse. The ids of the parties are not touched here, and the kind boxes are set in
// OnInitDialog, since they have no items until Fill.
void CDlgCopy::DoDataExchange(CDataExchange* pDX)
{
    auto* source = dynamic_cast<QComboBox*>(GetDlgItem(7013));
    auto* target = dynamic_cast<QComboBox*>(GetDlgItem(7014));
    if (pDX->m_bSaveAndValidate) {
        m_Params.Source.IsUser = source && source->currentIndex() > 0;
        m_Params.Target.IsUser = target && target->currentIndex() > 0;
        m_Params.Source.Name = Text(*this, 7015);
        m_Params.Target.Name = Text(*this, 7017);
        m_Params.WhichSet = IsChecked(*this, 1008) ? 0 : 1;
        m_Params.CopyMode = IsChecked(*this, 7019) ? 0 : 1;
        m_Params.Mode = IsChecked(*this, 7024) ? 0 : 1;
        m_Params.GroupOp = IsChecked(*this, 7021) ? 0 : 1;
        return;
    }
    DDX_Text(pDX, 7015, m_Params.Source.Name);
    DDX_Text(pDX, 7017, m_Params.Target.Name);
    Check(*this, m_Params.WhichSet == 0 ? 1008 : 1009, true);
    Check(*this, m_Params.CopyMode == 0 ? 7019 : 7020, true);
    Check(*this, m_Params.Mode == 0 ? 7024 : 7025, true);
    Check(*this, m_Params.GroupOp == 0 ? 7021 : 7022, true);
}

void CDlgCopy::UpdateControls()
{
    // A group operation needs only a target, so the source side and the copy options are disabled
    // for it.
    const bool group = !IsChecked(*this, 7024);
    auto* source = dynamic_cast<QComboBox*>(GetDlgItem(7013));
    auto* target = dynamic_cast<QComboBox*>(GetDlgItem(7014));
    const int src = source ? source->currentIndex() : -1;
    const int tgt = target ? target->currentIndex() : -1;
    for (const int id : {7013, 7015, 1008, 7019, 7020})
        gatehouse::Enable(*this, id, !group);
    gatehouse::Enable(*this, 7016, !group && src != -1);
    gatehouse::Enable(*this, 7018, tgt != -1);
    gatehouse::Enable(*this, 7021, group);
    gatehouse::Enable(*this, 7022, group);
    gatehouse::Enable(*this, 1009, !group && src == 1);
    // The resulting set can be chosen only for a user. Switching the source from user to policy
    // moves the mark back to 1008, so the disabled 1009 does not stay chosen.
    if (!group && src != 1) {
        Check(*this, 1008, true);
        Check(*this, 1009, false);
    }
    // With a target named but no source name, OK is enabled in group mode and disabled in copy
    // mode.
    const bool targetKnown = tgt != -1 && !Text(*this, 7017).empty();
    gatehouse::Enable(*this, IDOK,
                      group ? targetKnown
                            : targetKnown && src != -1 && !Text(*this, 7015).empty());
}

void CDlgCopy::Choose(TCopyParty& party, int comboId, int editId)
{
    auto* combo = dynamic_cast<QComboBox*>(GetDlgItem(comboId));
    const int kind = combo ? combo->currentIndex() : -1;
    if (kind == 0) {
        CDlgPolicyList policies(this);
        // The id is passed on only if the party's stored kind matches this dialog: a user with id
        // 5 opens the policies with id 0, not with policy 5.
        policies.m_nPolicyId = party.IsUser ? 0 : party.Id;
        policies.m_strPolicyName = party.Name;
        if (policies.DoModal() != IDOK)
            return;
        party = {false, policies.m_strPolicyName, policies.m_nPolicyId};
    } else if (kind == 1) {
        CDlgUsersList users(this, true);
        users.m_Items.Add(std::make_unique<CDlgUsersList::TUserData>(
            party.Name, party.IsUser ? party.Id : 0));
        if (users.DoModal() != IDOK)
            return;
        const auto* chosen = static_cast<const CDlgUsersList::TUserData*>(users.m_Items.First());
        party = {true, chosen->m_strUserName, chosen->m_nUserId};
    } else {
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(editId)))
        edit->setText(ui::ToQString(party.Name));
}

void CDlgCopy::OnCommand(int id)
{
    if (id == 7016)
        Choose(m_Params.Source, 7013, 7015);
    else if (id == 7018)
        Choose(m_Params.Target, 7014, 7017);
}

bool CopyPermissionsDialog(QWidget* parent, bool users, bool& registered)
{
    CDlgCopy dialog(parent);
    dialog.m_Params.Source.IsUser = users;
    dialog.m_Params.Target.IsUser = users;
    if (dialog.DoModal() != IDOK)
        return false;
    TCopyParams& params = dialog.m_Params;
    // The source is registered only for a copy, Mode 0. Policies and users with an id above 0 pass
    // through; a user with id 0 gets one from RegisterObjectUser, and a failure there ends the
    // call before the copy.
    for (TCopyParty* party : {&params.Target, &params.Source}) {
        if (party == &params.Source && params.Mode != 0)
            break;
        if (!party->IsUser || party->Id > 0)
            continue;
        // Set before the copy runs, so the caller can reload its users even if the copy then
        // fails.
        registered = true;
        party->Id = RegisterObjectUser(parent, party->Name.c_str());
        if (party->Id <= 0)
            return false;
    }
    return CPermissionCopier::Run(params, gatehouse::CurrentConnection(), parent);
}
