// The full-text object search: the database selects the rows by kind, name, author, date and
// module; the stored records are unpacked and searched in memory.
#include "shelfwork/CObjectSearch.h"

#include "shelfwork/CProjectManager.h"
#include "shelfwork/LibraryFrame.h"

#include <stockroom/BRBrowserForm.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRMDIForm.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/BRZScriptForm.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/RIDlgFieldForm.h>

#include <odbc/CDBException.h>
#include <odbc/CFieldExchange.h>
#include <odbc/CRecordset.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FieldExchangeEx.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/MessageBoxStyles.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <deque>
#include <functional>

namespace {

// Marks a table cell whose text is searched by a dedicated method, such as FindInProcedure or
// FindInModule, instead of being looked up by segment code in a window's m_windowTexts.
constexpr std::int32_t Own = SectionOwnSearch;

// Kinds in the order of the section table's columns.
constexpr std::int32_t SectionKinds[7] = {BRTypeDialog, BRTypeBrowser, BRTypeMDI, BRTypeProc,
                                          BRTypeMenu,   BRTypeModule,  BRTypeZScript};

// A row's position is its section number, and the last seven numbers give that section's segment
// code per kind, in the order of SectionKinds; 0 means the kind has no such section. "Конечный
// SQL" is row 4 with {8, 5, 4}, so its text has code 8 in a dialog, 5 in a browser and 4 in an MDI
// window. Inserting a row in the middle renumbers the sections after it.
const ObjectSearchSection Sections[ObjectSearchSectionCount] = {
    {"", 10, {}},
    {"LET инициализация", 0, {7, 0, 0, 0, 0, 0, 0}},
    {"SCRIPT", 0, {0, 0, 0, Own, 0, 0, Own}},
    {"Процедура TAB", 0, {11, 10, 0, 0, 0, 0, 0}},
    {"Конечный SQL", 0, {8, 5, 4, 0, 0, 0, 0}},
    {"BEFORE_INS", 0, {}},
    {"BEFORE_UPD", 0, {}},
    {"BEFORE_DEL", 0, {}},
    {"AFTER_INS", 0, {}},
    {"AFTER_UPD", 0, {}},
    {"AFTER_DEL", 0, {}},
    {"Верхний SQL", 0, {0, 3, 2, 0, 0, 0, 0}},
    {"Нижний SQL", 0, {0, 4, 3, 0, 0, 0, 0}},
    {"Контекстное Меню", 0, {0, 6, 0, 0, 0, 0, 0}},
    {"", 0, {}},
    {"Триггер INSERT", 0, {5, 0, 0, 0, 0, 0, 0}},
    {"Триггер DELETE", 0, {4, 0, 0, 0, 0, 0, 0}},
    {"Триггер UPDATE", 0, {3, 0, 0, 0, 0, 0, 0}},
    {"Код инициализации", 0, {10, 9, 0, 0, 0, 0, 0}},
    {"SQL-запрос", 0, {1, 1, 0, 0, 0, 0, 0}},
    {"Секция QBE", 0, {6, 0, 0, 0, 0, 0, 0}},
    {"Описание", 0, {}},
    {"", 0, {}},
    {"Связка-ограничение", 0, {0, 2, 0, 0, 0, 0, 0}},
    {"Конструктор", 0, {0, 0, 0, 0, 0, Own, 0}},
    {"Деструктор", 0, {0, 0, 0, 0, 0, Own, 0}},
    {"Список объектов", 0, {0, 0, 1, 0, 0, 0, 0}},
    {"Динамический ресурс", 4, {27, 27, 0, 0, 0, 0, 0}},
    {"Директива View", 7, {0, 11, 0, 0, 0, 0, 0}},
    {"Директива Запроса", 7, {13, 13, 0, 0, 0, 0, 0}},
    {"Директива Подстановки", 7, {12, 12, 0, 0, 0, 0, 0}},
    {"Директива Копирования", 7, {14, 14, 5, Own, 0, 0, 0}},
    {"Форма", 5, {Own, Own, 0, 0, Own, 0, 0}},
    {"Свойства", 6, {Own, Own, Own, Own, Own, Own, Own}},
    {"Вызываемые объекты", 9, {Own, Own, Own, Own, 0, 0, Own}},
};

// Positions of rows in Sections, used where the search names a section directly. They have to move
// together with the table: "Форма" is row 32 because 32 rows stand before it.
constexpr int SectionForm = 32, SectionProperties = 33, SectionCalled = 34;
constexpr int SectionScript = 2, SectionCopy = 31, SectionConstructor = 24,
              SectionDestructor = 25;

// Gives the column of a kind in the segments of Sections, or -1 for a kind without a column.
// SectionSegment and SegmentSection turn the -1 into 0 before it can be used as an index.
int KindColumn(std::int32_t kind)
{
    for (int i = 0; i < 7; ++i)
        if (SectionKinds[i] == kind)
            return i;
    return -1;
}

// Decides where a word ends for OS_WHOLE_WORD. Letters, digits, '_', '@', '$' and '%' are not in
// the set, so id_User is one word and a whole-word search for User does not stop inside it.
bool IsDelimiter(char c)
{
    static constexpr std::string_view Delimiters = "\a\b\t\n\v\f\r'\"\\/*+-~#^&|=()[]<>:;,.? ";
    return Delimiters.find(c) != std::string_view::npos;
}

TIMESTAMP_STRUCT ToTimestamp(const COleDateTime& date)
{
    // The time fields stay zero. The filter compares with DATEDIFF(day, ...), which counts day
    // boundaries, so the time of day has no effect on the result.
    TIMESTAMP_STRUCT value{};
    value.year = static_cast<SQLSMALLINT>(date.GetYear());
    value.month = static_cast<SQLUSMALLINT>(date.GetMonth());
    value.day = static_cast<SQLUSMALLINT>(date.GetDay());
    return value;
}

COleDateTime ToDate(const TIMESTAMP_STRUCT& value)
{
    COleDateTime date;
    // Year 0 is what the value-initialised timestamps of CObjectSearchRec hold, so a date that was
    // not filled in becomes a null date rather than an invalid one.
    if (value.year == 0) {
        date.SetStatus(COleDateTime::null);
        return date;
    }
    date.SetDateTime(value.year, value.month, value.day, value.hour, value.minute, value.second);
    return date;
}

// Runs the call on the interface thread, waiting for it.
void OnInterfaceThread(const std::function<void()>& call)
{
    QCoreApplication* application = QCoreApplication::instance();
    // On the interface thread the call is made directly: a blocking queued call to one's own
    // thread would wait for itself forever. The direct path also serves when there is no
    // application object.
    if (!application || QThread::currentThread() == application->thread()) {
        call();
        return;
    }
    // The caller sleeps until the interface thread has run the call, so lambdas may capture locals
    // by reference. The interface thread has to keep processing events meanwhile, or the searching
    // thread stays blocked here.
    QMetaObject::invokeMethod(application, call, Qt::BlockingQueuedConnection);
}

// The statements of the areas; the filter becomes their WHERE clause.
const char* const BaseStatement =
    "SELECT O.[id_ObjectType],O.[ObjectName], O.[Description],O.[ObjectData],O.[Creator], "
    "O.[CreateDate],O.[Editor], O.[EditDate],(SELECT TOP 1 [ModuleCode] FROM "
    "[xModule_Object]WHERE [id_ObjectType] = O.[id_ObjectType] And [ObjectName] = "
    "O.[ObjectName]) AS [ModuleCode] FROM [xObjects] O";
// Returns the same nine columns in the same order as BaseStatement, with the constant 11 as the
// kind, so that mode 0 of CObjectSearchRec can read objects and modules through one field
// exchange.
const char* const ModuleStatement =
    "SELECT 11 As [id_ObjectType],O.[ModuleName], O.[Description],O.[ObjectData],O.[Creator], "
    "O.[CreateDate],O.[Editor], O.[EditDate],O.[ModuleCode] FROM [xModules] O";
// Starts after the SELECT and ends inside the table list, so that SearchArea can put the user
// columns in front and the role tables behind it for mode 2. For kind 11 the segment's ObjectName
// holds the module code: the CASE expressions look up the module's name and hand the code out as
// ModuleCode. The tables are joined by conditions from GenerateFilterForSearchInExtSegment.
const char* const SegmentColumns =
    "O.[id_ObjectType],\tCASE O.[id_ObjectType]       WHEN 11 THEN ( SELECT TOP 1 "
    "[ModuleName] FROM [xModules] WHERE [ModuleCode] = ES.[ObjectName] ) \t\tELSE "
    "ES.[ObjectName]   END AS [ObjectName], ES.[Creator], ES.[CreateDate],ES.[Owner], "
    "ES.[DateEdit],SG.[id_Group], SG.[GroupName],R.[id_BaseSegmentType], "
    "BST.[BaseSegmentType],R.[id_ExtSegmentType], R.[id_Replacement],ES.[SegmentCode] , CASE "
    "O.[id_ObjectType]        WHEN 11 THEN ES.[ObjectName] \t\tELSE ''   END AS [ModuleCode] "
    "FROM [xExtraSegments]\t\tES,[xReplacement]\t\t\tR,[xObjectTypes]\t\t\tO,"
    "[xBaseSegmentTypes]\tBST,[xExtSegmentTypes]\t\tEST,[xSegmentGroups]\t\tSG";
// The two tables are joined by the condition on id_Group that
// GenerateFilterForSearchInSubstituteObjects adds to the filter.
const char* const SubstituteStatement =
    "SELECT O.[id_ObjectType],O.[ObjectName], O.[Description],O.[ObjectData],O.[Creator], "
    "O.[CreateDate],O.[Editor], O.[EditDate],O.[id_Group], SG.[GroupName] FROM "
    "[xObjectsSubst] O, [xSegmentGroups] SG";
// The user's id and name come first, as DoFieldExchange reads them before the other columns. The
// aliases UOS and U are used by the role conditions of the filter, so this statement and a
// nonempty m_strRole belong together.
const char* const SubstituteRoleStatement =
    "SELECT UOS.[id_User], U.[UserName],O.[id_ObjectType],O.[ObjectName], "
    "O.[Description],O.[ObjectData],O.[Creator], O.[CreateDate],O.[Editor], O.[EditDate],"
    "O.[id_Group], SG.[GroupName] FROM [xObjectsSubst]\tO,[xSegmentGroups]\t\tSG,"
    "[xUser_ObjectSubst]\tUOS,[xUsers]\t\t\t\tU";

// The backslash named here is the one EscapeLikePattern puts before wildcards. Names, authors and
// roles are bound as they were entered, so % and _ in them work as wildcards, while the search
// text is escaped first.
constexpr const char* LikeEscape = " LIKE ? ESCAPE '\\'";

}

// The rows of one area, in one of five modes (0 base objects and modules, 1 extra segments,
// 2 with a role, 3 substitution objects, 4 with a role), with the filter's parameters.
class CObjectSearchRec : public CRecordset
{
public:
    CObjectSearchRec(CDatabase* database, int mode) : CRecordset(database), m_mode(mode)
    {
        // The number of output columns per mode, which has to equal the output calls
        // DoFieldExchange makes: 9 for mode 0, 14 for segments, 10 for substitution objects, and
        // two more (16 and 12) when the user's id and name are read too.
        static constexpr int Columns[] = {9, 14, 16, 10, 12};
        m_nFields = Columns[mode];
        m_nDefaultType = forwardOnly;
    }
    std::string GetDefaultConnect() override { return {}; }

    // One bound value. The kind decides which of number, text and date is exchanged; the other two
    // keep their defaults and are ignored.
    struct Param
    {
        enum Kind { Long, Text, LongText, Date } kind;
        std::int32_t number = 0;
        std::string text;
        TIMESTAMP_STRUCT date{};
    };
    // Conditions are joined with And and get no parentheses of their own, so a condition
    // containing Or has to bring them, as the one for a module's name or code does.
    void AddCondition(const std::string& condition)
    {
        if (!m_strFilter.empty())
            m_strFilter += " And ";
        m_strFilter += condition;
    }
    // Parameters are matched to the question marks by position, so a value has to be added in the
    // same order as the condition that uses it. The count is kept equal to the list here, which
    // makes this the one place to add through. The returned reference stays valid when more
    // parameters follow, because a deque does not move its elements when it grows at the end.
    Param& AddParam(Param::Kind kind)
    {
        Param& param = m_params.emplace_back();
        param.kind = kind;
        m_nParams = static_cast<unsigned>(m_params.size());
        return param;
    }
    void AddLong(std::int32_t value) { AddParam(Param::Long).number = value; }
    void AddText(std::string value, Param::Kind kind = Param::Text)
    {
        AddParam(kind).text = std::move(value);
    }
    void AddDate(const COleDateTime& value) { AddParam(Param::Date).date = ToTimestamp(value); }

    bool ExtraSegments() const { return m_mode == 1 || m_mode == 2; }
    bool WithUser() const { return m_mode == 2 || m_mode == 4; }

    void DoFieldExchange(CFieldExchange* pFX) override
    {
        // The calls below follow the column order of the SELECT statements; a column added to a
        // statement needs its call at the same position here and a higher count in the
        // constructor.
        pFX->SetFieldType(CFieldExchange::outputColumn);
        if (WithUser()) {
            RFX_Long(pFX, "[id_User]", m_userId);
            Text(pFX, "[UserName]", m_userName);
        }
        RFX_Long(pFX, "[id_ObjectType]", m_objectType);
        Text(pFX, "[ObjectName]", m_objectName);
        // Segments name their last editor Owner and the date DateEdit. Both are read into m_editor
        // and m_editDate, so FillObjectsAttrib needs no distinction between the areas.
        if (ExtraSegments()) {
            Text(pFX, "[Creator]", m_creator);
            RFX_Date(pFX, "[CreateDate]", m_createDate);
            Text(pFX, "[Owner]", m_editor);
            RFX_Date(pFX, "[DateEdit]", m_editDate);
            RFX_Long(pFX, "[id_Group]", m_groupId);
            Text(pFX, "[GroupName]", m_groupName);
            RFX_Long(pFX, "[id_BaseSegmentType]", m_baseSegmentTypeId);
            Text(pFX, "[BaseSegmentType]", m_baseSegmentType);
            RFX_Long(pFX, "[id_ExtSegmentType]", m_extSegmentTypeId);
            RFX_Long(pFX, "[id_Replacement]", m_replacementId);
            RFX_Text_Ntv(pFX, "[SegmentCode]", m_segmentCode, LongLimit, SQL_VARCHAR, 0);
            Text(pFX, "[ModuleCode]", m_moduleCode);
        } else {
            RFX_Text_Ntv(pFX, "[Description]", m_description, LongLimit, SQL_VARCHAR, 0);
            RFX_Binary_Ntv(pFX, "[ObjectData]", m_objectData, LongLimit);
            Text(pFX, "[Creator]", m_creator);
            RFX_Date(pFX, "[CreateDate]", m_createDate);
            Text(pFX, "[Editor]", m_editor);
            RFX_Date(pFX, "[EditDate]", m_editDate);
            // Substitution objects end with their group instead of a module code, so m_moduleCode
            // stays empty in modes 3 and 4.
            if (m_mode == 0) {
                Text(pFX, "[ModuleCode]", m_moduleCode);
            } else {
                RFX_Long(pFX, "[id_Group]", m_groupId);
                Text(pFX, "[GroupName]", m_groupName);
            }
        }
        // Without conditions that carry values there is nothing to bind, and the exchange ends
        // with the output columns.
        if (m_nParams == 0)
            return;
        pFX->SetFieldType(CFieldExchange::inputParam);
        // The parameters have no names: the order of the list alone ties them to the question
        // marks in m_strFilter.
        for (Param& param : m_params) {
            switch (param.kind) {
            case Param::Long: RFX_Long(pFX, "", param.number); break;
            case Param::Text: Text(pFX, "", param.text); break;
            case Param::LongText:
                RFX_Text_Ntv(pFX, "", param.text, LongLimit, SQL_VARCHAR, 0);
                break;
            case Param::Date: RFX_Date(pFX, "", param.date); break;
            }
        }
    }

    const int m_mode;
    std::int32_t m_userId = 0;
    std::string m_userName;
    std::int32_t m_objectType = 0;
    std::string m_objectName;
    std::string m_description;
    std::vector<std::uint8_t> m_objectData;
    std::string m_creator;
    TIMESTAMP_STRUCT m_createDate{};
    std::string m_editor;
    TIMESTAMP_STRUCT m_editDate{};
    std::string m_moduleCode;
    std::int32_t m_groupId = 0;
    std::string m_groupName;
    std::int32_t m_baseSegmentTypeId = 0;
    std::string m_baseSegmentType;
    std::int32_t m_extSegmentTypeId = 0;
    std::int32_t m_replacementId = 0;
    std::string m_segmentCode;
    // Stable addresses: the parameters stay bound while they change between passes.
    std::deque<Param> m_params;

private:
    // The limit passed for descriptions, object data, segment code and the long search parameter,
    // 262144, in contrast to the 255 that Text() passes for short columns.
    static constexpr int LongLimit = 0x40000;
    static void Text(CFieldExchange* pFX, const char* name, std::string& value)
    {
        RFX_Text_Ntv(pFX, name, value, 255, SQL_VARCHAR, 0);
    }
};

// One row being searched: where its hits go.
struct CObjectSearch::Row
{
    CObjectSearchRec& rows;
    OS_INPUT_DATA& request;
    // Reused for the hits of one row: FindInStringEx overwrites the section, excerpt and place
    // before reporting, and receivers that keep a hit need their own copy.
    OS_RETURN_DATA hit;
    // May be null, in which case hits go to the results interface alone.
    std::vector<OS_RETURN_DATA>* collected;
};

const ObjectSearchSection& ObjectSearchSectionAt(int section)
{
    // A number outside the table yields row 0, whose name is empty and which has no segments, so
    // the caller gets a valid reference for any number.
    return Sections[section >= 0 && section < ObjectSearchSectionCount ? section : 0];
}

// Translates a section into the segment code of a kind. It returns 0 for section 0, an unknown
// section, a kind without a column or an empty cell, and it hands out the SectionOwnSearch marker
// unchanged, so a caller has to tell that marker from a real code.
std::int32_t SectionSegment(int section, std::int32_t kind)
{
    const int column = KindColumn(kind);
    if (column < 0 || section <= 0 || section >= ObjectSearchSectionCount)
        return 0;
    return Sections[section].segments[column];
}

// The reverse of SectionSegment: the first section whose cell for this kind holds the code. For a
// browser and code 5 it reads column 1 and stops at row 4, "Конечный SQL".
int SegmentSection(std::int32_t kind, std::int32_t segment)
{
    const int column = KindColumn(kind);
    // Zero has to be refused here, because empty cells of the table are 0 as well and would
    // otherwise match.
    if (column < 0 || segment <= 0)
        return 0;
    for (int section = 1; section < ObjectSearchSectionCount; ++section)
        if (Sections[section].segments[column] == segment)
            return section;
    return 0;
}

// Makes a text literal for LIKE with LikeEscape: "50%_a" becomes "50\%\_a". The backslash itself
// is escaped too, so that one in the text is not taken for the escape character.
std::string EscapeLikePattern(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '\\' || c == '%' || c == '_' || c == '[')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Returns the byte position of the first acceptable match, or -1. Without OS_MATCH_CASE the
// position is found in a lowered copy, and the member of the same name applies it to the original
// text, so it relies on ToLower keeping the positions. An empty pattern without OS_WHOLE_WORD
// matches at 0.
int FindInString(std::int32_t flags, const std::string& text, const std::string& pattern)
{
    std::string_view haystack = text, needle = pattern;
    std::string loweredText, loweredPattern;
    if (!(flags & OS_MATCH_CASE)) {
        loweredText = text::ToLower(text);
        loweredPattern = text::ToLower(pattern);
        haystack = loweredText;
        needle = loweredPattern;
    }
    std::size_t from = 0;
    while (true) {
        const std::size_t at = haystack.find(needle, from);
        if (at == std::string_view::npos)
            return -1;
        if (!(flags & OS_WHOLE_WORD))
            return static_cast<int>(at);
        // A match counts as a whole word when a delimiter or the edge of the text stands on both
        // sides. In "id_user user" the pattern "user" is first found at 3, refused because of the
        // '_' before it, and accepted at 8, between the space and the end.
        const std::size_t end = at + needle.size();
        const bool before = at == 0 || IsDelimiter(haystack[at - 1]);
        const bool after = end >= haystack.size() || IsDelimiter(haystack[end]);
        if (before && after)
            return static_cast<int>(at);
        // The next try starts one character further and not behind the refused match, so that an
        // overlapping occurrence is not passed over.
        from = at + 1;
        if (from > haystack.size())
            return -1;
    }
}

CObjectSearch::CObjectSearch() = default;

// The worker and its completion call both use this object, so it must not go away before they are
// done. Destroying a std::thread that is still joinable would also end the program.
CObjectSearch::~CObjectSearch()
{
    if (IsSearching()) {
        RequestStop();
        WaitForSearch();
    }
}

// Keeps the pointer without taking ownership; it is used until the search ends. With a null
// pointer FindObjects returns 1 without searching.
int CObjectSearch::Init(shelfwork::IObjectSearchResults* results)
{
    m_results = results;
    return 1;
}

// Sets a flag and returns at once. SearchArea looks at the flag before handling each row, so a
// query already sent and an object already being searched are finished first. StartSearch clears
// the flag again.
void CObjectSearch::RequestStop()
{
    std::lock_guard lock(m_lock);
    m_stop = true;
}

bool CObjectSearch::IsStopRequested() const
{
    std::lock_guard lock(m_lock);
    return m_stop;
}

// Becomes true when the worker has finished searching, which is before the completion call has
// joined the thread and closed the connection.
bool CObjectSearch::IsFinished() const
{
    std::lock_guard lock(m_lock);
    return m_finished;
}

// The searching thread writes these lines while the interface may be reading them through
// Failures, hence the lock.
void CObjectSearch::AddFailure(std::string line)
{
    std::lock_guard lock(m_lock);
    m_failures.push_back(std::move(line));
}

// Returns a copy taken under the lock. Failed areas keep a line of their own, while the damaged
// objects are gathered into one last line with their number and names: for objects B and A the
// string gets "2" and "A, B". The names are sorted in a copy, leaving m_damaged in the order
// found.
std::vector<std::string> CObjectSearch::Failures() const
{
    std::lock_guard lock(m_lock);
    std::vector<std::string> lines = m_failures;
    if (!m_damaged.empty()) {
        std::vector<std::string> sorted = m_damaged;
        std::sort(sorted.begin(), sorted.end());
        std::string names;
        for (const std::string& name : sorted)
            names += (names.empty() ? "" : ", ") + name;
        lines.push_back(shelfwork::LoadLibraryString(
            2098, {std::to_string(m_damaged.size()), names}));
    }
    return lines;
}

// Puts a line break before each line, the first included, and inserts the whole into string 2096.
// An empty result means that there is nothing to report.
std::string CObjectSearch::FailureMessage() const
{
    const std::vector<std::string> lines = Failures();
    if (lines.empty())
        return {};
    std::string text;
    for (const std::string& line : lines)
        text += "\n" + line;
    return shelfwork::LoadLibraryString(2096, {text});
}

// Returns an excerpt starting at the match, or an empty string when nothing is found. With an
// empty pattern and no flags that is the start of the text, and for an empty text nothing, which
// SearchArea uses to leave out segments without code.
std::string CObjectSearch::FindInString(std::int32_t flags, const std::string& text,
                                        const std::string& pattern) const
{
    const int found = ::FindInString(flags, text, pattern);
    if (found < 0)
        return {};
    const std::size_t at = static_cast<std::size_t>(found);
    // The excerpt holds up to 100 characters plus the pattern's length. With a pattern of 4 found
    // at 50 in a text of 300 it takes 104 characters and has dots on both sides. In a text of 60
    // the count is 4 + 10 = 14, substr stops at the end, and 50 + 14 is not below 60, so no dots
    // follow.
    const std::size_t count = pattern.size() + std::min<std::size_t>(100, text.size() - at);
    std::string excerpt = at > 0 ? "..." : "";
    excerpt += text.substr(at, count);
    if (at + count < text.size())
        excerpt += "...";
    return excerpt;
}

// The common way by which texts of unpacked objects become hits: it applies the section filter,
// searches, fills in the place and reports. It gives at most one hit per text, however often the
// pattern occurs, and returns whether it reported one.
bool CObjectSearch::FindInStringEx(const std::string& text, int section, Row& row,
                                   std::int32_t place, std::int32_t subPlace, std::int32_t item)
{
    // Section 0 in the request means that sections are not restricted. Testing this first spares
    // the search through texts whose hits would be dropped.
    if (row.request.m_nSection != 0 && row.request.m_nSection != section)
        return false;
    std::string excerpt = FindInString(row.request.m_nFlags, text, row.request.m_strSearchText);
    if (excerpt.empty() || section == 0)
        return false;
    row.hit.m_nSection = section;
    row.hit.m_strFoundText = std::move(excerpt);
    row.hit.m_nPlace = place;
    row.hit.m_nSubPlace = subPlace;
    row.hit.m_nItem = item;
    ProcessObjectsData(true, row);
    return true;
}

void CObjectSearch::FillObjectsAttrib(const CObjectSearchRec& rows, const OS_INPUT_DATA& request,
                                      OS_RETURN_DATA& hit) const
{
    // The flags travel with the hit: GetMaskData later reads OS_AREA_EXT_SEGMENTS from them to
    // tell which area a hit came from. That is why the FindObjectsIn methods adjust the area flags
    // before they search.
    hit.m_nFlags = request.m_nFlags;
    hit.m_strSearchText = request.m_strSearchText;
    hit.m_nObjectType = rows.m_objectType;
    hit.m_strObjectName = rows.m_objectName;
    hit.m_strCreator = rows.m_creator;
    hit.m_strEditor = rows.m_editor;
    hit.m_CreateDateFrom = ToDate(rows.m_createDate);
    hit.m_EditDateFrom = ToDate(rows.m_editDate);
    // An object without a module is shown with the same "@FREE" word that the module selector of
    // the request uses. Substitution objects get it as well, since their rows bring no module
    // code.
    hit.m_strModuleCode = rows.m_moduleCode.empty() ? std::string("@FREE") : rows.m_moduleCode;
    // A segment's section is its base segment type from the database, not a position found by
    // searching, so it replaces whatever the hit held.
    if (request.m_nFlags & OS_AREA_EXT_SEGMENTS) {
        hit.m_nSection = rows.m_baseSegmentTypeId;
        hit.m_nExtSegmentType = rows.m_extSegmentTypeId;
        hit.m_nReplacementId = rows.m_replacementId;
    }
    if (request.m_nFlags & (OS_AREA_EXT_SEGMENTS | OS_AREA_SUBSTITUTES)) {
        hit.m_nGroupId = rows.m_groupId;
        hit.m_strGroupName = rows.m_groupName;
        hit.m_nUserId = rows.m_userId;
        hit.m_strUserName = rows.m_userName;
    }
}

// Works in two ways. With a search text it reports matched calls and ignores the others; without
// one it lists the row whether matched or not. SearchArea can therefore call it with false after
// SearchRecord: this does nothing during a text search and reports the row once in a listing.
void CObjectSearch::ProcessObjectsData(bool matched, Row& row)
{
    const bool listing = row.request.m_strSearchText.empty();
    if (!listing && !matched)
        return;
    FillObjectsAttrib(row.rows, row.request, row.hit);
    if (listing)
        row.hit.m_nPlace = OS_PLACE_LISTED;
    // The hit is handed over on the interface thread while this thread waits, so row.hit cannot
    // change before AddSearchHit returns. The collected list is filled on the searching thread.
    if (m_results)
        OnInterfaceThread([&] { m_results->AddSearchHit(row.hit); });
    if (row.collected)
        row.collected->push_back(row.hit);
}

// Searches what the kinds have in common; the methods for the individual kinds call it first,
// directly or through FindInWindowItem.
void CObjectSearch::FindInResItem(const BRItemForm& form, Row& row)
{
    FindInStringEx(form.m_parentObject, SectionProperties, row, OS_PLACE_PROPERTY,
                   OS_PROP_HEADER);
    // The description is taken from the database row, not from the unpacked record, and is
    // searched only on request.
    if (row.request.m_nFlags & OS_DESCRIPTIONS)
        FindInStringEx(row.rows.m_description, SectionProperties, row, OS_PLACE_PROPERTY,
                       OS_PROP_DESCRIPTION);
    // These are the kinds that have a cell in the "Вызываемые объекты" row of Sections; a change
    // to one list needs the same change in the other.
    const std::int32_t kind = form.m_objectType;
    if (kind == BRTypeDialog || kind == BRTypeBrowser || kind == BRTypeMDI
        || kind == BRTypeProc || kind == BRTypeZScript)
        for (const TObject& called : form.m_calledObjects)
            FindInStringEx(called.m_name, SectionCalled, row, OS_PLACE_CODE);
}

void CObjectSearch::FindInWindowItem(const BRItemForm& form, Row& row)
{
    FindInResItem(form, row);
    // Valid for dialogs, browsers and MDI windows, the kinds whose methods call this one; the cast
    // itself checks nothing.
    const auto& window = static_cast<const BRWindowItemForm&>(form);
    FindInStringEx(window.m_dialogName, SectionProperties, row, OS_PLACE_PROPERTY,
                   OS_PROP_EDIT_DIALOG);
    FindInStringEx(window.m_menuName, SectionProperties, row, OS_PLACE_PROPERTY, OS_PROP_MENU);
    FindInStringEx(window.m_statusLineName, SectionProperties, row, OS_PLACE_PROPERTY,
                   OS_PROP_STATUS_LINE);
    FindInStringEx(window.m_title, SectionProperties, row, OS_PLACE_PROPERTY, OS_PROP_CAPTION);
}

// Searches a window's coded texts. Without a section restriction it walks through the stored texts
// and maps each code to a section; with one it goes the other way and fetches the single text of
// that section. For section 4 in a browser that is the text with code 5.
void CObjectSearch::FindInSegments(const BRItemForm& form, Row& row)
{
    const auto& window = static_cast<const BRWindowItemForm&>(form);
    const int section = row.request.m_nSection;
    if (section == 0) {
        for (const auto& [code, text] : window.m_windowTexts)
            if (const int mapped = SegmentSection(form.m_objectType, code); mapped != 0)
                FindInStringEx(text, mapped, row, OS_PLACE_CODE);
        return;
    }
    const std::int32_t code = SectionSegment(section, form.m_objectType);
    // Without a positive code this kind does not keep the section among its window texts, so there
    // is nothing to look up.
    if (code <= 0)
        return;
    if (const auto found = window.m_windowTexts.find(code); found != window.m_windowTexts.end())
        FindInStringEx(found->second, section, row, OS_PLACE_CODE);
}

void CObjectSearch::FindInDialog(const BRItemForm& form, Row& row)
{
    FindInWindowItem(form, row);
    FindInSegments(form, row);
    FindInDialogField(form, row);
}

// Searches the names, properties, static texts and hints of a dialog's fields. Several texts of
// one field can match, and each gives its own hit with the field's position as the item.
void CObjectSearch::FindInDialogField(const BRItemForm& form, Row& row)
{
    // FindInStringEx would refuse the texts anyway; leaving here saves the walk through the
    // fields.
    if (row.request.m_nSection != 0 && row.request.m_nSection != SectionForm)
        return;
    const auto& dialog = static_cast<const BRDialogForm&>(form);
    std::int32_t index = 0;
    for (const auto& field : dialog.m_fields) {
        if (field) {
            // With OS_PLACE_FIELD_TEXT the sub-place tells which text matched: 0 the field's name,
            // 1 the hint of an input line, 2 the text of a static field. For properties it is the
            // property's id instead.
            FindInStringEx(field->m_fieldName, SectionForm, row, OS_PLACE_FIELD_TEXT, 0, index);
            for (const auto& [id, text] : field->m_properties)
                if (!text.empty())
                    FindInStringEx(text, SectionForm, row, OS_PLACE_FIELD_PROPERTY, id, index);
            // The flag is the quick test and the dynamic_cast confirms the class, so a field whose
            // flag and class disagree is passed over instead of being misread.
            if (field->m_flags & RIDlgFieldForm::KindStaticText)
                if (const auto* label = dynamic_cast<const RIDStaticTextForm*>(field.get()))
                    FindInStringEx(label->m_text, SectionForm, row, OS_PLACE_FIELD_TEXT, 2, index);
            if (field->m_flags & RIDlgFieldForm::KindInputLine)
                if (const auto* input = dynamic_cast<const RIDInputLineForm*>(field.get()))
                    FindInStringEx(input->m_hint, SectionForm, row, OS_PLACE_FIELD_TEXT, 1, index);
        }
        // Counts empty slots too, so the item number in a hit is the field's position in m_fields.
        ++index;
    }
}

void CObjectSearch::FindInBrowser(const BRItemForm& form, Row& row)
{
    FindInWindowItem(form, row);
    FindInSegments(form, row);
    FindInBrowserColumn(form, row);
}

// Searches the column titles; the item number of a hit is the column's position in m_columns.
void CObjectSearch::FindInBrowserColumn(const BRItemForm& form, Row& row)
{
    if (row.request.m_nSection != 0 && row.request.m_nSection != SectionForm)
        return;
    const auto& browser = static_cast<const BRBrowserForm&>(form);
    std::int32_t index = 0;
    for (const RIBColForm& column : browser.m_columns)
        FindInStringEx(column.m_title, SectionForm, row, OS_PLACE_COLUMN, 0, index++);
}

// An MDI window has no form step, matching the 0 in its column of the "Форма" row.
void CObjectSearch::FindInMDI(const BRItemForm& form, Row& row)
{
    FindInWindowItem(form, row);
    FindInSegments(form, row);
}

void CObjectSearch::FindInProcedure(const BRItemForm& form, Row& row)
{
    FindInResItem(form, row);
    const auto& procedure = static_cast<const BRProcForm&>(form);
    // A procedure's texts are members of its own form and not entries of m_windowTexts, so they
    // are named here with their sections instead of going through FindInSegments.
    FindInStringEx(procedure.m_scriptText, SectionScript, row, OS_PLACE_CODE);
    FindInStringEx(procedure.m_copyDirective, SectionCopy, row, OS_PLACE_CODE);
}

void CObjectSearch::FindInMenu(const BRItemForm& form, Row& row)
{
    FindInResItem(form, row);
    const auto& menu = static_cast<const BRMenuForm&>(form);
    // The start procedure counts as a property of the menu, while the items below belong to the
    // form section.
    FindInStringEx(menu.m_startProcedure, SectionProperties, row, OS_PLACE_PROPERTY,
                   OS_PROP_START_PROCEDURE);
    FindInMenuItem(form, row);
}

void CObjectSearch::FindInMenuItem(const BRItemForm& form, Row& row)
{
    if (row.request.m_nSection != 0 && row.request.m_nSection != SectionForm)
        return;
    const auto& menu = static_cast<const BRMenuForm&>(form);
    std::int32_t index = 0;
    for (const RIMenuItemForm& item : menu.m_items) {
        // The item's texts in their stored order: caption, icon, identifier, hint, object.
        const std::string caption = item.m_itemKind == 7 ? "+ARM " + item.m_caption
                                                         : item.m_caption;
        // The sub-place numbers the item's texts as 0 caption, 1 identifier, 2 hint, 3 icon and 4
        // object name. Items of kind 7 are searched with "+ARM " before the caption, so a search
        // for +ARM finds them and the excerpt shows the prefix.
        FindInStringEx(caption, SectionForm, row, OS_PLACE_MENU_ITEM, 0, index);
        FindInStringEx(item.m_identifier, SectionForm, row, OS_PLACE_MENU_ITEM, 1, index);
        FindInStringEx(item.m_hint, SectionForm, row, OS_PLACE_MENU_ITEM, 2, index);
        FindInStringEx(item.m_icon, SectionForm, row, OS_PLACE_MENU_ITEM, 3, index);
        FindInStringEx(item.m_objectName, SectionForm, row, OS_PLACE_MENU_ITEM, 4, index);
        ++index;
    }
}

void CObjectSearch::FindInModule(const BRItemForm& form, Row& row)
{
    FindInResItem(form, row);
    const auto& module = static_cast<const BRModuleForm&>(form);
    FindInStringEx(module.m_constructorText, SectionConstructor, row, OS_PLACE_CODE);
    FindInStringEx(module.m_destructorText, SectionDestructor, row, OS_PLACE_CODE);
}

void CObjectSearch::FindInZProcedure(const BRItemForm& form, Row& row)
{
    FindInResItem(form, row);
    const auto& procedure = static_cast<const BRZScriptForm&>(form);
    // Referenced objects are reported under the same section as the called objects from
    // FindInResItem, so a name present in both lists gives two hits.
    for (const TObject& imported : procedure.m_referencedObjects)
        FindInStringEx(imported.m_name, SectionCalled, row, OS_PLACE_CODE);
    FindInStringEx(procedure.m_zText, SectionScript, row, OS_PLACE_CODE);
}

// Adds the conditions shared by the areas, with their values in matching order, and returns the
// number of parameters so far. The other two filter methods build on it, which is why the alias
// and column names depend on the mode.
int CObjectSearch::GenerateFilterForSearchInBaseSegment(CObjectSearchRec& rows,
                                                        const OS_INPUT_DATA& request)
{
    const std::int32_t flags = request.m_nFlags;
    const bool segments = (flags & OS_AREA_EXT_SEGMENTS) != 0;
    const bool modules = (flags & OS_MODULES) != 0;
    const char* const alias = rows.ExtraSegments() ? "ES." : "O.";
    if (modules) {
        // The entered name may be a module's name or its code, so the pattern is bound twice, once
        // for each question mark.
        if (!request.m_strObjectName.empty()) {
            rows.AddCondition(std::string("(O.[ModuleName]") + LikeEscape + " Or O.[ModuleCode]"
                              + LikeEscape + ")");
            rows.AddText(request.m_strObjectName);
            rows.AddText(request.m_strObjectName);
        }
    } else {
        static constexpr std::pair<std::int32_t, std::int32_t> Kinds[] = {
            {OS_DIALOGS, BRTypeDialog},       {OS_BROWSERS, BRTypeBrowser},
            {OS_MDI, BRTypeMDI},              {OS_PROCEDURES, BRTypeProc},
            {OS_MENUS, BRTypeMenu},           {OS_ZPROCEDURES, BRTypeZScript}};
        // Kinds that were not chosen are excluded one by one. With dialogs alone this adds five
        // conditions, with the six kinds chosen none. A kind missing from this list is not
        // filtered out, which is why module segments are excluded separately by
        // GenerateFilterForSearchInExtSegment.
        for (const auto& [bit, kind] : Kinds)
            if (!(flags & bit)) {
                rows.AddCondition("O.[id_ObjectType] != ?");
                rows.AddLong(kind);
            }
        if (!request.m_strObjectName.empty()) {
            // For a module's segment this column holds the module code, so there the pattern is
            // compared with the code and not with the module's name.
            rows.AddCondition(std::string(segments ? "ES." : "O.") + "[ObjectName]" + LikeEscape);
            rows.AddText(request.m_strObjectName);
        }
    }
    if (!request.m_strCreator.empty()) {
        rows.AddCondition(std::string(alias) + "[Creator]" + LikeEscape);
        rows.AddText(request.m_strCreator);
    }
    if (!request.m_strEditor.empty()) {
        rows.AddCondition(std::string(alias) + (rows.ExtraSegments() ? "[Owner]" : "[Editor]")
                          + LikeEscape);
        rows.AddText(request.m_strEditor);
    }
    const std::string created = std::string(alias) + "[CreateDate]";
    const std::string edited = std::string(alias) + (rows.ExtraSegments() ? "[DateEdit]"
                                                                           : "[EditDate]");
    if (flags & OS_CREATED_FROM) {
        // DATEDIFF counts day boundaries, so both ends of a range are included whatever the time.
        // With the same day as start and end, a row created that day at 23:59 gives 0 in both
        // conditions and is kept.
        rows.AddCondition("DATEDIFF(day, ?, " + created + ") >= 0");
        rows.AddDate(request.m_CreateDateFrom);
    }
    if (flags & OS_CREATED_UNTIL) {
        rows.AddCondition("DATEDIFF(day, " + created + ", ?) >= 0");
        rows.AddDate(request.m_CreateDateTo);
    }
    if (flags & OS_EDITED_FROM) {
        rows.AddCondition("DATEDIFF(day, ?, " + edited + ") >= 0");
        rows.AddDate(request.m_EditDateFrom);
    }
    if (flags & OS_EDITED_UNTIL) {
        rows.AddCondition("DATEDIFF(day, " + edited + ", ?) >= 0");
        rows.AddDate(request.m_EditDateTo);
    }
    // Besides a real module code the selector knows three words: "@ALL_AND_FREE" sets no
    // condition, "@ALL" wants objects in some module and "@FREE" objects in none. An empty
    // selector is compared like a code, so it does not mean no restriction.
    const std::string& selector = request.m_strModuleCode;
    if (selector == "@ALL_AND_FREE")
        return static_cast<int>(rows.m_params.size());
    // The parenthesis of EXISTS is left open on purpose: the branches below either close it or
    // first add the test for one module code. A new branch has to close it as well.
    const std::string membership =
        std::string("EXISTS (SELECT 1 FROM  [xModule_Object] WHERE [id_ObjectType] = "
                    "O.[id_ObjectType] And [ObjectName] = ")
        + (segments ? "ES." : "O.") + "[ObjectName]";
    if (selector == "@ALL") {
        // The modules themselves need no membership test for "@ALL", because the rows are modules
        // already.
        if (!modules || segments)
            rows.AddCondition(membership + ")");
    } else if (selector == "@FREE") {
        // A module cannot be free of a module, so the condition 1 = 0 gives an empty result while
        // the statement stays valid.
        rows.AddCondition(modules && !segments ? std::string("1 = 0") : "Not " + membership + ")");
    } else if (modules && !segments) {
        rows.AddCondition("O.[ModuleCode] = ?");
        rows.AddText(selector);
    } else {
        rows.AddCondition(membership + " And [ModuleCode] = ?)");
        rows.AddText(selector);
    }
    return static_cast<int>(rows.m_params.size());
}

// Turns the common filter into one for segments by adding the search text, the joins and, when
// given, the role.
int CObjectSearch::GenerateFilterForSearchInExtSegment(CObjectSearchRec& rows,
                                                       const OS_INPUT_DATA& request)
{
    if (!(request.m_nFlags & OS_MODULES))
        rows.AddCondition("O.[id_ObjectType] != 11");
    // The common filter works on a copy without OS_MODULES, so that it takes the branch for
    // objects and names columns that the segment tables have. The caller's request keeps the flag.
    OS_INPUT_DATA base = request;
    base.m_nFlags &= ~OS_MODULES;
    GenerateFilterForSearchInBaseSegment(rows, base);
    // The segment code is a plain text column, so the database can narrow the rows by the text.
    // OS_WHOLE_WORD is not part of this condition; SearchArea applies it to the returned code with
    // FindInString.
    if (!request.m_strSearchText.empty()) {
        rows.AddCondition(std::string("ES.[SegmentCode]") + LikeEscape);
        // Bound as LongText, since an escaped search text may exceed the 255 passed for short
        // parameters.
        rows.AddText("%" + EscapeLikePattern(request.m_strSearchText) + "%",
                     CObjectSearchRec::Param::LongText);
    }
    // SegmentColumns lists its tables separated by commas, so without these conditions each
    // segment would be combined with unrelated rows of the other tables.
    rows.AddCondition("ES.[id_Replacement] = R.[id_Replacement] AND O.[id_ObjectType] = "
                      "R.[id_ObjectType] AND BST.[id_BaseSegmentType] = R.[id_BaseSegmentType] "
                      "AND EST.[id_ExtSegmentType] = R.[id_ExtSegmentType] AND ES.[id_Group] = "
                      "SG.[id_Group]");
    // The aliases UES and U exist only in the statement of mode 2. FindObjectsInExtSegment picks
    // that mode by the same test on m_strRole, and the two tests have to stay alike.
    if (!request.m_strRole.empty()) {
        rows.AddCondition("UES.[id_Replacement] = ES.[id_Replacement] AND UES.[ObjectName] = "
                          "ES.[ObjectName] AND UES.[id_Group] = ES.[id_Group] AND UES.[id_User] "
                          "= U.[id_User]");
        rows.AddCondition(std::string("U.[UserName]") + LikeEscape);
        rows.AddText(request.m_strRole);
    }
    return static_cast<int>(rows.m_params.size());
}

int CObjectSearch::GenerateFilterForSearchInSubstituteObjects(CObjectSearchRec& rows,
                                                              const OS_INPUT_DATA& request)
{
    // Expects a request without OS_MODULES, because the branch for modules names columns of the
    // module table; FindObjects clears the flag beforehand.
    GenerateFilterForSearchInBaseSegment(rows, request);
    rows.AddCondition("O.[id_Group] = SG.[id_Group]");
    // Uses the aliases UOS and U from SubstituteRoleStatement, which SearchArea takes for mode 4,
    // chosen by the same test for a nonempty role.
    if (!request.m_strRole.empty()) {
        rows.AddCondition("UOS.[id_ObjectType] = O.[id_ObjectType] AND UOS.[ObjectName] = "
                          "O.[ObjectName] AND UOS.[id_Group] = O.[id_Group] AND UOS.[id_User] = "
                          "U.[id_User]");
        rows.AddCondition(std::string("U.[UserName]") + LikeEscape);
        rows.AddText(request.m_strRole);
    }
    return static_cast<int>(rows.m_params.size());
}

// Unpacks the record of one row into a form of its kind and searches it. The hits leave through
// FindInStringEx, so nothing is returned.
void CObjectSearch::SearchRecord(CObjectSearchRec& rows, OS_INPUT_DATA& request, Row& row)
{
    // In a listing the record need not be unpacked; ProcessObjectsData reports the row afterwards.
    if (request.m_strSearchText.empty())
        return;
    std::unique_ptr<BRItemForm> form =
        CProjectManager::CreateResourceForm(BRType(rows.m_objectType), rows.m_objectName.c_str());
    if (!form)
        return;
    const RM_RETTYPE read = CResourceManager::ReadResourceFormArray(
        rows.m_objectType, rows.m_objectName.c_str(), rows.m_objectData, *form);
    if (read != RM_OK) {
        // Searched as far as it was read, and named at the end.
        std::string name = stockroom::KindName(rows.m_objectType) + std::string(" ")
                           + rows.m_objectName;
        // The same object may be substituted in several groups, so the group's name is added to
        // tell the damaged records apart.
        if (rows.m_mode == 3 || rows.m_mode == 4)
            name += " (" + rows.m_groupName + ")";
        std::lock_guard lock(m_lock);
        m_damaged.push_back(std::move(name));
    }
    // The methods called here cast the form to the class of its kind without a check, so the class
    // that CreateResourceForm makes for a kind has to match the case here.
    switch (rows.m_objectType) {
    case BRTypeDialog: FindInDialog(*form, row); break;
    case BRTypeBrowser: FindInBrowser(*form, row); break;
    case BRTypeMDI: FindInMDI(*form, row); break;
    case BRTypeProc: FindInProcedure(*form, row); break;
    case BRTypeMenu: FindInMenu(*form, row); break;
    case BRTypeModule: FindInModule(*form, row); break;
    case BRTypeZScript: FindInZProcedure(*form, row); break;
    default: break;
    }
}

// Modes: 0 base objects and modules, 1 and 2 extra segments, 3 and 4 substitution objects.
void CObjectSearch::SearchArea(int mode, const char* area, const Keys* keys,
                               OS_INPUT_DATA& request, std::vector<OS_RETURN_DATA>* collected,
                               int& result)
{
    // The result becomes 1 only after the last pass is complete. A missing connection, a stop
    // request or a caught exception leaves it 0.
    result = 0;
    // A search started by StartSearch uses its own connection. A direct call without one falls
    // back to the database set on this object and then to the application's.
    CDatabaseEx* database = m_ownConnection ? m_ownConnection.get()
                            : m_database    ? m_database
                                            : GetAppDatabase();
    if (!database) {
        AddFailure(std::string(area) + ": " + shelfwork::LoadLibraryString(2097));
        return;
    }
    const bool modules = mode == 0 && (request.m_nFlags & OS_MODULES);
    const bool segments = mode == 1 || mode == 2;
    try {
        CObjectSearchRec rows(database, mode);
        std::string statement;
        if (mode == 0) {
            statement = modules ? ModuleStatement : BaseStatement;
            GenerateFilterForSearchInBaseSegment(rows, request);
        } else if (segments) {
            statement = std::string("SELECT ") + (mode == 2 ? "U.[id_User], U.[UserName]," : "")
                        + SegmentColumns
                        + (mode == 2 ? ",[xUser_ExtraSegment]\tUES,[xUsers]\t\t\t\tU" : "");
            GenerateFilterForSearchInExtSegment(rows, request);
            // Cleared after the filter is built, because the filter reads the flag to decide
            // whether segments of modules are included. FindObjectsInExtSegment puts it back
            // afterwards.
            request.m_nFlags &= ~OS_MODULES;
        } else {
            statement = mode == 4 ? SubstituteRoleStatement : SubstituteStatement;
            GenerateFilterForSearchInSubstituteObjects(rows, request);
        }
        // The key's values, set before each pass.
        std::vector<CObjectSearchRec::Param*> keyParams;
        // Adds a condition and remembers its parameter, so the value can be changed between
        // passes. The pointers stay valid because m_params is a deque. The order of the calls
        // fixes the indices used in the loop over the keys.
        const auto addKey = [&](const char* condition, CObjectSearchRec::Param::Kind kind) {
            rows.AddCondition(condition);
            keyParams.push_back(&rows.AddParam(kind));
        };
        using Kind = CObjectSearchRec::Param;
        // A null pointer means that the whole area is searched. An empty list is something else:
        // no pass is run, and the result is still 1.
        if (keys) {
            if (modules) {
                // A module is identified by its code, which GetMaskData stores as the name of the
                // key.
                addKey("O.[ModuleCode] = ?", Kind::Text);
            } else if (mode == 0) {
                addKey("O.[id_ObjectType] = ?", Kind::Long);
                addKey("O.[ObjectName] = ?", Kind::Text);
            } else if (segments) {
                addKey("R.[id_Replacement] = ?", Kind::Long);
                addKey("ES.[ObjectName] = ?", Kind::Text);
                addKey("ES.[id_Group] = ?", Kind::Long);
            } else {
                addKey("O.[id_ObjectType] = ?", Kind::Long);
                addKey("O.[ObjectName] = ?", Kind::Text);
                addKey("O.[id_Group] = ?", Kind::Long);
            }
        }
        // Runs the query once and handles its rows, returning false when a stop was requested. The
        // first pass opens the statement and later ones repeat it with the new parameter values,
        // so the filter has to be complete before the first call.
        const auto pass = [&] {
            if (!rows.IsOpen())
                rows.Open(CRecordset::forwardOnly, statement.c_str(), CRecordset::readOnly);
            else
                rows.Requery();
            for (; !rows.IsEOF(); rows.MoveNext()) {
                if (IsStopRequested())
                    return false;
                // A fresh Row for each record keeps the section and place of the previous object's
                // hits from leaking into this one.
                Row row{rows, request, {}, collected};
                if (segments) {
                    // A segment is a single text and needs no unpacking. It gives one hit for its
                    // first match; the section comes from the row in FillObjectsAttrib.
                    row.hit.m_strFoundText = FindInString(request.m_nFlags, rows.m_segmentCode,
                                                          request.m_strSearchText);
                    row.hit.m_nPlace = OS_PLACE_CODE;
                    // Without a search text the excerpt is the code's start: a segment
                    // without code is not listed.
                    if (!row.hit.m_strFoundText.empty())
                        ProcessObjectsData(true, row);
                } else {
                    SearchRecord(rows, request, row);
                    ProcessObjectsData(false, row);
                }
            }
            return true;
        };
        if (!keys) {
            if (!pass())
                return;
        } else {
            const TESObject* previous = nullptr;
            for (const TESObject& key : *keys) {
                // Base objects are found by kind and name alone, so a neighbouring key equal in
                // both would run the same query and report its hits twice. Only consecutive keys
                // are compared.
                if (mode == 0 && !modules && previous && previous->m_type == key.m_type
                    && previous->m_name == key.m_name)
                    continue;
                previous = &key;
                if (modules) {
                    keyParams[0]->text = key.m_name;
                } else if (mode == 0) {
                    keyParams[0]->number = key.m_type;
                    keyParams[1]->text = key.m_name;
                } else if (segments) {
                    keyParams[0]->number = key.m_value;
                    keyParams[1]->text = key.m_name;
                    keyParams[2]->number = key.m_groupId;
                } else {
                    keyParams[0]->number = key.m_type;
                    keyParams[1]->text = key.m_name;
                    keyParams[2]->number = key.m_groupId;
                }
                if (!pass())
                    return;
            }
        }
        result = 1;
    } catch (const CDBException& e) {
        // The failure is noted under the area's name and not passed on, so FindObjects can go on
        // with the next area and no such exception leaves the worker thread, where it would end
        // the program.
        AddFailure(std::string(area) + ": " + e.m_strError);
    } catch (const CException& e) {
        AddFailure(std::string(area) + ": " + e.GetErrorMessage());
    }
}

// Searches the objects without modules. The three flags are removed so that the filter takes the
// branch for objects and the hits are marked as belonging to neither other area. They are put back
// because FindObjects still has to read the area flags from the same request.
int CObjectSearch::FindObjectsInBaseSegment(const Keys* keys, OS_INPUT_DATA& request,
                                            std::vector<OS_RETURN_DATA>* collected)
{
    const std::int32_t cleared = request.m_nFlags & (OS_MODULES | OS_AREA_EXT_SEGMENTS
                                                     | OS_AREA_SUBSTITUTES);
    request.m_nFlags &= ~cleared;
    int result = 0;
    SearchArea(0, "Базовые объекты", keys, request, collected, result);
    request.m_nFlags |= cleared;
    return result;
}

// Searches the modules through the same mode 0; OS_MODULES makes SearchArea choose the module
// statement. The area flags are restored for the steps that follow.
int CObjectSearch::FindObjectsInModules(const Keys* keys, OS_INPUT_DATA& request,
                                        std::vector<OS_RETURN_DATA>* collected)
{
    const std::int32_t cleared = request.m_nFlags & (OS_AREA_EXT_SEGMENTS | OS_AREA_SUBSTITUTES);
    request.m_nFlags &= ~cleared;
    request.m_nFlags |= OS_MODULES;
    int result = 0;
    SearchArea(0, "Модули", keys, request, collected, result);
    request.m_nFlags |= cleared;
    return result;
}

int CObjectSearch::FindObjectsInExtSegment(const Keys* keys, OS_INPUT_DATA& request,
                                           std::vector<OS_RETURN_DATA>* collected)
{
    // Remembers the flags that the substitution step and the caller still need. OS_AREA_BASE is
    // cleared and not restored, which is harmless to FindObjects because its base step comes
    // earlier.
    const std::int32_t kept = request.m_nFlags & (OS_MODULES | OS_AREA_SUBSTITUTES);
    request.m_nFlags &= ~(OS_AREA_SUBSTITUTES | OS_AREA_BASE);
    request.m_nFlags |= OS_AREA_EXT_SEGMENTS;
    int result = 0;
    // A role needs the statement with the user tables, mode 2; without one mode 1 leaves them out.
    SearchArea(request.m_strRole.empty() ? 1 : 2, "Доп. сегменты", keys, request, collected,
               result);
    request.m_nFlags |= kept | OS_AREA_EXT_SEGMENTS;
    return result;
}

int CObjectSearch::FindObjectsInSubstituteObjects(const Keys* keys, OS_INPUT_DATA& request,
                                                  std::vector<OS_RETURN_DATA>* collected)
{
    // The segment flag has to go, otherwise the hits would be filled and later sorted as segments.
    // The flags are not restored, as this is the last area FindObjects searches.
    request.m_nFlags &= ~OS_AREA_EXT_SEGMENTS;
    request.m_nFlags |= OS_AREA_SUBSTITUTES;
    int result = 0;
    SearchArea(request.m_strRole.empty() ? 3 : 4, "Объекты замещения", keys, request, collected,
               result);
    return result;
}

// Sorts earlier hits into key lists per area, so that a search within the found objects queries
// just those. Hits without a group that are not segments are base objects or modules, complete
// segments go by their replacement id, and the rest are taken as substitution objects.
void CObjectSearch::GetMaskData(const std::vector<OS_RETURN_DATA>& hits, Keys& base,
                                Keys& modules, Keys& segments, Keys& substitutes) const
{
    // An object with several hits is searched once.
    const auto add = [](Keys& keys, TESObject key) -> TESObject& {
        // Two keys are the same when kind, name, group and value agree. The reference returned is
        // either the known key or the new one, so the caller can set m_first in both cases; for a
        // repeated key the latest hit's section remains.
        for (TESObject& known : keys)
            if (known.m_type == key.m_type && known.m_name == key.m_name
                && known.m_groupId == key.m_groupId && known.m_value == key.m_value)
                return known;
        return keys.emplace_back(std::move(key));
    };
    for (const OS_RETURN_DATA& hit : hits) {
        const bool segment = (hit.m_nFlags & OS_AREA_EXT_SEGMENTS) != 0;
        if (hit.m_nGroupId == 0 && !segment) {
            if (hit.m_nObjectType == BRTypeModule)
                add(modules, TESObject(hit.m_nObjectType, 0, hit.m_strModuleCode, 0));
            else
                add(base, TESObject(hit.m_nObjectType, 0, hit.m_strObjectName, 0));
        } else if (segment && hit.m_nExtSegmentType != 0 && hit.m_nReplacementId != 0) {
            // A module's segment is stored under the module's code.
            const std::string& name = hit.m_nObjectType == BRTypeModule ? hit.m_strModuleCode
                                                                        : hit.m_strObjectName;
            add(segments, TESObject(hit.m_nObjectType, hit.m_nReplacementId, name, hit.m_nGroupId))
                .m_first = hit.m_nSection;
        } else {
            add(substitutes, TESObject(hit.m_nObjectType, 0, hit.m_strObjectName, hit.m_nGroupId))
                .m_first = hit.m_nSection;
        }
    }
}

// Runs the chosen areas one after another on the calling thread, changing the flags of the request
// on the way. The result is 0 only if the base area was chosen and neither of its searches
// completed; trouble in the other areas shows through Failures.
int CObjectSearch::FindObjects(bool inFound, OS_INPUT_DATA& request,
                               std::vector<OS_RETURN_DATA>* collected)
{
    {
        std::lock_guard lock(m_lock);
        m_failures.clear();
        m_damaged.clear();
    }
    if (!m_results)
        return 1;
    Keys base, modules, segments, substitutes;
    if (inFound) {
        std::vector<OS_RETURN_DATA> hits;
        // The hits are copied before ClearSearchHits below empties the list, since they are the
        // very objects to search again. If there are none, the method returns before clearing
        // anything.
        OnInterfaceThread([&] { hits = m_results->SearchHits(); });
        if (hits.empty())
            return 1;
        GetMaskData(hits, base, modules, segments, substitutes);
    }
    OnInterfaceThread([&] { m_results->ClearSearchHits(); });
    int result = 1;
    if (request.m_nFlags & OS_AREA_BASE) {
        int done = 0;
        // When searching within found objects the pointer is never null, so an area without
        // earlier hits gets an empty list and finds nothing instead of being searched as a whole.
        if (request.m_nFlags & OS_MODULES)
            done |= FindObjectsInModules(inFound ? &modules : nullptr, request, collected);
        if (request.m_nFlags & OS_OBJECT_KINDS)
            done |= FindObjectsInBaseSegment(inFound ? &base : nullptr, request, collected);
        // The other areas are still searched: what they find is no less true.
        if (!done)
            result = 0;
    }
    if (request.m_nFlags & OS_AREA_EXT_SEGMENTS)
        FindObjectsInExtSegment(inFound ? &segments : nullptr, request, collected);
    if (request.m_nFlags & OS_AREA_SUBSTITUTES) {
        // The substitution table has object names and no module names, so the filter must not take
        // its branch for modules.
        request.m_nFlags &= ~OS_MODULES;
        FindObjectsInSubstituteObjects(inFound ? &substitutes : nullptr, request, collected);
    }
    return result;
}

// Starts the search on a thread of its own and returns at once. On false nothing was started and
// the callback is not called. On true it is called on the interface thread after the search, also
// when the search was stopped, so the context has to stay valid until then.
bool CObjectSearch::StartSearch(bool inFound, const OS_INPUT_DATA& request,
                                void (*finished)(void*), void* context)
{
    if (IsSearching())
        return false;
    CDatabaseEx* host = m_database ? m_database : GetAppDatabase();
    if (!host)
        return false;
    // The search reads through a connection of its own: the designer's stays free.
    auto connection = std::make_unique<CDatabaseEx>();
    try {
        if (!connection->OpenDBEx(*host))
            return false;
        // An application role belongs to a single connection, so the new one needs it set again to
        // see the same data as the host.
        connection->CopyAppRole(host);
    } catch (const CDBException& e) {
        if (CErrorHandler* handler = GetLibraryErrorHandler())
            handler->ErrMessageBox(e.m_strError, nullptr, nullptr, MB_ICONEXCLAMATION);
        return false;
    }
    // Has to be in place before the thread starts, because SearchArea reads it there without a
    // lock.
    m_ownConnection = std::move(connection);
    {
        std::lock_guard lock(m_lock);
        // Reset before the thread exists; a stop request left from an earlier search would
        // otherwise end the new one at its first row.
        m_stop = false;
        m_finished = false;
    }
    // The worker owns a copy of the request, as the caller's may be gone by then, and the lambda
    // is mutable because FindObjects changes the flags. No list is collected: the hits go to the
    // results interface.
    m_worker = std::thread([this, inFound, request = OS_INPUT_DATA(request), finished, context]() mutable {
        FindObjects(inFound, request, nullptr);
        {
            std::lock_guard lock(m_lock);
            m_finished = true;
        }
        // A thread cannot join itself, so the cleanup is queued to the interface thread. Queued
        // and not blocking, because the interface thread joins the worker there and the two would
        // otherwise wait for each other.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, finished, context] {
                if (m_worker.joinable())
                    m_worker.join();
                // The connection is closed after the join, when the worker can no longer be using
                // it.
                if (m_ownConnection) {
                    m_ownConnection->Close();
                    m_ownConnection.reset();
                }
                // The callback comes last, with the thread joined and the connection released, and
                // nothing of this object is touched after it.
                if (finished)
                    finished(context);
            },
            Qt::QueuedConnection);
    });
    return true;
}

// Waits on the interface thread by processing events and sleeping between them. A plain join would
// hang: the worker may be waiting for this thread to take a hit, and the cleanup that ends the
// search is itself a queued event. Other events are handled during the wait as well, so callers
// can be re-entered.
void CObjectSearch::WaitForSearch()
{
    while (IsSearching())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
