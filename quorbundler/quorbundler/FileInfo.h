// The description of a package or an export file that the file lists show instead of
// opening the file, and the dialog that shows it.
#pragma once
#include <ui/CDialog.h>

#include <functional>
#include <string>

// Shows a failure to the user (the builder's error box).
using ErrorBox = std::function<void(const std::string& text)>;

// The package's header lines and, for a package of version 2, its options; empty after a
// failure that `showError` has shown.
std::string GetPackageFileInfo(const std::string& path, const ErrorBox& showError);
std::string GetExportFileInfo(const std::string& path, const ErrorBox& showError);

class CDlgViewFileInfo : public CDialog
{
public:
    CDlgViewFileInfo(QWidget* parent, std::string text);
    ~CDlgViewFileInfo() override;

protected:
    bool OnInitDialog() override;

private:
    std::string m_strText;
};
