// The group export reads the group's rows in one read-only snapshot, counts what it read
// and writes the file whole; the import reads the whole file first, then fills the
// session's work tables and merges them into the target group in one transaction, with
// every value bound and the checksums recomputed inside it.
#include "admin/CExportImport.h"
#include "admin/CTableArc.h"
#include "admin/GroupExportDialogs.h"
#include "CExportImportContent_p.h"
#include "Snapshot_p.h"
#include "TableArcStatements_p.h"

#include <shell/AppFunctions.h>
#include <shell/CRookDesignerApp.h>

#include <quorcore/CDlgProgress.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <quordata/ServerQueries.h>
#include <stockroom/CResourceManager.h>

#include <folders/Folders.h>
#include <odbc/CDBException.h>
#include <odbc/Statement.h>
#include <odbc/Transaction.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QRegularExpression>

#include <filesystem>
#include <system_error>

namespace {

constexpr const char* ExportCaption = "Экспорт функциональной группы";
constexpr const char* ImportCaption = "Импорт функциональной группы";
constexpr const char* SegmentsTitle = "EXTRA SEGMENTS:";
constexpr const char* SubstitutesTitle = "SUBSTITUTE OBJECTS:";

using admin::detail::ESRecord;
using admin::detail::ExportContent;
using admin::detail::OSRecord;

// A failure already told to the user.
struct Refused
{
};

using Values = std::vector<std::int32_t>;

void ShowDatabaseError(const CDBException& e, QWidget* parent)
{
    FatalDBError(e);
    ui::MessageBox(parent, e.what(), nullptr, MB_ICONWARNING);
}

// A native statement with the values bound in marker order: first the integers, then the
// texts of `names` where the text says so. Raises CDBException.
struct Bound
{
    std::vector<std::int32_t> ints;
    std::vector<std::string> texts;
    // The order of the markers: true a text, false an integer.
    std::vector<bool> order;
    Bound& Int(std::int32_t value)
    {
        ints.push_back(value);
        order.push_back(false);
        return *this;
    }
    Bound& Text(std::string value)
    {
        texts.push_back(std::move(value));
        order.push_back(true);
        return *this;
    }
    void BindTo(admin::ParameterBinder& binder) const
    {
        std::size_t i = 0, t = 0;
        for (const bool text : order) {
            if (text)
                binder.Text(texts[t++]);
            else
                binder.Int(ints[i++]);
        }
    }
};

void RunNative(CDatabase& database, const std::string& sql, const Bound& values)
{
    odbc::Statement statement(database);
    database.OnSetOptions(statement.Handle());
    statement.Prepare(sql, odbc::TextDialect::Native);
    admin::ParameterBinder binder(statement);
    values.BindTo(binder);
    statement.Execute();
}

// The statements of the export: the group's rows with the link to the role "for all".
constexpr const char* SelectSegments =
    "SELECT es.id_replacement, es.objectname, es.id_group, es.segmentcode, "
    "to_char(es.dateedit, 'YYYY-MM-DD HH24:MI:SS.US'), es.owner, es.description, es.creator, "
    "to_char(es.createdate, 'YYYY-MM-DD HH24:MI:SS.US'), CASE WHEN EXISTS (SELECT 1 FROM "
    "dbo.xuser_extrasegment u WHERE u.objectname = es.objectname AND u.id_replacement = "
    "es.id_replacement AND u.id_group = es.id_group AND u.id_user = 0) THEN 1 ELSE 0 END "
    "FROM dbo.xextrasegments es WHERE es.id_group = ?";
constexpr const char* SelectSubstitutes =
    "SELECT os.id_objecttype, os.objectname, os.id_group, os.description, os.creator, "
    "to_char(os.createdate, 'YYYY-MM-DD HH24:MI:SS.US'), os.editor, "
    "to_char(os.editdate, 'YYYY-MM-DD HH24:MI:SS.US'), os.objectdata, os.devid::text, os.link, "
    "os.filename, CASE WHEN EXISTS (SELECT 1 FROM dbo.xuser_objectsubst u WHERE u.objectname "
    "= os.objectname AND u.id_objecttype = os.id_objecttype AND u.id_group = os.id_group AND "
    "u.id_user = 0) THEN 1 ELSE 0 END FROM dbo.xobjectssubst os WHERE os.id_group = ?";

// " AND (…)" of the picked items, each name bound; "1 = 0" when none of the kind was picked.
std::string PickedCondition(const TExportPicks& picks, bool segments, Bound& values)
{
    std::string condition;
    const auto add = [&](const char* text) {
        if (!condition.empty())
            condition += " OR ";
        condition += text;
    };
    if (segments)
        for (const TExportPicks::Segment& segment : picks.segments) {
            add("(es.objectname = ? AND es.id_replacement = ?)");
            values.Text(segment.name).Int(segment.replacement);
        }
    else
        for (const TExportPicks::Object& object : picks.objects) {
            add("(os.objectname = ? AND os.id_objecttype = ?)");
            values.Text(object.name).Int(object.objectType);
        }
    return " AND ( " + (condition.empty() ? std::string("1 = 0") : condition) + " )";
}

template <class Record>
std::vector<Record> ReadRows(CDatabase& database, const std::string& sql, const Bound& values,
                             SQLUSMALLINT roleColumn)
{
    std::vector<Record> rows;
    odbc::Statement statement(database);
    database.OnSetOptions(statement.Handle());
    statement.Prepare(sql, odbc::TextDialect::Native);
    admin::ParameterBinder binder(statement);
    values.BindTo(binder);
    statement.Execute();
    while (statement.Fetch()) {
        Record record;
        record.row.Load(database, statement);
        std::string role;
        statement.GetText(roleColumn, role);
        record.roleForAll = role == "1" ? 1 : 0;
        rows.push_back(std::move(record));
    }
    return rows;
}

void WriteRecord(CExportFile& file, const ESRecord& record)
{
    archive::Writer& out = file.Archive();
    const TExtraSegments& row = record.row;
    out.WriteInt32(row.m_idReplacement);
    out.WriteText(row.m_objectName);
    out.WriteText(row.m_segmentCode);
    out.WriteArchiveDate(row.m_dateEdit);
    out.WriteText(row.m_owner);
    out.WriteText(row.m_creator);
    out.WriteArchiveDate(row.m_createDate);
    out.WriteText(row.m_description);
    out.WriteInt32(record.roleForAll);
}

void WriteRecord(CExportFile& file, const OSRecord& record)
{
    archive::Writer& out = file.Archive();
    const TObjectsSubst& row = record.row;
    out.WriteInt32(row.m_idObjectType);
    out.WriteText(row.m_objectName);
    out.WriteText(row.m_description);
    out.WriteText(row.m_creator);
    out.WriteArchiveDate(row.m_createDate);
    out.WriteText(row.m_editor);
    out.WriteArchiveDate(row.m_editDate);
    out.WriteText(row.m_link);
    out.WriteText(row.m_fileName);
    out.WriteCount(row.m_objectData.size());
    out.WriteBytes(row.m_objectData);
    out.WriteInt32(record.roleForAll);
    out.WriteText(row.m_devId);
}

ESRecord ReadSegment(CExportFile& file)
{
    ESRecord record;
    TExtraSegments& row = record.row;
    file.ReadArchive([&](archive::Reader& in) {
        row.m_idReplacement = in.ReadInt32();
        row.m_objectName = in.ReadText();
        row.m_segmentCode = in.ReadText();
        row.m_dateEdit = in.ReadArchiveDate();
        row.m_owner = in.ReadText();
        row.m_creator = in.ReadText();
        row.m_createDate = in.ReadArchiveDate();
        row.m_description = in.ReadText();
        record.roleForAll = in.ReadInt32();
        return 0;
    });
    return record;
}

OSRecord ReadSubstitute(CExportFile& file)
{
    OSRecord record;
    TObjectsSubst& row = record.row;
    file.ReadArchive([&](archive::Reader& in) {
        row.m_idObjectType = in.ReadInt32();
        row.m_objectName = in.ReadText();
        row.m_description = in.ReadText();
        row.m_creator = in.ReadText();
        row.m_createDate = in.ReadArchiveDate();
        row.m_editor = in.ReadText();
        row.m_editDate = in.ReadArchiveDate();
        row.m_link = in.ReadText();
        row.m_fileName = in.ReadText();
        const std::uint32_t count = in.ReadCount();
        row.m_objectData = in.ReadBytes(count);
        record.roleForAll = in.ReadInt32();
        row.m_devId = in.ReadText();
        return 0;
    });
    return record;
}

// A section's count: the records that follow take at least `least` bytes each.
std::int32_t ReadCount(CExportFile& file, std::uint64_t least)
{
    const std::int32_t count = file.ReadInt32();
    if (count < 0 || static_cast<std::uint64_t>(count) * least > file.Remaining())
        file.Fail(CExportFile::ErrorDamaged);
    return count;
}

}

namespace admin::detail {

void ReadContent(CExportFile& file, ExportContent& content)
{
    content.mode = file.ReadInt32();
    if (content.mode != ExportWhole && content.mode != ExportPicked)
        file.Fail(CExportFile::ErrorDamaged);
    std::string title = file.Remaining() > 0 ? file.ReadString() : std::string();
    if (title == SegmentsTitle) {
        content.hasSegments = true;
        const std::int32_t count = ReadCount(file, 4 + 1 + 1 + 12 + 1 + 1 + 12 + 1 + 4);
        content.segments.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i)
            content.segments.push_back(ReadSegment(file));
        title = file.Remaining() > 0 ? file.ReadString() : std::string();
    }
    if (title == SubstitutesTitle) {
        content.hasSubstitutes = true;
        const std::int32_t count = ReadCount(file, 4 + 1 + 1 + 1 + 12 + 1 + 12 + 1 + 1 + 2 + 4 + 1);
        content.substitutes.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i)
            content.substitutes.push_back(ReadSubstitute(file));
        title.clear();
    }
    // Anything else after the sections is no part of such a file.
    if (!title.empty() || file.Remaining() > 0)
        file.Fail(CExportFile::ErrorDamaged);
}

}

namespace {

bool IsGuidText(const std::string& text)
{
    static const QRegularExpression guid(QStringLiteral(
        "^(\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}|"
        "[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}|"
        "[0-9A-Fa-f]{32})$"));
    return guid.match(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())))
        .hasMatch();
}

// The work tables of the import, the session's own; "$COLLATE$" stands after every
// character column.
constexpr const char* CreateWorkTables =
    "CREATE TEMP TABLE \"#xImportOS\" (id_objecttype integer NOT NULL, objectname "
    "varchar(256)$COLLATE$NOT NULL, id_group integer NOT NULL, description text$COLLATE$NOT "
    "NULL DEFAULT '', creator varchar(256)$COLLATE$NOT NULL DEFAULT session_user, createdate "
    "timestamp NOT NULL DEFAULT localtimestamp, editor varchar(256)$COLLATE$NOT NULL DEFAULT "
    "session_user, editdate timestamp NOT NULL DEFAULT localtimestamp, link "
    "varchar(256)$COLLATE$NOT NULL DEFAULT '', filename varchar(256)$COLLATE$NOT NULL DEFAULT "
    "'', objectdata bytea, roleforall integer NOT NULL, devid uuid); "
    "CREATE TEMP TABLE \"#xImportES\" (id_replacement integer NOT NULL, objectname "
    "varchar(256)$COLLATE$NOT NULL, id_group integer NOT NULL, segmentcode text$COLLATE$NOT "
    "NULL, dateedit timestamp NOT NULL DEFAULT localtimestamp, owner varchar(256)$COLLATE$NOT "
    "NULL DEFAULT session_user, creator varchar(256)$COLLATE$NOT NULL DEFAULT session_user, "
    "createdate timestamp NOT NULL DEFAULT localtimestamp, description text$COLLATE$NOT NULL "
    "DEFAULT '', roleforall integer NOT NULL)";

constexpr const char* InsertWorkSegment =
    "INSERT INTO pg_temp.\"#xImportES\" (id_replacement, objectname, id_group, segmentcode, "
    "dateedit, owner, creator, createdate, description, roleforall) VALUES (?, ?, ?, "
    "COALESCE(?, ''), COALESCE(?, localtimestamp), ?, COALESCE(?, session_user), COALESCE(?, "
    "localtimestamp), ?, ?)";
constexpr const char* InsertWorkSubstitute =
    "INSERT INTO pg_temp.\"#xImportOS\" (id_objecttype, objectname, id_group, description, "
    "creator, createdate, editor, editdate, link, filename, objectdata, roleforall, devid) "
    "VALUES (?, ?, ?, ?, COALESCE(?, session_user), COALESCE(?, localtimestamp), COALESCE(?, "
    "session_user), COALESCE(?, localtimestamp), ?, ?, ?, ?, CAST(? AS uuid))";

// The key conditions of a member of the target tables against a work row I.
constexpr const char* SegmentKey =
    "E.id_replacement = I.id_replacement AND E.objectname = I.objectname AND E.id_group = "
    "I.id_group";
constexpr const char* SubstituteKey =
    "E.id_objecttype = I.id_objecttype AND E.objectname = I.objectname AND E.id_group = "
    "I.id_group";

std::string With(const char* text, const char* key)
{
    std::string sql = text;
    const std::string marker = "$KEY$";
    for (std::size_t at = sql.find(marker); at != std::string::npos; at = sql.find(marker))
        sql.replace(at, marker.size(), key);
    return sql;
}

// Whether a target row E differs from its work row I. The file keeps times as a day count,
// which holds them to about a microsecond: times closer than a millisecond are the same.
// An empty text of the `blanked` columns is the blank the import stores for it.
std::string Differs(std::initializer_list<const char*> columns,
                    std::initializer_list<const char*> times,
                    std::initializer_list<const char*> blanked = {})
{
    std::string sql = "(";
    for (const char* column : columns) {
        if (sql.size() > 1)
            sql += " OR ";
        sql += std::string("E.") + column + " IS DISTINCT FROM I." + column;
    }
    for (const char* column : blanked)
        sql += std::string(" OR coalesce(nullif(E.") + column + ", ''), ' ') IS DISTINCT FROM I."
               + column;
    for (const char* time : times) {
        const std::string e = std::string("E.") + time, i = std::string("I.") + time;
        sql += " OR (" + e + " IS NULL) <> (" + i + " IS NULL) OR abs(extract(epoch FROM " + e
               + " - " + i + ")) >= 0.001";
    }
    return sql + ")";
}

// The merge of the work tables into group G under the options; `segments` and
// `substitutes` say which sections the file holds.
void ApplyOptions(CDatabase& database, std::int32_t group, const TImportOptions& options,
                  bool segments, bool substitutes)
{
    const Bound g = Bound().Int(group);
    if (options.insertNew) {
        RunNative(database,
                  With("INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, "
                       "segmentcode, dateedit, owner, creator, createdate, description) SELECT "
                       "I.id_replacement, I.objectname, I.id_group, I.segmentcode, I.dateedit, "
                       "I.owner, I.creator, I.createdate, I.description FROM "
                       "pg_temp.\"#xImportES\" I WHERE NOT EXISTS (SELECT 1 FROM "
                       "dbo.xextrasegments E WHERE $KEY$)",
                       SegmentKey),
                  {});
        RunNative(database,
                  With("INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group, "
                       "description, creator, createdate, editor, editdate, link, filename, "
                       "objectdata, devid) SELECT I.id_objecttype, I.objectname, I.id_group, "
                       "I.description, I.creator, I.createdate, I.editor, I.editdate, I.link, "
                       "I.filename, I.objectdata, I.devid FROM pg_temp.\"#xImportOS\" I WHERE "
                       "NOT EXISTS (SELECT 1 FROM dbo.xobjectssubst E WHERE $KEY$)",
                       SubstituteKey),
                  {});
    }
    if (options.deleteMissing) {
        // A section the file does not hold says nothing about that kind of member.
        if (segments) {
            for (const char* table : {"dbo.xuser_extrasegment", "dbo.xextrasegments"})
                RunNative(database,
                          std::string("DELETE FROM ") + table
                              + " E WHERE E.id_group = ? AND NOT EXISTS (SELECT 1 FROM "
                                "pg_temp.\"#xImportES\" I WHERE "
                              + SegmentKey + ")",
                          g);
        }
        if (substitutes) {
            for (const char* table : {"dbo.xuser_objectsubst", "dbo.xobjectssubst"})
                RunNative(database,
                          std::string("DELETE FROM ") + table
                              + " E WHERE E.id_group = ? AND NOT EXISTS (SELECT 1 FROM "
                                "pg_temp.\"#xImportOS\" I WHERE "
                              + SubstituteKey + ")",
                          g);
        }
    }
    // Only rows that differ are written: an unchanged member keeps its editor and edit time,
    // which the server stamps on every write of its code or data.
    if (options.replaceExisting) {
        RunNative(database,
                  With("UPDATE dbo.xextrasegments E SET segmentcode = I.segmentcode, dateedit = "
                       "I.dateedit, owner = I.owner, creator = I.creator, createdate = "
                       "I.createdate, description = I.description FROM pg_temp.\"#xImportES\" I "
                       "WHERE $KEY$ AND ",
                       SegmentKey)
                      + Differs({"segmentcode", "owner", "creator"}, {"dateedit", "createdate"},
                                {"description"}),
                  {});
        RunNative(database,
                  With("UPDATE dbo.xobjectssubst E SET description = I.description, creator = "
                       "I.creator, createdate = I.createdate, editor = I.editor, editdate = "
                       "I.editdate, link = I.link, filename = I.filename, objectdata = "
                       "I.objectdata, devid = I.devid FROM pg_temp.\"#xImportOS\" I WHERE $KEY$ "
                       "AND ",
                       SubstituteKey)
                      + Differs({"creator", "editor", "objectdata", "devid"},
                                {"createdate", "editdate"}, {"description", "link", "filename"}),
                  {});
    }
    if (options.deleteRoleLinks) {
        RunNative(database, "DELETE FROM dbo.xuser_extrasegment WHERE id_group = ?", g);
        RunNative(database, "DELETE FROM dbo.xuser_objectsubst WHERE id_group = ?", g);
    }
    if (options.restoreRoleForAll) {
        struct Kind
        {
            const char* work;
            const char* links;
            const char* members;
            const char* key;
        };
        const Kind kinds[] = {
            {"pg_temp.\"#xImportES\"", "dbo.xuser_extrasegment", "dbo.xextrasegments",
             "id_replacement"},
            {"pg_temp.\"#xImportOS\"", "dbo.xuser_objectsubst", "dbo.xobjectssubst",
             "id_objecttype"},
        };
        for (const Kind& kind : kinds) {
            const std::string key = kind.key;
            const std::string unlinked =
                std::string("I.roleforall = 1 AND NOT EXISTS (SELECT 1 FROM ") + kind.links
                + " L WHERE L." + key + " = I." + key
                + " AND L.objectname = I.objectname AND L.id_group = I.id_group)";
            RunNative(database,
                      std::string("DELETE FROM ") + kind.links + " U WHERE U.id_user = 0 AND "
                          "U.id_group <> ? AND EXISTS (SELECT 1 FROM " + kind.work + " I WHERE "
                          "I." + key + " = U." + key + " AND I.objectname = U.objectname AND "
                          + unlinked + ")",
                      g);
            RunNative(database,
                      std::string("INSERT INTO ") + kind.links + " (" + key
                          + ", objectname, id_group, id_user) SELECT I." + key
                          + ", I.objectname, I.id_group, 0 FROM " + kind.work + " I WHERE "
                          + unlinked + " AND EXISTS (SELECT 1 FROM " + kind.members + " E WHERE E."
                          + key + " = I." + key
                          + " AND E.objectname = I.objectname AND E.id_group = I.id_group)",
                      {});
        }
    }
}

}

CExportImport::CExportImport(QWidget* parent, CDatabaseEx* database)
    : m_pParentWnd(parent), m_pDatabase(database ? database : AppDatabase())
{
}

CExportImport::~CExportImport()
{
    EndProgress();
}

void CExportImport::StartProgress(const char* caption)
{
    m_pProgress = std::make_unique<CDlgProgress>(m_pParentWnd, false);
    m_pProgress->Show();
    m_pProgress->SetCaption(caption);
}

void CExportImport::EndProgress()
{
    if (!m_pProgress)
        return;
    m_pProgress->Hide();
    m_pProgress.reset();
}

bool CExportImport::ShowOutcome(bool success, const char* caption)
{
    EndProgress();
    if (success)
        ui::MessageBox(m_pParentWnd, "Операция успешно завершена.", caption, MB_ICONINFORMATION);
    else
        ui::MessageBox(m_pParentWnd, "В процессе операции возникли ошибки. Операция прервана!",
                       caption, MB_ICONERROR);
    return success;
}

bool CExportImport::DoExport()
{
    CDlgExport dialog(m_pParentWnd, m_pDatabase);
    if (dialog.DoModal() != IDOK || dialog.m_nGroup < 0)
        return false;
    std::error_code ignored;
    const std::filesystem::path target(folders::ToOsPath(dialog.m_strFile));
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ignored);
    return Export(dialog.m_nGroup, dialog.m_strFile, dialog.m_strComment, dialog.m_bSubstitutes,
                  dialog.m_bSegments, dialog.m_bOnlyPicked, dialog.Picks());
}

bool CExportImport::Export(std::int32_t group, const std::string& path,
                           const std::string& comment, bool substitutes, bool segments,
                           bool onlyPicked, const TExportPicks& picks)
{
    if (!onlyPicked && !substitutes && !segments)
        return false;
    StartProgress(ExportCaption);
    m_pProgress->SetText("Загрузка данных из БД");
    std::vector<ESRecord> segmentRows;
    std::vector<OSRecord> substituteRows;
    const bool withSegments = onlyPicked || segments;
    const bool withSubstitutes = onlyPicked || substitutes;
    bool success = m_pDatabase != nullptr;
    if (success) {
        try {
            // Both sections as of one moment; each count is what was read.
            admin::RunInSnapshot(*m_pDatabase, [&] {
                if (withSegments) {
                    Bound values;
                    values.Int(group);
                    std::string sql = SelectSegments;
                    if (onlyPicked)
                        sql += PickedCondition(picks, true, values);
                    segmentRows = ReadRows<ESRecord>(*m_pDatabase,
                                                     sql + " ORDER BY es.id_replacement, "
                                                           "es.objectname",
                                                     values, 10);
                }
                if (withSubstitutes) {
                    Bound values;
                    values.Int(group);
                    std::string sql = SelectSubstitutes;
                    if (onlyPicked)
                        sql += PickedCondition(picks, false, values);
                    substituteRows = ReadRows<OSRecord>(*m_pDatabase,
                                                        sql + " ORDER BY os.id_objecttype, "
                                                              "os.objectname",
                                                        values, 13);
                }
            });
        } catch (const CDBException& e) {
            ShowDatabaseError(e, m_pParentWnd);
            success = false;
        }
    }
    if (!success)
        return ShowOutcome(false, ExportCaption);
    try {
        m_file.Create(path, comment);
        m_file.WriteInt32(onlyPicked ? ExportPicked : ExportWhole);
        if (withSegments) {
            m_file.WriteString(SegmentsTitle);
            m_file.WriteInt32(static_cast<std::int32_t>(segmentRows.size()));
            for (const ESRecord& record : segmentRows) {
                WriteRecord(m_file, record);
                m_pProgress->SetText(text::Format("%s : %s", "Загрузка данных из БД",
                                                  record.row.m_objectName.c_str())
                                         .c_str());
            }
        }
        if (withSubstitutes) {
            m_file.WriteString(SubstitutesTitle);
            m_file.WriteInt32(static_cast<std::int32_t>(substituteRows.size()));
            for (const OSRecord& record : substituteRows) {
                WriteRecord(m_file, record);
                m_pProgress->SetText(text::Format("%s : %s", "Загрузка данных из БД",
                                                  record.row.m_objectName.c_str())
                                         .c_str());
            }
        }
        m_file.Commit();
    } catch (const CExportFile::Failure&) {
        m_file.Close();
        AppErrMessageBox(m_file.ErrorText().c_str(), m_pParentWnd);
        return ShowOutcome(false, ExportCaption);
    }
    return ShowOutcome(true, ExportCaption);
}

std::int32_t CExportImport::FileMode(const std::string& path)
{
    CExportFile file;
    try {
        file.Open(path, nullptr);
        const std::int32_t mode = file.ReadInt32();
        return mode == ExportWhole || mode == ExportPicked ? mode : 0;
    } catch (const CExportFile::Failure&) {
        return 0;
    }
}

bool CExportImport::DoImport()
{
    CDlgImport dialog(m_pParentWnd, m_pDatabase);
    if (dialog.DoModal() != IDOK || dialog.m_nGroup < 0)
        return false;
    return Import(dialog.m_strFile, dialog.m_nGroup, dialog.m_options);
}

bool CExportImport::Import(const std::string& path, std::int32_t group,
                           const TImportOptions& options, CResourceManager* manager)
{
    if (!manager && CRookDesignerApp::App())
        manager = CRookDesignerApp::App()->GetResourceManager();
    ExportContent content;
    try {
        m_file.Open(path, nullptr);
    } catch (const CExportFile::Failure&) {
        const bool format = m_file.ErrorCode() == CExportFile::ErrorFormat;
        m_file.Close();
        if (format) {
            ui::MessageBox(m_pParentWnd, "Ошибка! Не поддерживаемая версия файла.", ImportCaption,
                           MB_ICONERROR);
            return false;
        }
        AppErrMessageBox(m_file.ErrorText().c_str(), m_pParentWnd);
        return ShowOutcome(false, ImportCaption);
    }
    StartProgress(ImportCaption);
    try {
        admin::detail::ReadContent(m_file, content);
        m_file.Close();
    } catch (const CExportFile::Failure&) {
        m_file.Close();
        AppErrMessageBox(m_file.ErrorText().c_str(), m_pParentWnd);
        return ShowOutcome(false, ImportCaption);
    }
    // A developer id the target column cannot hold refuses the import before any write.
    for (const OSRecord& record : content.substitutes) {
        const std::string& id = record.row.m_devId;
        if (!id.empty() && !IsGuidText(id)) {
            EndProgress();
            ui::MessageBox(m_pParentWnd,
                           text::Format("Ошибка! Идентификатор разработчика \"%s\" объекта "
                                        "замещения %s не является GUID.",
                                        id.c_str(), record.row.m_objectName.c_str())
                               .c_str(),
                           ImportCaption, MB_ICONERROR);
            return ShowOutcome(false, ImportCaption);
        }
    }
    bool zProcedures = false;
    for (const OSRecord& record : content.substitutes)
        zProcedures = zProcedures || record.row.m_idObjectType == 12;
    // Listed objects say nothing of the members left out.
    TImportOptions applied = options;
    if (content.mode == ExportPicked)
        applied.deleteMissing = false;

    enum Stage { Tables, Rows, Options, Drop, Checksums } stage = Tables;
    bool success = m_pDatabase && manager;
    if (success) {
        try {
            odbc::RunInTransaction(*m_pDatabase, [&] {
                const std::string collation = GetDBCollateName(m_pDatabase);
                std::string clause = " ";
                if (!collation.empty()) {
                    std::string quoted;
                    for (const char c : collation)
                        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
                    clause = " COLLATE \"" + quoted + "\" ";
                }
                std::string ddl = CreateWorkTables;
                for (std::size_t at = ddl.find("$COLLATE$"); at != std::string::npos;
                     at = ddl.find("$COLLATE$"))
                    ddl.replace(at, 9, clause);
                m_pDatabase->ExecuteSQL(ddl.c_str(), odbc::TextDialect::Native);
                stage = Rows;
                m_pProgress->SetText("Загрузка данных из файла");
                if (!content.segments.empty()) {
                    odbc::Statement insert(*m_pDatabase);
                    m_pDatabase->OnSetOptions(insert.Handle());
                    insert.Prepare(InsertWorkSegment, odbc::TextDialect::Native);
                    for (ESRecord& record : content.segments) {
                        TExtraSegments& row = record.row;
                        row.m_idGroup = group;
                        if (row.m_description.empty())
                            row.m_description = " ";
                        admin::ParameterBinder binder(insert);
                        binder.Int(row.m_idReplacement);
                        binder.Text(row.m_objectName);
                        binder.Int(row.m_idGroup);
                        binder.Text(row.m_segmentCode);
                        binder.Date(row.m_dateEdit);
                        binder.Text(row.m_owner);
                        binder.Text(row.m_creator, true);
                        binder.Date(row.m_createDate);
                        binder.Text(row.m_description);
                        binder.Int(record.roleForAll);
                        insert.Execute();
                    }
                }
                if (!content.substitutes.empty()) {
                    odbc::Statement insert(*m_pDatabase);
                    m_pDatabase->OnSetOptions(insert.Handle());
                    insert.Prepare(InsertWorkSubstitute, odbc::TextDialect::Native);
                    for (OSRecord& record : content.substitutes) {
                        TObjectsSubst& row = record.row;
                        row.m_idGroup = group;
                        for (std::string* text : {&row.m_description, &row.m_link, &row.m_fileName})
                            if (text->empty())
                                *text = " ";
                        admin::ParameterBinder binder(insert);
                        binder.Int(row.m_idObjectType);
                        binder.Text(row.m_objectName);
                        binder.Int(row.m_idGroup);
                        binder.Text(row.m_description);
                        binder.Text(row.m_creator, true);
                        binder.Date(row.m_createDate);
                        binder.Text(row.m_editor, true);
                        binder.Date(row.m_editDate);
                        binder.Text(row.m_link);
                        binder.Text(row.m_fileName);
                        binder.Bytes(row.m_objectData);
                        binder.Int(record.roleForAll);
                        // No developer id is none: NULL, as the target column keeps it.
                        binder.Text(row.m_devId, true);
                        insert.Execute();
                    }
                }
                stage = Options;
                m_pProgress->SetText("Обработка флагов");
                ApplyOptions(*m_pDatabase, group, applied, content.hasSegments,
                             content.hasSubstitutes);
                stage = Drop;
                m_pDatabase->ExecuteSQL("DROP TABLE pg_temp.\"#xImportOS\", "
                                        "pg_temp.\"#xImportES\"",
                                        odbc::TextDialect::Native);
                stage = Checksums;
                // Inside the transaction: checksums that cannot be written undo the import.
                if (!manager->ReCalcAllCRC(0, 1, 1))
                    throw Refused{};
            });
        } catch (const CDBException& e) {
            FatalDBError(e);
            const char* what = stage == Tables    ? "Ошибка! Не удалось создать временные таблицы."
                               : stage == Options ? "Ошибка! Не удалось обработать флаги."
                               : stage == Drop    ? "Ошибка! Не удалось удалить временные таблицы."
                                                  : nullptr;
            if (what)
                ui::MessageBox(m_pParentWnd, what, ImportCaption, MB_ICONERROR);
            ui::MessageBox(m_pParentWnd, e.what(), nullptr, MB_ICONWARNING);
            success = false;
        } catch (const Refused&) {
            success = false;
        }
    }
    const bool outcome = ShowOutcome(success, ImportCaption);
    if (outcome && zProcedures)
        ui::MessageBox(m_pParentWnd,
                       "Произведена загрузка Z-процедур из внешнего источника.\n"
                       "Необходимо провести перекомпиляцию!",
                       ImportCaption, MB_ICONINFORMATION);
    return outcome;
}
