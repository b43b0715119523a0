// The execute dialog.
#include "shell/CDlgRunObject.h"

#include <quillset/CDialogToolBar.h>
#include <quillset/CMaximizeColorEdCtrl.h>
#include <quorcore/CPanel.h>

#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QResizeEvent>

namespace {

constexpr int EditorId = 1013;
constexpr std::uint32_t StatusBarId = 59393;
constexpr int StatusBarHeight = 20;

}

CDlgRunObject::CDlgRunObject(QWidget* parent) : CSizingDialog(1175, parent) {}

CDlgRunObject::~CDlgRunObject()
{
    ui::UnregisterIdleHandler(this);
}

int CDlgRunObject::DoModal()
{
    ui::RegisterIdleHandler(this, [this] { UpdateOk(); });
    const int result = CSizingDialog::DoModal();
    ui::UnregisterIdleHandler(this);
    return result;
}

bool CDlgRunObject::OnInitDialog()
{
    m_editor = new CMaximizeColorEdCtrl(this);
    if (!m_editor->Initialize(EditorId, *this)) {
        delete m_editor;
        m_editor = nullptr;
    }
    CSizingDialog::OnInitDialog();
    setWindowIcon(ui::LoadIcon(1118));
    m_statusBar = new CDlgStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    ui::SetDialogItemId(*m_statusBar, static_cast<int>(StatusBarId));
    const std::uint32_t pane = 0;
    m_statusBar->SetIndicators(&pane, 1);
    m_statusBar->SetPaneText(0, "Редактировать код вызова объекта на исполнение");
    // The template leaves the bar its room below the controls.
    m_statusBar->setGeometry(0, height() - StatusBarHeight, width(), StatusBarHeight);
    m_statusBar->show();
    if (m_editor)
        m_editor->SetData(m_strCallText);
    setWindowTitle(ui::ToQString(m_strCaption));
    UpdateOk();
    return true;
}

void CDlgRunObject::InitPanel()
{
    if (!Root() || Root()->IsSplitter())
        return;
    auto* panel = static_cast<CPanel*>(Root());
    if (m_editor)
        panel->AddControl(m_editor, LinkNear, LinkNear, LinkFar, LinkFar);
    for (const int id : {IDOK, IDCANCEL})
        if (QWidget* button = GetDlgItem(id))
            panel->AddControl(button, LinkNear, LinkFar, LinkNear, LinkFar);
}

void CDlgRunObject::UpdateOk()
{
    if (!isVisible() && !m_editor)
        return;
    std::string text;
    if (m_editor)
        m_editor->GetData(text);
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(!text.empty());
}

void CDlgRunObject::OnOK()
{
    if (m_editor)
        m_editor->GetData(m_strCallText);
    EndDialog(IDOK);
}

void CDlgRunObject::GetToolTipText(std::uint32_t id, std::string& text)
{
    switch (id) {
    case IDOK: text = "Исполнить объект по коду в редакторе"; break;
    case IDCANCEL: text = "Закрыть диалог"; break;
    case EditorId: text = "Редактор кода исполнения объекта"; break;
    default: CSizingDialog::GetToolTipText(id, text); break;
    }
}

void CDlgRunObject::resizeEvent(QResizeEvent* event)
{
    CSizingDialog::resizeEvent(event);
    if (m_statusBar)
        m_statusBar->setGeometry(0, height() - StatusBarHeight, width(), StatusBarHeight);
}
