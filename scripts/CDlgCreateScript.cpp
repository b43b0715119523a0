// The options dialog of the script unloader.
#include <scripts/CDlgCreateScript.h>

#include "ScriptsResources_p.h"

#include <quorcore/CBrowserEdit.h>
#include <quorkit/CBrowseForFolder.h>
#include <ui/QtText.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int IdOmitCollation = 1076;
constexpr int IdPath = 1010;
constexpr int IdBrowse = 1047;
constexpr int IdAll = 1030;
constexpr int IdNone = 1031;
constexpr int BrowseButtonWidth = 17;
// The shell folder browser's flags: file-system folders, an edit box, the new style.
constexpr std::uint32_t BrowseFlags = 0x0001 | 0x0010 | 0x0040;

}

// Both tables are indexed by eSqlTypeObjects and must keep its order and each other's: kind 0 has
// check box 1002 here and file name field 1018 below. An entry moved in one table only would tie a
// check box to another kind's file name.
const int CDlgCreateScript::KindCheckIds[SqlKindCount] = {1002, 1005, 1000, 1003, 1032,
                                                          1090, 1092, 1001, 1006, 1007,
                                                          1004, 1008, 1025};
const int CDlgCreateScript::KindEditIds[SqlKindCount] = {1018, 1019, 1012, 1017, 1022,
                                                         1091, 1093, 1013, 1014, 1015,
                                                         1016, 1021, 1026};

CDlgCreateScript::CDlgCreateScript(TScriptOptions& options, QWidget* parent)
    : CDialog(132, parent), m_options(options)
{
}

CDlgCreateScript::~CDlgCreateScript() = default;

// The record gets its defaults, the controls are filled, and only then are their signals
// connected. From then on each change by the user goes through ContinueModal(), so the record
// follows the controls.
bool CDlgCreateScript::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pathEdit = dynamic_cast<CBrowserEdit*>(GetDlgItem(IdPath));
    if (m_pathEdit != nullptr) {
        m_pathEdit->Init(this, IdBrowse, BrowseButtonWidth);
        m_pathEdit->selectAll();
    }
    // The dialog starts from its defaults, whatever the record held.
    for (int kind = 0; kind < SqlKindCount; ++kind) {
        m_options.kinds[kind].selected = 1;
        m_options.kinds[kind].fileName =
            CScriptUnloader::DefaultFileName(static_cast<eSqlTypeObjects>(kind));
    }
    m_options.omitCollation = 1;
    PutRecord();
    // The dialog is passed to connect() as the context, so the connections end with it.
    const auto changed = [this] { ContinueModal(); };
    for (int kind = 0; kind < SqlKindCount; ++kind) {
        if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(KindCheckIds[kind])))
            connect(check, &QCheckBox::toggled, this, changed);
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(KindEditIds[kind])))
            connect(edit, &QLineEdit::textChanged, this, changed);
    }
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(IdOmitCollation)))
        connect(check, &QCheckBox::toggled, this, changed);
    if (m_pathEdit != nullptr)
        connect(m_pathEdit, &QLineEdit::textChanged, this, changed);
    ContinueModal();
    return true;
}

void CDlgCreateScript::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Moves one check box in the direction that pDX gives, with 0 and 1 in the record. If the
    // control is not there, the value stays as it was.
    const auto exchangeCheck = [&](int id, int& value) {
        auto* check = qobject_cast<QCheckBox*>(pDX->PrepareCtrl(id));
        if (check == nullptr)
            return;
        if (pDX->m_bSaveAndValidate)
            value = check->isChecked() ? 1 : 0;
        else
            check->setChecked(value != 0);
    };
    exchangeCheck(IdOmitCollation, m_options.omitCollation);
    DDX_Text(pDX, IdPath, m_options.folder);
    for (int kind = 0; kind < SqlKindCount; ++kind) {
        exchangeCheck(KindCheckIds[kind], m_options.kinds[kind].selected);
        DDX_Text(pDX, KindEditIds[kind], m_options.kinds[kind].fileName);
    }
}

// Shows the record in the controls. Take IdNone: all kinds are set to 0, and clearing the first
// box emits toggled. Without m_putting, ContinueModal() would then read the other boxes, still
// checked, and set their kinds back to 1.
void CDlgCreateScript::PutRecord()
{
    // Filling a control reports its change; the record is taken back only once all hold
    // its values.
    m_putting = true;
    UpdateData(false);
    m_putting = false;
    ContinueModal();
}

// Runs after each change: enables the file names of the checked kinds, takes the controls into the
// record and decides whether OK is available.
void CDlgCreateScript::ContinueModal()
{
    if (m_putting)
        return;
    for (int kind = 0; kind < SqlKindCount; ++kind) {
        auto* check = qobject_cast<QCheckBox*>(GetDlgItem(KindCheckIds[kind]));
        if (QWidget* edit = GetDlgItem(KindEditIds[kind]); edit != nullptr && check != nullptr)
            edit->setEnabled(check->isChecked());
    }
    // Has to come before the checks below, which look at the record and not at the controls.
    UpdateData(true);
    // OK needs a folder, at least one selected kind and a file name for each selected one. An
    // empty name of an unselected kind does no harm; with no kind selected OK is disabled even if
    // the folder is given.
    bool complete = !m_options.folder.empty();
    bool any = false;
    for (const TScriptKindEntry& entry : m_options.kinds) {
        if (entry.selected) {
            any = true;
            complete = complete && !entry.fileName.empty();
        }
    }
    if (QWidget* ok = GetDlgItem(1))
        ok->setEnabled(complete && any);
}

void CDlgCreateScript::OnCommand(int id)
{
    if (id == IdAll || id == IdNone) {
        // Only the selection changes. File names typed so far are already in the record, so
        // PutRecord() shows them again unchanged.
        for (TScriptKindEntry& entry : m_options.kinds)
            entry.selected = id == IdAll ? 1 : 0;
        PutRecord();
        return;
    }
    if (id == IdBrowse) {
        BrowseFolder();
        return;
    }
    CDialog::OnCommand(id);
}

void CDlgCreateScript::BrowseFolder()
{
    CBrowseForFolder browser(this, {}, scripts::String(28001));
    browser.SetFlags(BrowseFlags);
    // Leaving the browser without a choice keeps the folder there was.
    if (!browser.SelectFolder())
        return;
    m_options.folder = browser.GetSelectedFolder();
    PutRecord();
    // With the whole path selected, typing replaces it.
    if (m_pathEdit != nullptr)
        m_pathEdit->selectAll();
}
