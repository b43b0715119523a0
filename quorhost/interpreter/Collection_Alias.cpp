// The owning list of script variables.
#include "interpreter/Collection_Alias.h"

#include "interpreter/aAlias.h"

#include <except/CException.h>

#include <algorithm>
#include <cstring>

Collection_Alias::Collection_Alias() = default;
Collection_Alias::~Collection_Alias() = default;

void Collection_Alias::ThrowOutside()
{
    throw CInvalidArgException("variable position outside the collection");
}

std::size_t Collection_Alias::Add(std::unique_ptr<aAlias> variable)
{
    m_entries.push_back(std::move(variable));
    Changed();
    return m_entries.size() - 1;
}

void Collection_Alias::CopyOf(const Collection_Alias& other)
{
    m_entries.clear();
    m_entries.reserve(other.m_entries.size());
    for (const auto& entry : other.m_entries)
        m_entries.push_back(entry ? entry->Clone() : nullptr);
    Changed();
}

void Collection_Alias::shutDown()
{
    m_entries.clear();
    Changed();
}

void Collection_Alias::freeLocalAlias(const void* cookie)
{
    for (std::size_t i = m_entries.size(); i-- > 0;)
        if (!m_entries[i] || m_entries[i]->GetCookie() == cookie)
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
    Changed();
}

void Collection_Alias::atFree(std::size_t position)
{
    if (position >= m_entries.size())
        ThrowOutside();
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
    Changed();
}

void Collection_Alias::free(const aAlias* variable)
{
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(),
                     [variable](const auto& entry) { return entry.get() == variable; });
    if (found != m_entries.end())
        m_entries.erase(found);
    Changed();
}

void Collection_Alias::FreeTo(std::size_t count)
{
    if (m_entries.size() > count)
        m_entries.resize(count);
    Changed();
}

void Collection_Alias::MoveToEnd(std::size_t position)
{
    if (position >= m_entries.size())
        ThrowOutside();
    std::rotate(m_entries.begin() + static_cast<std::ptrdiff_t>(position),
                m_entries.begin() + static_cast<std::ptrdiff_t>(position) + 1, m_entries.end());
    Changed();
}

const Collection_Alias::NameTable& Collection_Alias::BuildNames() const
{
    // The count read before the table is built: a change meanwhile makes the next look-up
    // build it again.
    const std::uint64_t epoch = s_namesEpoch.load(std::memory_order_relaxed);
    NameTable& names = m_names;
    names.entries.clear();
    names.compound.clear();
    names.digitNames = false;
    // Four chains an entry: most words of a text find their chain empty.
    int bits = 6;
    while ((std::size_t{1} << bits) < 4 * m_entries.size())
        ++bits;
    names.shift = 32 - bits;
    names.chains.assign(std::size_t{1} << bits, -1);
    for (const auto& entry : m_entries) {
        const auto position = static_cast<std::int32_t>(names.entries.size());
        if (!entry) {
            names.entries.push_back({nullptr, nullptr, 0, -1, 0, false, 0});
            continue;
        }
        const std::uint32_t print = entry->NamePrint();
        std::int32_t& newest = names.chains[names.Chain(print)];
        names.entries.push_back(
            {entry.get(), entry->GetCookie(), print, newest, entry->NameFirst(),
             entry->IsSimpleName(), static_cast<std::uint8_t>(std::strlen(entry->GetName()))});
        newest = position;
        if (entry->NameFirst() && !entry->IsSimpleName())
            names.compound.push_back(position);
        if (entry->IsSimpleName() && !names.digitNames) {
            const char* name = entry->GetName();
            while (*name >= '0' && *name <= '9')
                ++name;
            names.digitNames = !*name;
        }
    }
    names.stamp = s_stamps.fetch_add(1, std::memory_order_relaxed) + 1;
    m_namesEpoch = epoch;
    m_namesValid = true;
    return names;
}
