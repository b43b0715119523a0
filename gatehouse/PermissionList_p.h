// The common base of the library's lists: on the library's current connection (or the one
// given), with its error handler and no options, profile or search history; and the store
// of the records the rows of a list own.
#pragma once
#include <quorcore/CListBase.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>

namespace gatehouse {

class PermissionList : public CListBase
{
protected:
    explicit PermissionList(CDatabase* database = nullptr, QWidget* parent = nullptr);
    // The selected row's first column and whether its item data is 1; false when nothing
    // is selected.
    bool GetSelectedWithFlag(std::string* name, bool* flag) const;
    // The pictures 16 x 16: icons of the resource chain, in order.
    void AddIcons(std::initializer_list<std::uint32_t> icons);
};

// Records owned by the rows of a list: a row's item data is its record's address, and the
// record is freed when the row leaves the list.
template <class Record>
class RowRecords
{
public:
    std::intptr_t Add(std::unique_ptr<Record> record)
    {
        const auto key = reinterpret_cast<std::intptr_t>(record.get());
        m_records[key] = std::move(record);
        return key;
    }
    Record* Get(std::intptr_t key) const
    {
        const auto found = m_records.find(key);
        return found == m_records.end() ? nullptr : found->second.get();
    }
    void Remove(std::intptr_t key) { m_records.erase(key); }
    std::size_t Size() const { return m_records.size(); }

private:
    std::unordered_map<std::intptr_t, std::unique_ptr<Record>> m_records;
};

}

class QAbstractButton;
class QWidget;

namespace gatehouse {

// The filter box of a list: unchecked clears the list's filter (refilling it); checked
// opens the filter dialog and is unchecked again when that is cancelled.
void ToggleFilter(CListBase& list, QAbstractButton& box);
// Runs `work` whenever the list's selection or current row changes.
void OnSelectionChanged(CListBase& list, QObject* context, const std::function<void()>& work);
// Ends what OnSelectionChanged started; a page calls it before its lists are destroyed, whose
// last reset would otherwise reach the half-destroyed page.
void StopWatching(CListBase& list, QObject* context);
// The template control of `id` as a button; null when the dialog has none of that kind.
QAbstractButton* Button(const QWidget& dialog, int id);
// Enables the dialog's control `id` when it exists.
void Enable(const QWidget& dialog, int id, bool enabled);

}
