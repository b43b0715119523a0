// A class without a key function, defined once and used by several probe libraries: each
// emits the same weak table, which is no clash.
#pragma once

struct SharedProbe
{
    virtual ~SharedProbe() = default;
    virtual int Value() const { return 1; }
};
