// Repository pictures and stored images.
#include "quorstores/StoredImages.h"

#include "DatabaseError_p.h"
#include "quorstores/CX_FilesRec.h"
#include "quorstores/sBitmap.h"

#include <quillset/CImageCtrl.h>
#include <quillset/CImageFileDialog.h>
#include <quillset/PictureFiles.h>
#include <quillset/SECImage.h>
#include <quordata/CArrayPointParam.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CODBCStringValue.h>
#include <quordata/FatalDBError.h>
#include <except/CException.h>
#include <odbc/CDBException.h>
#include <folders/Folders.h>
#include <text/CaseRules.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>

#include <sqlext.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// The GUID's 36 characters ("xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"), braces taken off;
// empty when the text is no GUID.
std::string GuidDigits(std::string text)
{
    text::Trim(text);
    // 38 characters are the 36 of the GUID and its two braces; a text with only one brace fails
    // the length test that follows.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36)
        return {};
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Dashes are required at these four places and hexadecimal digits everywhere else, as in
        // the 8-4-4-4-12 grouping.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast keeps characters above 127 from reaching isxdigit as negative values, for which
        // its behaviour is undefined.
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return {};
    }
    return text;
}

// A text parameter over a buffer that lives as long as the parameter list.
void AddText(CArrayPointParam& params, const char* name, std::vector<char>& buffer,
             const std::string& value)
{
    buffer.assign(value.begin(), value.end());
    // The closing NUL is part of the size passed on: "ab" is bound with 3 bytes, and an empty
    // value still has one.
    buffer.push_back(0);
    params.AddParam(name, reinterpret_cast<char**>(buffer.data()),
                    static_cast<SQLULEN>(buffer.size()), SQL_VARCHAR, SQL_PARAM_INPUT);
}

}

// Returns a bitmap the caller must delete. Null stands for a missing argument, a developer id that
// is no GUID, no row, a NULL picture, data that cannot be loaded, or an exception caught here. The
// unnamed third argument has no effect.
sBitmap* LoadBitmapFromDB(CDatabaseEx* database, const char* name, const char*,
                          const char* developerId)
{
    if (!database || !name || !developerId)
        return nullptr;
    // Checking the id first means that text which is no GUID never reaches the CAST in the query,
    // where it would raise a database error.
    const std::string developer = GuidDigits(developerId);
    if (developer.empty())
        return nullptr;
    try {
        CArrayPointParam params;
        std::vector<char> nameBuffer;
        std::vector<char> developerBuffer;
        // The parameters are added in the order of the question marks: name first, then developer
        // id.
        AddText(params, "name", nameBuffer, name);
        AddText(params, "devid", developerBuffer, developer);
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        // The order of the tests matters: row[0] is touched only once a record has been fetched
        // and the row is known to have a field.
        if (!database->GetOneRecord("SELECT [data] FROM [dbo].[xImage] WHERE [name] = ? AND "
                                    "[DevId] = CAST(? AS uniqueidentifier)",
                                    row, &params, false)
            || row.GetSize() == 0 || row[0]->m_varValue.m_dwType == DBVT_NULL)
            return nullptr;
        std::vector<std::uint8_t> bytes;
        row[0]->m_varValue.GetData(bytes);
        auto picture = std::make_unique<sBitmap>();
        // Ownership passes to the caller only after a successful load; otherwise the unique_ptr
        // frees the bitmap on return.
        return picture->Load(bytes) ? picture.release() : nullptr;
    } catch (const CDBException& e) {
        FatalDBError(e);
        return nullptr;
    } catch (const CException&) {
        return nullptr;
    }
}

std::unique_ptr<SECImage> GetImageFromArray(const std::vector<std::uint8_t>& bytes,
                                            const char* extension)
{
    if (bytes.empty())
        return nullptr;
    // The extension alone selects the reader, so bytes with an extension that has no reader give
    // null even if they hold a picture.
    std::unique_ptr<SECImage> image = CreateImageForReading(extension);
    if (!image)
        return nullptr;
    // fromRawData does not copy: the byte array refers to the caller's vector, which must stay
    // unchanged until LoadImage has returned.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return image->LoadImage(buffer) ? std::move(image) : nullptr;
}

bool ImageToArray(const SECImage* image, std::vector<std::uint8_t>& bytes)
{
    // A null image leaves the caller's bytes as they were; from here on they are replaced, even by
    // nothing.
    if (!image)
        return false;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image->SaveImage(buffer);
    bytes.assign(data.begin(), data.end());
    // Success is judged by the bytes written: a kind that cannot write itself leaves the buffer
    // empty and gives false.
    return !bytes.empty();
}

namespace {

using quorstores::detail::ShowDatabaseError;

// The standard title of a dialog that opens a file.
constexpr std::uint32_t TextOpenTitle = 61440;

// A file of one of the kinds' extensions is read by that kind alone; any other by what its
// bytes are. Null when the file cannot be read.
std::unique_ptr<SECImage> LoadImageFromFile(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // The dot must come after the last separator: "dir.v1/photo" has its dot at 3 and its slash at
    // 6, so it has no extension and is read by its content.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        std::unique_ptr<SECImage> image = CreateImageForReading(path.c_str() + dot + 1);
        // Once the extension has a reader, that reader's failure is final; the content is not
        // tried as well.
        if (image)
            return image->LoadImage(path.c_str()) ? std::move(image) : nullptr;
    }
    QFile file(ui::ToQString(path));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return SECImage::ParseImage(file);
}

TIMESTAMP_STRUCT LocalNow()
{
    // Date and time are taken from one reading of the clock, so they cannot fall on two sides of
    // midnight. The fraction of a second is stored as 0.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return TIMESTAMP_STRUCT{static_cast<SQLSMALLINT>(date.year()),
                            static_cast<SQLUSMALLINT>(date.month()),
                            static_cast<SQLUSMALLINT>(date.day()),
                            static_cast<SQLUSMALLINT>(time.hour()),
                            static_cast<SQLUSMALLINT>(time.minute()),
                            static_cast<SQLUSMALLINT>(time.second()), 0};
}

// The picture's row as a file of that path: its name column the title, [filename] title
// and extension, [extention] without the point.
struct PictureFile
{
    std::string title;
    std::string fileName;
    std::string extension;
    std::vector<std::uint8_t> data;
};

PictureFile FileOf(const std::string& path, std::vector<std::uint8_t> data)
{
    PictureFile file;
    const std::size_t slash = path.find_last_of("/\\");
    file.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    // The last dot divides the name: "pics/a.b.jpg" gives file name "a.b.jpg", title "a.b" and
    // extension "jpg". Without a dot the title is the whole name and the extension is empty.
    const std::size_t dot = file.fileName.rfind('.');
    file.title = dot == std::string::npos ? file.fileName : file.fileName.substr(0, dot);
    file.extension = dot == std::string::npos ? std::string() : file.fileName.substr(dot + 1);
    file.data = std::move(data);
    return file;
}

// Writes the picture into the row `id` when it is there, else into a new row; the row's
// id, a new one's from its insert.
std::int32_t StorePicture(CDatabaseEx* database, std::int32_t id, const PictureFile& file)
{
    // A negative id means that no row is known, and goes straight to the insert. An id whose row
    // is no longer found ends there too, so the returned id can differ from the one passed in.
    if (id >= 0) {
        CPictureRec row(database, true);
        row.SetFilterID(id);
        // The data limit is set before Open and follows the size of the new picture, not of the
        // stored one.
        row.SetMaxLen(static_cast<std::int32_t>(file.data.size()));
        row.Open(CRecordset::dynaset);
        if (!row.IsEOF()) {
            // Edit has to come before the fields are assigned: Update writes what has changed
            // since then.
            row.Edit();
            row.m_data = file.data;
            row.m_fileSize = static_cast<std::int32_t>(file.data.size());
            row.m_name = file.title;
            row.m_fileName = file.fileName;
            row.m_extention = file.extension;
            row.m_dateEdit = LocalNow();
            row.Update();
            return row.m_id;
        }
    }
    return InsertPictureRow(database, "[dbo].[x_pics]", file.title, file.fileName,
                            file.extension, file.data);
}

int ShowStoredImage(CDatabaseEx* database, const std::function<void(CPictureRec&)>& filter,
                    const char* caption, bool allowSave, bool allowLoad, bool removeFile)
{
    std::unique_ptr<SECImage> shown;
    std::string storedName;
    // Stays -1 when no row is found or the read fails; StorePicture then inserts a new row for a
    // chosen file.
    std::int32_t id = -1;
    try {
        CPictureRec row(database, true);
        filter(row);
        row.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
        if (!row.IsEOF()) {
            // A row whose data cannot be decoded still gives its id, so a picture chosen in the
            // dialog replaces that row's data.
            shown = GetImageFromArray(row.m_data, row.m_extention.c_str());
            storedName = row.m_fileName;
            id = row.m_id;
        }
    } catch (const CDBException& e) {
        // After a failed read the dialog still opens, without a picture.
        ShowDatabaseError(e);
    }
    // The row's file name is only shown beside its picture: it names no file of this
    // workstation, and a row may hold any path. Without a picture the dialog would read the
    // name it is given, so it gets none. Only a file the user chose there is read (and
    // removed); OK without one leaves the row as it is.
    const std::string shownName = shown ? storedName : std::string();
    std::string fileName = shownName;
    // A cancelled dialog and an unchanged name both mean that nothing was chosen; the result is
    // the id of the row found, or -1.
    if (!ShowImage(shown.get(), fileName, caption ? caption : "", allowSave, allowLoad)
        || fileName == shownName)
        return id;
    std::unique_ptr<SECImage> chosen = LoadImageFromFile(fileName);
    // A chosen file that cannot be read gives -1 even when a row was found, unlike the cancelled
    // dialog.
    if (!chosen)
        return -1;
    std::vector<std::uint8_t> bytes;
    // A picture its kind cannot write (a GIF) is not stored: the row keeps its picture.
    if (!ImageToArray(chosen.get(), bytes))
        return id;
    try {
        // The id changes only when storing succeeds; an exception leaves the id of the row that
        // was found, or -1.
        id = StorePicture(database, id, FileOf(fileName, std::move(bytes)));
    } catch (const CDBException& e) {
        ShowDatabaseError(e);
    }
    if (removeFile)
        std::remove(folders::ToOsPath(fileName).c_str());
    return id;
}

}

// The result is the id of the row shown or written. It is -1 when there was no row and nothing was
// stored, or when the chosen file could not be read.
int ShowImageFromDB(CDatabaseEx* database, std::int32_t id, const char* caption,
                    bool allowSave, bool allowLoad, bool removeFile)
{
    return ShowStoredImage(database, [id](CPictureRec& row) { row.SetFilterID(id); }, caption,
                           allowSave, allowLoad, removeFile);
}

// Differs from the call by id only in the filter. A new or changed row takes its name from the
// chosen file, not from this argument.
int ShowImageFromDB(CDatabaseEx* database, const char* name, const char* caption,
                    bool allowSave, bool allowLoad, bool removeFile)
{
    return ShowStoredImage(database, [name](CPictureRec& row) { row.SetFilterName(name); },
                           caption, allowSave, allowLoad, removeFile);
}

int ShowImageFromFile(CDatabaseEx* database, const char* fileName, const char* title)
{
    CImageFileDialog dialog(true, "*", fileName,
                            "Image Files (*.dib,*.pcx,*.tif,*.tga,*.bmp,*.jpg)|"
                            "*.dib;*.pcx;*.tif;*.tga;*.bmp;*.jpg||");
    // A null or empty title falls back to the standard one.
    dialog.setWindowTitle(ui::ToQString(title && *title ? std::string(title)
                                                        : ui::LoadString(TextOpenTitle)));
    if (dialog.DoModal() != IDOK)
        return -1;
    const std::string path = dialog.GetPathName();
    std::unique_ptr<SECImage> image = LoadImageFromFile(path);
    if (!image)
        return -1;
    std::vector<std::uint8_t> bytes;
    // The picture is stored as its own kind writes it, not as the file's original bytes, so a kind
    // that cannot write is refused here.
    if (!ImageToArray(image.get(), bytes))
        return -1;
    PictureFile file = FileOf(path, std::move(bytes));
    try {
        // A file of that title and extension already stored gets the new picture.
        std::int32_t id = -1;
        {
            // The search has its own block so that its recordset is gone before StorePicture opens
            // another one on the same row.
            CPictureRec row(database, false);
            row.SetFilterFile(file.title.c_str(), file.extension.c_str());
            row.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
            if (!row.IsEOF())
                id = row.m_id;
        }
        // With the id still at -1 this inserts a new row; otherwise the row found is overwritten
        // and its id returned.
        return StorePicture(database, id, file);
    } catch (const CDBException& e) {
        ShowDatabaseError(e);
        return -1;
    }
}

// Adds one picture row to the table and returns the identity of the new row. Database exceptions
// are not caught here but pass to the caller. The table name goes into the SQL as it stands, since
// a parameter cannot take its place, so it must come already bracketed, as "[dbo].[x_pics]" does.
std::int32_t InsertPictureRow(CDatabaseEx* database, const std::string& table,
                              const std::string& title, const std::string& fileName,
                              const std::string& extension, const std::vector<std::uint8_t>& bytes)
{
    CArrayPointParam params;
    // The parameter wants a pointer to writable bytes, which the const argument cannot give, hence
    // the copy.
    std::vector<std::uint8_t> data = bytes;
    // Passed by address, as are the size and the time, so these locals must live until the
    // statement has run.
    SQLLEN length = static_cast<SQLLEN>(data.size());
    std::int32_t size = static_cast<std::int32_t>(data.size());
    TIMESTAMP_STRUCT now = LocalNow();
    std::vector<char> titleBuffer;
    std::vector<char> fileNameBuffer;
    std::vector<char> extensionBuffer;
    // The six parameters must be added in the order of the column list, because question marks are
    // matched by position. Their names need not be the columns' names: "name" fills [name_pic].
    params.AddParam("data", reinterpret_cast<std::uint8_t**>(data.data()),
                    static_cast<SQLULEN>(data.size()), &length, SQL_LONGVARBINARY,
                    SQL_PARAM_INPUT);
    params.AddParam("filesize", &size, SQL_INTEGER, SQL_PARAM_INPUT);
    AddText(params, "name", titleBuffer, title);
    AddText(params, "filename", fileNameBuffer, fileName);
    AddText(params, "extention", extensionBuffer, extension);
    params.AddParam("date_edit", &now, SQL_TYPE_TIMESTAMP, SQL_PARAM_INPUT);
    CODBCStringValue identity;
    const std::string sql = "INSERT INTO " + table + " ([data], [filesize], [name_pic], "
                            "[filename], [extention], [date_edit]) VALUES (?, ?, ?, ?, ?, ?)";
    database->ExecuteSQL_Ex(sql.c_str(), &params, &identity);
    // The identity arrives as text, so "57" becomes 57.
    return static_cast<std::int32_t>(std::stol(identity.m_strValue));
}
