// The installation's developer identity, set by the host.
#include "quormover/Installation.h"

#include <mutex>

namespace quormover {
namespace {

std::mutex identityLock;
std::string devId;
std::string company;

}

void SetInstallationDeveloper(const std::string& id, const std::string& name)
{
    const std::lock_guard<std::mutex> guard(identityLock);
    devId = id;
    company = name;
}

std::string InstallationDevId()
{
    const std::lock_guard<std::mutex> guard(identityLock);
    return devId;
}

std::string InstallationCompany()
{
    const std::lock_guard<std::mutex> guard(identityLock);
    return company;
}

}
