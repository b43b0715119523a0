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
    // Every control of the dialog, those a derived dialog put in place included, is asked
    // through its id when the pointer rests on it.
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
    return true;
}

void CDialogToolTip::GetToolTipText(std::uint32_t, std::string&) {}

bool CDialogToolTip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return CDialog::eventFilter(watched, event);
    // The tip belongs to the dialog's control under the pointer: the watched widget or the
    // control it is part of.
    auto* widget = qobject_cast<QWidget*>(watched);
    int id = -1;
    for (QWidget* part = widget; part && part != this && id < 0; part = part->parentWidget())
        id = ui::DialogItemId(*part);
    if (id < 0)
        return CDialog::eventFilter(watched, event);
    const std::string text = ToolTipOf(static_cast<std::uint32_t>(id) & 0xFFFF);
    auto* help = static_cast<QHelpEvent*>(event);
    if (text.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), ui::ToQString(text), widget);
    return true;
}
