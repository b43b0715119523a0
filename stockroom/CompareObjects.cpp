// The comparison of stored objects, modules and extra code segments between two
// connections, or against the automatic backup tables.
#include "stockroom/CompareObjects.h"

#include "CBRItem.h"
#include "RecordsetLimits.h"
#include "stockroom/CObjectLinkList.h"
#include "stockroom/CompareTexts.h"
#include "stockroom/ModuleEntry.h"
#include "stockroom/PlaceLabels.h"

#include <archive/Reader.h>
#include <archive/Writer.h>
#include <except/CException.h>
#include <odbc/CDBException.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/DatabaseFunctions.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <quordata/FieldExchangeEx.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/MainWindow.h>
#include <ui/MessageBoxStyles.h>

#include <memory>

using stockroom::CBRItem;

namespace {

// One row of an object, module or backup: the texts the properties compare and the data.
class CRecCompareData : public CRecordset
{
public:
    // Which of the key parameters the statement binds, in their order.
    enum class Keys { None, Code, TypeAndName, TypeNameAndGroup };

    CRecCompareData(CDatabase* database, Keys keys) : CRecordset(database), m_keys(keys)
    {
        m_nFields = 4;
        // The count has to match what DoFieldExchange binds for the same keys: Code binds the name
        // alone, TypeAndName the type and the name, TypeNameAndGroup the group as well.
        m_nParams = keys == Keys::None ? 0 : keys == Keys::Code ? 1 : keys == Keys::TypeAndName
                                                                      ? 2
                                                                      : 3;
        m_nDefaultType = snapshot;
    }

    std::string GetDefaultConnect() override { return "ODBC;"; }
    // Columns and parameters go by position. The statements in ReadRow must select these four
    // columns in this order, and their question marks must stand in the order type, name, group.
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Text_Ntv(pFX, "[Link]", m_link, stockroom::TextLimit, SQL_VARCHAR, 0);
        RFX_Text_Ntv(pFX, "[FileName]", m_fileName, stockroom::TextLimit, SQL_VARCHAR, 0);
        RFX_Binary_Ntv(pFX, "[ObjectData]", m_objectData, stockroom::BytesBuffer);
        RFX_Binary_Ntv(pFX, "[CompiledData]", m_compiledData, stockroom::BytesBuffer);
        if (m_keys == Keys::None)
            return;
        pFX->SetFieldType(CFieldExchange::inputParam);
        if (m_keys != Keys::Code)
            RFX_Long(pFX, "[id_ObjectType]", m_paramType);
        // With Keys::Code this member carries the module code, which the statement compares with
        // [ModuleCode].
        RFX_Text_Ntv(pFX, "[ObjectName]", m_paramName, stockroom::TextLimit, SQL_VARCHAR, 0);
        if (m_keys == Keys::TypeNameAndGroup)
            RFX_Long(pFX, "[id_Group]", m_paramGroup);
    }

    std::string m_link;
    std::string m_fileName;
    std::vector<std::uint8_t> m_objectData;
    std::vector<std::uint8_t> m_compiledData;

    std::int32_t m_paramType = 0;
    std::string m_paramName;
    std::int32_t m_paramGroup = 0;

private:
    Keys m_keys;
};

// The row of one side, when it was found.
struct CompareRow
{
    // Tells a missing row from a row whose columns are empty.
    bool found = false;
    std::string link;
    std::string fileName;
    std::vector<std::uint8_t> objectData;
    std::vector<std::uint8_t> compiledData;
};

void ShowError(const std::exception& e)
{
    GetModuleErrorHandler().ErrMessageBox(e, ui::MainWindow(), nullptr, MB_ICONSTOP);
}

// Reads the row of an object or module side; a database error is shown and the row is
// absent.
CompareRow ReadRow(CDatabaseEx* database, const TObjectFullData& side, bool module)
{
    CompareRow row;
    using Keys = CRecCompareData::Keys;
    std::string sql;
    Keys keys = Keys::None;
    // A backup row is picked by its numeric id alone. The id is formatted into the text, so keys
    // stays None and no parameter is bound.
    if (side.m_fromBackup) {
        const char* table = module              ? "xModuleAutobackup"
                            : side.m_kind == 0 ? "xObjAutoBackup"
                                               : "xOSAutobackup";
        const char* key = module || side.m_kind == 0 ? "id_AutoBackup" : "id_OSAutoBackup";
        // Without this return a kind other than 0 and 1 would fall through to the table chosen for
        // kind 1.
        if (!module && side.m_kind != 0 && side.m_kind != 1)
            return row;
        // NULL stands in for the compiled data to keep the four-column layout that the recordset
        // binds.
        sql = text::Format("SELECT [Link], [FileName], [ObjectData], NULL as [CompiledData] FROM "
                           "[dbo].[%s] WHERE [%s] = %d ",
                           table, key, static_cast<int>(side.m_autoBackupId));
    } else if (module) {
        sql = "SELECT [Link], [FileName], [ObjectData], NULL as [CompiledData] FROM "
              "[dbo].[xModules] WHERE [ModuleCode] = ?";
        // The code is taken from side.m_name, as for the names of objects.
        keys = Keys::Code;
    } else if (side.m_kind == 0) {
        sql = "SELECT [Link], [FileName], [ObjectData], [CompiledData] FROM [dbo].[xObjects] "
              "WHERE [id_ObjectType] = ? AND [ObjectName] = ?";
        keys = Keys::TypeAndName;
    } else if (side.m_kind == 1) {
        sql = "SELECT [Link], [FileName], [ObjectData], [CompiledData] FROM "
              "[dbo].[xObjectsSubst] WHERE [id_ObjectType] = ? AND [ObjectName] = ? AND "
              "[id_Group] = ?";
        keys = Keys::TypeNameAndGroup;
    } else {
        return row;
    }
    try {
        CRecCompareData data(database, keys);
        // All three are set whatever the keys are; DoFieldExchange binds just those the statement
        // has question marks for.
        data.m_paramType = side.m_type;
        data.m_paramName = side.m_name;
        data.m_paramGroup = side.m_groupId;
        data.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
        // The first row is enough. Its values are moved out because the recordset is destroyed at
        // the end of the block.
        if (!data.IsEOF()) {
            row.found = true;
            row.link = std::move(data.m_link);
            row.fileName = std::move(data.m_fileName);
            row.objectData = std::move(data.m_objectData);
            // A NULL column leaves compiledData empty, which Unpacked takes as nothing to unpack.
            if (!data.IsFieldNull(&data.m_compiledData))
                row.compiledData = std::move(data.m_compiledData);
        }
    } catch (const CDBException& e) {
        FatalDBError(e);
        GetModuleErrorHandler().ErrMessageBox(e.m_strError, ui::MainWindow(), nullptr,
                                              MB_ICONERROR);
    }
    return row;
}

// Equal here means no more than that both sides exist; the callers go on to compare the contents
// in that case. For example, (true, false) gives eCompareOnlyFirst and (false, false) gives
// eCompareAbsent.
eCompare PresenceVerdict(bool first, bool second)
{
    if (first)
        return second ? eCompareEqual : eCompareOnlyFirst;
    return second ? eCompareOnlySecond : eCompareAbsent;
}

// Holds the first side and both connections, so that one comparer can be run against many second
// sides. Compare writes its result into the entry it is given.
class CCompareBase
{
public:
    CCompareBase(const TObjectFullData& first, CDatabaseEx* firstDatabase,
                 CDatabaseEx* secondDatabase, bool ignoreWhiteSpace)
        : m_first(first), m_firstDatabase(firstDatabase), m_secondDatabase(secondDatabase),
          m_ignoreWhiteSpace(ignoreWhiteSpace)
    {
    }
    virtual ~CCompareBase() = default;
    virtual void Compare(const TObjectFullData& second, CDifferObject& difference) = 0;

protected:
    TObjectFullData m_first;
    // Both connections are borrowed: they have to outlive the comparer, which does not delete
    // them.
    CDatabaseEx* m_firstDatabase;
    CDatabaseEx* m_secondDatabase;
    bool m_ignoreWhiteSpace;
};

// Objects and modules: the rows unpacked by resource objects of the first object's type
// and compared section by section; the properties also see the help texts.
class CCompareObjects : public CCompareBase
{
public:
    // The first row is read once, here, and reused by each later Compare. The constructor
    // therefore already runs a query and may show a database error.
    CCompareObjects(const TObjectFullData& first, CDatabaseEx* firstDatabase,
                    CDatabaseEx* secondDatabase, bool ignoreWhiteSpace, bool module)
        : CCompareBase(first, firstDatabase, secondDatabase, ignoreWhiteSpace), m_module(module),
          m_firstRow(ReadRow(firstDatabase, first, module))
    {
    }

    void Compare(const TObjectFullData& second, CDifferObject& difference) override
    {
        const CompareRow secondRow = ReadRow(m_secondDatabase, second, m_module);
        difference.m_verdict = PresenceVerdict(m_firstRow.found, secondRow.found);
        // With a side missing the presence verdict stands and the sections stay as they were.
        if (!m_firstRow.found || !secondRow.found)
            return;
        try {
            // Both rows are unpacked as the first object's type, whatever type the second names; a
            // module has its own fixed type in place of m_type.
            const std::int32_t type = m_module ? BRTypeModule : m_first.m_type;
            std::unique_ptr<CBRItem> firstItem = Unpacked(type, m_first.m_name, m_firstRow);
            std::unique_ptr<CBRItem> secondItem = Unpacked(type, second.m_name, secondRow);
            if (!firstItem || !secondItem) {
                difference.m_verdict = eCompareFailed;
                return;
            }
            difference.m_verdict = firstItem->CompareWith(secondItem.get(), difference.m_sections,
                                                          m_ignoreWhiteSpace);
        } catch (const std::exception&) {
            // An exception here spoils this one entry; the loop in CompareObjects goes on to the
            // next object.
            difference.m_verdict = eCompareFailed;
            return;
        }
        // The link and the file name are columns of their own and are not handed to the unpacked
        // objects, so CompareWith cannot see them. A mismatch turns the properties section and the
        // whole verdict to different, even when CompareWith found both objects equal.
        for (CCompareSection& section : difference.m_sections)
            if (section.m_section == stockroom::PlaceProperties
                && (m_firstRow.link != secondRow.link
                    || m_firstRow.fileName != secondRow.fileName)) {
                section.m_verdict = eCompareDifferent;
                difference.m_verdict = eCompareDifferent;
            }
    }

private:
    // The object of a row; none when its data cannot be read, so that two damaged rows
    // are not taken for equal empty objects.
    static std::unique_ptr<CBRItem> Unpacked(std::int32_t type, const std::string& name,
                                             const CompareRow& row)
    {
        std::unique_ptr<CBRItem> item = stockroom::CreateResourceObject(type, 1);
        if (!item)
            return nullptr;
        item->GetForm().m_objectName = name;
        if (item->Unpack(row.objectData) != RM_OK)
            return nullptr;
        // Compiled data is unpacked for this type alone. The cast has no run-time check, so it
        // relies on the type test that comes before it.
        if (type == BRTypeZScript && !row.compiledData.empty()
            && static_cast<BRZScriptForm&>(item->GetForm()).UnPackZCompiledData(row.compiledData)
                   != RM_OK)
            return nullptr;
        return item;
    }

    bool m_module;
    CompareRow m_firstRow;
};

class CCompareESegments : public CCompareBase
{
public:
    using CCompareBase::CCompareBase;

    // Reads both texts on each call, the first side included, and compares them if both segments
    // exist. Otherwise presence decides: a segment found on the first side alone gives
    // eCompareOnlyFirst.
    void Compare(const TObjectFullData& second, CDifferObject& difference) override
    {
        std::string firstText;
        std::string secondText;
        const bool firstFound = ReadSegment(m_firstDatabase, m_first, firstText);
        const bool secondFound = ReadSegment(m_secondDatabase, second, secondText);
        difference.m_verdict = firstFound && secondFound
                                   ? CompareTexts(firstText, secondText, m_ignoreWhiteSpace)
                                   : PresenceVerdict(firstFound, secondFound);
    }

private:
    static bool ReadSegment(CDatabaseEx* database, const TObjectFullData& side, std::string& code)
    {
        std::string sql;
        if (side.m_fromBackup) {
            sql = text::Format("SELECT [SegmentCode] FROM [dbo].[xESAutobackup] WHERE "
                               "[id_AutoBackup] = %d",
                               static_cast<int>(side.m_autoBackupId));
        } else {
            std::string name;
            // The name is put into the statement as a quoted literal, so each quote in it is
            // doubled: a'b becomes a''b. A single quote would end the literal early.
            for (char c : side.m_name)
                name += c == '\'' ? std::string("''") : std::string(1, c);
            sql = text::Format("SELECT [SegmentCode] FROM [dbo].[xExtraSegments] WHERE "
                               "[id_Replacement] = %d AND [ObjectName] = '%s' AND [id_Group] = %d",
                               static_cast<int>(side.m_replacementId), name.c_str(),
                               static_cast<int>(side.m_groupId));
        }
        // Answers other than 1 and -2 make the segment count as absent.
        const int read = LoadStringFromDB(database, sql.c_str(), code, &GetModuleErrorHandler(),
                                          ui::MainWindow());
        // A null code is an empty segment that exists.
        return read == 1 || read == -2;
    }
};

// Tells which comparisons CompareObjects lets through although a connection is not open. The first
// test is a range, so it depends on the numeric order of the type constants from BRTypeDialog to
// BRTypeMenu.
bool ComparesOnClosedConnection(std::int32_t type, bool noDifferencesYet)
{
    return (type >= BRTypeDialog && type <= BRTypeMenu) || type == BRTypeModule
           || (type == BRTypeZScript && noDifferencesYet);
}

std::string WithoutOdbcPrefix(std::string connect)
{
    // Each pass cuts the five characters of one occurrence and searches again, so repeated
    // prefixes go too: "ODBC;ODBC;DSN=a" ends as "DSN=a".
    for (std::size_t at; (at = connect.find("ODBC;")) != std::string::npos;)
        connect.erase(at, 5);
    return connect;
}

}

// Adds one difference entry for each object of the query, lets the comparer of the query's mode
// fill them in, and sums them up. eCompareFailed is returned when the run itself cannot start or
// breaks off; a failure of a single object shows in its entry and makes the sum eCompareDifferent.
eCompare CompareObjects(CDatabaseEx* first, CDatabaseEx* second, CQueryObjectCompare& query)
{
    if (!first || !second)
        return eCompareFailed;
    // Tested before the query is touched, so a refused call leaves it unchanged.
    if ((!first->IsOpen() || !second->IsOpen())
        && !ComparesOnClosedConnection(query.m_objectType, query.m_differences.empty()))
        return eCompareFailed;
    // Filled in only while empty, so a text set beforehand is kept.
    if (query.m_firstConnect.empty())
        query.m_firstConnect = WithoutOdbcPrefix(first->GetConnect());
    if (query.m_secondConnect.empty())
        query.m_secondConnect = WithoutOdbcPrefix(second->GetConnect());
    // Entries of earlier calls stay in the list. With 3 entries present and 2 objects to compare,
    // the results go to indexes 3 and 4, which is start + i.
    const std::size_t start = query.m_differences.size();
    // The entries are added before the work begins, so after a break the objects not reached are
    // still listed, with the verdict a new entry starts with.
    for (const TObjectFullData& object : query.m_objects) {
        CDifferObject difference;
        difference.m_firstName = query.m_first.m_name;
        difference.m_secondName = object.m_name;
        query.m_differences.push_back(std::move(difference));
    }
    CWaitCursor wait;
    ProgressBegin("Сравнение :", 0, static_cast<int>(query.m_differences.size()), 1, 0);
    try {
        // Created inside the try block because the constructor of CCompareObjects reads the first
        // row and may throw.
        std::unique_ptr<CCompareBase> comparer;
        switch (query.m_mode) {
        // Both modes share one comparer, since ReadRow picks the table by the m_kind of each side.
        case CQueryObjectCompare::ModeObjects:
        case CQueryObjectCompare::ModeSubstitutions:
            comparer = std::make_unique<CCompareObjects>(query.m_first, first, second,
                                                         query.m_ignoreWhiteSpace, false);
            break;
        case CQueryObjectCompare::ModeExtraSegments:
            comparer = std::make_unique<CCompareESegments>(query.m_first, first, second,
                                                           query.m_ignoreWhiteSpace);
            break;
        case CQueryObjectCompare::ModeModules:
            comparer = std::make_unique<CCompareObjects>(query.m_first, first, second,
                                                         query.m_ignoreWhiteSpace, true);
            break;
        default:
            // Each way out after ProgressBegin has to end the progress display itself.
            ProgressEnd();
            return eCompareFailed;
        }
        for (std::size_t i = 0; i < query.m_objects.size(); ++i) {
            ProgressStep();
            comparer->Compare(query.m_objects[i], query.m_differences[start + i]);
        }
        comparer.reset();
        ProgressEnd();
    } catch (const CDBException& e) {
        // Ended before the message box is shown, so the progress display is not left running
        // behind it.
        ProgressEnd();
        FatalDBError(e);
        ShowError(e);
        return eCompareFailed;
    } catch (const std::exception&) {
        ProgressEnd();
        GetModuleErrorHandler().ErrMessageBox("Неопознанная ошибка!", ui::MainWindow(), nullptr,
                                              MB_ICONSTOP);
        return eCompareFailed;
    }
    // The sum covers the whole list, entries of earlier calls included. A verdict other than
    // equal, absent and failed among them, makes the result different.
    for (const CDifferObject& difference : query.m_differences)
        if (difference.m_verdict != eCompareEqual)
            return eCompareDifferent;
    return eCompareEqual;
}

// Writes the count and then three 32-bit integers for each section; the reading overload depends
// on this order.
void SerializeSections(archive::Writer& archive, const CCmpSectionArray& sections)
{
    archive.WriteCount(sections.size());
    for (const CCompareSection& section : sections) {
        archive.WriteInt32(section.m_section);
        archive.WriteInt32(section.m_subItem);
        archive.WriteInt32(section.m_verdict);
    }
}

void SerializeSections(archive::Reader& archive, CCmpSectionArray& sections)
{
    const std::uint32_t count = archive.ReadCount();
    // 12 is the stored size of one section, three integers of 4 bytes. The check comes before
    // assign, which allocates as many elements as the count says.
    archive.ExpectElements(count, 12);
    // Replaces what the array held, so the result has exactly the stored sections.
    sections.assign(count, CCompareSection{});
    for (CCompareSection& section : sections) {
        section.m_section = archive.ReadInt32();
        section.m_subItem = archive.ReadInt32();
        section.m_verdict = static_cast<eCompare>(archive.ReadInt32());
    }
}
