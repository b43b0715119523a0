// A byte array whose size can be set to a fetched length without allocating again.
#pragma once
#include <cstdint>
#include <vector>

class CDBByteArray_Ntv : public std::vector<std::uint8_t>
{
public:
    using std::vector<std::uint8_t>::vector;

    // The size becomes `length`, which may not exceed what the array holds room for
    // (CInvalidArgException), so the bytes never move.
    void SetLength(int length);
};
