// The browser documents opened for look-up fields, each under its query text, so that a
// look-up reuses the window already open for the same query.
#pragma once
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class CLaunchpadDoc;
class sTable;

class sLUArray
{
public:
    sLUArray();
    ~sLUArray();
    sLUArray(const sLUArray&) = delete;
    sLUArray& operator=(const sLUArray&) = delete;

    // A valid document of the query that no look-up owns; an entry whose document is no
    // longer valid ends the search (and goes).
    CLaunchpadDoc* FindFreeBySql(const std::string& sql);
    // The valid document of the record set; an invalid one's entry goes.
    CLaunchpadDoc* FindByTable(const sTable* table);
    // The document's entry takes the key; a new entry when it has none. Its index.
    int SetDocument(CLaunchpadDoc* document, const std::string& key);
    // With `keep`, a valid document stays for reuse with no owner; otherwise its entry goes.
    void ReleaseDocument(CLaunchpadDoc* document, bool keep);
    // Whether the document's list was last read with every row of its query (no row left
    // out by a typed text), so that its rows may serve a later choice; false for a document
    // without an entry.
    bool HoldsWholeQuery(const CLaunchpadDoc* document) const;
    void SetHoldsWholeQuery(const CLaunchpadDoc* document, bool whole);
    // Closes the valid document of the record set, dropping invalid entries on the way.
    void CloseByTable(const sTable* table);
    // Closes every document and empties the list.
    void CloseAll();
    int GetSize() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry
    {
        std::string key;
        // A document that has gone leaves its entry with a null pointer.
        QPointer<CLaunchpadDoc> document;
        bool wholeQuery = false;
    };
    std::vector<Entry> m_entries;
};
