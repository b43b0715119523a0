// The look-up browser documents.
#include "shell/sLUArray.h"

#include "shell/CLaunchpadApp.h"
#include "shell/CLaunchpadDoc.h"

namespace {

// Keeps a list of look-up browser documents, tying each document pointer to a key that is compared
// with SQL text, so an open document can be found again by text or by table. The pointers are not
// owned and may outlive their documents, so the code asks the application whether one is still
// valid before it dereferences it. SetDocument registers a document; ReleaseDocument either frees
// it for reuse or forgets it.
constexpr std::int32_t BrowserCommand = 33023;

bool IsValid(const CLaunchpadDoc* document)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    return document && app && app->IsValidDocument(document, BrowserCommand);
}

}

sLUArray::sLUArray() = default;

sLUArray::~sLUArray() = default;

CLaunchpadDoc* sLUArray::FindFreeBySql(const std::string& sql)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].key != sql)
            continue;
        CLaunchpadDoc* document = m_entries[i].document;
        // Tested before m_lookUpOwner is read, as that read would touch a closed document. A stale
        // match ends the search with null.
        if (!IsValid(document)) {
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            return nullptr;
        }
        // A document with an owner is in use, so the search goes on to later entries with the same
        // key.
        if (!document->m_lookUpOwner)
            return document;
    }
    return nullptr;
}

CLaunchpadDoc* sLUArray::FindByTable(const sTable* table)
{
    for (std::size_t i = 0; i < m_entries.size();) {
        CLaunchpadDoc* document = m_entries[i].document;
        // A closed document's fields are gone with it: its entry goes unread.
        if (!IsValid(document)) {
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (document->GetsTable() == table)
            return document;
        ++i;
    }
    return nullptr;
}

// A document already listed only gets the new key and keeps its wholeQuery flag. The returned
// index holds until an entry at or before it is erased.
int sLUArray::SetDocument(CLaunchpadDoc* document, const std::string& key)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].document == document) {
            m_entries[i].key = key;
            return static_cast<int>(i);
        }
    m_entries.push_back({key, document, false});
    return GetSize() - 1;
}

bool sLUArray::HoldsWholeQuery(const CLaunchpadDoc* document) const
{
    for (const Entry& entry : m_entries)
        if (entry.document == document)
            return entry.wholeQuery;
    return false;
}

void sLUArray::SetHoldsWholeQuery(const CLaunchpadDoc* document, bool whole)
{
    for (Entry& entry : m_entries)
        if (entry.document == document)
            entry.wholeQuery = whole;
}

// With keep, clearing the owner offers a live document to FindFreeBySql again; otherwise the entry
// goes, but the document is not closed here.
void sLUArray::ReleaseDocument(CLaunchpadDoc* document, bool keep)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].document != document)
            continue;
        if (keep && IsValid(document))
            document->m_lookUpOwner = nullptr;
        else
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void sLUArray::CloseByTable(const sTable* table)
{
    for (std::size_t i = 0; i < m_entries.size();) {
        CLaunchpadDoc* document = m_entries[i].document;
        if (!IsValid(document)) {
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (document->GetsTable() == table) {
            // Erased before the close and followed by a return, so i is not used once
            // CloseDocument has run.
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            document->ClrDocState(CLaunchpadDoc::OwnsTable);
            document->CloseDocument();
            return;
        }
        ++i;
    }
}

void sLUArray::CloseAll()
{
    // The loop runs over a local list, so calls back into this object during CloseDocument cannot
    // disturb it. Validity is asked per entry because one close may end another document.
    std::vector<Entry> entries = std::move(m_entries);
    m_entries.clear();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        if (IsValid(entry->document))
            entry->document->CloseDocument();
}
