// The designer's binding of the Z library: the library loaded by name with the two host
// callbacks it is given, one source compiled, procedures ordered by their imports, and
// lists of them compiled and stored with a protocol in the output window (or the batch
// log).
#include "shell/CRookDesignerApp.h"
#include "shell/CMainFrame.h"
#include "StatementValues_p.h"

#include <quorcore/LibraryEntry.h>
#include <quordata/CArrayPointParam.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <quorkit/CVersionInfo.h>
#include <quorstores/CExternDLL.h>
#include <shelfwork/TObjectBrowser.h>
#include <stockroom/BRZScriptForm.h>
#include <stockroom/CResourceManager.h>
#include <tallyman/TallymanExports.h>

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <odbc/CRecordset.h>
#include <text/CaseRules.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/ProgressSink.h>

#include <QTimer>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <utility>

// What one compilation run has read: the procedures the ordering loaded (by name in upper
// case and group), which the compilation takes instead of reading them again, and the code
// of modules as the library asked for it, until a procedure of that name is stored.
struct ZCompileRun
{
    struct Module
    {
        std::vector<std::uint8_t> code;
        std::int32_t groupId = 0;
    };
    std::map<std::pair<std::string, std::int32_t>, BRZScriptForm> forms;
    // The names the ordering read as the library's requests read them: their stored code
    // is what the library would be given.
    std::set<std::string> readAsLibrary;
    std::map<std::string, Module> modules;
    // Whether any Z procedure has a version given to every user: without one, no look for
    // such a version is made in this run. Unknown until first asked.
    int sharedSubstitutions = -1;
};

// The run of the outermost call; nested calls share it.
struct ZCompileRunScope
{
    explicit ZCompileRunScope(CRookDesignerApp& app) : m_app(app)
    {
        if (!app.m_zRun)
            app.m_zRun = m_own = new ZCompileRun;
    }
    ~ZCompileRunScope()
    {
        if (m_own) {
            m_app.m_zRun = nullptr;
            delete m_own;
        }
    }
    ZCompileRunScope(const ZCompileRunScope&) = delete;
    ZCompileRunScope& operator=(const ZCompileRunScope&) = delete;

    CRookDesignerApp& m_app;
    ZCompileRun* m_own = nullptr;
};

namespace {

constexpr std::int32_t ZKind = 12;


bool IsNull(const CDBFieldValue& field)
{
    return field.m_varValue.m_dwType == DBVT_NULL;
}

// Slot 5: the compiled code of an imported module, from the repository.
int ModuleCode(const char* name, std::vector<std::uint8_t>& code, std::string* project)
{
    CRookDesignerApp* app = CRookDesignerApp::App();
    return app ? app->ZModuleCode(name, code, project) : 1;
}

// Slot 6: a line of the library's output.
int OutputLine(const char* text)
{
    if (CRookDesignerApp* app = CRookDesignerApp::App())
        app->WriteProtocol(text ? text : "");
    return 0;
}

// What a compilation came to: a failure other than errors in the source leaves the stored
// code alone.
enum class Compiled { Done, SourceErrors, Failed };

bool SameProcedure(const TObject& object, const std::string& name)
{
    return object.m_type == ZKind && text::EqualNoCase(object.m_name, name);
}

bool HoldsKey(const std::vector<TObjectSubst>& keys, const TObjectSubst& key)
{
    return std::any_of(keys.begin(), keys.end(), [&](const TObjectSubst& held) {
        return SameProcedure(held, key.m_name) && held.m_groupId == key.m_groupId;
    });
}

}

int CRookDesignerApp::ZModuleCode(const char* name, std::vector<std::uint8_t>& code,
                                  std::string* project)
{
    const std::string given = name ? name : "";
    const std::string upper = text::ToUpper(given);
    ZCompileRun::Module module;
    if (m_zRun && m_zRun->modules.count(upper) != 0) {
        module = m_zRun->modules[upper];
    } else {
        TObjectSubst key(ZKind, given);
        BRZScriptForm form;
        form.m_loadText = 0;
        if (LoadZForm(key, form, m_bUseSubstitutions, -1)) {
            module.code = std::move(form.m_compiledCode);
            module.groupId = key.m_groupId;
        }
        if (m_zRun)
            m_zRun->modules[upper] = module;
    }
    if (module.code.empty())
        return 1;
    if (project)
        *project = module.groupId != 0 ? "Замещение" : ".";
    code = std::move(module.code);
    return 0;
}

bool CRookDesignerApp::EnsureZLibrary()
{
    if (m_zLibrary)
        return true;
    auto library = std::make_unique<CExternDLL>(m_strZLibraryName.c_str());
    if (!library->IsOpened()) {
        WriteProtocol("Ошибка загрузки Z-библиотеки\r\n");
        return false;
    }
    auto* init = reinterpret_cast<InitExtFuncFunction>(library->GetNonRegFun("InitExtFunc"));
    if (!init) {
        WriteProtocol("Ошибка инициализации Z-библиотеки\r\n");
        return false;
    }
    ZHostCallbacks callbacks;
    callbacks.loadCompiledCode = &ModuleCode;
    callbacks.debugLine = &OutputLine;
    init(&callbacks);
    m_zCompile = library->GetNonRegFun("ZCompileExtFunc");
    m_zParserModules = library->GetNonRegFun("ParserModules");
    if (!m_zCompile) {
        m_zParserModules = nullptr;
        WriteProtocol("Ошибочная версия Z-библиотеки\r\n");
        return false;
    }
    m_zLibrary = std::move(library);
    return true;
}

void CRookDesignerApp::UnloadZLibrary()
{
    if (!m_zLibrary)
        return;
    // The library keeps the connection it compiled on: it forgets it before it goes.
    if (auto* goes = reinterpret_cast<ZConnectionGoesFunction>(
            m_zLibrary->GetNonRegFun("ZConnectionGoes")))
        goes(m_database.get());
    m_zCompile = nullptr;
    m_zParserModules = nullptr;
    m_zLibrary.reset();
}

std::string CRookDesignerApp::ZLibraryVersion()
{
    if (!EnsureZLibrary())
        return {};
    return CVersionInfo(GetModuleHandleOf(m_zCompile)).GetFmtProductVersion('.');
}

namespace {

Compiled RunCompiler(CRookDesignerApp& app, void* entry, CDatabaseEx* database,
                     const std::string& name, const std::string& source,
                     std::vector<std::uint8_t>* code, TObjectArray* imports,
                     const char* listingPath)
{
    std::string messages;
    std::vector<std::string> modules;
    int result = 0;
    try {
        result = reinterpret_cast<ZCompileExtFuncFunction>(entry)(
            database, name.c_str(), source.c_str(), &messages, code,
            imports ? &modules : nullptr, listingPath);
    } catch (const std::exception& e) {
        app.WriteProtocol(messages + "\t" + e.what() + "\r\n");
        return Compiled::Failed;
    }
    if (result != 0) {
        app.WriteProtocol(messages);
        return Compiled::SourceErrors;
    }
    if (imports) {
        imports->clear();
        for (const std::string& module : modules)
            imports->push_back(TObject(ZKind, module));
    }
    if (!messages.empty())
        app.WriteProtocol(messages);
    return Compiled::Done;
}

}

bool CRookDesignerApp::CompileZ(const std::string& name, const std::string& source,
                                std::vector<std::uint8_t>* code, TObjectArray* imports,
                                const char* listingPath)
{
    if (!EnsureZLibrary())
        return false;
    return RunCompiler(*this, m_zCompile, m_database.get(), name, source, code, imports,
                       listingPath)
           == Compiled::Done;
}

int CRookDesignerApp::IsZCompiled(const std::string& name, std::int32_t groupId)
{
    quorstudio::StatementValues values;
    values.Text("ObjectName", name);
    const char* sql =
        "SELECT CASE WHEN CompiledData IS NULL THEN 0 ELSE 1 END AS IsCompiled FROM "
        "[dbo].[xObjects] WHERE id_ObjectType = 12 AND ObjectName = ?";
    if (groupId != 0) {
        values.Number("ID_Group", groupId);
        sql = "SELECT  CASE WHEN OS.[CompiledData] IS NULL THEN 0 ELSE 1 END AS IsCompiled FROM "
              "[dbo].[xObjectsSubst] OS WHERE OS.[id_ObjectType] = 12 AND OS.[ObjectName] = ? AND "
              "OS.[id_Group] = ?";
    }
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    if (!m_database->GetOneRecord(sql, row, values.List()) || row.GetSize() == 0)
        return -1;
    std::int32_t compiled = 0;
    row[0]->m_varValue.GetData(compiled);
    return compiled != 0 ? 1 : 0;
}

bool CRookDesignerApp::LoadZForm(TObjectSubst& key, BRZScriptForm& form, bool useSubstitutions,
                                 std::int32_t groupId)
{
    try {
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        bool found = false;
        if (groupId > 0) {
            quorstudio::StatementValues values;
            values.Text("ObjectName", key.m_name).Number("IDGroup", groupId);
            found = m_database->GetOneRecord(
                "SELECT OS.[ObjectName], OS.[ObjectData], OS.[CompiledData], OS.[id_Group] FROM "
                "[dbo].[xObjectsSubst] OS WHERE OS.[id_ObjectType] = 12 AND OS.[ObjectName] = ? "
                "AND OS.[id_Group] = ?",
                row, values.List());
        } else if (useSubstitutions && HasSharedZSubstitutions()) {
            // The substitution version given to every user, while that user has them on.
            quorstudio::StatementValues values;
            values.Text("ObjectName", key.m_name);
            found = m_database->GetOneRecord(
                "SELECT OS.[ObjectName], OS.[ObjectData], OS.[CompiledData], OS.[id_Group] FROM "
                "[dbo].[xObjectsSubst] OS, [dbo].[xUser_ObjectSubst] UOS, [dbo].[xUsers] U WHERE "
                "OS.[id_ObjectType] = 12 AND OS.[ObjectName] = ? AND UOS.[id_ObjectType] = "
                "OS.[id_ObjectType] AND UOS.[ObjectName] = OS.[ObjectName] AND UOS.[id_Group] = "
                "OS.[id_Group] AND U.[id_User] = UOS.[id_User]  AND U.[id_User] = 0 AND "
                "U.[OS_SupportEnabled] = 1",
                row, values.List());
        }
        if (!found && groupId <= 0) {
            quorstudio::StatementValues values;
            values.Text("ObjectName", key.m_name);
            found = m_database->GetOneRecord(
                "SELECT [ObjectName], [ObjectData], [CompiledData], 0 AS id_Group FROM "
                "[dbo].[xObjects] WHERE id_ObjectType = 12 AND ObjectName = ?",
                row, values.List());
        }
        if (!found || row.GetSize() < 4)
            return false;
        std::string name;
        row[0]->m_varValue.GetData(name, -1);
        std::vector<std::uint8_t> data;
        row[1]->m_varValue.GetData(data);
        if (CResourceManager::UnpackResourceFormArray(ZKind, name.c_str(), data, form) != RM_OK)
            return false;
        key.m_name = name;
        if (IsNull(*row[2])) {
            form.m_compiledCode.clear();
            form.m_referencedObjects.clear();
        } else {
            std::vector<std::uint8_t> compiled;
            row[2]->m_varValue.GetData(compiled);
            if (form.UnPackZCompiledData(compiled) != RM_OK)
                return false;
        }
        std::int32_t group = 0;
        row[3]->m_varValue.GetData(group);
        key.m_groupId = group;
        return true;
    } catch (const CDBException&) {
        return false;
    }
}

bool CRookDesignerApp::HasSharedZSubstitutions()
{
    if (!m_zRun)
        return true;
    if (m_zRun->sharedSubstitutions < 0) {
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        m_zRun->sharedSubstitutions =
            m_database->GetOneRecord(
                "SELECT 1 FROM [dbo].[xObjectsSubst] OS, [dbo].[xUser_ObjectSubst] UOS, "
                "[dbo].[xUsers] U WHERE OS.[id_ObjectType] = 12 AND UOS.[id_ObjectType] = "
                "OS.[id_ObjectType] AND UOS.[ObjectName] = OS.[ObjectName] AND UOS.[id_Group] = "
                "OS.[id_Group] AND U.[id_User] = UOS.[id_User] AND U.[id_User] = 0 AND "
                "U.[OS_SupportEnabled] = 1",
                row)
                && row.GetSize() > 0
                ? 1
                : 0;
    }
    return m_zRun->sharedSubstitutions == 1;
}

bool CRookDesignerApp::StoreZCompiledCode(const BRZScriptForm& form, std::int32_t groupId)
{
    std::vector<std::uint8_t> packed;
    if (!form.m_compiledCode.empty() && form.PackZCompiledData(packed) != RM_OK)
        return false;
    std::string sql = groupId != 0 ? "UPDATE [dbo].[xObjectsSubst] SET [CompiledData]="
                                   : "UPDATE [dbo].[xObjects] SET [CompiledData]=";
    quorstudio::StatementValues values;
    if (packed.empty()) {
        sql += "NULL ";
    } else {
        sql += "? ";
        values.Bytes("CompiledData", packed);
    }
    sql += "WHERE [id_ObjectType]=12 AND [ObjectName]=?";
    values.Text("ObjectName", form.m_objectName);
    if (groupId != 0) {
        sql += " AND [id_Group] = ?";
        values.Number("id_Group", groupId);
    }
    try {
        m_database->ExecuteSQL_Ex(sql.c_str(), values.List());
        return true;
    } catch (const CDBException&) {
        return false;
    }
}

bool CRookDesignerApp::VisitZImports(const std::string& name, std::vector<TObjectSubst>& ordered,
                                     std::vector<std::string>& path, bool useSubstitutions,
                                     std::int32_t groupId)
{
    if (groupId > 0)
        useSubstitutions = true;
    if (std::any_of(ordered.begin(), ordered.end(),
                    [&](const TObjectSubst& key) { return SameProcedure(key, name); }))
        return true;
    if (const auto on = std::find(path.begin(), path.end(), name); on != path.end()) {
        std::string cycle = "Вызов IMPORT зациклен в ветке : ";
        for (auto step = on; step != path.end(); ++step)
            cycle += text::Format("'%s'; ", step->c_str());
        WriteProtocol(cycle + "\r\n");
        return true;
    }
    TObjectSubst key(ZKind, name);
    BRZScriptForm form;
    if (!LoadZForm(key, form, useSubstitutions, groupId)) {
        WriteProtocol(text::Format("'%s'\tотсутствует в БД!\r\n", name.c_str()));
        return true;
    }
    if (!m_zParserModules)
        return false;
    std::vector<std::string> modules;
    reinterpret_cast<ParserModulesFunction>(m_zParserModules)(form.m_zText.c_str(), &modules, 0);
    if (m_zRun) {
        m_zRun->forms[{text::ToUpper(key.m_name), key.m_groupId}] = form;
        if (groupId <= 0 && useSubstitutions == m_bUseSubstitutions)
            m_zRun->readAsLibrary.insert(text::ToUpper(key.m_name));
    }
    path.push_back(name);
    for (const std::string& module : modules) {
        if (!VisitZImports(module, ordered, path, useSubstitutions, -1)) {
            path.pop_back();
            return false;
        }
    }
    path.pop_back();
    if (!std::any_of(ordered.begin(), ordered.end(),
                     [&](const TObjectSubst& held) { return SameProcedure(held, key.m_name); }))
        ordered.push_back(key);
    return true;
}

bool CRookDesignerApp::ImportsHaveCode(const std::string& source)
{
    if (!m_zParserModules)
        return true;
    // The library asks for each imported module's code, and says a missing one in a
    // message box of its own: a run with nobody to answer it would wait for ever. A missing
    // module is an error of the source; it is said here, and the source is not compiled.
    std::vector<std::string> modules;
    reinterpret_cast<ParserModulesFunction>(m_zParserModules)(source.c_str(), &modules, 0);
    bool present = true;
    for (const std::string& module : modules) {
        std::vector<std::uint8_t> code;
        if (ZModuleCode(module.c_str(), code, nullptr) != 0) {
            WriteProtocol(text::Format("\tмодуль '%s' отсутствует или не откомпилирован\r\n",
                                       module.c_str()));
            present = false;
        }
    }
    return present;
}

bool CRookDesignerApp::OrderZByImports(std::vector<TObjectSubst>& keys)
{
    if (!EnsureZLibrary())
        return false;
    const ZCompileRunScope run(*this);
    if (!m_zParserModules) {
        // Without the library's import reader no order can be made, and nothing is compiled.
        WriteProtocol("Z-библиотека не читает импорты процедур (нет ParserModules): "
                      "порядок компиляции не построен.\r\n");
        return false;
    }
    const char* caption = "Сортировка списка Z-скриптов";
    ui::ProgressRecord progress;
    progress.text = caption;
    progress.upper = static_cast<int>(keys.size());
    ui::ProgressBegin(progress);
    WriteProtocol(std::string(caption) + " :\r\n");
    std::vector<TObjectSubst> ordered;
    std::vector<std::string> path;
    for (const TObjectSubst& key : keys) {
        path.clear();
        if (!VisitZImports(key.m_name, ordered, path, m_bUseSubstitutions, key.m_groupId)) {
            ui::ProgressEnd();
            return false;
        }
        ui::ProgressStep(key.m_name.c_str());
    }
    ui::ProgressEnd();
    keys = std::move(ordered);
    return true;
}

bool CRookDesignerApp::CompileZList(const std::vector<TObjectSubst>& keys,
                                    const std::string& caption,
                                    const std::vector<TObjectSubst>* recompile)
{
    if (!EnsureZLibrary())
        return false;
    const ZCompileRunScope run(*this);
    WriteProtocol(caption + ":\r\n");
    ui::ProgressRecord progress;
    progress.text = caption;
    progress.upper = static_cast<int>(keys.size());
    ui::ProgressBegin(progress);
    // The names of the groups met, read when first needed (without a message box of the
    // reader's: a batch run has nobody to answer it).
    std::map<std::int32_t, std::string> groups;
    const auto groupName = [&](std::int32_t id) -> const std::string& {
        auto found = groups.find(id);
        if (found == groups.end()) {
            std::string name;
            try {
                name = m_resourceManager->GetSegGroupName(static_cast<std::uint32_t>(id));
            } catch (const CDBException&) {
                // Named by its number then.
            }
            found = groups.emplace(id, name).first;
        }
        return found->second;
    };
    bool result = true;
    long skipped = 0;
    long loaded = 0;
    long compiled = 0;
    long saved = 0;
    for (const TObjectSubst& key : keys) {
        WriteProtocol("  Компиляция: '" + key.m_name + "'\r\n");
        std::string line = "  Объект: '" + key.m_name + "'";
        if (key.m_groupId != 0) {
            const std::string& group = groupName(key.m_groupId);
            line += !group.empty() ? text::Format("; Группа '%s'", group.c_str())
                                   : text::Format("; Группа %ld", static_cast<long>(key.m_groupId));
        }
        const bool reset = recompile && HoldsKey(*recompile, key);
        // The ordering of this run has just read the procedure to compile again. Its state
        // is still asked: the look also finds a connection that is gone before the library
        // would say so in a message box of its own.
        const auto read = reset ? m_zRun->forms.find({text::ToUpper(key.m_name), key.m_groupId})
                                : m_zRun->forms.end();
        int state = 0;
        try {
            state = IsZCompiled(key.m_name, key.m_groupId);
        } catch (const CDBException& e) {
            // The connection is gone or refuses: the rest cannot be read either.
            WriteProtocol(line + "\tне зачитан!\r\n" + e.GetErrorMessage() + "\r\n");
            result = false;
            break;
        }
        if (state == 1 && reset)
            state = 0;
        if (state < 0) {
            WriteProtocol(line + "\tотсутствует в БД!\r\n");
            result = false;
        } else if (state == 1) {
            WriteProtocol(line + "\tне требует компиляции\r\n");
            ++skipped;
        } else {
            TObjectSubst found = key;
            BRZScriptForm form;
            const bool loadedForm = read != m_zRun->forms.end()
                                        ? (form = std::move(read->second), true)
                                        : LoadZForm(found, form, key.m_groupId != 0, key.m_groupId);
            if (!loadedForm) {
                WriteProtocol(line + "\tне зачитан!\r\n");
                result = false;
            } else {
                ++loaded;
                form.m_objectName = key.m_name;
                const Compiled outcome =
                    ImportsHaveCode(form.m_zText)
                        ? RunCompiler(*this, m_zCompile, m_database.get(), key.m_name,
                                      form.m_zText, &form.m_compiledCode,
                                      &form.m_referencedObjects, nullptr)
                        : Compiled::SourceErrors;
                // The library asks for this procedure's new code from now on.
                m_zRun->modules.erase(text::ToUpper(key.m_name));
                if (outcome == Compiled::Done) {
                    ++compiled;
                    if (StoreZCompiledCode(form, key.m_groupId)) {
                        WriteProtocol(line + "\tсохранен.\r\n");
                        ++saved;
                        if (m_zRun->readAsLibrary.count(text::ToUpper(key.m_name)) != 0)
                            m_zRun->modules[text::ToUpper(key.m_name)] = {form.m_compiledCode,
                                                                          key.m_groupId};
                    } else {
                        WriteProtocol(line + "\tне сохранен!\r\n");
                        result = false;
                    }
                } else {
                    // Errors in the source leave the procedure without code; any other
                    // failure leaves the code it had.
                    if (outcome == Compiled::SourceErrors) {
                        form.m_compiledCode.clear();
                        form.m_referencedObjects.clear();
                        StoreZCompiledCode(form, key.m_groupId);
                    }
                    WriteProtocol(line + "\tне откомпилирован!\r\n");
                    result = false;
                }
            }
        }
        ui::ProgressStep(key.m_name.c_str());
    }
    ui::ProgressEnd();
    WriteProtocol(text::Format("Количество скриптов для компиляции: %ld; Пропущено: %ld; Загружено "
                               "из БД: %ld; Откомпилировано: %ld; Сохранено в БД: %ld;\r\n",
                               static_cast<long>(keys.size()), skipped, loaded, compiled, saved));
    return result;
}

bool CRookDesignerApp::ResetAndCompileZ(std::vector<TObjectSubst>& keys, bool clearOutput)
{
    if (clearOutput)
        ClearProtocol();
    if (!EnsureZLibrary())
        return false;
    const bool useSubstitutions = m_bUseSubstitutions;
    bool result = false;
    {
        const CWaitCursor wait;
        const ZCompileRunScope run(*this);
        // A procedure keeps its code until its new code is stored: the order comes first,
        // then each procedure is compiled and its code (or NULL after errors in its source)
        // replaces the old in one statement. A failure on the way leaves the rest as it was.
        if (std::any_of(keys.begin(), keys.end(),
                        [](const TObjectSubst& key) { return key.m_groupId != 0; }))
            m_bUseSubstitutions = true;
        const std::vector<TObjectSubst> given = keys;
        if (OrderZByImports(keys))
            result = CompileZList(keys, "Компиляция Z-процедур", &given);
    }
    m_bUseSubstitutions = useSubstitutions;
    if (CMainFrame* frame = m_frame.get())
        QTimer::singleShot(0, frame, [frame] { frame->ResetNavigator(false, true); });
    return result;
}

bool CRookDesignerApp::CompileAllZ(bool clearOutput)
{
    if (!EnsureZLibrary())
        return false;
    std::vector<TObjectSubst> keys;
    try {
        CRecordset rows(m_database.get());
        if (m_bUseSubstitutions) {
            rows.Open(CRecordset::snapshot,
                      "SELECT ObjectName, MAX(id_Group) AS id_Group FROM\n(\nSELECT "
                      "OS.[ObjectName], OS.[id_Group]\nFROM\n[dbo].[xObjectsSubst] OS,\n"
                      "[dbo].[xUser_ObjectSubst] UOS,\n[dbo].[xUsers] U\nWHERE\n"
                      "OS.[id_ObjectType] = 12 AND\nUOS.[id_ObjectType] = OS.[id_ObjectType] "
                      "AND\nUOS.[ObjectName] = OS.[ObjectName] AND \nUOS.[id_Group] = "
                      "OS.[id_Group] AND \nU.[id_User] = UOS.[id_User]  AND \nU.[id_User] = "
                      "0\nAND U.[OS_SupportEnabled] = 1\nUNION\nSELECT OB.[ObjectName], 0 AS "
                      "id_Group\nFROM [dbo].[xObjects] OB\nWHERE OB.[id_ObjectType] = 12\n) A "
                      "GROUP BY ObjectName\n",
                      CRecordset::readOnly);
        } else {
            rows.Open(CRecordset::snapshot,
                      "SELECT [ObjectName], 0 AS id_Group FROM [dbo].[xObjects] WHERE "
                      "[id_ObjectType] = 12 ORDER BY [ObjectName]",
                      CRecordset::readOnly);
        }
        while (!rows.IsEOF()) {
            std::string name;
            std::string group;
            rows.GetFieldValue(static_cast<short>(0), name);
            rows.GetFieldValue(static_cast<short>(1), group);
            keys.emplace_back(ZKind, name,
                              static_cast<std::int32_t>(std::strtol(group.c_str(), nullptr, 10)));
            rows.MoveNext();
        }
    } catch (const CDBException& e) {
        ClearProtocol();
        WriteProtocol("Компиляция Z-скриптов: Ошибка ODBC\r\n" + e.GetErrorMessage() + "\r\n");
        return false;
    }
    return ResetAndCompileZ(keys, clearOutput);
}

void CRookDesignerApp::WriteProtocol(const std::string& text)
{
    if (m_frame) {
        m_frame->WriteOutput(text, false);
        return;
    }
    if (m_batchLog && !text.empty()) {
        const std::string line = text::Cp1251ToUtf8(text);
        std::fwrite(line.data(), 1, line.size(), m_batchLog);
        std::fflush(m_batchLog);
    }
}

void CRookDesignerApp::ClearProtocol()
{
    if (m_frame)
        m_frame->WriteOutput("", true);
}
