// The one progress sink of the process.
#include "ui/ProgressSink.h"

#include <atomic>

namespace ui {
namespace {

// Forwards progress calls to one process-wide sink, held as a pointer that is not owned here; with
// no sink the calls answer 1 and no stop is requested.
std::atomic<ProgressSink*> g_sink{nullptr};

}

ProgressSink::~ProgressSink() = default;

void SetProgressSink(ProgressSink* sink)
{
    g_sink = sink;
}

ProgressSink* CurrentProgressSink()
{
    return g_sink;
}

int ProgressBegin(const ProgressRecord& record)
{
    // A single load serves both the test and the call.
    ProgressSink* sink = g_sink;
    return sink ? sink->Begin(record) : 1;
}

int ProgressStep(const char* text)
{
    ProgressSink* sink = g_sink;
    return sink ? sink->Step(text) : 1;
}

int ProgressEnd()
{
    ProgressSink* sink = g_sink;
    return sink ? sink->End() : 1;
}

bool StopRequested()
{
    ProgressSink* sink = g_sink;
    return sink && sink->AskStop() == 1;
}

}
