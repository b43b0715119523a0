// The result of every operation of the archive container: a code and the chain of failure
// texts (code page 1251), outermost first, joined by CR LF.
#pragma once
#include <cstdint>
#include <string>

struct [[nodiscard]] TErrState
{
    enum : std::int32_t { Success = 0, Failure = 1, MissingInput = 2 };

    TErrState() = default;
    TErrState(std::int32_t code, std::string text);
    // Code 0 for true and 2 for false, with an empty text.
    explicit TErrState(bool success);

    bool IsOk() const { return m_code == Success; }

    // Adds CR LF when the own text is not empty, then the other's text; the code stays.
    TErrState& Append(const TErrState& other);

    std::int32_t m_code = Success;
    std::string m_text;
};
