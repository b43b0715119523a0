// The developer identity of this installation, which the host sets once it knows it: the
// manual entry gives pictures and help files its developer id, the wizard's header shows it
// and every export file carries it. Process-wide; empty until set.
#pragma once
#include <functional>
#include <string>

class QWidget;

namespace quormover {

void SetInstallationDeveloper(const std::string& devId, const std::string& company);
std::string InstallationDevId();
std::string InstallationCompany();

// How the host lets the user set the developer id when an export finds none: its dialog
// shown over the parent, which sets the identity again when the user gives one. Without a
// request the export only says which setting is missing.
using DeveloperRequest = std::function<void(QWidget* parent)>;
void SetDeveloperRequest(DeveloperRequest request);
// Runs the request; false when there is none.
bool RequestDeveloper(QWidget* parent);

}
