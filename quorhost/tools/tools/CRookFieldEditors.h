// The field editors of a form that keep long texts and pictures in the file tables: each
// reads and writes its row itself and gives the form the row's key (or, for a text kept in
// the field, the text).
#pragma once
#include <forms/FieldExchange.h>
#include <forms/sBoundEditors.h>
#include "tools/EditorRequests.h"
#include <quillset/CImageCtrl.h>
#include <quillset/CMaxHTMLDlg.h>
#include <quillset/CMaxRtfDlg.h>
#include <quillset/CMaximizeCtrl.h>

#include <cstdint>
#include <string>
#include <vector>

class CDatabaseEx;

// Flag word of the bound editors (the field item's memo options).
enum : std::uint32_t {
    RookRich = 0x2,
    RookCode = 0x4,
    RookPlain = 0x8,
    RookHtmlStored = 0x10,
    RookSunken = 0x80,
    RookKeyed = 0x100,
    RookReadOnly = 0x400,
    RookHtml = 0x800,
    RookStretchRight = 0x1000,
    RookStretchDown = 0x2000,
};


// A picture of a file table ("x_pics" unless another is named); the form's value is the
// row's key, or a picture's name. Every editor here tells its form of a change and of the
// focus leaving it changed; in terminal mode none has the big-editor button.
class CRookImageCtrlDB : public CImageMaximizeCtrl,
                 public sFieldExchange,
                 public sBoundEditor,
                 public tools::EditorRequests
{
public:
    // A null connection works on the runtime's main connection.
    CRookImageCtrlDB(CDatabaseEx* connection, int flags, const std::string& table = {});

    int OnSetData(bool memo, DataExchangeRecord& exchange) override;
    int OnGetData(bool memo, DataExchangeRecord& exchange) override;
    bool GetModify() const override;
    void SetModify(bool modified) override;
    void SetTextLimit(int) override {}

    // The inner picture control's read-only state.
    bool IsReadOnly() const override;
    void SetReadOnly(bool readOnly) override;

    bool LoadPictureById(std::int32_t key);
    bool LoadPictureByName(const std::string& name);
    // Writes the shown picture into its row (a new one when there is none) or deletes the
    // row of a removed one; false when nothing was written or the write failed.
    bool StorePicture(bool& failed);
    std::int32_t GetKey() const { return m_key; }

protected:
    void PostCreateCtrl() override;
    CMaximizeCtrl& RequestedEditor() override { return *this; }
    std::uint32_t RequestedFlags() const override { return static_cast<std::uint32_t>(m_flags); }
    bool IsReadOnlyByFlags() const override { return m_flags & RookReadOnly; }

private:
    CDatabaseEx* Connection() const;
    bool LoadPicture(std::int32_t key, const std::string* name);
    void OnChangeNotify();
    void OnLeaveNotify();

    CDatabaseEx* m_connection;
    std::string m_table;
    std::int32_t m_key = 0;
    int m_flags;
};

// A plain text kept in the field, or with flag 0x100 in a row of a file table ("x_docs"
// unless another is named) whose key is the form's value.
class CRookEditCtrl : public CMaximizeCtrl,
                 public sFieldExchange,
                 public sBoundEditor,
                 public tools::EditorRequests
{
public:
    CRookEditCtrl(CDatabaseEx* connection, int flags, const std::string& table = {});

    int OnSetData(bool memo, DataExchangeRecord& exchange) override;
    int OnGetData(bool memo, DataExchangeRecord& exchange) override;
    bool GetModify() const override { return IsModify(); }
    void SetModify(bool modified) override { CMaximizeCtrl::SetModify(modified); }
    void SetTextLimit(int limit) override { m_limit = limit; }
    std::int32_t GetKey() const { return m_key; }

protected:
    void PostCreateCtrl() override;
    CMaximizeCtrl& RequestedEditor() override { return *this; }
    std::uint32_t RequestedFlags() const override { return static_cast<std::uint32_t>(m_flags); }
    bool IsReadOnlyByFlags() const override { return m_flags & RookReadOnly; }

private:
    CDatabaseEx* Connection() const;
    void OnChangeNotify();
    void OnLeaveNotify();

    CDatabaseEx* m_connection;
    std::string m_table;
    std::int32_t m_key = 0;
    int m_limit = 0;
    int m_flags;
};

// A rich text kept in the field as RTF, or with flag 0x100 in a row of a file table whose
// key is the form's value.
class CRookRTFCtrl : public CRtfMaximizeCtrl,
                 public sFieldExchange,
                 public sBoundEditor,
                 public tools::EditorRequests
{
public:
    CRookRTFCtrl(CDatabaseEx* connection, int flags, const std::string& table = {});

    int OnSetData(bool memo, DataExchangeRecord& exchange) override;
    int OnGetData(bool memo, DataExchangeRecord& exchange) override;
    bool GetModify() const override { return IsModify(); }
    void SetModify(bool modified) override { CMaximizeCtrl::SetModify(modified); }
    void SetTextLimit(int limit) override { m_limit = limit; }
    std::int32_t GetKey() const { return m_key; }
    bool AreChangeNoticesOn() const { return m_notices; }

protected:
    void PostCreateCtrl() override;
    CMaximizeCtrl& RequestedEditor() override { return *this; }
    std::uint32_t RequestedFlags() const override { return static_cast<std::uint32_t>(m_flags); }
    bool IsReadOnlyByFlags() const override { return m_flags & RookReadOnly; }

private:
    CDatabaseEx* Connection() const;
    int LoadRow(std::int32_t key);
    void OnChangeNotify();
    void OnLeaveNotify();

    CDatabaseEx* m_connection;
    std::string m_table;
    std::int32_t m_key = 0;
    int m_limit = 0;
    bool m_notices = true;
    int m_flags;
};

// An HTML page: with flags 0x800 and 0x10 an editor of a stored page (with its attachments)
// whose key is the form's value, otherwise a viewer of the address the value holds. It
// works on the runtime's main connection.
class CRookHTMLCtrl : public CMaximizeHtmlCtrl,
                 public sFieldExchange,
                 public sBoundEditor,
                 public tools::EditorRequests
{
public:
    CRookHTMLCtrl(const std::string& table, int flags);

    bool IsDatabaseEditor() const;
    int OnSetData(bool memo, DataExchangeRecord& exchange) override;
    int OnGetData(bool memo, DataExchangeRecord& exchange) override;
    bool GetModify() const override;
    void SetModify(bool modified) override;
    void SetTextLimit(int) override {}
    std::int32_t GetKey() const { return m_key; }

protected:
    void PostCreateCtrl() override;
    CMaximizeCtrl& RequestedEditor() override { return *this; }
    std::uint32_t RequestedFlags() const override { return static_cast<std::uint32_t>(m_flags); }
    bool IsReadOnlyByFlags() const override { return m_flags & RookReadOnly; }

private:
    void OnChangeNotify();
    void OnLeaveNotify();
    // A page loaded into a stored-page editor: every picture's address made the one the
    // page resolves it to, so that the page keeps its pictures wherever it is saved.
    void OnDocumentComplete();

    std::string m_table;
    // The editor's own change of a loaded page is no change of the form's.
    bool m_completing = false;
    std::int32_t m_key = 0;
    int m_flags;
};

namespace tools {

// The maker of the bound editors that the program hands the form's field factory.
class BoundEditorMaker : public sBoundEditorMaker
{
public:
    QWidget* MakeBoundEditor(QWidget* parent, const QRect& rect, int kind,
                             std::uint32_t memoOptions, const std::string& table,
                             CDatabaseEx* connection) override;
};

// Writes a file row of `table` in one statement: the row `key` when it is there, else a new
// row whose key the insert gives back into `key`. Inside an open transaction the write is
// undone alone when it fails. True when a row was added; database errors raise.
bool WriteFileRow(CDatabaseEx& connection, const std::string& table, std::int32_t& key,
                  const std::string& fileName, const std::vector<std::uint8_t>& bytes);
// Deletes the row `key` of `table`; database errors raise.
void DeleteFileRow(CDatabaseEx& connection, const std::string& table, std::int32_t key);

}
