// The import dialog: the export file chosen and its header shown (who made it, the file
// and repository versions, the comment) before anything is imported.
#pragma once
#include <quorcore/CDialogToolTip.h>

#include <cstdint>
#include <memory>
#include <string>

class CBrowserEdit;
class CImpManager;
class QPlainTextEdit;

namespace quormover {

class CDlgImport : public CDialogToolTip
{
public:
    static constexpr std::uint32_t TemplateId = 22006;
    static constexpr int PathId = 22011;
    static constexpr int BrowseId = 22012;
    static constexpr int DevIdId = 9015;
    static constexpr int CompanyId = 15020;
    static constexpr int FileVersionId = 15009;
    static constexpr int RepositoryVersionId = 15010;
    static constexpr int CommentId = 15019;
    static constexpr std::uint32_t OkTipId = 15021;

    // The parent is the window of the context's caller.
    explicit CDlgImport(CImpManager& context);
    ~CDlgImport() override;

    // With the library's resources current and the update step in the idle pass.
    int DoModal() override;
    // OK only with a file chosen.
    void UpdateControls();
    // The file dialog; OK reads the chosen file's header (with a message when it cannot
    // be read) and shows the path and the header.
    void OnBrowse();
    QPlainTextEdit* CommentEdit() const { return m_commentEdit; }

    std::string m_strPath;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommand(int id) override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;

private:
    CImpManager& m_context;
    std::unique_ptr<CBrowserEdit> m_pathEdit;
    QPlainTextEdit* m_commentEdit = nullptr;
};

}
