// A command of the dialog form that runs once at a time: its bit stays in the dialog's
// re-entry word while it runs, so a second one arriving through a message loop is ignored.
#pragma once
#include <cstdint>

namespace forms {

class CommandGuard
{
public:
    CommandGuard(std::uint32_t& word, std::uint32_t bit)
        : m_word(word), m_bit(bit), m_entered(!(word & bit))
    {
        m_word |= m_bit;
    }
    ~CommandGuard()
    {
        if (m_entered)
            m_word &= ~m_bit;
    }
    CommandGuard(const CommandGuard&) = delete;
    CommandGuard& operator=(const CommandGuard&) = delete;

    // False when the command was running already.
    bool Entered() const { return m_entered; }

private:
    std::uint32_t& m_word;
    std::uint32_t m_bit;
    bool m_entered;
};

}
