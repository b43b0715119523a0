// The document of an object editor window: the stored record of one repository object for
// the life of the window, its design lock, whether it is modified, and the save sequence
// (the views write their parts back, module icons and menu identifiers are checked, a Z
// procedure is compiled, the record goes to the repository).
#pragma once
#include "editor/ObjectEditing.h"

#include <stockroom/BRItemForm.h>
#include <ui/Documents.h>
#include <ui/SegmentView.h>

#include <QIcon>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BRMenuForm;
class CSegmentListView;

// Base of the designer's object documents.
class CRookDesignerBaseDoc : public CDocument
{
    Q_OBJECT

public:
    // Fills the column names of the object's query; the base adds none and gives 0.
    virtual int QueryFieldNames(std::vector<std::string>& names);
    // Whether this document shows the object the request names (non-zero: the same).
    virtual int OpenObject(const quorstudio::ObjectOpenRequest& key) = 0;

protected:
    // Whether one of the document's views reports its content changed; the document's
    // modified flag is set when one does.
    bool ViewsReportModified();
};

// What the segment list asks of the document whose segments it lists.
class ISegmentListDocument
{
public:
    virtual std::int32_t SegmentObjectKind() const = 0;
    // The text the segment of the code holds; empty when it has none.
    virtual std::string SegmentText(int code) const = 0;
    // Loads the module's icon (silently); the icon, null when there is none.
    virtual QIcon SegmentModuleIcon(bool reload) = 0;

protected:
    ~ISegmentListDocument() = default;
};

class CResSettingsDoc : public CRookDesignerBaseDoc,
                        public ui::IMenuFormDocument,
                        public ISegmentListDocument
{
    Q_OBJECT

public:
    // Commands of the document.
    enum : std::uint32_t {
        SaveCommand = 41105, SaveAsCommand = 41106, FileSaveCommand = 57603,
        QueryDirectiveCommand = 41087,
    };
    // The longest Z source that is stored.
    static constexpr std::size_t MaxZTextLength = 256000;

    CResSettingsDoc();
    // Lets go of the design lock the document holds.
    ~CResSettingsDoc() override;

    // Makes the record for the kind and fills it as the open mode says (set m_nOpenMode
    // first); 1 when loaded, 0 when not (the reason has been shown where there is one).
    int LoadObject(const quorstudio::ObjectOpenRequest& request);
    virtual void UpdateTitle();
    int OpenObject(const quorstudio::ObjectOpenRequest& key) override;
    // The save sequence for the document's record; non-zero when saved.
    virtual int SaveObject(BRItemForm* form);
    // The save command: the record saved when modified, a failure said (1015).
    void OnSaveCommand();
    // Modified, and no view has a cell editor open.
    bool CanSave();
    // Whether a grid of one of the views has a cell editor open.
    bool CellBeingEdited() const;
    // The save-as command of an object or a template: the save-as dialog copies the stored
    // object; the document itself stays as it is.
    virtual void OnSaveAsCommand();
    virtual bool CanSaveAs() const;

    bool IsModified() override;
    // "Сохранить изменения в …?": Yes saves, No drops the changes, Cancel stays.
    bool SaveModified() override;
    bool OnNewDocument() override;
    // The column names of a dialog's or browser's query: described from the query directive
    // when it holds a statement, else asked of the linked runtime, else described from the
    // query with the substitution directive applied; the statement is prepared on the
    // server, never run. Non-zero when the names were obtained (a failure has been said,
    // once for the same failure of the same text). A query whose columns carry attributes
    // that only the runtime reads, with no runtime linked, gives 0 and the names its text
    // gives, and the user is told what to do.
    int QueryFieldNames(std::vector<std::string>& names) override;
    // Command 41087: a dialog or browser that is not read-only, whose query is not empty,
    // while a runtime is linked.
    bool CanBuildQueryDirective() const;
    // The query's columns as the linked runtime describes them become the query directive
    // (a constant SELECT of one numbered column per name) and the document is modified;
    // false, with nothing changed, when the command cannot act or the runtime gave no
    // answer.
    bool BuildQueryDirective();

    // 1 when the record is no Z procedure or when it was compiled, with or without errors
    // (said); 0 when its text is too long to store (said).
    int CompileZProcedure(BRItemForm& form);
    // False, after the box, when menu items have no identifier or share one.
    bool CheckMenuItemIds(const BRItemForm& form);
    // The texts of that box: items without an identifier, and items that share one (each
    // caption in quotes, ", " between them); both empty when every identifier is fine.
    static void MenuItemIdProblems(const BRMenuForm& menu, std::string& withoutId,
                                   std::string& duplicates);
    // Loads the module's icon from the stored pictures (name and developer id); false,
    // after the reason unless silent, when it is missing or not an icon.
    bool LoadModuleIcon(const std::string* name, const std::string* developerId, bool silent);
    const QIcon& ModuleIconSmall() const { return m_iconSmall; }
    const QIcon& ModuleIconLarge() const { return m_iconLarge; }

    // Tells every segment view of the document; the last view's answer.
    int NotifyViews(std::uint32_t code, std::intptr_t data);
    CSegmentListView* GetSegmentListView() const;

    // ui::IMenuFormDocument
    BRMenuForm& GetMenuForm() override;
    // ISegmentListDocument
    std::int32_t SegmentObjectKind() const override;
    std::string SegmentText(int code) const override;
    QIcon SegmentModuleIcon(bool reload) override;

    bool HoldsLock() const { return m_bLocked; }

signals:
    // The record went to the repository (or its template row): the views' texts are the
    // stored ones now.
    void Saved();

public:

    int m_nOpenMode = 0;
    std::unique_ptr<BRItemForm> m_pForm;
    int m_bViewsModified = 0;
    std::string m_strConnect;
    int m_nAutobackupId = 0;
    int m_bReadOnly = 0;

protected:
    // Every view writes its part into the record (message 1034 with wParam 2); false when
    // one refused. The document is marked modified first, so that a failed save keeps it so.
    bool ViewsStoreTheirParts();

private:
    int LoadBackup(const quorstudio::ObjectOpenRequest& request);
    int LoadFromOtherDatabase(const quorstudio::ObjectOpenRequest& request);
    int LoadTemplate(const quorstudio::ObjectOpenRequest& request);
    int SaveTemplate(BRItemForm& form);

    QIcon m_iconSmall;
    QIcon m_iconLarge;
    bool m_bLocked = false;
    // The last failure to get the field names that was said, with its text.
    std::string m_reportedFieldFailure;
};

// The text a record keeps under a storage key (GetSegmentStorageKey); null when the record
// has no text under it. Z procedures keep their one text under every key.
const std::string* SegmentTextOf(const BRItemForm& form, std::int32_t key);
std::string* SegmentTextOf(BRItemForm& form, std::int32_t key, bool create);
