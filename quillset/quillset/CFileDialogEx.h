// The library's file dialog: a save dialog takes its default extension from the chosen
// filter's first pattern, and a name typed with an extension of its own keeps it. A name
// without a folder is offered in the folder of the last file chosen in this program, at
// first in the user's documents folder, never in the process's working folder.
#pragma once
#include <QFileDialog>

#include <string>

class CFileDialogEx : public QFileDialog
{
public:
    // filter: "desc|pattern|…||", code page 1251.
    CFileDialogEx(bool open, const char* defaultExt, const char* fileName, const char* filter,
                  QWidget* parent = nullptr);
    ~CFileDialogEx() override;

    // IDOK or IDCANCEL.
    int DoModal();
    std::string GetPathName() const { return m_pathName; }
    const std::string& DefaultExt() const { return m_defaultExt; }

    // The extension of a filter's first pattern: after its first point, up to ";", ")",
    // blank, tab or a line break; empty when "*" or "?" comes first or nothing follows.
    static std::string ExtensionOfPattern(const std::string& pattern);
    // The name as the dialog completes it: the default extension appended unless the
    // name's title still holds a point (then its last extension stays as typed).
    static std::string CompleteName(const std::string& name, const std::string& defaultExt);

    // The folder a dialog opens in when its caller names none (system text, ending with
    // "/"); the folder of each chosen file replaces it.
    static std::string StartFolder();

    void OnTypeChange(int filterIndex);
    // The filter row shown first and the row chosen, from 0; -1 when there is none.
    void SetFilterIndex(int filterIndex);
    int GetFilterIndex() const;

private:
    bool m_open;
    std::string m_defaultExt;
    std::vector<std::string> m_patterns;
    std::string m_pathName;
};
