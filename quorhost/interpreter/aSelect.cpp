// Named query entries and their collection: names, look-ups by name and by a manager's
// identity, scopes freed and raised.
#include "interpreter/aSelect.h"

#include "interpreter/sFieldsManager.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sUtil.h"

#include <text/CaseRules.h>

#include <cstdlib>
#include <stdexcept>

// Ties a normalized name to a fields manager by keeping the manager's identity number, not a
// pointer, so the manager is resolved anew when needed. The current runtime host's collection
// keeps its newest entry at the end, and look-ups walk backwards, so a later entry hides an older
// one of the same name. Where the collection destroys an entry, it first takes it out and clears
// its manager's registered mark; the entry's destructor then deletes a manager it owns.
aSelect::aSelect(const char* name, sFieldsManager* manager)
    : m_name(makeNameSql(name)), m_manager(manager ? manager->Identity() : 0)
{
}

// The identity is cleared before the manager is deleted, so Manager() on this entry already gives
// null while the manager's destructor runs.
aSelect::~aSelect()
{
    sFieldsManager* manager = Manager();
    m_manager = 0;
    if (manager && m_ownsManager) {
        // The manager must not look for this entry while it goes.
        manager->SetRegistered(false);
        std::unique_ptr<sFieldsManager> owned(manager);
    }
}

void aSelect::SetName(const char* name)
{
    m_name = makeNameSql(name);
}

sFieldsManager* aSelect::Manager() const
{
    return m_manager ? sFieldsManager::FromIdentity(m_manager) : nullptr;
}

// Keeps at most 39 characters, the leading mark included, and turns '#' into '@': "#orders.id" and
// "@orders" both become "@orders". Null, or text with neither mark after the skipped query marks,
// gives an empty name, which GetaSelect answers with null.
std::string aSelect::makeNameSql(const char* text)
{
    std::string name;
    if (!text)
        return name;
    text = sUtil::skipQueryMarks(text);
    if (*text != '@' && *text != '#')
        return name;
    name += '@';
    for (++text; *text && *text != '.' && *text != ':' && *text != ' ' && name.size() < 39;
         ++text)
        name += *text;
    return name;
}

aSelect* aSelect::GetaSelect(const char* name, bool normalize)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host || !name)
        return nullptr;
    const std::string wanted = normalize ? makeNameSql(name) : std::string(name);
    if (wanted.empty())
        return nullptr;
    tabCollection& queries = host->Queries();
    // A number above 1024 after the first character is taken as a manager's identity, with no
    // fallback to names: "@2048" looks for identity 2048, "@12" for the name "@12". Because atol
    // stops at the first non-digit, "@2048x" also counts as 2048.
    const long number = std::atol(wanted.c_str() + 1);
    if (number > 1024) {
        for (std::size_t i = queries.GetSize(); i-- > 0;)
            if (queries.GetAt(i)->ManagerIdentity() == number)
                return queries.GetAt(i);
        return nullptr;
    }
    for (std::size_t i = queries.GetSize(); i-- > 0;)
        if (text::EqualNoCase(queries.GetAt(i)->name(), wanted))
            return queries.GetAt(i);
    return nullptr;
}

aSelect* aSelect::GetaSelect(const sFieldsManager* manager)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host || !manager)
        return nullptr;
    tabCollection& queries = host->Queries();
    for (std::size_t i = queries.GetSize(); i-- > 0;)
        if (queries.GetAt(i)->ManagerIdentity() == manager->Identity())
            return queries.GetAt(i);
    return nullptr;
}

// Finds the newest entry of this manager, then goes on below it for an older entry of the same
// name, the one it hides.
aSelect* aSelect::GetNextaSelect(const sFieldsManager* manager)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host || !manager)
        return nullptr;
    tabCollection& queries = host->Queries();
    std::size_t i = queries.GetSize();
    while (i-- > 0)
        if (queries.GetAt(i)->ManagerIdentity() == manager->Identity())
            break;
    // A search that runs out leaves i wrapped round to the largest size_t, which this test
    // catches; after a break i is the match's position.
    if (i >= queries.GetSize())
        return nullptr;
    const std::string name = queries.GetAt(i)->name();
    while (i-- > 0)
        if (text::EqualNoCase(queries.GetAt(i)->name(), name))
            return queries.GetAt(i);
    return nullptr;
}

aSelect* tabCollection::Add(std::unique_ptr<aSelect> entry)
{
    m_entries.push_back(std::move(entry));
    return m_entries.back().get();
}

void tabCollection::shutDown()
{
    // Entries go first, each taking an owned manager along, from the newest.
    while (!m_entries.empty()) {
        std::unique_ptr<aSelect> entry = std::move(m_entries.back());
        m_entries.pop_back();
        if (sFieldsManager* manager = entry->Manager())
            manager->SetRegistered(false);
        entry.reset();
    }
}

void tabCollection::freeLocalTab(const void* cookie, bool keepManager)
{
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        // Going down, an erase shifts only positions already passed. The bound is tested again in
        // case destroying an entry shrinks the collection further.
        if (i >= m_entries.size() || !m_entries[i] || m_entries[i]->GetCookie() != cookie)
            continue;
        std::unique_ptr<aSelect> entry = std::move(m_entries[i]);
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        if (sFieldsManager* manager = entry->Manager())
            manager->SetRegistered(false);
        if (!keepManager)
            entry->Detach();
        entry.reset();
    }
}

void tabCollection::atFree(std::size_t index)
{
    if (index >= m_entries.size())
        throw std::invalid_argument("query position outside the collection");
    std::unique_ptr<aSelect> entry = std::move(m_entries[index]);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (sFieldsManager* manager = entry->Manager())
        manager->SetRegistered(false);
}

void tabCollection::free(aSelect* entry)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].get() == entry) {
            atFree(i);
            return;
        }
}

// Hands ownership to the caller and, unlike atFree, leaves the manager's registered mark as it is.
// An entry not held here gives null.
std::unique_ptr<aSelect> tabCollection::Take(aSelect* entry)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].get() == entry) {
            std::unique_ptr<aSelect> taken = std::move(m_entries[i]);
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            return taken;
        }
    return nullptr;
}

// Moves only the newest match to the end, where look-ups start: raising A in [A, B, C] gives [B,
// C, A]. The positions have changed by then, so the walk stops.
void tabCollection::upstack(const sFieldsManager* manager)
{
    if (!manager)
        return;
    for (std::size_t i = m_entries.size(); i-- > 0;)
        if (m_entries[i]->ManagerIdentity() == manager->Identity()) {
            std::unique_ptr<aSelect> entry = std::move(m_entries[i]);
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            m_entries.push_back(std::move(entry));
            return;
        }
}
