// The checksum categories dialog and the main frame's command around it.
#include "admin/CDlgRecalcCrc.h"
#include "AdminBackupResources_p.h"

#include <stockroom/CResourceManager.h>

#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <QCheckBox>

namespace {

// Lets the user choose which categories of checksums to recalculate and runs the recalculation.
// The boxes are mirrored in three flags by DoDataExchange; OnCheck refreshes the flags on each
// click and enables OK while at least one is set. Run shows the dialog, passes the flags to the
// resource manager and reports the outcome.
constexpr int CheckBoxes[] = {9070, 9071, 9072};

}

CDlgRecalcCrc::CDlgRecalcCrc(QWidget* parent) : CDialog(1179, parent)
{
    admin::BackupResources();
}

bool CDlgRecalcCrc::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (const int id : CheckBoxes)
        if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(id)))
            connect(box, &QCheckBox::clicked, this, [this] { OnCheck(); });
    // Sets the first state of OK, before any click.
    OnCheck();
    return true;
}

void CDlgRecalcCrc::DoDataExchange(CDataExchange* pDX)
{
    // The order must match CheckBoxes, as both are read with the same index: index 1 pairs box
    // 9071 with m_bSubstObjects.
    bool* flags[] = {&m_bBaseObjects, &m_bSubstObjects, &m_bExtSegments};
    for (int i = 0; i < 3; ++i) {
        QCheckBox* box = nullptr;
        DDX_Control(pDX, CheckBoxes[i], box);
        if (pDX->m_bSaveAndValidate)
            *flags[i] = box->isChecked();
        else
            box->setChecked(*flags[i]);
    }
}

void CDlgRecalcCrc::OnCheck()
{
    // The flags lag behind the boxes until this transfer, so it has to come before the test.
    UpdateData(true);
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(m_bBaseObjects || m_bSubstObjects || m_bExtSegments);
}

void CDlgRecalcCrc::OnOK()
{
    UpdateData(true);
    EndDialog(IDOK);
}

bool CDlgRecalcCrc::Run(QWidget* parent, CResourceManager& manager)
{
    CDlgRecalcCrc dialog(parent);
    if (dialog.DoModal() != IDOK)
        return false;
    // A zero result is shown as an interrupted operation and makes Run return false, just as a
    // cancelled dialog does.
    const bool done = manager.ReCalcAllCRC(dialog.m_bBaseObjects, dialog.m_bSubstObjects,
                                           dialog.m_bExtSegments)
                      != 0;
    const std::uint32_t style = MB_OK | (done ? MB_ICONINFORMATION : MB_ICONWARNING);
    ui::MessageBox(parent, done ? "Операция прошла успешно." : "Операция прервана.",
                   ui::MessageCaption(style).c_str(), style);
    return done;
}
