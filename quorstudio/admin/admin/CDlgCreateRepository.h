// The dialog that creates a new repository database: driver, server, database name and
// login (or the operating system's login), an own creation script and an extra script.
// Its settings are kept in the section "REPOSITORY"; the user and password never.
#pragma once
#include "admin/RepositoryCreation.h"

#include <quorcore/CDialogToolTip.h>

#include <array>
#include <memory>
#include <string>

class CErrorHandler;

class CDlgCreateRepository : public CDialogToolTip
{
public:
    static constexpr std::uint32_t TemplateId = 14012;
    enum Control {
        DriverId = 1000, OsAuthenticationId = 14001, ServerId = 14013, DatabaseId = 14014,
        UserId = 14015, ExtraScriptId = 14016, OwnScriptCheckId = 14017,
        ExtraScriptCheckId = 14018, ExtraBrowseId = 14019, PasswordId = 14021,
        OwnScriptId = 14022, OwnBrowseId = 14023,
    };

    explicit CDlgCreateRepository(QWidget* parent = nullptr);
    ~CDlgCreateRepository() override;

    int DoModal() override;
    // Whether the last OK created the repository.
    bool IsCreated() const { return m_bCreated; }
    // The state of the controls and of OK, as the periodic refresh sets them.
    void UpdateControls();
    bool CanCreate() const;

    std::string m_strServer;
    std::string m_strDatabase;
    std::string m_strUser;
    std::string m_strPassword;
    int m_bOsAuthentication = 1;
    std::string m_strDriver;
    // The creation, model and extra scripts in the order they run (the second is the
    // connection to the new database).
    std::array<std::string, 4> m_scripts;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;

private:
    void ReadSettings();
    void WriteSettings();
    std::string ControlText(int id) const;
    bool IsChecked(int id) const;
    bool ReadScript(int checkId, int editId, std::string& script);

    std::unique_ptr<CErrorHandler> m_errors;
    bool m_bCreated = false;
};

// Asks the name of the new system data source; Cancel gives false.
bool AskDataSourceName(QWidget* parent, std::string& name);
