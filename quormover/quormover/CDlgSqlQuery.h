// The query whose rows name the objects to add: written, loaded from a file or saved to
// one, the file's bytes kept as they are.
#pragma once
#include <quorcore/CSizingDialog.h>

#include <cstdint>
#include <string>

class CColorEditCtrl;

class CDlgSqlQuery : public CSizingDialog
{
public:
    static constexpr std::uint32_t TemplateId = 27012;
    static constexpr int ExplanationId = 19054;
    static constexpr int EditorId = 9040;
    static constexpr int SaveId = 22008;
    static constexpr int LoadId = 22009;

    explicit CDlgSqlQuery(QWidget* parent);
    ~CDlgSqlQuery() override;

    int DoModal() override;
    CColorEditCtrl* Editor() const { return m_editor; }
    // OK and "Сохранить" only with text in the editor.
    void UpdateControls();
    void OnLoad();
    void OnSave();
    // The file's bytes into the editor; false (nothing changed) for a missing file, with a
    // message when it cannot be read.
    bool LoadFile(const std::string& path);
    // The editor's bytes into the file, whole; false with a message when it fails.
    bool SaveFile(const std::string& path);

    // The editor's text after OK.
    std::string m_strQuery;

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void OnOK() override;
    void OnCommand(int id) override;

private:
    CColorEditCtrl* m_editor = nullptr;
};
