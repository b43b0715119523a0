// The form's calculated fields: the expressions of all of them evaluated together in one
// SELECT of the server, again whenever a field they may read has changed.
#include "forms/sDialog.h"

#include "forms/sLookUp.h"

#include <except/CException.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sTableMath.h>
#include <interpreter/sUtil.h>
#include <shell/CLaunchpadApp.h>
#include <ui/QtText.h>

#include <QLineEdit>

namespace {

// A change can feed another calculation; the passes stop after this many.
constexpr int MostPasses = 7;

}

int sDialog::ReCalcFields(bool collect)
{
    std::vector<sLookUp*> calculated;
    std::string list;
    for (const QPointer<sLookUp>& lookup : m_lookUps)
        if (lookup && lookup->IsItCalc() && lookup->GetSQL().size() > 1) {
            if (!calculated.empty())
                list += ", ";
            list += lookup->GetSQL();
            calculated.push_back(lookup);
        }
    if (calculated.empty())
        return 0;
    sTable* table = GetRecordset();
    sFieldsManager* fields = table ? table->GetFields() : nullptr;
    sSqlManager* connection = table ? table->sqlManager() : nullptr;
    if (!connection)
        if (CLaunchpadApp* app = CLaunchpadApp::App())
            connection = app->GetFirstConnect();
    if (!fields || !connection)
        return 0;
    QPointer<sDialog> self(this);
    int changed = 0;
    for (int pass = 0; pass < MostPasses; ++pass) {
        // The edited values go into the record first; a form that refuses them is left.
        if (collect && OnCloseBrowser(16, ViewArg()) != 16)
            break;
        if (!self)
            return changed;
        std::string expressions;
        try {
            sStatement substituted(list.c_str(), connection);
            substituted + *fields;
            expressions = substituted.getString();
        } catch (CException& error) {
            sUtil::ReportError(error, true, connection, false);
            break;
        }
        sLookUp& first = *calculated.front();
        if (expressions == first.LastCalc())
            break;
        first.LastCalc() = expressions;
        sTableMath math(connection);
        math.SetSubstituted();
        math.AddField(expressions);
        int opened = 0;
        try {
            opened = math.Open();
        } catch (CException& error) {
            sUtil::ReportError(error, true, connection, false);
        }
        // A query that cannot run leaves the texts as they are.
        if (!opened || !self)
            break;
        for (std::size_t i = 0; i < calculated.size(); ++i)
            if (calculated[i])
                calculated[i]->ShowCalculated(math.GetFldText(static_cast<int>(i)));
        ++changed;
        if (!collect)
            break;
    }
    return changed;
}
