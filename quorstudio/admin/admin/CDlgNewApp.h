// The name of a new application; OK adds its row, the name checked and inserted in one
// transaction, so that a name taken meanwhile is refused as one that existed.
#pragma once
#include <ui/CDialog.h>

#include <string>

class CDatabase;

class CDlgNewApp : public CDialog
{
public:
    static constexpr std::uint32_t TemplateId = 1182;
    static constexpr int NameId = 1013;
    static constexpr int NameLimit = 256;

    explicit CDlgNewApp(QWidget* parent = nullptr);
    ~CDlgNewApp() override;

    int DoModal() override;
    bool IsCreated() const { return m_bCreated; }
    const std::string& GetName() const { return m_strName; }

    enum class Insertion { Inserted, Exists };
    // Checks the name and inserts the row (the developer id; empty: none) in one
    // transaction; raises CDBException on any other failure, leaving no row.
    static Insertion InsertApplication(CDatabase& database, const std::string& name,
                                       const std::string& developerId);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void UpdateControls();

    std::string m_strName;
    bool m_bCreated = false;
};
