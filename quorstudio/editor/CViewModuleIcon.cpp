// The module icon view.
#include "editor/CViewModuleIcon.h"

#include "editor/CResSettingsDoc.h"

#include <quorcore/CBrowserEdit.h>
#include <shell/AdministrationHooks.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRType.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

namespace {

// Null when the document has no form or holds another kind of object; callers then do nothing.
BRModuleForm* ModuleOf(CResSettingsDoc& document)
{
    BRItemForm* form = document.m_pForm.get();
    return form && form->m_objectType == BRTypeModule ? static_cast<BRModuleForm*>(form) : nullptr;
}

}

CViewModuleIcon::CViewModuleIcon(CResSettingsDoc& document, QWidget* parent)
    : QWidget(parent), m_document(document)
{
    auto* layout = new QGridLayout(this);
    m_picture = new QLabel(this);
    m_picture->setFixedSize(40, 40);
    m_picture->setFrameShape(QFrame::StyledPanel);
    m_picture->setAlignment(Qt::AlignCenter);
    ui::SetDialogItemId(*m_picture, PictureControl);
    auto* caption = new QLabel(QStringLiteral("Имя пиктограммы"), this);
    m_name = new CBrowserEdit(this);
    ui::SetDialogItemId(*m_name, NameEdit);
    m_choose = new QPushButton(QStringLiteral("..."), this);
    ui::SetDialogItemId(*m_choose, ChooseButton);
    m_name->Init(this, ChooseButton, 22);
    // The stored picture list is the repository administration's; without it the name is
    // typed.
    m_name->EnableButton(quorstudio::HasPictureChoice());
    connect(m_choose, &QPushButton::clicked, this, [this] { ChoosePicture(); });
    layout->addWidget(m_picture, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(caption, 0, 1);
    layout->addWidget(m_name, 1, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);
    auto* reload = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(reload, &QShortcut::activated, this, [this] { ReloadPicture(); });
    // textEdited fires for the user's typing, not for setText, so loading a name into the field
    // does not mark the document modified.
    connect(m_name, &QLineEdit::textEdited, this, [this] { OnNameChanged(); });
    // The picture is read back from the document on its update signal, so a change made elsewhere
    // is shown here too.
    connect(&document, &CDocument::Updated, this, [this] { ShowIcon(); });
    ShowIcon();
}

// Marks the document at the first difference from the stored name and then does nothing more until
// a store. Typing the old name back does not withdraw the mark.
void CViewModuleIcon::OnNameChanged()
{
    BRModuleForm* module = ModuleOf(m_document);
    if (!m_nameEdited && module
        && ui::FromQString(m_name->text()) != module->m_moduleIcon) {
        m_nameEdited = true;
        m_document.SetModifiedFlag(true);
    }
}

void CViewModuleIcon::ChoosePicture()
{
    BRModuleForm* module = ModuleOf(m_document);
    if (!module)
        return;
    std::string name = ui::FromQString(m_name->text());
    // The field's text goes in as the starting name and the chosen one comes back in the same
    // string. On false, field and document are left alone.
    if (!quorstudio::RunPictureChoice(this, module->m_developerId, 1, name))
        return;
    m_name->setText(ui::ToQString(name));
    // Called by hand because setText does not emit textEdited.
    OnNameChanged();
    // The picture is loaded by the new name, but the module's own m_moduleIcon changes only at
    // SegmentStore.
    m_document.LoadModuleIcon(&name, &module->m_developerId, false);
}

void CViewModuleIcon::ShowIcon()
{
    const QIcon& icon = m_document.ModuleIconLarge();
    // The document's icon may be null; the style's folder picture then stands in, the same one the
    // segment list uses for a module without an icon. 32 by 32 fits the 40 by 40 label.
    m_picture->setPixmap(icon.isNull() ? style()->standardIcon(QStyle::SP_DirIcon).pixmap(32, 32)
                                       : icon.pixmap(32, 32));
}

// Loads by the name in the field, which may not be stored yet. An empty field is left without a
// load.
void CViewModuleIcon::ReloadPicture()
{
    BRModuleForm* module = ModuleOf(m_document);
    const std::string name = ui::FromQString(m_name->text());
    if (module && !name.empty())
        m_document.LoadModuleIcon(&name, &module->m_developerId, false);
}

int CViewModuleIcon::OnEditorNotify(std::uint32_t code, std::intptr_t)
{
    BRModuleForm* module = ModuleOf(m_document);
    if (!module)
        return 0;
    switch (code) {
    case ui::SegmentLoad:
        if (!module->m_moduleIcon.empty())
            m_name->setText(ui::ToQString(module->m_moduleIcon));
        m_document.LoadModuleIcon(&module->m_moduleIcon, &module->m_developerId, false);
        return 0;
    case ui::SegmentStore: {
        // The name is written to the module before loading, so it stays there even if the load
        // fails. In that case 1 is returned and m_nameEdited stays set, so the view still answers
        // that it is modified.
        module->m_moduleIcon = ui::FromQString(m_name->text());
        if (!m_document.LoadModuleIcon(&module->m_moduleIcon, &module->m_developerId, false))
            return 1;
        m_nameEdited = false;
        return 0;
    }
    case ui::SegmentIsModified:
        return m_nameEdited ? 1 : 0;
    default:
        return 0;
    }
}
