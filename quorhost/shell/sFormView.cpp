// The base of the runtime windows' views.
#include "shell/sFormView.h"

sFormView::sFormView(QWidget* parent) : QWidget(parent) {}

sFormView::~sFormView() = default;

bool sFormView::IsDisabledCommand(const std::string& name) const
{
    return m_disabledCommands.count(name) != 0;
}
