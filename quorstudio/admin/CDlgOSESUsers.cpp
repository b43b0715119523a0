// The users' dialog: the list, the two three-state support boxes, the status line.
#include "admin/CDlgOSESUsers.h"

#include "SubstitutionResources_p.h"

#include <quorcore/CPanel.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStatusBar>

namespace admin {

// Shows the users in a list and lets the operator set two support flags for the selected ones, or
// pick users when m_bChoice is set. Selection changes in the list drive both check boxes and the
// status line, while a click on a box writes the flag back through the list. In choice mode OK
// copies the names of the selected rows to m_chosen; otherwise OK is disabled and the cancel
// button becomes the exit. The resource guard in DoModal and Create has to be in place before the
// base class builds the dialog.
CDlgOSESUsers::CDlgOSESUsers(QWidget* parent, CDatabaseEx* db, CErrorHandler* handler)
    : CSizingDialog(7011, parent), m_db(db), m_handler(handler)
{
}

CDlgOSESUsers::~CDlgOSESUsers() = default;

int CDlgOSESUsers::DoModal()
{
    CSetResourceHandle resources(&SubstResources());
    return CSizingDialog::DoModal();
}

bool CDlgOSESUsers::Create(QWidget* parent)
{
    CSetResourceHandle resources(&SubstResources());
    return CSizingDialog::Create(parent);
}

bool CDlgOSESUsers::OnInitDialog()
{
    m_list = std::make_unique<CListOSESUsers>(this, m_db, m_handler);
    if (m_bChoice)
        m_list->SetChoice(m_context);
    m_list->SubclassDlgItem(1006, this);
    const bool result = CSizingDialog::OnInitDialog();
    m_list->Init();
    m_list->InitMenu();
    m_list->ResetData(false, 0);
    if (!m_strUserName.empty()) {
        // The selection signal is connected further down, so the boxes are brought up to date by
        // hand after this call.
        m_list->RefreshUser(m_strUserName);
        ShowSupportStates();
    }
    for (int id : {1004, 1005})
        if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(id))) {
            box->setTristate(true);
            // The pressed signal comes before Qt advances the box, so this keeps the state the
            // user saw. By the time clicked arrives, that state is gone from the box itself.
            connect(box, &QCheckBox::pressed, box, [box] {
                box->setProperty("quorStateBefore", static_cast<int>(box->checkState()));
            });
        }
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ShowSupportStates(); });
    // The clicked signal is not raised by setCheckState, so ShowSupportStates can update the boxes
    // without writing flags back to the users.
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(1004)))
        connect(box, &QCheckBox::clicked, this,
                [this, box] { OnSupportClicked(CListOSESUsers::ExtraSegments, box); });
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(1005)))
        connect(box, &QCheckBox::clicked, this,
                [this, box] { OnSupportClicked(CListOSESUsers::Substitution, box); });
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_status->showMessage(ui::ToQString(m_list->IndicatorText()));
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, m_status,
            [this] { m_status->showMessage(ui::ToQString(m_list->IndicatorText())); });
    PlaceStatusBar();
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(m_bChoice);
    if (!m_bChoice)
        if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL)))
            cancel->setText(QStringLiteral(u"Выход"));
    return result;
}

void CDlgOSESUsers::InitPanel()
{
    auto* root = static_cast<CPanel*>(Root());
    root->AddControl(GetDlgItem(1006), LinkNear, LinkNear, LinkFar, LinkFar);
    root->AddControl(GetDlgItem(1009), LinkFar, LinkNear, LinkFar, LinkFar);
    root->AddControl(GetDlgItem(1004), LinkFar, LinkNear, LinkFar, LinkNear);
    root->AddControl(GetDlgItem(1005), LinkFar, LinkNear, LinkFar, LinkNear);
    root->AddControl(GetDlgItem(IDOK), LinkNear, LinkFar, LinkNear, LinkFar);
    root->AddControl(GetDlgItem(IDCANCEL), LinkNear, LinkFar, LinkNear, LinkFar);
}

void CDlgOSESUsers::ShowSupportStates()
{
    // Indexed by the result of GetSupportState, which must stay within 0 to 2: 0 gives a cleared
    // box, 1 a checked one and 2 the indeterminate one.
    static constexpr Qt::CheckState States[] = {Qt::Unchecked, Qt::Checked,
                                                Qt::PartiallyChecked};
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(1004)))
        box->setCheckState(States[m_list->GetSupportState(CListOSESUsers::ExtraSegments)]);
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(1005)))
        box->setCheckState(States[m_list->GetSupportState(CListOSESUsers::Substitution)]);
}

void CDlgOSESUsers::OnSupportClicked(CListOSESUsers::Support support, QCheckBox* box)
{
    // A click moves a cleared box to checked, a checked one to indeterminate and that one
    // to cleared: only the first turns the flag on.
    const bool on = box->property("quorStateBefore").toInt() == Qt::Unchecked;
    m_list->SetSupport(support, on);
    // Overwrites the state Qt has just moved to. A checked box, for example, is indeterminate by
    // now, but on is false and it ends up cleared.
    box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void CDlgOSESUsers::OnOK()
{
    // Cleared first so that names from an earlier OK do not stay. With no row selected the result
    // is an empty list, still closed with IDOK.
    m_chosen.clear();
    for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_list->GetNextItem(row, LVNI_SELECTED))
        m_chosen.push_back(m_list->GetItemText(row, 0));
    EndDialog(IDOK);
}

void CDlgOSESUsers::PlaceStatusBar()
{
    // A resize can arrive before OnInitDialog has made the bar.
    if (!m_status)
        return;
    const int height = 20;
    // A strip along the bottom edge: in a dialog 400 pixels high it starts at 380.
    m_status->setGeometry(0, this->height() - height, width(), height);
    m_status->raise();
}

void CDlgOSESUsers::resizeEvent(QResizeEvent* event)
{
    CSizingDialog::resizeEvent(event);
    PlaceStatusBar();
}

}
