// The view of a dialog form window of a running application: built once from its stored
// dialog object (or, without one, an automatic form of one labelled input line per record
// field), it shows one record of its document's record set, exchanges values between the
// record and its field controls, and writes the record through its record commands.
#pragma once
#include "forms/sLinkView.h"

#include <interpreter/sFieldsManager.h>
#include <shell/sFormView.h>

#include <QPointer>
#include <QRect>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CBRDialog;
class CRIDActiveX;
class CDataExchange;
class CRIDInputLine;
class QPushButton;
class sDialogDoc;
class sField;

class sDialog : public sFormView
{
public:
    // Command buttons and their ids.
    enum ButtonId : int { IdOk = 1, IdCancel = 2, IdInsert = 1024, IdUpdate = 1025,
                          IdDelete = 1026, IdClose = 1027 };
    // Option bits of the dialog.
    enum Option : std::uint32_t {
        InsertDisabled = 0x1,
        UpdateDisabled = 0x2,
        DeleteDisabled = 0x4,
        NoOwnButtons = 0x40,
        NoOwnTransaction = 0x100,
        WindowsCollected = 0x8000,
        ButtonsCurrent = 0x100000,
        SavedWithoutClosing = 0x1000000,
        OutsideSave = 0x2000000,
    };
    // The embedded option that marks the form built and its windows holding the record.
    static constexpr std::uint32_t FormBuilt = 0x8000000;
    // The application setting bit of the required-value checks.
    static constexpr std::uint32_t SetupRequiredChecks = 0x800;
    // The control id counter before a form's first field.
    static constexpr std::uint32_t FirstControlId = 1050;

    // Results of the record writes.
    enum WriteResult : int { WriteDone = -1, WriteNothing = 0, WriteFailed = 1 };

    sDialog();
    ~sDialog() override;

    ViewKind GetViewKind() const override { return ViewKind::Dialog; }
    void OnInitialUpdate() override;
    void OnUpdate(QWidget* sender, std::int32_t hint, const UpdateObject& object) override;
    std::intptr_t OnUserMsg(std::int32_t code, const ViewArg& argument) override;
    std::intptr_t OnViewMessage(std::uint32_t message, std::int32_t code,
                                const ViewArg& argument) override;

    // Building.
    int BuildFields(const CBRDialog& item, std::uint32_t& id, int& lowest, int& lastBottom,
                    int& rightmost, std::uint32_t& firstFocus, std::int16_t& links);
    // The form of a text description (the designer's dynamic resource); the number of
    // field links made.
    std::int16_t BuildFromString(const std::string& text, std::uint32_t& id, int& lowest,
                                 int& lastBottom, int& rightmost, std::uint32_t& firstFocus);
    // The automatic form: one label and input line per field of the record set.
    void BuildAutomatic(std::uint32_t& id, int& lowest, int& lastBottom, int& rightmost,
                        std::uint32_t& firstFocus, std::int16_t& links);
    // The control object of an item kind (1 input line, 2 lookup field, 8 and 14 memo
    // fields with their size and memo options); null for a kind not made here (an image
    // or HTML field, said in the trace), and for a lookup without its query (said with
    // 8114).
    static QWidget* GetDialogEdit(QWidget* parent, QRect& rect, int kind, std::uint32_t& options,
                                  sField* field, sFieldsManager* fields, std::int16_t fieldNo,
                                  const std::string& name, const std::string& extra = {},
                                  std::uint32_t memoSize = 0, std::uint32_t memoOptions = 0);
    // A memo field of kind 8 or 14 by its memo options (0x4 code, else plain); null for an
    // HTML field, which this program does not make.
    static QWidget* GetMemoEdit(QWidget* parent, const QRect& rect, int kind,
                                std::uint32_t options, std::uint32_t memoSize,
                                std::uint32_t memoOptions, const std::string& name,
                                const std::string& extra);
    // A control of the class table at its stored place with its label; a program id
    // without a class shows itself there instead.
    void InsertOcx(const CRIDActiveX& item, std::uint32_t& id, int& lowest, int& lastBottom,
                   int& rightmost);
    // The field's label and control in place and their link registered; 1 done.
    int CreateEditLabelAndLink(std::uint32_t& id, QWidget* control, const QRect& rect,
                               const std::string& caption, const QRect& labelRect,
                               std::uint32_t& firstFocus, std::int16_t fieldNo, sField* field,
                               std::int16_t& links, bool hidden, std::uint32_t options,
                               const std::string& hint, std::uint32_t labelOptions);
    void InsertStaticText(const std::string& text, std::uint32_t& id, std::uint32_t options,
                          QRect rect, int& lowest, int& lastBottom, int& rightmost);
    void InsertBox(std::uint32_t options, const QRect& rect, int& lowest, int& lastBottom,
                   int& rightmost);
    // The caption of a heading: "~" none, the first "~" the hot letter; an empty heading
    // takes the field's name.
    static std::string ConvertHeading(const std::string& heading, const std::string& name);
    static void ExtendExtents(const QRect& rect, int& lowest, int& lastBottom, int& rightmost);

    // Exchange.
    int SetGetData(CDataExchange& exchange, int index);
    // The exchange of a memo link: its segment of the record's memo (the whole memo for the
    // memo column) read into the control, or the control's text stored there; a text the
    // memo cannot hold whole asks 9653 whether to edit it again.
    int ExchangeMemo(CDataExchange& exchange, sLinkView& link, sTable& table);
    void DoDataExchange(CDataExchange& exchange);
    // 1 done; 0 refused (a saving one before the form is built, or one already running)
    // or failed.
    int UpdateData(bool save);
    QWidget* FindWindowA(std::int16_t fieldNo, sLinkView** link = nullptr, int start = 0) const;
    int FindsLinkViewIndex(std::int16_t fieldNo, int start = 0) const;
    // An edit of a field window: the document is modified, the buttons follow.
    void ChangeDocument(QWidget* control);

    // Record commands.
    int InsertRecord(sDialogDoc* document, std::vector<QPointer<QWidget>>& controls);
    int UpdateRecord(sDialogDoc* document, std::vector<QPointer<QWidget>>& controls);
    bool DeleteRecord(sDialogDoc* document);
    // Update of the record; without a change and without `save` nothing is written.
    bool UpdateLinkDialog(bool save, sDialogDoc* document);
    void OnInsert();
    void OnUpdateCommand();
    void OnDelete();
    void OnCancel();
    void OnDlgsave(bool moveOn);
    bool IsInsertEnable() const;
    bool IsUpdateEnable() const;
    bool IsDeleteEnable() const;
    void OnUpdateDlgsave();
    // The fields and buttons for the document's action.
    bool SetDefaultButton();
    void MoveButton();

    // The refresh of the windows for a new mode.
    void Refresh(std::int32_t hint);

    sDialogDoc* GetDialogDoc() const;
    sTable* GetRecordset() const;
    const sLinkViewArray& Links() const { return m_links; }
    QPushButton* Button(int id) const;
    std::uint32_t GetOptions() const { return m_options; }
    void SetOptions(std::uint32_t bits) { m_options |= bits; }
    std::uint32_t GetMode() const { return m_mode; }
    int GetDefaultButtonId() const { return m_defaultButton; }
    const sOneRecord& OldRecord() const { return m_oldRecord; }
    QWidget* Client() const { return m_client; }

    std::array<std::string, 6> m_triggers;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The right of the function in the object's permissions (granted without any).
    bool MayUseFunction(int function) const;
    bool IsCommandDisabled(const char* code) const;
    void MakeButtons();
    // Every field window that says it was modified.
    void CollectModifiedControls(std::vector<QPointer<QWidget>>& controls) const;
    static void MarkModified(const std::vector<QPointer<QWidget>>& controls);
    // The record set into the old-record copy.
    void CopyOldRecord();
    // Field windows editable or read-only for the mode.
    void ApplyEditable();
    void CloseDialog(int result);
    // The frame sized to show the whole form.
    void FitFrame();

    QWidget* m_client = nullptr;
    sLinkViewArray m_links;
    std::int16_t m_linkCount = 0;
    std::uint32_t m_options = 0;
    std::uint32_t m_mode = 0;
    std::uint32_t m_guard = 0;
    int m_defaultButton = 0;
    std::uint32_t m_firstFocus = 0;
    QRect m_formRect;
    int m_lowest = 0;
    int m_rightmost = 0;
    sOneRecord m_oldRecord;
    bool m_exchanging = false;
    bool m_centre = false;
    bool m_fitted = false;
    // The names of the form's controls of the class table.
    std::string m_ocxNames;
};
