// The library's file dialog.
#include "quillset/CFileDialogEx.h"

#include <folders/Folders.h>
#include <ui/Documents.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QDir>

#include <filesystem>
#include <vector>

namespace {

// The folder of the last file chosen in a dialog of this program; empty before the first.
std::string& LastFolder()
{
    // Built on first use and returned by reference, so DoModal writes the same string that
    // StartFolder reads.
    static std::string folder;
    return folder;
}

bool IsFolder(const std::string& path)
{
    // With the error_code overload a missing or unreadable path yields false instead of an
    // exception; an empty path is turned away before any lookup.
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(folders::ToOsPath(path), error);
}

// The filter alternates descriptions and patterns, split at bars: "Text|*.txt|All|*.*||" gives the
// patterns "*.txt" and "*.*".
std::vector<std::string> PatternsOf(const std::string& filter)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < filter.size()) {
        const std::size_t bar = filter.find('|', start);
        // With no further bar the count becomes huge, and substr cuts it at the end of the text.
        fields.push_back(filter.substr(start, bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::vector<std::string> patterns;
    // Patterns sit at the odd indexes. A pair without a description is passed over, so it takes up
    // no index in the result.
    for (std::size_t i = 1; i < fields.size(); i += 2)
        if (!fields[i - 1].empty())
            patterns.push_back(fields[i]);
    return patterns;
}

}

// Tries the last chosen folder, then the user's documents, each accepted only if it exists now,
// and falls back to the home folder.
std::string CFileDialogEx::StartFolder()
{
    if (IsFolder(LastFolder()))
        return LastFolder();
    const std::string documents = folders::Path(folders::Kind::UserDocuments);
    if (IsFolder(documents))
        return documents;
    return ui::FromQString(QDir::homePath()) + "/";
}

// Takes the extension of the first pattern in a list: "*.txt;*.text" gives "txt". Wildcard
// extensions such as "*.*" or "*.htm?", and patterns without a point, give an empty string.
std::string CFileDialogEx::ExtensionOfPattern(const std::string& pattern)
{
    const std::size_t point = pattern.find('.');
    const std::size_t wild = pattern.find_first_of("*?", point == std::string::npos ? 0 : point);
    if (point == std::string::npos || (wild != std::string::npos && wild == point + 1))
        return {};
    const std::size_t end = pattern.find_first_of(";) \t\r\n", point + 1);
    std::string ext = pattern.substr(point + 1, end == std::string::npos ? std::string::npos
                                                                        : end - point - 1);
    if (ext.find_first_of("*?") != std::string::npos)
        return {};
    return ext;
}

std::string CFileDialogEx::CompleteName(const std::string& name, const std::string& defaultExt)
{
    // The point is looked for after the last slash, so "/a.b/note" with "txt" still becomes
    // "/a.b/note.txt", while "note.v2" stays as it is.
    const std::size_t slash = name.find_last_of('/');
    const std::string title = name.substr(slash == std::string::npos ? 0 : slash + 1);
    if (title.find('.') != std::string::npos || defaultExt.empty())
        return name;
    return name + "." + defaultExt;
}

CFileDialogEx::CFileDialogEx(bool open, const char* defaultExt, const char* fileName,
                             const char* filter, QWidget* parent)
    : QFileDialog(parent), m_open(open), m_defaultExt(defaultExt ? defaultExt : ""),
      m_patterns(PatternsOf(filter ? filter : ""))
{
    // Qt wants this option set before the dialog's other properties.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QString qtFilter = ui::QtFilterOf(filter ? filter : "");
    if (!qtFilter.isEmpty())
        setNameFilters(qtFilter.split(QStringLiteral(";;")));
    const QString name = ui::ToQString(fileName ? fileName : "");
    const qsizetype slash = name.lastIndexOf(u'/');
    // A folder given with the name wins over StartFolder. Without a slash the index is -1, so
    // mid(slash + 1) below takes the whole name.
    setDirectory(slash >= 0 ? name.left(slash + 1) : ui::ToQString(StartFolder()));
    if (!name.isEmpty())
        selectFile(name.mid(slash + 1));
    if (!open && m_defaultExt.empty() && !m_patterns.empty())
        m_defaultExt = ExtensionOfPattern(m_patterns.front());
    // The position among the name filters serves as the index into m_patterns, so both must list
    // the types in the same order.
    connect(this, &QFileDialog::filterSelected, this, [this](const QString& chosen) {
        OnTypeChange(static_cast<int>(nameFilters().indexOf(chosen)));
    });
}

CFileDialogEx::~CFileDialogEx() = default;

// A type without a fixed extension, or an index out of range, clears the default, and CompleteName
// then adds nothing.
void CFileDialogEx::OnTypeChange(int filterIndex)
{
    if (m_open)
        return;
    m_defaultExt = filterIndex >= 0 && filterIndex < static_cast<int>(m_patterns.size())
                       ? ExtensionOfPattern(m_patterns[filterIndex])
                       : std::string();
}

void CFileDialogEx::SetFilterIndex(int filterIndex)
{
    if (filterIndex < 0 || filterIndex >= nameFilters().size())
        return;
    // Selects the type and updates the extension directly, without waiting for filterSelected.
    selectNameFilter(nameFilters().at(filterIndex));
    OnTypeChange(filterIndex);
}

int CFileDialogEx::GetFilterIndex() const
{
    return static_cast<int>(nameFilters().indexOf(selectedNameFilter()));
}

int CFileDialogEx::DoModal()
{
    // A cancelled dialog leaves both m_pathName and the remembered folder unchanged.
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty())
        return IDCANCEL;
    m_pathName = ui::FromQString(selectedFiles().front());
    if (!m_open)
        m_pathName = CompleteName(m_pathName, m_defaultExt);
    // The slash is kept at the end of the folder, and the next dialog's StartFolder picks it up.
    if (const std::size_t slash = m_pathName.find_last_of('/'); slash != std::string::npos)
        LastFolder() = m_pathName.substr(0, slash + 1);
    return IDOK;
}
