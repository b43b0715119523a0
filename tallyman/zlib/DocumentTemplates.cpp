// Template lookup, output names, package folders and the template trace of the fillers.
#include "DocumentTemplates.h"

#include "Messages.h"
#include "SupportServices.h"
#include "ZLibrary.h"

#include <folders/Folders.h>
#include <office/Package.h>
#include <office/WordDocument.h>
#include <office/Workbook.h>
#include <text/CaseRules.h>
#include <text/Cp1251.h>
#include <text/Format.h>

#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace zdoc {
namespace {

// The state shared by the whole file for as long as the library is loaded. setTemplate and
// setDocumentFolders fill it, findTemplate reads the document folder through DocumentFolder, and
// makeTemplateOutputName takes the output folder and the counter from it. The docx filler reaches
// it through Templates(), so a change made here is seen by the next command.
TemplateState g_templates;
// SetTemplateDebug fills this, and rptTrace and AppendCommandLog read it on each call. The docx
// filler's close sets the level back to 0 and clears the command log name, so tracing lasts for
// one document.
TraceSettings g_trace;

std::string WithFinalSlash(std::string folder)
{
    // An empty folder stays empty. A slash added to it would turn "not set" into the root folder
    // and hide the fallbacks of DocumentFolder and OutputFolder.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The extension from the last point of the file-name part, point included; empty when none.
std::string_view ExtensionOf(std::string_view name)
{
    // A point before the last slash belongs to a folder: "rpt.v2/empty" has no extension,
    // "rpt.v2/act.docx" has ".docx". The result is a view into the caller's text and is good only
    // while that text stays unchanged.
    const std::size_t slash = name.rfind('/');
    const std::size_t point = name.rfind('.');
    if (point == std::string_view::npos || (slash != std::string_view::npos && point < slash))
        return {};
    return name.substr(point);
}

bool SameStart(std::string_view left, std::string_view right, std::size_t count)
{
    // Callers pass 3, so ".docx" is compared as ".do": ".doc", ".docm" and ".dotx" all count as
    // the same kind, while ".txt" does not. A text shorter than the count never matches.
    return left.size() >= count && right.size() >= count
           && text::EqualNoCase(left.substr(0, count), right.substr(0, count));
}

bool CanRead(const std::string& path)
{
    std::ifstream file(folders::ToOsPath(path), std::ios::binary);
    return file.good();
}

// A part name of a package that stays inside its folder: relative, no "..", no "\".
bool IsSafePartName(std::string_view name)
{
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string_view::npos
        || name.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The "<=" also lets the empty piece after a final slash through the loop; start then becomes
    // size + 1 and ends it. The test is on whole pieces: "word/../x" is refused at its second
    // piece, while "a..b" passes.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// The default templates are the project's own: made on first need in the document folder,
// so that "empty" always names a valid package.
void MakeDefaultTemplate(const std::string& path, std::string_view extension)
{
    std::error_code ignored;
    // The result is ignored because a folder that could not be made shows up as a failed Save just
    // below, and that failure is reported.
    fs::create_directories(fs::path(folders::ToOsPath(path)).parent_path(), ignored);
    std::string error;
    if (text::EqualNoCase(extension, ".docx")) {
        office::WordDocument document;
        if (!document.Save(folders::ToOsPath(path), error))
            zInfo(false, 0, "%s\n", error.c_str());
    } else if (text::EqualNoCase(extension, ".xlsx")) {
        office::Workbook workbook;
        if (!workbook.Save(folders::ToOsPath(path), error))
            zInfo(false, 0, "%s\n", error.c_str());
    }
}

}

TemplateState& Templates()
{
    return g_templates;
}

TraceSettings& Trace()
{
    return g_trace;
}

void setTemplate(std::string_view folder, std::string_view fileName)
{
    g_templates.folder = folders::FromWindowsSeparators(folder.substr(0, 250));
    std::string name = folders::FromWindowsSeparators(fileName);
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    // The extension goes before the cut to 63 characters, so a long name cannot keep half of it.
    // "rpt/act.xlsx" is stored as "act", but "act.docx" keeps its extension here, and
    // makeTemplateOutputName takes it off when it builds the output name.
    if (text::EqualNoCase(ExtensionOf(name), ".xlsx"))
        name.resize(name.size() - 5);
    g_templates.name = name.substr(0, 63);
}

void setDocumentFolders(std::string_view folder)
{
    g_templates.documentFolder = WithFinalSlash(folders::FromWindowsSeparators(folder));
    // The output folder does not depend on the argument: it is worked out at this moment and then
    // kept until the next call.
    g_templates.outputFolder = WithFinalSlash(expandPathName(">", false));
}

std::string DocumentFolder()
{
    // The fallback is worked out on each call and not stored, so TemplateState goes on showing
    // that no folder was set.
    return g_templates.documentFolder.empty() ? WithFinalSlash(expandPathName(">", false))
                                              : g_templates.documentFolder;
}

std::string OutputFolder()
{
    return g_templates.outputFolder.empty() ? WithFinalSlash(expandPathName(">", false))
                                            : g_templates.outputFolder;
}

std::string findTemplate(std::string_view folderText, std::string_view nameText,
                         std::string_view extension)
{
    const std::string wanted = "." + std::string(extension);
    const std::string& project = ZLibrary::Instance().m_project;
    const std::string projectFolder = project.empty() ? "." : project;
    const std::string folder = folders::FromWindowsSeparators(folderText);
    // Without a name the search is for "rpt/empty". Its "rpt" is split off below like the folder
    // of any other name.
    std::string name = nameText.empty() ? std::string("rpt/empty")
                                        : folders::FromWindowsSeparators(nameText);
    const std::string_view own = ExtensionOf(name);
    // An extension of the same kind is kept, another one is taken as part of the name: for "docx",
    // "act.dotx" stays and "act.2024" becomes "act.2024.docx". The view `own` points into name and
    // must not be used after the append.
    if (own.empty() || !SameStart(own, wanted, 3))
        name += wanted;

    std::string base;
    const std::size_t separator = name.find('/');
    if (!folder.empty() && folder[0] == '/') {
        base = folder;
        if (separator != std::string::npos) {
            base += name.substr(0, separator);
            name.erase(0, separator + 1);
        }
    } else {
        // A folder written in the name takes the place of the folder argument: "a/act.docx" is
        // sought under "a", plain "act.docx" under the given folder. Only the first piece moves to
        // base, so for "a/b/act.docx" the project's folder is put between "a" and "b".
        base = DocumentFolder();
        if (separator != std::string::npos) {
            base += name.substr(0, separator);
            name.erase(0, separator + 1);
        } else {
            base += folder;
        }
    }
    base = WithFinalSlash(base);

    const std::string_view last = ExtensionOf(name);
    const bool three = text::EqualNoCase(last, ".doc") || text::EqualNoCase(last, ".xls");
    // The forms are tried in the order "m", "x", old: "act.doc" gives "act.docm", then "act.docx",
    // then "act.doc". The flag `three` is taken before this append, since `last` is a view into
    // name.
    if (three)
        name += 'm';
    std::string tried;
    for (int attempt = 0; attempt < (three ? 3 : 1); ++attempt) {
        // With no project the first path is base + "./" + name, which is the same file as the
        // second, so one loop serves both cases.
        for (const std::string& path : {base + projectFolder + "/" + name, base + name}) {
            tried = path;
            if (CanRead(path))
                return path;
        }
        if (attempt == 0 && three)
            name.back() = 'x';
        else if (attempt == 1)
            name.pop_back();
    }
    const std::string_view plainName = nameText.substr(0, nameText.find('.'));
    if (nameText.empty() || text::EqualNoCase(plainName, "empty")) {
        // By now `tried` is the path beside the project folders, so the default made here serves
        // every project that has no "empty" of its own.
        MakeDefaultTemplate(tried, wanted);
        if (CanRead(tried))
            return tried;
    }
    return tried;
}

std::string makeTemplateOutputName(std::string_view baseName, std::string_view extension)
{
    std::string name = baseName.empty() ? std::string("empty")
                                        : folders::FromWindowsSeparators(baseName);
    std::string wanted = "." + std::string(extension);
    const std::string_view own = ExtensionOf(name);
    if (!own.empty() && SameStart(own, wanted, 3)) {
        // The extension is copied before name is cut, because `own` is a view into name. The
        // name's own extension wins over the one asked for, at most 10 characters of it.
        wanted = std::string(own.substr(0, 10));
        name.resize(name.size() - own.size());
    }
    // A template's extension becomes its document's, in the case it was written in.
    const bool upper = wanted.size() > 3 && wanted[3] >= 'A' && wanted[3] <= 'Z';
    // Position 3 is the letter that tells a template from a document: ".xltx" becomes ".xlsx",
    // ".dotx" becomes ".docx" and ".DOTX" becomes ".DOCX". With session S1 and counter 1,
    // "act.dotx" ends as "act_S1_1.docx" in the output folder.
    if (text::EqualNoCase(wanted, ".xltx"))
        wanted[3] = upper ? 'S' : 's';
    else if (text::EqualNoCase(wanted, ".dotx"))
        wanted[3] = upper ? 'C' : 'c';
    // The output goes into the output folder itself: only the file-name part counts.
    const std::size_t slash = name.rfind('/');
    const std::string part = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::string folder = OutputFolder();
    const std::string& session = ZLibrary::Instance().m_sessionId;
    std::string candidate;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        candidate = text::Format("%s%s_%s_%d%s", folder.c_str(), part.c_str(), session.c_str(),
                                 g_templates.counter, wanted.c_str());
        if (!CanRead(candidate))
            break;
        // The counter moves only past names that are taken. Two calls with the same name give the
        // same path unless a file was created in between, so the caller must create its file
        // before asking for another.
        ++g_templates.counter;
    }
    return candidate;
}

bool readWholeFile(const std::string& path, std::string& textOut)
{
    std::ifstream file(folders::ToOsPath(path), std::ios::binary);
    if (!file)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An empty file counts as a failure, and textOut is still untouched at this point.
    if (file.bad() || bytes.empty())
        return false;
    textOut.clear();
    textOut.reserve(bytes.size());
    // A CR is dropped only when an LF follows it; a CR standing alone stays in the text.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            textOut += bytes[i];
    return true;
}

bool writeWholeFile(const std::string& path, std::string_view bytes)
{
    const std::string target = folders::ToOsPath(path);
    const std::string temporary = target + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            return false;
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing before the test matters: buffered bytes may reach the disk only now, and a full
        // disk would otherwise go unnoticed.
        file.close();
        if (!file) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    // The target is replaced in one step after the temporary file is complete, so a failed write
    // leaves the earlier target as it was.
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

bool FileExists(const std::string& path)
{
    std::error_code ignored;
    return fs::is_regular_file(folders::ToOsPath(path), ignored);
}

bool RemoveFile(const std::string& path)
{
    std::error_code ignored;
    return fs::remove(folders::ToOsPath(path), ignored);
}

std::string makePackageFolder(const std::string& outputPath)
{
    for (int number = 0; number < 1000; ++number) {
        const std::string folder = text::Format("%s_$$$%d", outputPath.c_str(), number);
        std::error_code error;
        // Creating the folder is itself the test for a free number. An existing folder gives false
        // and the next number is tried, so two users of one output name do not get the same
        // folder.
        if (fs::create_directory(folders::ToOsPath(folder), error) && !error)
            return folder;
    }
    return {};
}

bool unpackPackage(const std::string& packagePath, const std::string& folder)
{
    office::Package package;
    std::string error;
    if (!office::ReadPackage(folders::ToOsPath(packagePath), package, error)) {
        zInfo(false, 0, "%s\n", error.c_str());
        return false;
    }
    const fs::path root = folders::ToOsPath(folder);
    for (const auto& [name, bytes] : package.parts) {
        // The name is checked before anything is written for that part. Parts unpacked earlier
        // stay in the folder after a refusal, and removing them is left to the caller.
        if (!IsSafePartName(name)) {
            zInfo(false, 0, "Пакет %s содержит недопустимое имя части \"%s\"\n",
                  packagePath.c_str(), text::Utf8ToCp1251(name).c_str());
            return false;
        }
        const fs::path target = root / fs::path(name);
        std::error_code ignored;
        fs::create_directories(target.parent_path(), ignored);
        std::ofstream file(target, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();
        // One test covers all three steps, since a stream that did not open fails its write and
        // its close as well.
        if (!file) {
            zInfo(false, 0, "Не удалось распаковать часть \"%s\" пакета %s\n",
                  text::Utf8ToCp1251(name).c_str(), packagePath.c_str());
            return false;
        }
    }
    return true;
}

bool packPackage(const std::string& folder, const std::string& outputPath)
{
    const fs::path root = folders::ToOsPath(folder);
    // The set sorts the names, so the order of parts does not depend on the order in which the
    // file system lists them.
    std::set<std::string> names;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file())
            names.insert(fs::relative(it->path(), root).generic_string());
    office::Package package;
    // A listing that broke off with an error counts as unread. The package would lack parts, so it
    // is not written.
    bool read = !error;
    // The content types come first, as office programs expect of a package.
    const std::string types = "[Content_Types].xml";
    if (names.count(types) != 0) {
        names.erase(types);
        package.parts.emplace_back(types, std::string());
    }
    for (const std::string& name : names)
        package.parts.emplace_back(name, std::string());
    for (auto& [name, bytes] : package.parts) {
        std::ifstream file(root / name, std::ios::binary);
        bytes.assign((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (file.bad() || !file.is_open())
            read = false;
    }
    std::string message;
    if (package.parts.empty())
        message = "Папка пакета \"" + folder + "\" пуста.";
    // The order of the conditions keeps WritePackage from being called for an empty folder or
    // after a part could not be read.
    const bool written
        = read && message.empty() && office::WritePackage(folders::ToOsPath(outputPath), package, message);
    // The folder goes on success and on failure alike, so a caller cannot pack the same folder
    // twice.
    RemoveFolder(folder);
    if (!written) {
        if (message.empty())
            message = "Не удалось прочесть папку пакета \"" + folder + "\".";
        zInfo(false, 0, "%s\n", message.c_str());
    }
    return written;
}

void RemoveFolder(const std::string& folder)
{
    // An empty name stands for a folder that was not made; the docx filler passes one when it
    // closes without a package.
    if (folder.empty())
        return;
    std::error_code ignored;
    fs::remove_all(folders::ToOsPath(folder), ignored);
}

void rptTrace(const char* format, ...)
{
    if (g_trace.level == 0)
        return;
    char buffer[8096];
    std::va_list args;
    va_start(args, format);
    // Longer text is cut to 8088 characters and the closing zero.
    std::vsnprintf(buffer, 8089, format, args);
    va_end(args);
    const std::string path
        = (g_trace.level == -1 || g_trace.level == 11) ? std::string("rpt.t") : g_trace.path;
    // The file is opened and closed for each message, so what was traced is already in the file if
    // the process ends suddenly.
    if (std::FILE* file = std::fopen(folders::ToOsPath(path).c_str(), "ab")) {
        std::fputs(buffer, file);
        std::fclose(file);
    }
}

void SetTemplateDebug(const std::string& levelText, const char* kind, const char* extension)
{
    // Text that does not begin with a number also gives 0 and turns the trace off; "-1" gives
    // level -1.
    g_trace.level = (levelText.empty() || levelText[0] == '0') ? 0 : std::atoi(levelText.c_str());
    if (g_trace.level == 0)
        return;
    g_trace.path = makeTemplateOutputName(std::string(kind) + "_debug", "txt");
    if (g_trace.level == 2 || g_trace.level == 6) {
        std::string name = g_templates.name;
        const std::size_t point = name.rfind('.');
        if (point != std::string::npos && text::StartsWithNoCase(name.substr(point), extension))
            name.resize(point);
        g_trace.commandLog = makeTemplateOutputName(name, "rpt");
        // The first line of the log names the filler and the template. If it cannot be written,
        // the empty log name makes AppendCommandLog do nothing.
        if (!writeWholeFile(g_trace.commandLog, std::string(kind) + " " + g_templates.name + "\n"))
            g_trace.commandLog.clear();
    }
}

void AppendCommandLog(std::string_view textToLog)
{
    if (g_trace.commandLog.empty())
        return;
    if (std::FILE* file = std::fopen(folders::ToOsPath(g_trace.commandLog).c_str(), "ab")) {
        std::fwrite(textToLog.data(), 1, textToLog.size(), file);
        std::fclose(file);
    }
}

}
