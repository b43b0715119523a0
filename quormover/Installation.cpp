// The installation's developer identity, set by the host.
#include "quormover/Installation.h"

#include <mutex>
#include <utility>

namespace quormover {
namespace {

std::mutex identityLock;
std::string devId;
std::string company;
DeveloperRequest request;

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

void SetDeveloperRequest(DeveloperRequest newRequest)
{
    const std::lock_guard<std::mutex> guard(identityLock);
    request = std::move(newRequest);
}

bool RequestDeveloper(QWidget* parent)
{
    DeveloperRequest copy;
    {
        const std::lock_guard<std::mutex> guard(identityLock);
        copy = request;
    }
    // Run unlocked: the dialog sets the identity anew.
    if (!copy)
        return false;
    copy(parent);
    return true;
}

}
