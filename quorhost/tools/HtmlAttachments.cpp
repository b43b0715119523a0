// HTML pages with their attachments: references found in the page's own text, files
// gathered beside it, and page and attachment rows written by one statement.
#include "tools/HtmlAttachments.h"

#include "tools/CqrnDBFile.h"

#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <odbc/Savepoint.h>
#include <odbc/Transaction.h>
#include <quillset/CHtmlCtrlWnd.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CODBCRecord.h>
#include <quorstores/RookUserPath.h>
#include <text/CaseRules.h>

#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace tools {

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends and zero bytes as they are, which the offsets of FindPageReferences
// and the stored data rely on. An empty file gives an empty string; only a file that cannot be
// opened throws.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("the file \"" + path.string() + "\" cannot be read");
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // A failed open leaves the stream in its failed state, so the single test after the write
    // reports that case as well as a failed write.
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("the file \"" + path.string() + "\" cannot be written");
}

// Turns percent escapes into characters, so that a reference such as "my%20pic.png" can be looked
// up on disk as "my pic.png".
std::string Decoded(const std::string& value)
{
    return QUrl::fromPercentEncoding(QByteArray::fromStdString(value)).toStdString();
}

// The local file a reference names, empty for an address of another scheme.
std::string LocalPath(const std::string& reference)
{
    const std::string value = Decoded(reference);
    if (text::StartsWithNoCase(value, "file:"))
        return QUrl(QString::fromStdString(value)).toLocalFile().toStdString();
    // A reference starting with '#' points inside the page itself and names no file.
    if (value.empty() || value.front() == '#')
        return std::string();
    const std::size_t colon = value.find(':');
    const std::size_t slash = value.find('/');
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash))
        return std::string();
    return value;
}

// Builds a page name from random hexadecimal numbers. They have at most 8+4+4+8+8 = 32 digits, so
// with ".htm" and the closing zero 37 of the 64 characters are used. The numbers are not padded,
// so the length varies, and no check is made for a file of that name.
std::string NewPageName()
{
    std::random_device device;
    std::uniform_int_distribution<std::uint32_t> any;
    char name[64];
    std::snprintf(name, sizeof name, "%x%x%x%x%x.htm", any(device), any(device) & 0xFFFF,
                  any(device) & 0xFFFF, any(device), any(device));
    return name;
}

}

// Scans the page by hand instead of building a tree, because the caller needs byte positions in
// the unchanged text. The references come in ascending order and do not overlap; StoreHtmlPage
// depends on that when it splices in new values. Values are returned raw, with their percent
// escapes.
std::vector<PageReference> FindPageReferences(std::string_view page)
{
    std::vector<PageReference> references;
    std::size_t at = 0;
    while ((at = page.find('<', at)) != std::string_view::npos) {
        // Markup inside a comment is skipped. A comment that is never closed swallows the rest of
        // the page, so the scan ends with what it has.
        if (page.substr(at, 4) == "<!--") {
            const std::size_t end = page.find("-->", at + 4);
            if (end == std::string_view::npos)
                break;
            at = end + 3;
            continue;
        }
        std::size_t cursor = at + 1;
        const std::size_t nameStart = cursor;
        while (cursor < page.size() && (std::isalnum(static_cast<unsigned char>(page[cursor]))))
            ++cursor;
        const std::string tag = text::ToLower(page.substr(nameStart, cursor - nameStart));
        // End tags and declarations such as "</p>" or "<!DOCTYPE" have no letter or digit after
        // '<', so their name is empty. The cursor already stands behind the '<', hence the search
        // moves on.
        if (tag.empty()) {
            at = cursor;
            continue;
        }
        // The attributes up to the end of the tag.
        while (cursor < page.size() && page[cursor] != '>') {
            const char c = page[cursor];
            // The slash is skipped like a space, so the end of "<br/>" does not become an
            // attribute name.
            if (std::isspace(static_cast<unsigned char>(c)) || c == '/') {
                ++cursor;
                continue;
            }
            const std::size_t attributeStart = cursor;
            // A name beginning with '=' is empty, but the '=' is consumed further down, so each
            // round of the loop moves the cursor forward and the loop ends.
            while (cursor < page.size() && page[cursor] != '=' && page[cursor] != '>'
                   && !std::isspace(static_cast<unsigned char>(page[cursor])))
                ++cursor;
            const std::string attribute =
                text::ToLower(page.substr(attributeStart, cursor - attributeStart));
            while (cursor < page.size() && std::isspace(static_cast<unsigned char>(page[cursor])))
                ++cursor;
            // An attribute without a value, like "async", ends here. The cursor already stands on
            // the next attribute or on the '>', so nothing is skipped.
            if (cursor >= page.size() || page[cursor] != '=')
                continue;
            ++cursor;
            while (cursor < page.size() && std::isspace(static_cast<unsigned char>(page[cursor])))
                ++cursor;
            std::size_t valueStart = cursor;
            std::size_t valueEnd = cursor;
            // A quoted value may hold spaces and '>' and ends only at the same kind of quote.
            // Without a closing quote it runs to the end of the page, and the min keeps the cursor
            // from passing that end.
            if (cursor < page.size() && (page[cursor] == '"' || page[cursor] == '\'')) {
                const char quote = page[cursor];
                valueStart = cursor + 1;
                valueEnd = page.find(quote, valueStart);
                if (valueEnd == std::string_view::npos)
                    valueEnd = page.size();
                cursor = std::min(valueEnd + 1, page.size());
            } else {
                while (cursor < page.size() && page[cursor] != '>'
                       && !std::isspace(static_cast<unsigned char>(page[cursor])))
                    ++cursor;
                valueEnd = cursor;
            }
            // A src counts in any tag, an href only in a link tag, so the targets of ordinary
            // anchors are not gathered. For <img src="a.png"> at the start of a page the quote is
            // at 9, which gives offset 10, length 5 and the value a.png.
            if (attribute == "src" || (attribute == "href" && tag == "link"))
                references.push_back({valueStart, valueEnd - valueStart,
                                      std::string(page.substr(valueStart, valueEnd - valueStart))});
        }
        at = cursor;
        // The text of a script or a style sheet is no markup.
        if (tag == "script" || tag == "style") {
            // Without this jump, "if (a<b)" in a script would be read as a tag named b. The
            // position found is relative to the substring and is therefore added to at. With no
            // end tag the scan stops.
            const std::size_t end = text::FindNoCase(page.substr(at), "</" + tag);
            if (end == std::string::npos)
                break;
            at += end;
        }
    }
    return references;
}

// Gives the folder with a closing slash, so callers can append a file name directly, or an empty
// string when there is no cache path. The folder is not created here.
std::string HtmlFolder()
{
    const char* cache = GetRookUserPath(true);
    if (!cache || !*cache)
        return std::string();
    std::string folder = cache;
    if (folder.back() != '/')
        folder += '/';
    return folder + "HTML/";
}

// Works in two stages: first the attachments are copied and the rewritten page is put into the
// cache folder, then the database is written from those copies. Failures are thrown. The files of
// the first stage stay if the second fails, but rowId and inserted are assigned only after the
// store has succeeded.
void StoreHtmlPage(CDatabaseEx& connection, std::int32_t& rowId, bool& inserted,
                   const std::string& table, const std::string& pagePath)
{
    const std::string htmlFolder = HtmlFolder();
    if (htmlFolder.empty())
        throw std::runtime_error("there is no cache folder for HTML pages");
    fs::create_directories(htmlFolder);
    const fs::path source = fs::absolute(pagePath);
    // For "/tmp/report.htm" the page file is "report.htm", the stem is "report" and the
    // attachments go to "report.files/". LoadHtmlPage rebuilds the same folder name from the
    // stored stem, so the two must stay in step.
    const std::string pageFile = source.filename().string();
    const std::string stem = source.stem().string();
    const std::string relativeFolder = stem + ".files/";
    const fs::path attachmentFolder = fs::path(htmlFolder) / (stem + ".files");

    // The page's other bytes stay as they are; only its local references change.
    std::string page = ReadBytes(source);
    std::vector<std::string> attachments;
    std::string rewritten;
    std::size_t copied = 0;
    for (const PageReference& reference : FindPageReferences(page)) {
        const std::string local = LocalPath(reference.value);
        if (local.empty())
            continue;
        // A relative reference is resolved against the folder of the page, not the working
        // directory of the program.
        const fs::path file = fs::path(local).is_absolute() ? fs::path(local)
                                                            : source.parent_path() / local;
        // A reference to a missing file or to a folder keeps its text and gets no attachment.
        if (!fs::is_regular_file(file))
            continue;
        const std::string name = file.filename().string();
        const fs::path target = attachmentFolder / name;
        fs::create_directories(attachmentFolder);
        // A page already in the cache folder can refer to its own attachments, and copying a file
        // onto itself would be an error. The error code matters too: when the target does not
        // exist yet, the comparison yields false instead of throwing, and the copy goes ahead.
        std::error_code same;
        if (!fs::equivalent(file, target, same))
            fs::copy_file(file, target, fs::copy_options::overwrite_existing);
        attachments.push_back(name);
        // copied marks the end of the source text already taken over. With the image tag above,
        // bytes 0 to 9 are appended, then "report.files/a.png", and copied becomes 15, so the
        // closing quote and what follows come with the next append.
        rewritten.append(page, copied, reference.offset - copied);
        rewritten += relativeFolder + name;
        copied = reference.offset + reference.length;
    }
    rewritten.append(page, copied, std::string::npos);
    const fs::path stored = fs::path(htmlFolder) / pageFile;
    // The page may itself be this file, which then is overwritten; that works because its bytes
    // were read before.
    WriteBytes(stored, rewritten);

    CqrnDBFile files(connection, 0, 6, table.c_str(), nullptr);
    const std::string sqlTable = files.SqlTable();
    // The table and column names come from the file table object and are built into the statement
    // text, since names cannot be parameters. The values all go in as parameters.
    if (sqlTable.empty())
        throw std::runtime_error("the table \"" + table + "\" is no file table");
    const std::string& key = files.GetKeyColumn();
    const std::string& nameColumn = files.GetNameColumn();
    // The extension is kept without its dot, "htm" for "report.htm". The test for an empty one is
    // needed because substr(1) throws on an empty string.
    const std::string extension = source.extension().empty()
                                      ? std::string()
                                      : source.extension().string().substr(1);

    // One statement: the old attachments go, the page row is written (or added) and the
    // new attachments come, all or nothing.
    std::string sql = "WITH old AS (DELETE FROM dbo.xhtmlattach WHERE tbl_name = ? AND "
                      "html_name = ?), page AS (UPDATE "
                      + sqlTable + " SET data = ?, " + nameColumn
                      + " = ?, filename = ?, extention = ?, date_edit = localtimestamp WHERE " + key
                      + " = ? RETURNING " + key + "), added AS (INSERT INTO " + sqlTable
                      + " (data, " + nameColumn
                      + ", filename, extention, date_edit) SELECT ?, ?, ?, ?, localtimestamp "
                        "WHERE NOT EXISTS (SELECT 1 FROM page) RETURNING "
                      + key + ")";
    // VALUES needs at least one row, so this part is left out for a page without attachments. Each
    // attachment adds six placeholders, which the binding loop below must fill in the same column
    // order.
    if (!attachments.empty()) {
        sql += ", files AS (INSERT INTO dbo.xhtmlattach (name, filename, extention, tbl_name, "
               "html_name, data) VALUES ";
        for (std::size_t i = 0; i < attachments.size(); ++i)
            sql += i ? ", (?, ?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?, ?)";
        sql += ")";
    }
    // One row comes back: the key with 0 when the update found the page, or with 1 when the insert
    // ran because it had not. PostgreSQL carries out the writing parts of WITH even if the final
    // SELECT does not read them, so old and files need no mention. The parts share one snapshot,
    // so the deletion does not touch the rows added beside it.
    sql += " SELECT " + key + ", 0 FROM page UNION ALL SELECT " + key + ", 1 FROM added";

    std::vector<std::string> bytes;
    // The contents are read before any transaction begins, so an unreadable file stops the work
    // before the database is touched. The entries run parallel to attachments.
    for (const std::string& name : attachments)
        bytes.push_back(ReadBytes(attachmentFolder / name));
    const auto asBytes = [](const std::string& text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    const std::vector<std::uint8_t> pageBytes = asBytes(rewritten);
    std::int32_t written = 0;
    std::int32_t added = 0;
    const auto store = [&] {
        CODBCRecord row(&connection);
        const auto text = [&row](const std::string& value) {
            row.AddParamValue(value.c_str(), SQL_PARAM_INPUT, 255, SQL_VARCHAR, 0);
        };
        const auto data = [&row](const std::vector<std::uint8_t>& value) {
            // An empty vector may return a null data pointer, so an empty value is passed as the
            // address of a real byte with length 0, and the size given last is at least 1.
            static const std::uint8_t none = 0;
            row.AddParamValue(value.empty() ? &none : value.data(),
                              static_cast<std::uint32_t>(value.size()), SQL_PARAM_INPUT,
                              static_cast<int>(std::max<std::size_t>(value.size(), 1)));
        };
        // Parameters are bound by position, so this order must follow the question marks in the
        // statement. The first two select the old attachments; the next five belong to the update,
        // ending with rowId as the key to look for.
        text(table);
        text(pageFile);
        data(pageBytes);
        text(stem);
        text(pageFile);
        text(extension);
        row.AddParamValue(rowId, SQL_PARAM_INPUT);
        // The insert has placeholders of its own, so the page values are bound a second time. They
        // take effect only if the update matched no row.
        data(pageBytes);
        text(stem);
        text(pageFile);
        text(extension);
        std::vector<std::vector<std::uint8_t>> attachmentBytes;
        // The buffers live until after Open, so the pointers handed over are still good when the
        // statement runs. Reserving keeps the outer vector from reallocating while they are
        // collected.
        attachmentBytes.reserve(attachments.size());
        for (std::size_t i = 0; i < attachments.size(); ++i) {
            const fs::path name(attachments[i]);
            text(name.stem().string());
            text(attachments[i]);
            text(name.extension().empty() ? std::string() : name.extension().string().substr(1));
            text(table);
            text(pageFile);
            attachmentBytes.push_back(asBytes(bytes[i]));
            data(attachmentBytes.back());
        }
        row.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
        // The statement yields a row for an update as well as for an insert, so an empty result
        // means that neither happened.
        if (row.IsEOF())
            throw std::runtime_error("the page row was not written");
        row.GetFieldData(0, written);
        row.GetFieldData(1, added);
    };
    // Within a transaction the caller has already begun, the store gets only a savepoint, and the
    // outer commit stays with the caller. Release is reached only if the store did not throw.
    // Otherwise the store runs in a transaction of its own.
    if (connection.IsTransactionPending()) {
        odbc::Savepoint savepoint(connection);
        store();
        savepoint.Release();
    } else {
        odbc::RunInTransaction(connection, store);
    }
    inserted = added != 0;
    rowId = written;
}

// The way back from StoreHtmlPage: the page and its attachments are written into the cache folder
// and the path of the page is returned. The result is empty if the table is no file table, the row
// is missing, or there is no usable file name or cache folder. Files that cannot be written throw.
std::string LoadHtmlPage(CDatabaseEx& connection, std::int32_t rowId, const std::string& table)
{
    CqrnDBFile files(connection, 0, 6, table.c_str(), nullptr);
    const std::string sqlTable = files.SqlTable();
    if (sqlTable.empty())
        return std::string();
    std::string name;
    std::string fileName;
    std::vector<std::uint8_t> page;
    {
        // The inner block ends this record before the attachment query opens on the same
        // connection.
        CODBCRecord row(&connection);
        row.AddParamValue(rowId, SQL_PARAM_INPUT);
        const std::string sql = "SELECT " + files.GetNameColumn() + ", filename, data FROM "
                                + sqlTable + " WHERE " + files.GetKeyColumn() + " = ?";
        row.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
        if (row.IsEOF())
            return std::string();
        row.GetFieldData(0, name, 0);
        row.GetFieldData(1, fileName, 0);
        row.GetFieldData(2, page);
    }
    const std::string htmlFolder = HtmlFolder();
    const std::string pageFile = CqrnDBFile::PlainFileName(fileName);
    if (htmlFolder.empty() || pageFile.empty())
        return std::string();
    fs::create_directories(htmlFolder);
    const fs::path pagePath = fs::path(htmlFolder) / pageFile;
    WriteBytes(pagePath, std::string_view(reinterpret_cast<const char*>(page.data()), page.size()));
    // The name column holds the stem that StoreHtmlPage built into the rewritten references, so
    // the folder must be derived from it for "report.files/a.png" to be found beside the page.
    const std::string stem = CqrnDBFile::PlainFileName(name);
    // The stale files of the page's own folder go; nothing outside it.
    const fs::path attachmentFolder = fs::path(htmlFolder) / (stem + ".files");
    if (!stem.empty() && fs::is_directory(attachmentFolder)) {
        for (const auto& entry : fs::directory_iterator(attachmentFolder))
            if (entry.is_regular_file())
                fs::remove(entry.path());
        // Removing a folder works only when it is empty. If a subfolder is left in it the folder
        // stays, and the error code keeps that from ending the load.
        std::error_code ignored;
        fs::remove(attachmentFolder, ignored);
    }
    CODBCRecord rows(&connection);
    rows.AddParamValue(table.c_str(), SQL_PARAM_INPUT, 255, SQL_VARCHAR, 0);
    // The stored name is used as it stands, not its plain form, because html_name was written with
    // the same value as the filename column.
    rows.AddParamValue(fileName.c_str(), SQL_PARAM_INPUT, 255, SQL_VARCHAR, 0);
    rows.Open(CRecordset::forwardOnly,
              "SELECT filename, data FROM dbo.xhtmlattach WHERE tbl_name = ? AND html_name = ? "
              "ORDER BY id",
              CRecordset::readOnly);
    for (; !rows.IsEOF(); rows.MoveNext()) {
        std::string attachment;
        std::vector<std::uint8_t> bytes;
        rows.GetFieldData(0, attachment, 0);
        rows.GetFieldData(1, bytes);
        const std::string plain = CqrnDBFile::PlainFileName(attachment);
        // Without a stem there is no folder for the attachments, and without a plain name no file
        // to write; such rows are passed over and the page is still shown.
        if (stem.empty() || plain.empty())
            continue;
        // Created only when there is something to write, so a page without attachments leaves no
        // empty folder.
        fs::create_directories(attachmentFolder);
        WriteBytes(attachmentFolder / plain,
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    return pagePath.string();
}

}

namespace {

// Null when no runtime host is current; both callers test the result before they touch the
// control.
CDatabaseEx* MainConnection()
{
    sRuntimeHost* host = sRuntimeHost::Current();
    return host ? host->GetFirstConnect() : nullptr;
}

// A viewer goes to the page; an editor takes its text, its pictures found beside it.
void ShowPage(CHtmlCtrlWnd& control, const std::string& path)
{
    const QUrl address = QUrl::fromLocalFile(QString::fromStdString(path));
    // An editor is never asked to navigate, as the test stops at its first half. A viewer whose
    // navigation fails gets the text as well.
    if (control.IsEditor() || !control.Navigate2(address.toString().toStdString())) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        // The base address is set before the text goes in, so relative references such as
        // "report.files/a.png" can be resolved against the page's own path.
        control.TextWidget().document()->setBaseUrl(address);
        control.SetDocumentHTML(bytes.str());
    }
}

}

// Without a connection, or when the control cannot write its page, the call returns with rowId and
// inserted untouched. What StoreHtmlPage throws passes on to the caller.
void SaveHtmlWithAttachments(std::int32_t& rowId, bool& inserted, const char* table,
                             CHtmlCtrlWnd& control)
{
    CDatabaseEx* connection = MainConnection();
    if (!connection)
        return;
    const std::string folder = tools::HtmlFolder();
    std::filesystem::create_directories(folder);
    const QUrl location(QString::fromStdString(control.GetLocationURL()));
    std::string page = location.isLocalFile() ? location.toLocalFile().toStdString() : std::string();
    // A page changed in the control, or one that is no file, is saved as the control has it;
    // a file page keeps its own bytes, scripts and style sheets included.
    if (page.empty() || control.IsModify() || !std::filesystem::is_regular_file(page)) {
        const std::string name =
            page.empty() ? tools::NewPageName() : std::filesystem::path(page).filename().string();
        // The control's version goes into the cache folder under the same file name, so a page
        // opened from elsewhere is not overwritten there.
        page = folder + name;
        if (!control.SaveToFile(page, false))
            return;
    }
    inserted = false;
    // A null table stands for "x_docs", here as in LoadHtmlWithAttachments; the two defaults must
    // agree for a page to be found again.
    tools::StoreHtmlPage(*connection, rowId, inserted, table ? table : "x_docs", page);
    // StoreHtmlPage wrote its result under this name, so the control now shows the page with the
    // rewritten references rather than the one it was saved from.
    ShowPage(control, folder + std::filesystem::path(page).filename().string());
}

// Returns 1 once the page was handed to the control. With 0, for a missing connection or an empty
// path from LoadHtmlPage, the control keeps what it had.
int LoadHtmlWithAttachments(std::int32_t rowId, const char* table, CHtmlCtrlWnd& control)
{
    CDatabaseEx* connection = MainConnection();
    if (!connection)
        return 0;
    const std::string page = tools::LoadHtmlPage(*connection, rowId, table ? table : "x_docs");
    if (page.empty())
        return 0;
    ShowPage(control, page);
    return 1;
}
