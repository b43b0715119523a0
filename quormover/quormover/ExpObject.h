// The export object kinds: one instance holds one row of a repository table, reads it
// through the field exchange, writes it as the VALUES of an INSERT of the installation
// script and names it by its common key.
#pragma once
#include <quormover/CommonExpObject.h>

#include <odbc/Odbc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDatabase;
class CFieldExchange;
class CListExp;
class CRecordset;
struct LVITEM;

// A date column; year 0 is a date without value.
using ExpDate = TIMESTAMP_STRUCT;

enum class ExpColumnType : std::uint8_t { Text, Number, Date, Binary };

// One column of a kind: its name in the select or binary list, its value's type, its
// largest text length (0: the kind's long-value limit) and the member that holds it.
struct ExpColumn
{
    const char* name;
    ExpColumnType type;
    int maxLength;
    void* member;
    // Which export option replaces a text value: the editor's and creator's names whatever
    // is stored, the owner's (the editor name) only over a stored value. A caption column
    // is read, never written.
    enum Role : std::uint8_t { Plain, Editor, Creator, Owner, Caption } role = Plain;
};

class ExpObject
{
public:
    static constexpr std::int32_t DefaultMaxDataLen = 0x80000;
    static constexpr std::int32_t LargestMaxDataLen = 26214400;

    virtual ~ExpObject();
    // The kind objects alive in the process: the lists' rows own theirs, and a count back
    // where it was shows that nothing was left behind.
    static int LiveCount();

    virtual int GetKind() const = 0;
    int GetFieldCount() const;
    int GetBinFieldCount() const;
    virtual std::string GetSelectList() const = 0;
    virtual std::string GetInsertList() const { return GetSelectList(); }
    virtual std::string GetBinaryList() const = 0;
    virtual std::string GetTableName() const = 0;
    virtual std::string GetTempTableName() const = 0;
    virtual std::string GetKeyWhere() const = 0;
    virtual std::string GetMaxLenSQL() const = 0;
    // The same largest length read in one pass over the table, for PostgreSQL: a kind
    // whose query is a union over several columns takes the largest of their maxima.
    virtual std::string GetMaxLenOneScanSQL() const { return GetMaxLenSQL(); }
    void DoFieldExchange(CFieldExchange* pFX);
    void DoBinFieldExchange(CFieldExchange* pFX);
    // Appends the VALUES list; a null name keeps the stored text.
    void FormatValues(std::string& out, const char* editorName, const char* creatorName);
    virtual bool GetCommonKey(CommonExpObject& key) const = 0;
    // The key of the row GetKeyWhere selects: the common key of most kinds.
    virtual void GetRowKey(CommonExpObject& key) const { GetCommonKey(key); }
    virtual std::string GetProtocolName() const = 0;
    // The null state of every column after a fetch: a NULL is written NULL.
    void ReadNullFlags(CRecordset& recordset);
    void ReadBinNullFlags(CRecordset& recordset);

    virtual std::unique_ptr<ExpObject> Clone() const = 0;

    // How the kind shows in the lists: the short list of a tab page and the full list of a
    // choice dialog. The column sets, the image list (its pictures loaded from the
    // library's bitmaps and icons), one row of this instance at the item's row index (the
    // item data a new copy when `copy` is set, else 0), and the choice dialog's caption.
    // The full columns also give the list's window the kind's small icon.
    virtual void InitListColumns(CListExp& list);
    virtual void InitChoiceColumns(CListExp& list);
    virtual void InitImageList(CListExp& list);
    virtual bool InsertListRow(CListExp& list, LVITEM& item, bool copy);
    virtual bool InsertChoiceRow(CListExp& list, LVITEM& item, bool copy);
    virtual std::string GetChoiceCaption() const;

    // Each appends one literal and, when another value follows, ",". A column number
    // (or -1) names the null flag that makes the literal NULL.
    void FormatText(const std::string& value, std::string& out, bool more, int column);
    void FormatInt(std::int32_t value, std::string& out, bool more, int column);
    void FormatDate(const ExpDate& value, std::string& out, bool more, int column);
    void FormatBinary(const std::vector<std::uint8_t>& value, std::string& out, bool more,
                      int column);

    // The limit from the kind's largest-length query; any failure leaves 524288.
    void AdjustMaxDataLength(CDatabase& database);
    bool IsSame(const ExpObject* other) const;

    // The flag of a column; a number not yet there is added with 0.
    std::int32_t& NullFlag(std::uint8_t column);

    std::int32_t m_bLoaded = 0;
    std::vector<std::pair<std::uint8_t, std::int32_t>> m_NullFlags;
    std::int32_t m_nMaxDataLen = DefaultMaxDataLen;

    // The select-list columns, then the binary ones, in column-number order.
    virtual std::vector<ExpColumn> Columns() = 0;

protected:
    ExpObject();
    // A copy starts with the default limit.
    ExpObject(const ExpObject& other);
    ExpObject& operator=(const ExpObject& other)
    {
        m_bLoaded = other.m_bLoaded;
        m_NullFlags = other.m_NullFlags;
        return *this;
    }

private:
    // The column numbers of the select list, found at the first read of null flags: a row
    // buffer reads them for every row. Neither copied nor assigned.
    std::vector<std::uint8_t> m_selectColumns;
};

// Two upper-case hexadecimal digits per byte, into an emptied text.
void BytesToHex(const std::uint8_t* bytes, std::size_t count, std::string& out);
// The built-in name of an object type (0 to 13); "?????" beyond.
const char* ObjectTypeName(int type);
// A new instance keyed from the key, or null for a code that names no kind.
std::unique_ptr<ExpObject> CreateExpObject(const CommonExpObject& key);


class ExpBaseObject : public ExpObject
{
public:
    ExpBaseObject() = default;
    ExpBaseObject(const ExpBaseObject&) = default;
    ExpBaseObject& operator=(const ExpBaseObject&) = default;
    int GetKind() const override;
    std::string GetSelectList() const override;
    std::string GetBinaryList() const override;
    std::string GetTableName() const override;
    std::string GetTempTableName() const override;
    std::string GetKeyWhere() const override;
    std::string GetMaxLenSQL() const override;
    std::string GetMaxLenOneScanSQL() const override;
    bool GetCommonKey(CommonExpObject& key) const override;
    std::string GetProtocolName() const override;
    std::vector<ExpColumn> Columns() override;
    std::unique_ptr<ExpObject> Clone() const override;
    std::string GetInsertList() const override;

    std::string ObjectType;
    std::int32_t id_ObjectType = 0;
    std::string ObjectName;
    std::string Description;
    std::string Creator;
    ExpDate CreateDate{};
    std::string Editor;
    ExpDate EditDate{};
    std::string Link;
    std::string FileName;
    std::vector<std::uint8_t> ObjectData;
    std::int32_t CRC = 0;
    std::vector<std::uint8_t> CompiledData;
    std::string DevID;
};

class ExpModule : public ExpObject
{
public:
    ExpModule() = default;
    ExpModule(const ExpModule&) = default;
    ExpModule& operator=(const ExpModule&) = default;
    int GetKind() const override;
    std::string GetSelectList() const override;
    std::string GetBinaryList() const override;
    std::string GetTableName() const override;
    std::string GetTempTableName() const override;
    std::string GetKeyWhere() const override;
    std::string GetMaxLenSQL() const override;
    bool GetCommonKey(CommonExpObject& key) const override;
    std::string GetProtocolName() const override;
    std::vector<ExpColumn> Columns() override;
    std::unique_ptr<ExpObject> Clone() const override;

    std::string ModuleCode;
    std::string ModuleName;
    std::string Creator;
    ExpDate CreateDate{};
    std::string Editor;
    ExpDate EditDate{};
    std::string Description;
    std::string Link;
    std::string FileName;
    std::vector<std::uint8_t> ObjectData;
    std::int32_t CRC = 0;
    std::string DevID;
    std::string AppName;
};

class ExpReport : public ExpObject
{
public:
    ExpReport() = default;
    ExpReport(const ExpReport&) = default;
    ExpReport& operator=(const ExpReport&) = default;
    int GetKind() const override;
    std::string GetSelectList() const override;
    std::string GetBinaryList() const override;
    std::string GetTableName() const override;
    std::string GetTempTableName() const override;
    std::string GetKeyWhere() const override;
    std::string GetMaxLenSQL() const override;
    bool GetCommonKey(CommonExpObject& key) const override;
    std::string GetProtocolName() const override;
    std::vector<ExpColumn> Columns() override;
    std::unique_ptr<ExpObject> Clone() const override;

    std::string name_report;
    std::string filename;
    std::string extention;
    std::string description;
    std::string owner;
    std::int32_t filesize = 0;
    std::int32_t state = 0;
    std::int32_t zipsize = 0;
    ExpDate date_edit{};
    std::vector<std::uint8_t> data;
    std::string DevId;
};

class ExpPics : public ExpObject
{
public:
    ExpPics() = default;
    ExpPics(const ExpPics&) = default;
    ExpPics& operator=(const ExpPics&) = default;
    int GetKind() const override;
    std::string GetSelectList() const override;
    std::string GetBinaryList() const override;
    std::string GetTableName() const override;
    std::string GetTempTableName() const override;
    std::string GetKeyWhere() const override;
    std::string GetMaxLenSQL() const override;
    bool GetCommonKey(CommonExpObject& key) const override;
    std::string GetProtocolName() const override;
    std::vector<ExpColumn> Columns() override;
    std::unique_ptr<ExpObject> Clone() const override;

    std::string Name;
    std::string Type;
    std::int32_t Size_X = 0;
    std::int32_t Size_Y = 0;
    std::vector<std::uint8_t> Data;
    std::string DevId;
};

class ExpHelp : public ExpObject
{
public:
    ExpHelp() = default;
    ExpHelp(const ExpHelp&) = default;
    ExpHelp& operator=(const ExpHelp&) = default;
    int GetKind() const override;
    std::string GetSelectList() const override;
    std::string GetBinaryList() const override;
    std::string GetTableName() const override;
    std::string GetTempTableName() const override;
    std::string GetKeyWhere() const override;
    std::string GetMaxLenSQL() const override;
    bool GetCommonKey(CommonExpObject& key) const override;
    std::string GetProtocolName() const override;
    std::vector<ExpColumn> Columns() override;
    std::unique_ptr<ExpObject> Clone() const override;

    std::string DevId;
    std::string HelpFileName;
    std::vector<std::uint8_t> HelpFileData;
    ExpDate InstallDate{};
};

class ExpNetAssemb : public ExpObject
{
public:
    ExpNetAssemb() = default;
    ExpNetAssemb(const ExpNetAssemb&) = default;
    ExpNetAssemb& operator=(const ExpNetAssemb&) = default;
    int GetKind() const override;
    std::string GetSelectList() const override;
    std::string GetBinaryList() const override;
    std::string GetTableName() const override;
    std::string GetTempTableName() const override;
    std::string GetKeyWhere() const override;
    std::string GetMaxLenSQL() const override;
    bool GetCommonKey(CommonExpObject& key) const override;
    std::string GetProtocolName() const override;
    std::vector<ExpColumn> Columns() override;
    std::unique_ptr<ExpObject> Clone() const override;

    std::string AssemblyName;
    std::string Editor;
    ExpDate EditDate{};
    std::string Description;
    std::vector<std::uint8_t> AssemblyData;
    std::int32_t CRC = 0;
    std::string DevId;
};

class ExpDeveloper : public ExpObject
{
public:
    ExpDeveloper() = default;
    ExpDeveloper(const ExpDeveloper&) = default;
    ExpDeveloper& operator=(const ExpDeveloper&) = default;
    int GetKind() const override;
    std::string GetSelectList() const override;
    std::string GetBinaryList() const override;
    std::string GetTableName() const override;
    std::string GetTempTableName() const override;
    std::string GetKeyWhere() const override;
    std::string GetMaxLenSQL() const override;
    std::string GetMaxLenOneScanSQL() const override;
    bool GetCommonKey(CommonExpObject& key) const override;
    // A developer's row is chosen by its id alone.
    void GetRowKey(CommonExpObject& key) const override;
    std::string GetProtocolName() const override;
    std::vector<ExpColumn> Columns() override;
    std::unique_ptr<ExpObject> Clone() const override;

    std::string DevId;
    std::string CompanyName;
    std::vector<std::uint8_t> Logotype;
    std::string E_mail;
    std::vector<std::uint8_t> SupportLetterTemplate;
    std::vector<std::uint8_t> PageAbout;
};

class ExpApp : public ExpObject
{
public:
    ExpApp() = default;
    ExpApp(const ExpApp&) = default;
    ExpApp& operator=(const ExpApp&) = default;
    int GetKind() const override;
    std::string GetSelectList() const override;
    std::string GetBinaryList() const override;
    std::string GetTableName() const override;
    std::string GetTempTableName() const override;
    std::string GetKeyWhere() const override;
    std::string GetMaxLenSQL() const override;
    bool GetCommonKey(CommonExpObject& key) const override;
    std::string GetProtocolName() const override;
    std::vector<ExpColumn> Columns() override;
    std::unique_ptr<ExpObject> Clone() const override;

    std::string AppName;
    std::string AppVer;
    std::string CopyrightInfo;
    std::string DevID;
};
