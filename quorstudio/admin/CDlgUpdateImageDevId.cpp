// The developer id dialog of pictures and the change of the pictures' developer id.
#include "admin/CDlgUpdateImageDevId.h"

#include "BoundStatement_p.h"
#include "SubstitutionResources_p.h"

#include <shell/CRookDesignerApp.h>

#include <odbc/Transaction.h>
#include <quordata/CDatabaseEx.h>
#include <text/Format.h>
#include <ui/MessageBoxStyles.h>
#include <ui/ProgressSink.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QCheckBox>
#include <QLineEdit>

// Asks for a new developer id for pictures and, in a separate function, applies such an id to a
// set of them. The dialog starts with the application's own developer id, keeps OK disabled while
// the field is empty and hands back the id and the duplicates choice through its members.
// ChangeImagesDeveloperId then either copies or moves each picture within a single transaction,
// showing progress.
CDlgUpdateImageDevId::CDlgUpdateImageDevId(QWidget* parent) : CDialogToolTip(TemplateId, parent)
{
    if (CRookDesignerApp* app = CRookDesignerApp::App())
        m_strDevId = app->DeveloperId();
}

CDlgUpdateImageDevId::~CDlgUpdateImageDevId() = default;

int CDlgUpdateImageDevId::DoModal()
{
    CSetResourceHandle module(&admin::SubstResources());
    return CDialogToolTip::DoModal();
}

bool CDlgUpdateImageDevId::Create(QWidget* parent)
{
    CSetResourceHandle module(&admin::SubstResources());
    return CDialogToolTip::Create(parent);
}

bool CDlgUpdateImageDevId::OnInitDialog()
{
    const bool result = CDialogToolTip::OnInitDialog();
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr)
        setWindowIcon(main->windowIcon());
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(DeveloperId)))
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    UpdateOk();
    return result;
}

void CDlgUpdateImageDevId::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, DeveloperId, m_strDevId);
    // Only the box needs a direction of its own; DDX_Text above handles both from pDX.
    auto* box = qobject_cast<QCheckBox*>(GetDlgItem(DuplicatesId));
    if (!box)
        return;
    if (pDX->m_bSaveAndValidate)
        m_bDuplicates = box->isChecked();
    else
        box->setChecked(m_bDuplicates);
}

void CDlgUpdateImageDevId::UpdateOk()
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(DeveloperId));
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(edit && !edit->text().isEmpty());
}

void CDlgUpdateImageDevId::GetToolTipText(std::uint32_t id, std::string& text)
{
    switch (id) {
    case IDOK: text = "Изменить ИР"; break;
    case IDCANCEL: text = "Выход"; break;
    case DuplicatesId: text = "Создавать дубликаты пиктограмм"; break;
    case DeveloperId: text = "Новый идентификатор разработчика"; break;
    // Leaves the caller's text as it was for other controls.
    default: break;
    }
}

namespace admin {

// Returns the number of pictures changed, which can be less than the number given. Of three
// pictures, one whose name already exists under the new id is passed over and the result is 2. A
// picture that has the new id already is passed over as well, because NOT EXISTS finds its own
// row.
int ChangeImagesDeveloperId(CDatabaseEx& db, const std::vector<TImageKey>& images,
                            const std::string& newDeveloperId, bool duplicates)
{
    // Only where no picture of the name has the new id: the key would refuse the row, and
    // a picture of the new id is never written over.
    static const std::string Copy =
        "INSERT INTO [dbo].[xImage] ([DevId], [Name], [Type], [Size_X], [Size_Y], [Data]) "
        "SELECT TOP 1 CAST(? AS uniqueidentifier), I.[Name], I.[Type], I.[Size_X], I.[Size_Y], "
        "I.[Data] FROM [dbo].[xImage] I WHERE I.[Name] = ? AND I.[DevId] = CAST(? AS "
        "uniqueidentifier) AND NOT EXISTS (SELECT 1 FROM [dbo].[xImage] N WHERE N.[Name] = ? "
        "AND N.[DevId] = CAST(? AS uniqueidentifier))";
    static const std::string Move =
        "UPDATE [dbo].[xImage] SET [DevId] = CAST(? AS uniqueidentifier) WHERE [Name] = ? AND "
        "[DevId] = CAST(? AS uniqueidentifier) AND NOT EXISTS (SELECT 1 FROM [dbo].[xImage] N "
        "WHERE N.[Name] = ? AND N.[DevId] = CAST(? AS uniqueidentifier))";
    ui::ProgressBegin({"Изменение ИР пиктограмм", 0, static_cast<int>(images.size()), 1, 0});
    int changed = 0;
    try {
        odbc::RunInTransaction(db, [&] {
            // Reset inside the body so that the count belongs to this run of the transaction
            // alone.
            changed = 0;
            for (const TImageKey& image : images) {
                ui::ProgressStep(text::Format("Пиктограмма: %s", image.name.c_str()).c_str());
                BoundStatement statement;
                // The binding order is new id, name, old id, name, new id. Copy and Move have
                // their markers in the same order, so one binding serves both; a change to either
                // statement must keep that.
                statement.Text(newDeveloperId).Text(image.name).Text(image.developerId)
                    .Text(image.name).Text(newDeveloperId);
                // Counts a picture once, however many rows the statement reports.
                changed += statement.Execute(db, duplicates ? Copy : Move) > 0 ? 1 : 0;
            }
        });
    } catch (...) {
        // The progress display must be ended on the failing path too, before the exception goes
        // on.
        ui::ProgressEnd();
        throw;
    }
    ui::ProgressEnd();
    return changed;
}

}
