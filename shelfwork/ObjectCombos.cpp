// The kind, module and group boxes.
#include "shelfwork/ObjectCombos.h"

#include "shelfwork/LibraryFrame.h"
#include "shelfwork/ObjectRecordsets.h"

#include <quorcore/DatabaseFunctions.h>
#include <quordata/CDatabaseEx.h>
#include <text/CaseRules.h>
#include <ui/CWaitCursor.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QIcon>

#include <cstdlib>

namespace {

// Find takes this text as a request for the selected row and not as a module code.
constexpr const char* CurrentModuleItem = "current module item";

// The library's icons, in order, as one image list of 16 by 16 pictures.
void LoadIcons(CImages& images, std::initializer_list<unsigned> ids)
{
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    images.Create(16, 16);
    for (const unsigned id : ids)
        images.Add(ui::LoadIcon(id).pixmap(16, 16));
}

// The result can still be null when the host has no connection either, so users of it must check,
// as GetFirstGroup does.
CDatabase* ConnectionOrHost(CDatabase* database)
{
    return database ? database : GetAppDatabase();
}

}

CComboObjectType::CComboObjectType(CDatabase* database, QWidget* parent)
    : CComboBase(ConnectionOrHost(database), GetLibraryErrorHandler(), parent)
{
}

void CComboObjectType::InitImageList()
{
    // The order fixes the picture positions, 0 to 12, which reach as far as the largest kind id
    // that CreateSQL asks for. Picture 2092 fills positions 6 to 10 and 12.
    LoadIcons(m_Images, {2033, 2026, 2028, 2029, 2034, 2030, 2092, 2092, 2092, 2092, 2092, 2032,
                         2092});
}

void CComboObjectType::CreateSQL(std::string& sql)
{
    // The row of all kinds first, whatever order the union gives.
    sql = "SELECT 0, 'Все типы' UNION SELECT [id_ObjectType], [ObjectType] FROM "
          "[xObjectTypes] WHERE [id_ObjectType] IN(1,2,3,4,5,12) ORDER BY 1";
}

// A null query is stored as an empty one, which CreateSQL answers with the list of all groups by
// name.
CComboGroup::CComboGroup(const char* query, QWidget* parent)
    : CComboBase(GetAppDatabase(), GetLibraryErrorHandler(), parent), m_query(query ? query : "")
{
}

void CComboGroup::InitImageList()
{
    LoadIcons(m_Images, {2085});
}

void CComboGroup::CreateSQL(std::string& sql)
{
    sql = !m_query.empty() ? m_query
                           : "SELECT [id_Group], [GroupName] FROM [xSegmentGroups] ORDER BY "
                             "[GroupName]";
}

// Runs the box's own query without filling the box and reads one string from it as the group id.
// Returns -1 without a connection or when the load does not report 1; CanConfirm refuses that
// value for a substitution object.
int CComboGroup::GetFirstGroup()
{
    std::string sql;
    CreateSQL(sql);
    std::string first;
    if (!m_pDB || LoadStringFromDB(m_pDB, sql.c_str(), first, GetLibraryErrorHandler(), this) != 1)
        return -1;
    return std::atoi(first.c_str());
}

CComboModules::CComboModules(CDatabase* database, QWidget* parent)
    : QComboBox(parent), m_database(ConnectionOrHost(database))
{
}

void CComboModules::InitImageList()
{
    LoadIcons(m_images, {2032, 2031, 2027, 2087});
    setIconSize(m_images.GetImageSize());
}

void CComboModules::CreateSQL(std::string& sql) const
{
    // The third column is 1 for a module without objects and 0 otherwise; Fill turns it into the
    // picture number. The parameter takes the code to leave out.
    sql = "SELECT [ModuleCode], [ModuleName], CASE WHEN EXISTS (SELECT 1 FROM "
          "[xModule_Object] MO WHERE M.[ModuleCode] = MO.[ModuleCode]) THEN 0 ELSE 1 END AS "
          "[Empty] FROM [xModules] M WHERE [ModuleCode] <> ? ORDER BY [ModuleName]";
}

// Inserts the modules by name from row 0 and then the special rows. An exclusion can name a module
// or one of the special codes: "@ALL" matches no ordinary row but suppresses the row added for it
// below.
bool CComboModules::Fill(const char* exclusion, bool emptyFirst)
{
    CWaitCursor wait;
    const std::string excluded = exclusion ? exclusion : "";
    std::string sql;
    CreateSQL(sql);
    CRecSetModuleNames modules(m_database);
    modules.m_nParams = 1;
    modules.m_excludedCode = excluded;
    if (!LibraryOpenRecordSet(modules, sql.c_str(), true, this))
        return false;
    // Cleared only once the query is open, so a failed refill leaves the old rows in place.
    if (emptyFirst)
        clear();
    int index = 0;
    for (; !modules.IsEOF(); modules.MoveNext())
        AddItem(index++, modules.m_moduleName, modules.m_moduleCode, modules.m_empty ? 1 : 0);
    modules.Close();
    if (excluded != "@ALL")
        AddItem(index++, shelfwork::LoadLibraryString(2017), "@ALL", 0);
    if (excluded != "@FREE")
        AddItem(index++, shelfwork::LoadLibraryString(2018), "@FREE", 2);
    // Placed at count(), behind whatever the box holds, while the rows before it go to the running
    // index.
    if (excluded != "@ALL_AND_FREE")
        AddItem(count(), shelfwork::LoadLibraryString(2016), "@ALL_AND_FREE", 3);
    return true;
}

void CComboModules::Init(const char* exclusion)
{
    // The pictures must exist before Fill, since AddItem takes them from m_images.
    InitImageList();
    Fill(exclusion, false);
}

void CComboModules::ResetData()
{
    // Remembered as a code and not as a row number, because the refill can move the rows. If the
    // code is gone, the first row is selected, or none in an empty box.
    const std::string selected = GetCurrentData();
    if (!Fill("", true))
        return;
    const int found = Find(selected.c_str());
    setCurrentIndex(found >= 0 ? found : (count() > 0 ? 0 : -1));
}

// Compares codes without regard to letter case and takes null as an empty code. Returns -1 when
// nothing matches, which setCurrentIndex understands as no selection.
int CComboModules::Find(const char* code) const
{
    const std::string_view wanted = code ? code : "";
    if (wanted == CurrentModuleItem)
        return currentIndex();
    for (int i = 0; i < count(); ++i) {
        if (text::EqualNoCase(itemData(i).toByteArray().toStdString(), wanted))
            return i;
    }
    return -1;
}

std::string CComboModules::GetCurrentData() const
{
    const int index = currentIndex();
    return index < 0 ? std::string() : itemData(index).toByteArray().toStdString();
}

void CComboModules::AddItem(int index, const std::string& text, const std::string& code,
                            int image)
{
    // The code is stored as bytes, the form in which Find and GetCurrentData read it back.
    insertItem(index, QIcon(m_images.GetImage(image)), ui::ToQString(text),
               QByteArray(code.data(), static_cast<qsizetype>(code.size())));
}
