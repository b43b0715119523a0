// The field list and row buffers of one script query: its fields, the rows buffered so far,
// the record scripts read and write, the recordset it reads from and the list controls that
// show the same rows. A manager is known by its identity, a serial number from 1025 up
// that no later manager takes again.
#pragma once
#include "interpreter/sField.h"
#include "interpreter/sMemoSegments.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CLaunchpadDoc;
class sSqlManager;
class sField;
class sFieldsManager;
class sSqlManager;
class sTable;

// One buffered row: the column texts with their null marks, and the memo chain.
class sOneRecord
{
public:
    explicit sOneRecord(std::size_t count = 0) : m_texts(count), m_null(count, false) {}
    std::size_t GetCount() const { return m_texts.size(); }
    // The empty text for a column the record does not hold.
    const char* GetFldText(int index) const;
    // Grows the record as needed.
    void SetFldText(int index, std::string_view text, bool null = false);
    bool IsNull(int index) const;
    // A value the driver could not give whole; a new text of the column clears the mark.
    // Writing a cut value back would store the cut, so writes leave such a column out.
    void MarkCut(int index);
    bool IsCut(int index) const;
    sSegmentArray& Memo() { return m_memo; }
    const sSegmentArray& Memo() const { return m_memo; }
    void Resize(std::size_t count);
    // The text of field n itself, for a caller that writes it in place (no mark is set);
    // -1 is field 0, the record grows to hold n. CInvalidArgException below -1.
    std::string& GetConstRecord(int n);
    int GetConstRecordSize() const { return static_cast<int>(m_texts.size()); }
    // Equal when the memo bytes (where this record holds any) and every text with its null
    // mark are equal; a record without texts compares by its memo alone.
    bool operator==(const sOneRecord& other) const;

    // Write marks of a column: changed since the row was read (dirty), and written as NULL.
    // A row read from the database has none.
    // Typed: the text is the value as a form's user gave it, so a text "NULL" is a text.
    enum Mark : std::uint8_t { Dirty = 0x1, WriteNull = 0x2, Typed = 0x4 };
    std::uint8_t GetMarks(int index) const;
    void SetMarks(int index, std::uint8_t marks);
    void MarkDirty(int index) { SetMarks(index, GetMarks(index) | Dirty); }
    bool IsDirty(int index) const { return GetMarks(index) & Dirty; }
    bool IsAnyDirty() const;
    void ClearMarks();

private:
    std::vector<std::string> m_texts;
    std::vector<bool> m_null;
    std::vector<std::uint8_t> m_marks;
    std::vector<int> m_cut;
    sSegmentArray m_memo;
};

// A list control or tree that shows a manager's rows: the browsers' grid columns and trees
// implement it. A manager keeps two of them at most, the second showing the same items.
class sRecordList
{
public:
    virtual ~sRecordList() = default;
    virtual int GetItemCount() const = 0;
    virtual bool HasCheckBoxes() const = 0;
    virtual bool IsChecked(int row) const = 0;
    // The record shown in a row, or null.
    virtual sOneRecord* GetRecord(int row) const = 0;
    virtual void SetMark(int mark) = 0;
    virtual void SetCurrentRow(int row) = 0;
    virtual int GetCurrentRow() const = 0;
    // The row of the manager's current record is shown.
    virtual void ShowCurrent() = 0;
    virtual void AppendRecord(sOneRecord* record) = 0;
    virtual void RemoveRecord(sOneRecord* record) = 0;
    // Row `row` of the list goes; the record is the manager's.
    virtual void DeleteItem(int row) = 0;
    // The row that shows `old` shows `record` instead; 0 when none showed it.
    virtual int ReplaceRecord(sOneRecord* old, sOneRecord* record) = 0;
    // Every row goes.
    virtual void RemoveAll() = 0;
    // Takes every row of the other list: its picture, state and record.
    virtual void CopyItems(const sRecordList& other) = 0;
    // The bits of `clear` off, those of `set` on, in the list's flag word.
    virtual void ChangeFlags(std::uint32_t clear, std::uint32_t set) = 0;
    // The list is bound to the manager and shows its fields and rows anew.
    virtual void SetFieldsManager(sFieldsManager* manager) = 0;
    // Whether the list reads its rows from the recordset.
    virtual bool ShowsTable(const sTable* table) const = 0;
    // Reads the next block of the recordset into the list; 0 when nothing more came.
    virtual int OnNext() = 0;
    // The manager goes: the list drops its rows and forgets it.
    virtual void ForgetManager() = 0;
};

class sFieldsManager
{
public:
    // Field numbers beyond the columns.
    static constexpr int NoField = -1;
    static constexpr int MemoSegment = 20000;
    static constexpr int MemoText = 26000;
    static constexpr std::int32_t FirstIdentity = 1025;

    // A name beginning with "@", "!" or "$" registers the manager as a named query.
    sFieldsManager(sTable* table, const char* name);
    // A copy of another manager's fields, registered under the name; the record current.
    sFieldsManager(const sFieldsManager& other, const char* name, sOneRecord* record);
    ~sFieldsManager();
    sFieldsManager(const sFieldsManager&) = delete;
    sFieldsManager& operator=(const sFieldsManager&) = delete;

    // The live manager of an identity, or null once it has gone.
    static sFieldsManager* FromIdentity(std::int32_t identity);
    static bool ValidPtr(const sFieldsManager* manager);
    std::int32_t Identity() const { return m_identity; }

    // Fields.
    int GetSize() const { return static_cast<int>(m_fields.size()); }
    // Null for -1 or a number outside; numbers of 20000 and above give the last field.
    sField* GetsField(int number);
    sField* GetsField(const char* name) { return GetsField(GetFieldNo(name)); }
    sField* operator[](int number) { return GetsField(number); }
    int GetFieldNo(const char* name);
    // Takes the field as the next column.
    sField* AddField(std::unique_ptr<sField> field);
    sField* AddStringField(const char* name, const char* heading, const char* mask);
    void shutDown() { m_fields.clear(); }

    // Values: the current record, else the recordset's own.
    std::string GetFldBuffer(int number);
    // The same text, seen in place until the record changes; a memo's text is made in
    // `scratch`.
    std::string_view GetFldView(int number, std::string& scratch);
    void SetFldText(int number, std::string_view text);
    bool IsFieldNull(int number);
    // The field of the current record (else the recordset's own) marked for writing, as
    // NULL (dirty true), or left out of the write (false).
    void SetFieldDirty(int index, bool dirty);
    // The text of field n of that record itself (sOneRecord::GetConstRecord); null without
    // either record.
    std::string* GetConstRecord(int n);

    // Records.
    sOneRecord* GetNewRecord();
    int GetRecordsCount() const { return static_cast<int>(m_records.size()); }
    sOneRecord* GetRecord(int index) const;
    int IndexOf(const sOneRecord* record) const;
    sOneRecord* GetCurRecord() const { return m_current; }
    void SetFocusedRecord(sOneRecord* record);
    sOneRecord* SetFocusedRecord(int index);
    // Appends a record the manager then owns.
    sOneRecord* AddRecord(std::unique_ptr<sOneRecord> record);
    // A record that a list (the sender) appended: a list bound to none becomes the first;
    // the other list appends it too.
    void AddRecord(sOneRecord* record, sRecordList* sender);
    // Deletes the record; the lists drop it first.
    void FreeRecord(sOneRecord* record);
    // The same for a record the sender has dropped: the other list drops its row `item`,
    // or the row that shows the record when `item` is negative.
    void FreeRecord(sOneRecord* record, sRecordList* sender, int item);
    // Deletes the records the sender dropped, in one pass however many (the other list
    // drops them too).
    void FreeRecords(const std::vector<sOneRecord*>& records, sRecordList* sender);
    // The other list shows `record` in place of `old`; its answer, 0 without one.
    int SetRecord(sOneRecord* old, sOneRecord* record, sRecordList* sender);
    // Deletes every record; the lists are emptied first and, without `keepControls`,
    // the manager lets them go.
    void FreeAllRecords(bool keepControls = true);
    void Focused();

    // Controls: a first list, and a second one that shows the same items.
    sRecordList* GetControl() const { return m_control; }
    sRecordList* GetSecondControl() const { return m_second; }
    bool IsTwoControl() const { return m_control && m_second; }
    // 1 when the list became the first; 0 when it became the second (it takes the first's
    // items) or when it is bound already or two are.
    int SetControl(sRecordList* control);
    // The list is let go; the second takes the first's place.
    void FreeControl(sRecordList* control);
    void ZeroControl() { m_control = m_second = nullptr; }
    // The second list when it is bound and is not the sender, else the first unless it is
    // the sender; null when there is no other.
    sRecordList* GetOtherControl(const sRecordList* sender) const;
    // The other list of the sender takes the flag changes and the sender's current row.
    void SynchronizeControls(sRecordList* sender, std::uint32_t clear, std::uint32_t set);

    sTable* GetTable() const { return m_table; }
    void SetTable(sTable* table) { m_table = table; }
    // The manager owns its recordset from here on (a named query's).
    void SetOwnedTable(std::unique_ptr<sTable> table);
    bool OwnsTable(const sTable* table) const { return table && m_ownedTable.get() == table; }
    CLaunchpadDoc* GetDocument() const { return m_document; }
    void SetDocument(CLaunchpadDoc* document) { m_document = document; }
    // The document (by default the manager's) becomes the variable scope of the
    // connection (by default the recordset's): its scripts see that window's variables,
    // and keep variables of their own when the document's flag 8 says so. Nothing for a
    // document that has gone.
    void SetCookieAlias(sSqlManager* connection, CLaunchpadDoc* document);
    const std::string& GetSql() const { return m_sql; }
    void SetSql(std::string_view sql) { m_sql.assign(sql); }

    // The name of this manager's query entry, or null.
    const char* GetManagerName() const;
    // Registers (or renames) the manager's query entry; null for a name that is none. The
    // recordset takes the name as its query name, and gives its own for an empty one.
    const char* ChangeManagerName(const char* name);
    // The query's entry leaves the collection without deleting the manager.
    void SetRegistered(bool registered) { m_registered = registered; }
    bool IsRegistered() const { return m_registered; }

    // A field reference of script text: "@query.field" or "@query:field" (a query by name
    // or identity), "@@field" of the global table, else a field of the manager given.
    static sField* GetsField(const char* text, sFieldsManager* manager);
    // The manager of a reference's query part ("@q" in "@q.field"), or null.
    static sFieldsManager* FindQueryOf(const char* text, const char*& fieldName);

private:
    std::int32_t m_identity;
    std::vector<std::unique_ptr<sField>> m_fields;
    std::vector<std::unique_ptr<sOneRecord>> m_records;
    sOneRecord* m_current = nullptr;
    bool m_focusPending = false;
    bool m_registered = true;
    sRecordList* m_control = nullptr;
    sRecordList* m_second = nullptr;
    sTable* m_table = nullptr;
    std::unique_ptr<sTable> m_ownedTable;
    CLaunchpadDoc* m_document = nullptr;
    std::string m_sql;
};
