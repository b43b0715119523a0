// The code field of dialog forms: a field control with a syntax-coloured editor (the SQL
// commands of the runtime's code controller) and a maximize button. Its text is the field's
// value, or, with flag 0x100, a row of a file table whose key is the field's value. The
// maximize button opens the text in the modal code editor.
#pragma once
#include "tools/EditorRequests.h"

#include <forms/FieldExchange.h>
#include <quillset/CMaximizeColorEdCtrl.h>

#include <cstdint>
#include <string>

class sSqlManager;

namespace tools {

class CRookColorEditCtrl;

class CRookCodeEditCtrl : public CMaximizeColorEdCtrl,
                          public sFieldExchange,
                          public tools::EditorRequests
{
    Q_OBJECT

public:
    // Flag bits of the field.
    static constexpr std::uint32_t InFileTable = 0x100;
    static constexpr std::uint32_t ReadOnlyField = 0x400;
    static constexpr std::uint32_t Framed = 0x80;
    // The longest text a field value holds.
    static constexpr std::size_t ValueLimit = 65520;

    // A null connection is the application's main connection; an empty table is "x_docs".
    CRookCodeEditCtrl(sSqlManager* connection, std::uint32_t flags, const std::string& table,
                      QWidget* parent = nullptr);
    ~CRookCodeEditCtrl() override;

    // Storing (answers 2 refused, 3 a new row's key in the value, 5 the text in the value,
    // 6 nothing to store) and loading (answers 4, or 2 after a database error).
    int OnSetData(bool memo, DataExchangeRecord& exchange) override;
    int OnGetData(bool memo, DataExchangeRecord& exchange) override;
    bool GetModify() const override;
    void SetModify(bool modified) override;

    // The extension that chooses the inner editor's language; set before Create.
    void SetDefaultExt(const char* ext)
    {
        m_defaultExt = ext && *ext ? ext : "DefaultX";
        CMaximizeColorEdCtrl::SetDefaultExt(m_defaultExt.c_str());
    }
    std::int32_t CurrentRowId() const { return m_currentId; }
    const std::string& TableName() const { return m_table; }
    CRookColorEditCtrl* CodeEditor() const;

protected:
    QWidget* CreateEditCtrl(std::uint32_t style, const QRect& rect, QWidget* parent,
                            int id) override;
    void PostCreateCtrl() override;
    sSqlManager* Connection() const;
    CMaximizeCtrl& RequestedEditor() override { return *this; }
    std::uint32_t RequestedFlags() const override { return m_flags; }
    bool IsReadOnlyByFlags() const override { return m_flags & ReadOnlyField; }

private:
    bool StoreRow(std::string& value, bool& inserted);
    bool LoadRow(std::int32_t key);

    sSqlManager* m_connection;
    std::uint32_t m_flags;
    std::string m_table;
    std::int32_t m_currentId = 0;
    std::string m_defaultExt = "DefaultX";
};

// The field dialog forms make: its maximize button opens the modal code editor.
class CRookCodeEditCtrlMDI : public CRookCodeEditCtrl
{
    Q_OBJECT

public:
    using CRookCodeEditCtrl::CRookCodeEditCtrl;
    void OpenMaximizeModal() override;
};

// Edits a text in the big code dialog; the file name chooses the language and receives the
// one the user saved under. True when the user confirmed (the text is then the edited one).
bool EditCode(const char* caption, std::string& fileName, std::string& text, bool readOnly,
              QWidget* parent);

}
