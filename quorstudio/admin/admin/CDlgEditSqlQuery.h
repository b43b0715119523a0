// The query editor that picks objects by SQL: the developer's SELECT, typed in a coloured
// editor, is run as written on the designer's connection inside a read-only transaction,
// and its rows become the object keys the calling dialog takes over.
#pragma once
#include <quorcore/CSizingDialog.h>
#include <shell/TObjectSubstEx.h>

#include <cstdint>

class CColorEditCtrl;
class CDatabase;

class CDlgEditSqlQuery : public CSizingDialog
{
public:
    static constexpr std::uint32_t TemplateId = 1171;
    static constexpr int HintId = 9112;
    static constexpr int EditorId = 9040;
    // Mode 1: objects (kind, name); mode 0: substitution objects (kind, name, group id,
    // group name).
    enum Mode { SubstituteMode = 0, ObjectMode = 1 };

    CDlgEditSqlQuery(QWidget* parent, int mode);
    ~CDlgEditSqlQuery() override;

    int GetMode() const { return m_nMode; }
    CColorEditCtrl* Editor() const { return m_editor; }
    // What OK gathered; empty before.
    const TObjectSubstExArray& GetResult() const { return m_result; }

    // The rows of `sql` on the connection as object keys: kinds 1 to 5 and 12 only, one
    // entry per kind, name (case ignored, by code page 1251 rules) and group. The text runs
    // in a read-only transaction that is rolled back: a statement that writes is refused by
    // the server. A failing query raises, with the keys gathered before it in `result`; so
    // does a connection with a transaction already open.
    static void GatherObjects(CDatabase& database, const std::string& sql, int mode,
                              TObjectSubstExArray& result);

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void OnOK() override;

private:
    int m_nMode;
    CColorEditCtrl* m_editor = nullptr;
    TObjectSubstExArray m_result;
};
