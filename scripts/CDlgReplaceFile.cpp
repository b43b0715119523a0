// The overwrite question of the script unloader.
#include <scripts/CDlgReplaceFile.h>

#include "ScriptsResources_p.h"

#include <text/Format.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int IdYes = 23014;
constexpr int IdYesToAll = 23013;
constexpr int IdNo = 23010;
constexpr int IdQuestion = 23012;

}

CDlgReplaceFile::CDlgReplaceFile(QWidget* parent) : CDialog(23002, parent) {}

CDlgReplaceFile::~CDlgReplaceFile() = default;

bool CDlgReplaceFile::OnInitDialog()
{
    const bool result = CDialog::OnInitDialog();
    // With a single file there is nothing that "to all" could add.
    if (QWidget* all = GetDlgItem(IdYesToAll))
        all->setEnabled(!m_bSingleFile);
    if (auto* question = qobject_cast<QLabel*>(GetDlgItem(IdQuestion))) {
        // The label's text is the format; the file's name is text, never a format.
        const std::string format = ui::FromQString(question->text());
        // The filled text replaces the format in the label, so this can be done only once for each
        // label.
        question->setText(ui::ToQString(text::FillArguments(format, {m_fileName})));
    }
    return result;
}

// The three answers all close the dialog with IDOK, so the caller has to read the flags to tell
// them apart. Other commands go to the base class and set none of them.
void CDlgReplaceFile::OnCommand(int id)
{
    if (id == IdYes)
        m_bYes = true;
    else if (id == IdYesToAll)
        m_bYesToAll = true;
    else if (id == IdNo)
        m_bNo = true;
    else
        return CDialog::OnCommand(id);
    EndDialog(IDOK);
}
