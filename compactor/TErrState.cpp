// The result record of the archive container and its chaining of texts.
#include "compactor/TErrState.h"

#include <utility>

TErrState::TErrState(std::int32_t code, std::string text) : m_code(code), m_text(std::move(text))
{
}

TErrState::TErrState(bool success) : m_code(success ? Success : MissingInput) {}

TErrState& TErrState::Append(const TErrState& other)
{
    if (!m_text.empty())
        m_text += "\r\n";
    m_text += other.m_text;
    return *this;
}
