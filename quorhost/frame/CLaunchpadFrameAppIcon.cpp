// The module's own icon on the main window, read from the pictures table.
#include "frame/CLaunchpadFrameApp.h"

#include "frame/CMainFrame.h"

#include <interpreter/sSqlManager.h>
#include <odbc/CFieldExchange.h>
#include <odbc/CRecordset.h>
#include <quorkit/CBitmapEx.h>
#include <text/CaseRules.h>
#include <ui/CWaitCursor.h>

#include <QIcon>

namespace {

// The type and bytes of a picture by name and developer.
class CRecModuleIco : public CRecordset
{
public:
    explicit CRecModuleIco(CDatabaseEx* database) : CRecordset(database)
    {
        m_nFields = 2;
        m_nParams = 2;
        const std::int32_t longest = database->GetMaxDataLengthField("[dbo].[xImage]", "[Data]");
        m_dataSize = longest > 0 ? longest + 1 : 262144;
    }
    std::string GetDefaultSQL() override
    {
        return "SELECT [Type], [Data] FROM [dbo].[xImage] WHERE [Name] = ? AND [DevId] = ? ";
    }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Text(pFX, "[Type]", m_type, 255, SQL_VARCHAR);
        RFX_Binary(pFX, "[Data]", m_data, m_dataSize);
        pFX->SetFieldType(CFieldExchange::inputParam);
        RFX_Text(pFX, "[Name]", m_name, 255, SQL_VARCHAR);
        RFX_Text(pFX, "[DevId]", m_developer, 255, SQL_VARCHAR);
    }

    std::string m_type;
    std::vector<std::uint8_t> m_data;
    std::string m_name;
    std::string m_developer;

private:
    int m_dataSize = 262144;
};

}

void CLaunchpadFrameApp::SetNewMainIcon()
{
    CMainFrame* frame = GetMainFrame();
    sSqlManager* connection = GetActiveConnect();
    if (m_strModuleIconName.empty() || !frame || !connection)
        return;
    CWaitCursor wait;
    QIcon icon;
    try {
        CRecModuleIco picture(connection);
        picture.m_name = m_strModuleIconName;
        picture.m_developer = m_strDeveloperId;
        picture.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
        if (!picture.IsEOF() && text::EqualNoCase(picture.m_type, "ICO"))
            icon = LoadICOFromArray(picture.m_data);
        picture.Close();
    } catch (const CException&) {
        // A module whose icon cannot be read keeps the program's own.
    }
    if (!icon.isNull())
        frame->setWindowIcon(icon);
}
