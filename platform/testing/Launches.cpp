// The recording launcher of the test processes.
#include "testing/Launches.h"

#include <mutex>

namespace testsupport {
namespace {

// Keeps the launch requests of the whole process in one record guarded by its mutex. The installed
// hook appends each request and returns the preset result, which is true until SetLaunchResult
// changes it.
struct Record
{
    std::mutex mutex;
    std::vector<launcher::Request> requests;
    bool result = true;
};

Record& TheRecord()
{
    static Record record;
    return record;
}

}

std::vector<launcher::Request> Launches()
{
    Record& record = TheRecord();
    std::lock_guard lock(record.mutex);
    // The copy is made before the lock is released, so later launches do not change the caller's
    // list.
    return record.requests;
}

void ClearLaunches()
{
    Record& record = TheRecord();
    std::lock_guard lock(record.mutex);
    // The preset result stays as it was.
    record.requests.clear();
}

void SetLaunchResult(bool result)
{
    Record& record = TheRecord();
    std::lock_guard lock(record.mutex);
    record.result = result;
}

void InstallRecordingLauncher()
{
    launcher::SetHook([](const launcher::Request& request) {
        Record& record = TheRecord();
        std::lock_guard lock(record.mutex);
        record.requests.push_back(request);
        return record.result;
    });
}

}
