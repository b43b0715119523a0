// Hears the beeps of a test, with their kinds, instead of the application.
#pragma once
#include <ui/MessageBox.h>

#include <cstdint>
#include <vector>

class BeepCounter
{
public:
    BeepCounter()
    {
        m_previous = ui::SetBeepHook([this](std::uint32_t type) { m_heard.push_back(type); });
    }
    ~BeepCounter() { ui::SetBeepHook(m_previous); }
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;

    int Count() const { return static_cast<int>(m_heard.size()); }
    // Whether every beep heard was of this kind.
    bool AllOf(std::uint32_t type) const
    {
        for (std::uint32_t heard : m_heard)
            if (heard != type)
                return false;
        return true;
    }

private:
    ui::BeepHook m_previous;
    std::vector<std::uint32_t> m_heard;
};
