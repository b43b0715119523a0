// The developer identity of this installation, which the host sets once it knows it: the
// manual entry gives pictures and help files its developer id, the wizard's header shows it.
// Process-wide; empty until set.
#pragma once
#include <string>

namespace quormover {

void SetInstallationDeveloper(const std::string& devId, const std::string& company);
std::string InstallationDevId();
std::string InstallationCompany();

}
