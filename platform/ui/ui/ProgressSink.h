// Progress of long operations, told to the host program: a library that works long
// reports its start (a caption and a range), each step, its end, and asks whether the user
// wants it stopped. The host registers the sink that shows it (its main window's progress
// dialog); without one, progress is silent and nothing is stopped.
#pragma once
#include <string>

namespace ui {

// What a long operation starts with: the caption, the range and the step, and a flag the
// operation passes on for the host (1: the operation asks whether to stop).
struct ProgressRecord
{
    std::string text;   // code page 1251
    int lower = 0;
    int upper = 0;
    int step = 1;
    int flag = 0;
};

// The host's side. Calls come on the thread of the operation; a sink with windows puts them
// on its own thread.
class ProgressSink
{
public:
    virtual ~ProgressSink();
    // 1 when the progress is shown; 0 when one is shown already.
    virtual int Begin(const ProgressRecord& record) = 0;
    // One step; a non-null text replaces the text shown. 1, or 0 when nothing is shown.
    virtual int Step(const char* text) = 0;
    // 1, or 0 when nothing is shown.
    virtual int End() = 0;
    // 1 when the user asked to stop (the progress then ends), or when nothing is shown.
    virtual int AskStop() = 0;
};

// The host registers its sink once it can show progress, and null before it goes away.
void SetProgressSink(ProgressSink* sink);
ProgressSink* CurrentProgressSink();

// The operations' side: each goes to the registered sink. Without one, Begin, Step and End
// do nothing and give 1, and StopRequested gives false.
int ProgressBegin(const ProgressRecord& record);
int ProgressStep(const char* text = nullptr);
int ProgressEnd();
bool StopRequested();

}
