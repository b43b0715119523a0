// What a load asks of a resource object after reading it: merge the extra code segments,
// check the user's rights, and where texts the object reports (permission traces, the
// notices of compositions) go.
#pragma once

struct TLoadOptions
{
    int ExtSegments = 1;
    int CheckRights = 1;
    // May be null: the texts are dropped.
    void (*MessageCallback)(const char* text) = nullptr;
};
