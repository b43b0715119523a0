// What the spreadsheet and word-processor objects share: names, file names, refusals and
// the hand-over of a document to the desktop.
#include "OfficeObject_p.h"

#include <folders/Folders.h>
#include <launcher/Launcher.h>
#include <text/CaseRules.h>
#include <waypoint/FolderPaths.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quorcore {

// Compares member names, prepares the file names that scripts pass, raises refusals, and writes a
// document to a temporary file for the desktop to open. Failures here end in Refuse, so callers
// meet an exception and have no status to test. ShowOnDesktop takes the saving as a callback, so
// it needs to know nothing of the document type.
bool SameName(const std::string& left, const char* right)
{
    return text::EqualNoCase(left, right);
}

// Only the object registered at this moment is revoked, so quitting an older application leaves a
// newer one of the same class running.
void StopRunning(const automation::Guid& classId, const automation::IDispatch& object)
{
    if (automation::GetActiveObject(classId).get() == &object)
        automation::RevokeActiveObject(classId);
}

void Refuse(const std::string& text)
{
    throw COleDispatchException(0, text);
}

std::string FileNameOf(const automation::Variant& value, const char* extension)
{
    std::string name = value.IsMissing() ? std::string() : value.ToText();
    if (name.empty())
        Refuse("Не задано имя файла.");
    name = folders::FromWindowsSeparators(name);
    // The dot is sought after the last slash only: with ".docx", "v1.2/report" becomes
    // "v1.2/report.docx", while "report.txt" stays as it is.
    const std::size_t slash = name.rfind('/');
    if (name.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
        name += extension;
    return folders::ToOsPath(name);
}

void ShowOnDesktop(const std::function<bool(const std::string& osPath, std::string& error)>& save,
                   const char* prefix, const char* extension)
{
    const std::string folder = GetTEMPFolderPath();
    std::string path = folders::ToOsPath(folder) + prefix + "XXXXXX" + extension;
    // mkstemps replaces the X's inside `path` and creates the file, which reserves the name; the
    // suffix length tells it where the X's end.
    const int descriptor =
        folder.empty() ? -1 : ::mkstemps(path.data(), static_cast<int>(std::strlen(extension)));
    if (descriptor < 0)
        Refuse("Не удалось создать временный файл в папке \"" + folder
               + "\": " + std::strerror(errno));
    ::close(descriptor);
    std::string error;
    if (!save(path, error)) {
        ::unlink(path.c_str());
        Refuse(error);
    }
    if (!launcher::OpenFile(folders::FromOsPath(path))) {
        ::unlink(path.c_str());
        Refuse("Файл \"" + folders::FromOsPath(path)
               + "\" некому открыть: у рабочего стола нет программы для него.");
    }
}

}
