// Field managers without a database: fields by number and name, values of records, the
// registry of identities, named query entries, their scopes and look-ups.
#include "RecordingList.h"
#include "TestHost.h"

#include <interpreter/aSelect.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>

#include <except/CException.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Precision, scale and nullability are the same for all fields, so only the type code makes them
// behave differently. The caller owns the result until AddField takes it.
std::unique_ptr<sField> Field(const char* name, int sqlType)
{
    auto field = std::make_unique<sField>(name, sqlType, 10, 0, 0);
    field->SetNameHeadingMask(name, nullptr, nullptr);
    return field;
}

// The tests rely on this order: field 0 is an integer, 1 a text and 2 a decimal expression. Given
// a name, the manager can also be found as a query under it; with null it has no name.
std::unique_ptr<sFieldsManager> ThreeFields(const char* name = nullptr)
{
    auto fields = std::make_unique<sFieldsManager>(nullptr, name);
    fields->AddField(Field("dbo.t.col", 4));
    fields->AddField(Field("b", 12));
    fields->AddField(Field("SUM(x)", 2));
    return fields;
}

TEST(sFieldsManager, FindsFieldsByNumberAndName)
{
    TestHost host;
    auto fields = ThreeFields();
    struct Case
    {
        const char* name;
        int number;
    };
    // Numbers count from one, with or without @, so "2" gives index 1, and "@1+1" adds up to the
    // same. Names ignore case and leading blanks. The whole name or its last part matches, but
    // "t.col" from the middle of "dbo.t.col" does not.
    const Case cases[] = {
        {"@2", 1},         {"2", 1},          {"@0", -1},   {"0", -1},
        {"5", -1},         {"@", -1},         {"", -1},     {"MEMO+1", 20001},
        {"MEMOS", 26000},  {"col", 0},        {"COL", 0},   {"t.col", -1},
        {"dbo.t.col", 0},  {"SUM(x)", 2},     {"  b", 1},   {"nosuch", -1},
        {"@1+1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fields->GetFieldNo(c.name), c.number);
    }
    // Numbers of the memo give the last field, which then reads that segment.
    sField* memo = fields->GetsField(20002);
    ASSERT_NE(memo, nullptr);
    EXPECT_STREQ(memo->GetFldName(), "SUM(x)");
    // The field remembers the number it was asked for, so this value matters to whatever reads it
    // next. Number 3, one past the last field, is no memo number and gives null.
    EXPECT_EQ(memo->GetIndex(), 20002);
    EXPECT_EQ(fields->GetsField(3), nullptr);
    EXPECT_EQ(fields->GetsField(-1), nullptr);
}

TEST(sFieldsManager, ValuesComeFromTheCurrentRecord)
{
    TestHost host;
    auto fields = ThreeFields();
    // Without a record or recordset an integer field reads "0", others empty.
    EXPECT_EQ(fields->GetFldBuffer(0), "0");
    EXPECT_EQ(fields->GetFldBuffer(1), "");
    // A new record becomes the current one, and SetFldText writes there. The first text therefore
    // goes to this record and the next one to the second.
    sOneRecord* first = fields->GetNewRecord();
    fields->SetFldText(1, "один");
    sOneRecord* second = fields->GetNewRecord();
    // This text does not store a word: it marks the field as null.
    fields->SetFldText(1, "NULL");
    EXPECT_TRUE(fields->IsFieldNull(1));
    fields->SetFocusedRecord(first);
    EXPECT_EQ(fields->GetFldBuffer(1), "один");
    EXPECT_FALSE(fields->IsFieldNull(1));
    // Given a number instead of a pointer, the call counts from zero. With two records, 1 is the
    // last valid number and 2 throws.
    EXPECT_EQ(fields->SetFocusedRecord(1), second);
    EXPECT_THROW(fields->SetFocusedRecord(2), std::invalid_argument);
    // Freeing the current record leaves none current, even though the first still exists. A caller
    // has to focus one again before reading values.
    fields->FreeRecord(second);
    EXPECT_EQ(fields->GetCurRecord(), nullptr);
    EXPECT_EQ(fields->GetRecordsCount(), 1);
}

TEST(sFieldsManager, AnIdentityIsNeverTakenAgain)
{
    TestHost host;
    auto first = ThreeFields("@Q");
    const std::int32_t identity = first->Identity();
    EXPECT_GE(identity, sFieldsManager::FirstIdentity);
    EXPECT_EQ(sFieldsManager::FromIdentity(identity), first.get());
    // The identity written after @ leads to the same entry as the name would.
    EXPECT_EQ(aSelect::GetaSelect(("@" + std::to_string(identity)).c_str(), true)->Manager(),
              first.get());
    EXPECT_STREQ(first->GetManagerName(), "@Q");
    first.reset();
    // The entry went with its manager, and the identity names nothing now, whatever
    // manager takes the freed memory.
    EXPECT_EQ(aSelect::GetaSelect("@Q", true), nullptr);
    EXPECT_EQ(sFieldsManager::FromIdentity(identity), nullptr);
    // The name is free again and can be reused, but the new manager gets a higher identity. A
    // number kept from before can therefore never lead to the wrong manager.
    auto next = ThreeFields("@Q");
    EXPECT_GT(next->Identity(), identity);
    EXPECT_EQ(aSelect::GetaSelect(("@" + std::to_string(identity)).c_str(), true), nullptr);
}

TEST(sFieldsManager, TheNewestQueryOfANameWins)
{
    TestHost host;
    auto older = ThreeFields("@Q");
    // Names ignore case, so both managers answer to the same one. Look-ups give the newest, and
    // GetNextaSelect goes on to the one behind it.
    auto newer = ThreeFields("@q");
    EXPECT_EQ(sRuntimeHost::findsFieldsManager("@Q"), newer.get());
    EXPECT_EQ(aSelect::GetNextaSelect(newer.get())->Manager(), older.get());
    // Moving an entry to the top makes it win again, so age counts only as long as nobody changes
    // the order.
    host.Queries().upstack(older.get());
    EXPECT_EQ(sRuntimeHost::findsFieldsManager("@Q"), older.get());
    // A query number of 1024 or less is a name.
    EXPECT_EQ(aSelect::GetaSelect("@2", true), nullptr);
}

TEST(sFieldsManager, FreeingAScopeKeepsOrTakesTheManagers)
{
    TestHost host;
    // Only the address of this variable is used, as a mark that ties entries to a scope. Its value
    // does not matter.
    int scope = 0;
    auto kept = ThreeFields("@K");
    aSelect::GetaSelect(kept.get())->SetCookie(&scope);
    // With false only the entry goes: the name finds nothing afterwards, yet the manager is still
    // valid and belongs to its pointer here.
    host.freeLocal(&scope, false);
    EXPECT_EQ(aSelect::GetaSelect("@K", true), nullptr);
    EXPECT_TRUE(sFieldsManager::ValidPtr(kept.get()));

    auto owned = ThreeFields("@O");
    // The number is taken now because the pointer may not be used once the scope has been freed.
    const std::int32_t identity = owned->Identity();
    aSelect* entry = aSelect::GetaSelect(owned.get());
    entry->SetCookie(&scope);
    entry->SetOwnsManager(true);
    // The entry owns the manager from here on. Had the smart pointer kept it, the manager would be
    // deleted twice.
    static_cast<void>(owned.release());
    host.freeLocal(&scope, true);
    EXPECT_EQ(sFieldsManager::FromIdentity(identity), nullptr);
}


TEST(sFieldsManager, TwoListsShowTheSameRecords)
{
    TestHost host;
    auto fields = ThreeFields();
    RecordingList first;
    RecordingList second;
    RecordingList third;
    // The result is 1 only for the first list to be bound. A second one is accepted with 0, the
    // same value a refusal gives, so IsTwoControl has to tell them apart.
    EXPECT_EQ(fields->SetControl(nullptr), 0);
    EXPECT_EQ(fields->SetControl(&first), 1);
    sOneRecord* a = fields->GetNewRecord();
    // The list named as the source is not told of the change, so it has to append the row itself.
    // The same holds for the second list below.
    fields->AddRecord(a, &first);
    first.AppendRecord(a);
    // The second list takes the first's rows; both leave their own mode 0x1.
    EXPECT_EQ(fields->SetControl(&second), 0);
    EXPECT_TRUE(fields->IsTwoControl());
    EXPECT_EQ(second.rows, std::vector<sOneRecord*>{a});
    EXPECT_EQ(first.flags, 0u);
    EXPECT_EQ(second.flags, 0u);
    // A third, or one bound already, is refused.
    EXPECT_EQ(fields->SetControl(&third), 0);
    EXPECT_EQ(fields->SetControl(&first), 0);
    EXPECT_EQ(fields->GetSecondControl(), &second);
    EXPECT_EQ(fields->GetOtherControl(&first), &second);
    EXPECT_EQ(fields->GetOtherControl(&second), &first);
    EXPECT_EQ(fields->GetOtherControl(nullptr), &second);

    // What one list does the other is told.
    sOneRecord* b = fields->GetNewRecord();
    second.AppendRecord(b);
    fields->AddRecord(b, &second);
    EXPECT_EQ(first.rows, (std::vector<sOneRecord*>{a, b}));
    sOneRecord* c = fields->GetNewRecord();
    // Only the other list swaps the record, so first still holds b. The repeated call finds no b
    // left in second and returns 0.
    EXPECT_EQ(fields->SetRecord(b, c, &first), 1);
    EXPECT_EQ(second.rows, (std::vector<sOneRecord*>{a, c}));
    EXPECT_EQ(fields->SetRecord(b, c, &first), 0);
    first.SetCurrentRow(1);
    // The other list takes over the current row and the flags of the call: row 1 and 0x4.
    fields->SynchronizeControls(&first, 0, 0x4);
    EXPECT_EQ(second.GetCurrentRow(), 1);
    EXPECT_EQ(second.flags, 0x4u);
    // The source list removes its own row first, then the manager has the other list delete it at
    // position 0.
    first.RemoveRecord(a);
    fields->FreeRecord(a, &first, 0);
    EXPECT_EQ(second.events.back(), "delete 0");
    EXPECT_EQ(second.rows, std::vector<sOneRecord*>{c});
    EXPECT_EQ(fields->IndexOf(a), -1);
    // Freed by the program, a record leaves both lists.
    fields->FreeRecord(c);
    // This list never got c, because it was the source of the swap above. Its b therefore stays.
    EXPECT_TRUE(first.rows == std::vector<sOneRecord*>{b});
    EXPECT_TRUE(second.rows.empty());

    // The second list takes the first's place when that goes.
    fields->FreeControl(&first);
    EXPECT_EQ(fields->GetControl(), &second);
    EXPECT_EQ(fields->GetSecondControl(), nullptr);
    EXPECT_FALSE(fields->IsTwoControl());
    // Bound again, first now stands behind second, so the result is 0.
    EXPECT_EQ(fields->SetControl(&first), 0);
    fields->FreeAllRecords();
    EXPECT_EQ(first.events.back(), "remove all");
    EXPECT_EQ(second.events.back(), "remove all");
    EXPECT_EQ(fields->GetRecordsCount(), 0);
    EXPECT_TRUE(fields->IsTwoControl());
    // Without the argument both lists stay bound and only lose their rows. With false they are
    // unbound as well.
    fields->FreeAllRecords(false);
    EXPECT_EQ(fields->GetControl(), nullptr);
    EXPECT_EQ(fields->GetSecondControl(), nullptr);

    // A manager that goes tells both its lists.
    fields->SetControl(&first);
    fields->SetControl(&second);
    // The manager is destroyed while both lists still exist, so that they can record the call. At
    // the end of the function the lists would go first.
    fields.reset();
    EXPECT_EQ(first.events.back(), "forget");
    EXPECT_EQ(second.events.back(), "forget");
}

TEST(sFieldsManager, RecordTextsInPlaceAndRecordEquality)
{
    TestHost host;
    sOneRecord record(2);
    record.SetFldText(0, "a");
    // The index -1 is accepted and gives the text of field 0 here, while -2 throws.
    EXPECT_EQ(record.GetConstRecord(-1), "a");
    // The text is returned by reference, so it can be changed in place, but this does not mark the
    // field dirty. Writing past the end makes the record grow: index 4 turns two fields into five.
    record.GetConstRecord(1) = "b";
    EXPECT_STREQ(record.GetFldText(1), "b");
    EXPECT_FALSE(record.IsDirty(1));
    record.GetConstRecord(4) = "e";
    EXPECT_EQ(record.GetConstRecordSize(), 5);
    EXPECT_THROW(record.GetConstRecord(-2), CInvalidArgException);

    // Texts with their null marks decide; so do memo bytes.
    sOneRecord same = record;
    EXPECT_TRUE(same == record);
    // Field 2 is empty in both records, so only the null mark can make them differ.
    same.SetFldText(2, "", true);
    EXPECT_FALSE(same == record);
    same = record;
    same.SetFldText(1, "B");
    EXPECT_FALSE(same == record);
    same = record;
    // Dirty marks do not count for equality, unlike null marks and the case of letters.
    same.MarkDirty(1);
    EXPECT_TRUE(same == record);
    sOneRecord memo;
    memo.Memo() = sSegmentArray(8);
    memo.Memo().SetOccupiedSize(2);
    sOneRecord other;
    EXPECT_FALSE(memo == other);
    other.Memo() = memo.Memo();
    EXPECT_TRUE(memo == other);
    // The changed byte lies within the two occupied ones, so it counts. The difference also shows
    // that assigning a memo copies its bytes.
    other.Memo().GetData()[1] = 7;
    EXPECT_FALSE(memo == other);

    // The manager's in-place text is its current record's.
    auto fields = ThreeFields();
    // Without a current record the result is null, so it must be checked before it is used.
    EXPECT_EQ(fields->GetConstRecord(0), nullptr);
    sOneRecord* current = fields->GetNewRecord();
    *fields->GetConstRecord(1) = "x";
    EXPECT_STREQ(current->GetFldText(1), "x");
}

}

TEST(sFieldsManager, AFieldMarkedDirtyIsWrittenAsNullAndACleanOneIsLeftOut)
{
    TestHost host;
    auto fields = ThreeFields();
    // Without a record nothing is marked.
    fields->SetFieldDirty(1, true);
    sOneRecord* record = fields->GetNewRecord();
    fields->SetFldText(1, "один");
    // The field is already dirty and holds a text, so the first step has to add the null mark and
    // drop the text.
    record->MarkDirty(1);
    struct Step
    {
        int index;
        bool dirty;
        std::uint8_t marks;
        bool null;
        const char* text;
    };
    // The steps share one record and build on each other. Clearing the marks in the second step
    // does not bring the text back: the field stays null and empty. Indexes 7 and -1 lie outside
    // the three fields and change nothing.
    const Step steps[] = {
        {1, true, sOneRecord::Dirty | sOneRecord::WriteNull, true, ""},
        {1, false, 0, true, ""},
        {0, false, 0, false, ""},
        {7, true, 0, false, ""},
        {-1, true, 0, false, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.index);
        fields->SetFieldDirty(s.index, s.dirty);
        if (s.index >= 0 && s.index < fields->GetSize()) {
            EXPECT_EQ(record->GetMarks(s.index), s.marks);
            EXPECT_EQ(record->IsNull(s.index), s.null);
            EXPECT_STREQ(record->GetFldText(s.index), s.text);
        }
    }
    // An index outside the record must not make it grow, as GetConstRecord would.
    EXPECT_EQ(record->GetCount(), 3u);
    EXPECT_FALSE(record->IsAnyDirty());
}
