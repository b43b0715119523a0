// The About box of the help program.
#include <quorguide/CDlgAbout.h>

#include "QuorGuideResources_p.h"

#include <ui/DialogTemplate.h>
#include <ui/Resources.h>

#include <QIcon>
#include <QLabel>

namespace {

// Runs a modal dialog with the help library's resources set for the whole run, and fills its
// picture label from the icon that has the same number as the control; a missing label is passed
// over.
constexpr std::uint32_t DialogId = 1001;
constexpr int IconId = 7008;

}

CDlgAbout::CDlgAbout(QWidget* parent) : CDialog(DialogId, parent) {}

CDlgAbout::~CDlgAbout() = default;

int CDlgAbout::DoModal()
{
    CSetResourceHandle resources(&quorguide::Resources());
    return CDialog::DoModal();
}

bool CDlgAbout::OnInitDialog()
{
    const bool focus = CDialog::OnInitDialog();
    if (auto* picture = qobject_cast<QLabel*>(GetDlgItem(IconId)))
        picture->setPixmap(ui::LoadIcon(IconId).pixmap(32, 32));
    return focus;
}
