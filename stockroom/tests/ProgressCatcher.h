// Test support: a progress sink registered while it lives, keeping what the library tells
// it and answering the stop question as the test sets.
#pragma once
#include <ui/ProgressSink.h>

#include <string>
#include <vector>

namespace testsupport {

class ProgressCatcher : public ui::ProgressSink
{
public:
    ProgressCatcher() : m_previous(ui::CurrentProgressSink()) { ui::SetProgressSink(this); }
    ~ProgressCatcher() override { ui::SetProgressSink(m_previous); }
    ProgressCatcher(const ProgressCatcher&) = delete;
    ProgressCatcher& operator=(const ProgressCatcher&) = delete;

    int Begin(const ui::ProgressRecord& record) override
    {
        begins.push_back(record);
        return 1;
    }
    int Step(const char* text) override
    {
        ++steps;
        if (text)
            stepTexts.emplace_back(text);
        return 1;
    }
    int End() override
    {
        ++ends;
        return 1;
    }
    // Answers "stop" once `stopAfterSteps` steps were told (never when negative).
    int AskStop() override
    {
        ++questions;
        return stopAfterSteps >= 0 && steps >= stopAfterSteps ? 1 : 0;
    }

    std::vector<ui::ProgressRecord> begins;
    std::vector<std::string> stepTexts;
    int steps = 0;
    int ends = 0;
    int questions = 0;
    int stopAfterSteps = -1;

private:
    ui::ProgressSink* m_previous;
};

}
