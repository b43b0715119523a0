// The key of a cached object: its id (0 when not given), its name and its kind.
#pragma once
#include <cstdint>
#include <string>

struct BRKEY
{
    std::int32_t m_id = 0;
    std::string m_name;
    std::int32_t m_type = 0;
};

// The searched key decides: with an id the ids count, else the names (case ignored). The
// object cache keeps one index by id and one by name, so neither side of a comparison
// depends on which key is stored.
bool KeyMatches(const BRKEY& stored, const BRKEY& searched);
