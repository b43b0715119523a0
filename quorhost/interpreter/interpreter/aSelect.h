// The named queries of scripts: an entry names a field manager by its identity and carries
// the scope cookie it lives in; the collection owns its entries and looks them up newest
// first.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class sFieldsManager;

class aSelect
{
public:
    static constexpr int NameSize = 40;

    aSelect(const char* name, sFieldsManager* manager);
    ~aSelect();
    aSelect(const aSelect&) = delete;
    aSelect& operator=(const aSelect&) = delete;

    const char* name() const { return m_name.c_str(); }
    bool valid() const { return !m_name.empty(); }
    void SetName(const char* name);
    // The manager while it lives; null once it has gone or was detached.
    sFieldsManager* Manager() const;
    std::int32_t ManagerIdentity() const { return m_manager; }
    void Detach() { m_manager = 0; }
    void* GetCookie() const { return m_cookie; }
    void SetCookie(void* cookie) { m_cookie = cookie; }
    // The entry disposes of its manager when it is deleted.
    void SetOwnsManager(bool owns) { m_ownsManager = owns; }

    // The query name of a text: blanks, one "!" and one "$" skipped, "#" read as "@", up to
    // ".", ":", a blank or the end, at most 39 characters; empty without "@" or "#".
    static std::string makeNameSql(const char* text);
    // "@" and a number above 1024 name a manager by its identity; other names are compared
    // ignoring case, newest first.
    static aSelect* GetaSelect(const char* name, bool normalize);
    static aSelect* GetaSelect(const sFieldsManager* manager);
    // The next older entry of the same name as the manager's newest one.
    static aSelect* GetNextaSelect(const sFieldsManager* manager);

private:
    std::string m_name;
    std::int32_t m_manager = 0;
    void* m_cookie = nullptr;
    bool m_ownsManager = false;
};

class tabCollection
{
public:
    tabCollection() = default;
    ~tabCollection() { shutDown(); }
    tabCollection(const tabCollection&) = delete;
    tabCollection& operator=(const tabCollection&) = delete;

    std::size_t GetSize() const { return m_entries.size(); }
    aSelect* GetAt(std::size_t index) const { return m_entries[index].get(); }
    aSelect* Add(std::unique_ptr<aSelect> entry);
    void shutDown();
    // Frees the entries of the cookie, newest first; with `keepManager` false their
    // managers survive.
    void freeLocalTab(const void* cookie, bool keepManager);
    void atFree(std::size_t index);
    void free(aSelect* entry);
    // Removes the entry without deleting it (a manager that goes takes its entry along).
    std::unique_ptr<aSelect> Take(aSelect* entry);
    // Moves the manager's newest entry to the end, so that lookups find it first.
    void upstack(const sFieldsManager* manager);

private:
    std::vector<std::unique_ptr<aSelect>> m_entries;
};
