// Tool tips of a dialog's controls, asked by control id when a tip is wanted.
#include "quorcore/CDialogToolTip.h"

#include <ui/DialogTemplate.h>
#include <ui/QtText.h>

#include <QHelpEvent>
#include <QToolTip>

namespace {

// The window system's tip buffer holds 80 characters with the terminating zero.
constexpr std::size_t TipLength = 79;

}

CDialogToolTip::CDialogToolTip(std::uint32_t templateId, QWidget* parent)
    : CDialog(templateId, parent)
{
}

CDialogToolTip::~CDialogToolTip() = default;

std::string CDialogToolTip::ToolTipOf(std::uint32_t controlId)
{
    std::string text;
    GetToolTipText(controlId, text);
    if (text.size() > TipLength)
        text.resize(TipLength);
    return text;
}

bool CDialogToolTip::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bToolTips = true;
    return true;
}

void CDialogToolTip::GetToolTipText(std::uint32_t, std::string&) {}

bool CDialogToolTip::event(QEvent* event)
{
    // A control without a tip of its own passes the request to its dialog: the tip
    // belongs to the dialog's control under the pointer (or the one it is part of).
    if (event->type() != QEvent::ToolTip || !m_bToolTips)
        return CDialog::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    int id = -1;
    QWidget* control = childAt(help->pos());
    for (QWidget* part = control; part && part != this && id < 0; part = part->parentWidget())
        id = ui::DialogItemId(*part);
    if (id < 0)
        return CDialog::event(event);
    const std::string text = ToolTipOf(static_cast<std::uint32_t>(id) & 0xFFFF);
    if (text.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), ui::ToQString(text), control);
    return true;
}
