// The dialogs of the privileged roles.
#include "RoleDialogs_p.h"

#include "CListLogins_p.h"
#include "gatehouse/LibraryFrame.h"

#include <text/Secret.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr char NoticeCaption[] = "Gatehouse.dll : Внимание";

QLineEdit* Edit(const QWidget& dialog, int id)
{
    return qobject_cast<QLineEdit*>(ui::DialogItem(dialog, id));
}

void SetLabel(const QWidget& dialog, int id, const std::string& text)
{
    if (auto* label = qobject_cast<QLabel*>(ui::DialogItem(dialog, id)))
        label->setText(ui::ToQString(text));
}

std::string LabelText(const QWidget& dialog, int id)
{
    auto* label = qobject_cast<QLabel*>(ui::DialogItem(dialog, id));
    // A missing label reads as empty text, which CDlgAddRoleUser treats as no login chosen.
    return label ? ui::FromQString(label->text()) : std::string();
}

// OK follows the edit: enabled while it is not empty.
void EnableOkWhileFilled(CDialog& dialog, int editId)
{
    QLineEdit* edit = Edit(dialog, editId);
    if (!edit)
        return;
    // The edit pointer is captured by value because the local variable ends with this function,
    // while the connection lives as long as the dialog and the edit do.
    const auto update = [&dialog, edit] {
        gatehouse::Enable(dialog, IDOK, !edit->text().isEmpty());
    };
    QObject::connect(edit, &QLineEdit::textChanged, &dialog, update);
    // The signal reports later changes only, so the first state of OK has to be set by hand. A
    // text of blanks counts as filled.
    update();
}

}

// The name is held by reference and belongs to the derived dialog, whose string is not yet
// constructed at this point. It may be bound here but not read or written.
gatehouse::NameAndCommentDialog::NameAndCommentDialog(int templateId, QWidget* parent,
                                                      int nameId, int nameLimit,
                                                      std::string& name)
    : CDialog(templateId, parent), m_nameId(nameId), m_nameLimit(nameLimit), m_name(name)
{
}

bool gatehouse::NameAndCommentDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    EnableOkWhileFilled(*this, m_nameId);
    return true;
}

void gatehouse::NameAndCommentDialog::DoDataExchange(CDataExchange* pDX)
{
    // Each length check comes right after the exchange of its own text, so that it judges the
    // value just transferred.
    DDX_Text(pDX, m_nameId, m_name);
    DDV_MaxChars(pDX, m_name, m_nameLimit);
    DDX_Text(pDX, 7002, m_strComment);
    DDV_MaxChars(pDX, m_strComment, 255);
}

CDlgCreatePrivRole::CDlgCreatePrivRole(QWidget* parent)
    : NameAndCommentDialog(7011, parent, 7043, 50, m_strRoleName)
{
}

// A null role becomes an empty string, since a std::string must not be built from a null pointer.
CDlgAddRoleUser::CDlgAddRoleUser(QWidget* parent, const char* role, CDatabase* database)
    : CDialog(7013, parent), m_role(role ? role : ""), m_database(database)
{
}

bool CDlgAddRoleUser::OnInitDialog()
{
    CDialog::OnInitDialog();
    setWindowTitle(ui::ToQString(m_strTitle));
    // While the dialog is open, label 7048 holds the chosen login; m_strLogin only supplies its
    // first text and takes the result on OK.
    SetLabel(*this, 7048, m_strLogin);
    UpdateControls();
    return true;
}

void CDlgAddRoleUser::UpdateControls()
{
    gatehouse::Enable(*this, 7047, m_bLoginChoice);
    // OK depends on the login alone; the passwords are compared when OK is pressed.
    gatehouse::Enable(*this, IDOK, !LabelText(*this, 7048).empty());
}

void CDlgAddRoleUser::OnCommand(int id)
{
    if (id != 7047 || !m_bLoginChoice)
        return;
    CDlgLogins logins(this, m_role.c_str(), m_database);
    // Cancelling the inner dialog leaves the login shown before.
    if (logins.DoModal() == IDOK)
        SetLabel(*this, 7048, logins.m_strLogin);
    UpdateControls();
}

void CDlgAddRoleUser::OnOK()
{
    const std::string login = LabelText(*this, 7048);
    if (login.empty())
        return;
    QLineEdit* first = Edit(*this, 7045);
    QLineEdit* second = Edit(*this, 7049);
    std::string password = ui::FromQString(first->text());
    std::string confirmed = ui::FromQString(second->text());
    const bool same = password == confirmed;
    // The second copy is needed only for the comparison and is wiped at once; on a mismatch the
    // first is wiped as well before the message appears.
    text::Wipe(confirmed);
    if (!same) {
        text::Wipe(password);
        gatehouse::MessageBox("Неверно введен пароль!", this, nullptr, MB_ICONERROR);
        second->setFocus();
        return;
    }
    // The two entries are already known to be equal, so an empty password here means that both
    // edits are empty. Any answer but Yes returns to the first edit.
    if (password.empty()
        && gatehouse::MessageBox("Оставить пароль пустым?", this, NoticeCaption,
                                 MB_ICONQUESTION | MB_YESNO)
               != IDYES) {
        first->setFocus();
        return;
    }
    // The results are stored only after every check has passed, so a refused attempt leaves the
    // members as they were.
    m_strLogin = login;
    m_strPassword = std::move(password);
    EndDialog(IDOK);
}

CDlgLogins::CDlgLogins(QWidget* parent, const char* role, CDatabase* database)
    : CSizingDialog(7012, parent), m_role(role ? role : ""),
      m_list(new CListLogins(true, database, this))
{
}

CDlgLogins::~CDlgLogins() = default;

bool CDlgLogins::OnInitDialog()
{
    // The list has to take the place of control 7032 before the base class initialises the dialog
    // around it.
    m_list->SubclassDlgItem(7032, this);
    CSizingDialog::OnInitDialog();
    m_list->Init();
    m_list->SetRole(m_role.c_str());
    // Watching begins after the list has been set up and given its role, so that work does not run
    // UpdateControls; the call at the end sets the first state.
    gatehouse::OnSelectionChanged(*m_list, this, [this] { UpdateControls(); });
    QObject::connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
    // The clicked signal is used because setChecked does not emit it: ToggleFilter and
    // UpdateControls can correct the box without starting the handler again.
    if (QAbstractButton* filter = gatehouse::Button(*this, 3110))
        QObject::connect(filter, &QAbstractButton::clicked, this, [this, filter] {
            gatehouse::ToggleFilter(*m_list, *filter);
            UpdateControls();
        });
    UpdateControls();
    return true;
}

void CDlgLogins::InitPanel()
{
    auto* panel = static_cast<CPanel*>(Root());
    // Tied to near and far edges alike, the list takes up the growth of the window. The find and
    // filter buttons stay in place, and OK and Cancel follow one far edge.
    panel->AddControl(m_list, LinkNear, LinkNear, LinkFar, LinkFar);
    for (const int id : {3015, 3110})
        panel->AddControl(GetDlgItem(id), LinkNear, LinkNear, LinkNear, LinkNear);
    for (const int id : {IDOK, IDCANCEL})
        panel->AddControl(GetDlgItem(id), LinkNear, LinkFar, LinkNear, LinkFar);
}

void CDlgLogins::UpdateControls()
{
    gatehouse::Enable(*this, IDOK, m_list->GetSelectedLogin(nullptr, nullptr));
    if (QAbstractButton* filter = gatehouse::Button(*this, 3110))
        filter->setChecked(!m_list->GetFilter().empty());
}

void CDlgLogins::OnCommand(int id)
{
    if (id == 3015)
        m_list->OnFind(nullptr);
}

// A double click gets here whatever the state of the OK button, so the selection is tested again.
// A login whose flag is false keeps the dialog open.
void CDlgLogins::OnOK()
{
    std::string login;
    bool exists = false;
    if (!m_list->GetSelectedLogin(&login, &exists) || !exists)
        return;
    m_strLogin = login;
    EndDialog(IDOK);
}

CDlgPassword::CDlgPassword(QWidget* parent) : CDialog(7014, parent) {}

bool CDlgPassword::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetLabel(*this, 7051, m_strRole);
    SetLabel(*this, 7048, m_strUser);
    return true;
}

// Only the password is exchanged; role and user are shown in labels and never read back.
void CDlgPassword::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 7045, m_strPassword);
}
