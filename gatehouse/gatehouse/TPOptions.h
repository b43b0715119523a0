// The two process-wide switches of the permission checks: trace lines and denial texts.
#pragma once
#include <cstdint>

struct TPOptions
{
    TPOptions();
    TPOptions(const TPOptions& other) = default;
    TPOptions& operator=(const TPOptions& other);

    // Non-zero: a denial fills the caller's trace text.
    std::int32_t m_traceFlag;
    // Non-zero: every denial shows its text; without it only system functions and the use
    // of the object do.
    std::int32_t m_messageFlag;
};
