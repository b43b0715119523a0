// The choice of a help file to store: the developer id it is stored under (the current
// developer's at first) and the file's path, typed or browsed for.
#pragma once
#include <quorcore/CDialogToolTip.h>

#include <QPointer>

#include <string>

class CBrowserEdit;

class CDlgLoadChmFile : public CDialogToolTip
{
public:
    static constexpr int DeveloperEditId = 7058;
    static constexpr int FileEditId = 7059;
    static constexpr int BrowseButtonId = 7060;

    explicit CDlgLoadChmFile(QWidget* parent = nullptr);
    ~CDlgLoadChmFile() override;

    // Runs with this library's resources current and the idle pass on.
    int DoModal() override;
    // The idle pass: OK only while both texts are there.
    void OnKickIdle();
    CBrowserEdit* Browser() const;

    // After OK: the developer id and the file's path (code page 1251).
    std::string m_strDevID;
    std::string m_strFilePath;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommand(int id) override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;

private:
    void OnBrowse();

    QPointer<CBrowserEdit> m_browser;
};
