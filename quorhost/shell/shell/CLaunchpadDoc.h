// The runtime document as the application shell sees it: the window's action word, show
// options, desktop id, modal state, activation and closing, the look-up owner, its record
// set and flags, and the cached item it was built from. The window kinds derive from it.
#pragma once
#include <ui/Documents.h>

#include <cstdint>
#include <functional>
#include <string>

class CBRItem;
class sTable;

class CLaunchpadDoc : public CDocument
{
    Q_OBJECT

public:
    // Action words: 2 edit, 4 delete, 8 add, 16 view, 32 search; 0x8000 the document closed
    // itself while it was being made.
    enum Action : std::int32_t { ActionEdit = 2, ActionDelete = 4, ActionAdd = 8,
                                 ActionView = 16, ActionSearch = 32, ActionClosed = 0x8000 };

    CLaunchpadDoc();
    ~CLaunchpadDoc() override;

    // Brings the document's window up for a new open request; false when it cannot take one
    // (the caller then closes it). The next idle pass refreshes the document.
    virtual bool Activate(int activation);

    // Idle bits: 0x01 marked by a parent's re-read (refreshed when activated), 0x02 re-read
    // the dependent documents, 0x20 refresh, 0x8000 cleared by the next pass.
    enum IdleBits : std::uint32_t { IdleMarked = 0x01, IdleReadDependents = 0x02,
                                    IdleRefresh = 0x20, IdleOnce = 0x8000 };
    // The document's part of the application's idle pass.
    virtual void OnIdle();
    // The refresh and the re-read of the dependent documents, which the window kinds do.
    virtual void ReCompile();
    virtual void ReReadLinkDoc(int hint);
    std::uint32_t m_idleCount = 0;
    // A one-shot routine the next idle pass runs instead of the refresh.
    std::function<void(CLaunchpadDoc*)> m_idleCallback;
    // Closes the document and its windows.
    virtual void CloseDocument();
    void OnCloseDocument() override;
    // The document's name: the alias, else the item's name.
    std::string GetNameDocument() const;

    // The item of the object cache the window is built from (not owned); the cache keeps it
    // alive while the document holds it.
    const CBRItem* GetResource() const { return m_resource; }
    void SetResource(const CBRItem* item);

    bool IsModal() const { return (m_modal & 0x10000020) != 0; }

    std::int32_t m_action = 0;
    std::uint32_t m_showOptions = 0;
    std::int32_t m_desktopId = 0;
    // Modal bits of the document: 0x20 runs modally, 0x10000000 its frame does.
    std::uint32_t m_modal = 0;
    std::uint32_t m_flags = 0;
    std::string m_alias;
    // The look-up field the window serves, null when it is free for reuse.
    const void* m_lookUpOwner = nullptr;
    // The record set of the window (owned by the document unless borrowed).
    sTable* m_pTable = nullptr;

signals:
    // The document ends; the shell frees items only it still held.
    void Closing(CLaunchpadDoc* document);

private:
    const CBRItem* m_resource = nullptr;
    bool m_closing = false;
};
