// The applications of the repository, a page of the project navigator: new, open and
// delete, each application opening in a window of its own.
#pragma once
#include "admin/CRecSetxApp.h"

#include <quorcore/CListBase.h>

#include <string>

class CListApplications : public CListBase
{
public:
    static constexpr std::uint32_t CmdNew = 42047;
    static constexpr std::uint32_t CmdOpen = 42048;
    static constexpr std::uint32_t CmdDelete = 42049;

    explicit CListApplications(QWidget* parent = nullptr);
    ~CListApplications() override;

    const char* GetRuntimeClassName() const override { return "CListApplications"; }
    void Init() override;
    void InitMenu() override;

    // The new-application dialog; a created application is opened and the designer's
    // lists refreshed.
    void OnNew();
    // The selected application's window.
    void OnOpen();
    // After the question, the selected application's window closes and its row goes.
    void OnDelete();
    std::string SelectedName() const;

    // Opens the application's window, or brings the one already open to the front.
    static void OpenApplication(const std::string& name);

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;

private:
    CRecSetxApp m_rows;
};
