// The base of the runtime windows' views.
#include "shell/sFormView.h"

sFormView::sFormView(QWidget* parent) : QWidget(parent) {}

sFormView::~sFormView() = default;

std::intptr_t sFormView::OnUserMsg(std::int32_t, const char*)
{
    return 0;
}

void sFormView::OnWindowCommand(std::uint32_t, std::intptr_t) {}

bool sFormView::IsDisabledCommand(const std::string& name) const
{
    return m_disabledCommands.count(name) != 0;
}
