// What the docx and xlsx template fillers share: the template folder and name the router
// sets, the document and output folders, the search for a template file, the names of new
// output files, the package folders a template is unpacked into and packed from, and the
// template trace. Texts are code page 1251; paths use "/".
#pragma once
#include <string>
#include <string_view>

namespace zdoc {

struct TemplateState
{
    std::string folder = "rpt";
    std::string name = "empty";
    // Both end with "/"; empty until set, and then the library's document folder.
    std::string documentFolder;
    std::string outputFolder;
    // The number in output names; only grows while the library is loaded.
    int counter = 1;
};
TemplateState& Templates();

// The template's folder and its base name (a ".xlsx" extension left off).
void setTemplate(std::string_view folder, std::string_view fileName);
// The document folder (the user's) and the output folder (the library's document folder).
void setDocumentFolders(std::string_view folder);
// The document folder, or the library's document folder while none is set.
std::string DocumentFolder();
std::string OutputFolder();

// The path of the template to use: in the project's folder first, then beside it; a ".doc"
// or ".xls" name also tries the "m" and "x" forms. When nothing is found, the last path
// tried (which the caller cannot open).
std::string findTemplate(std::string_view folder, std::string_view name,
                         std::string_view extension);
// A new output file's path in the output folder that no file has yet:
// "<name>_<session id>_<counter>.<extension>", a template's extension made a document's.
std::string makeTemplateOutputName(std::string_view baseName, std::string_view extension);

// The file's bytes with CR LF read as LF; false when it cannot be read or is empty.
bool readWholeFile(const std::string& path, std::string& text);
// Writes the bytes whole (a temporary file renamed); false when they could not be.
bool writeWholeFile(const std::string& path, std::string_view bytes);
bool FileExists(const std::string& path);
bool RemoveFile(const std::string& path);

// A new folder beside the output file, "<output>_$$$<n>"; empty when none can be made.
std::string makePackageFolder(const std::string& outputPath);
// Every part of the package into the folder, each with its relative path. A failure is
// shown and gives false; a part whose name would leave the folder is refused.
bool unpackPackage(const std::string& packagePath, const std::string& folder);
// Every file of the folder, with its relative path, into the package, which replaces the
// output only when it is whole; the folder is removed. A failure is shown and gives false,
// and no output file is left.
bool packPackage(const std::string& folder, const std::string& outputPath);
void RemoveFolder(const std::string& folder);

// The template trace: off at level 0; levels -1 and 11 write "rpt.t" in the current
// folder, the others the trace file. `commandLog` receives the commands at levels 2 and 6.
struct TraceSettings
{
    int level = 0;
    std::string path = "rpt.t";
    std::string commandLog;
};
TraceSettings& Trace();
void rptTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "__SET_DEBUG__" of a filler ("docx", "xlsx"): the level from the text (0 for an empty one
// or one beginning with "0"), a new trace file, and at levels 2 and 6 a new command log
// named after the template (without an extension that begins with `extension`).
void SetTemplateDebug(const std::string& text, const char* kind, const char* extension);
// Appends the text to the command log when one is named.
void AppendCommandLog(std::string_view text);

}
