// A list that shows a manager's rows, with or without check boxes, and records what the
// interpreter told it; its further blocks come from a queue the test fills.
#pragma once
#include <interpreter/sFieldsManager.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Answers the list interface from plain vectors that a test fills and reads, so what the
// interpreter did to the list can be checked afterwards. The rows are borrowed pointers: whoever
// made the records keeps them alive while rows holds them. Some calls change rows, some leave a
// text in events, and the order of those texts is the order of the calls. OnNext moves the front
// entry of blocks into rows, which is how a test plays a list that has more to read.
class RecordingList : public sRecordList
{
public:
    int GetItemCount() const override { return static_cast<int>(rows.size()); }
    bool HasCheckBoxes() const override { return !checks.empty(); }
    // Throws std::out_of_range for a row without an entry, so checks needs one per row once it is
    // not empty.
    bool IsChecked(int row) const override { return checks.at(static_cast<std::size_t>(row)); }
    sOneRecord* GetRecord(int row) const override { return rows.at(static_cast<std::size_t>(row)); }
    void SetMark(int value) override { mark = value; }
    void SetCurrentRow(int row) override { current.push_back(row); }
    int GetCurrentRow() const override { return current.empty() ? -1 : current.back(); }
    void ShowCurrent() override { events.push_back("show"); }
    void AppendRecord(sOneRecord* record) override { rows.push_back(record); }
    void RemoveRecord(sOneRecord* record) override { std::erase(rows, record); }
    void DeleteItem(int row) override
    {
        events.push_back("delete " + std::to_string(row));
        // The row must exist; erase has no range check of its own.
        rows.erase(rows.begin() + row);
    }
    int ReplaceRecord(sOneRecord* old, sOneRecord* record) override
    {
        const auto found = std::find(rows.begin(), rows.end(), old);
        if (found == rows.end())
            return 0;
        *found = record;
        // 1 tells that the old record was found and its place taken; with 0 the rows are
        // unchanged.
        return 1;
    }
    void RemoveAll() override
    {
        events.push_back("remove all");
        rows.clear();
    }
    void CopyItems(const sRecordList& other) override
    {
        rows.clear();
        for (int i = 0; i < other.GetItemCount(); ++i)
            rows.push_back(other.GetRecord(i));
    }
    void ChangeFlags(std::uint32_t clear, std::uint32_t set) override
    {
        flags = (flags & ~clear) | set;
    }
    void SetFieldsManager(sFieldsManager* manager) override
    {
        // Notes the field count the manager has at the moment of the call, or -1 when the list is
        // given none.
        events.push_back("fields " + std::to_string(manager ? manager->GetSize() : -1));
    }
    bool ShowsTable(const sTable* table) const override { return !shown || shown == table; }
    int OnNext() override
    {
        // 0 tells the caller that there is nothing more to read, which ends a loop that reads on
        // towards a row.
        if (blocks.empty())
            return 0;
        for (sOneRecord* record : blocks.front())
            rows.push_back(record);
        blocks.erase(blocks.begin());
        return 1;
    }
    void ForgetManager() override
    {
        events.push_back("forget");
        rows.clear();
    }

    std::vector<sOneRecord*> rows;
    std::vector<bool> checks;
    int mark = 0;
    std::vector<int> current;
    std::uint32_t flags = 0x1;
    // The recordset the list reads (null: any).
    const sTable* shown = nullptr;
    // The rows each further block brings.
    std::vector<std::vector<sOneRecord*>> blocks;
    std::vector<std::string> events;
};
