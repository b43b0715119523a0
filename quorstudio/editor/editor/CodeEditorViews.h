// The code editor views of an object window: a colour code editor that owns its text
// model, the segment editor that copies a text of the object's record in and out, and the
// Z procedure's editor with its compile commands. The frame talks to them only through
// the segment protocol (ui::ISegmentView).
#pragma once
#include <quillset/CColorEditDoc.h>
#include <quillset/CColorEditView.h>
#include <ui/SegmentView.h>

#include <cstdint>
#include <functional>
#include <string>

class BRItemForm;
class CResSettingsDoc;
class CSimpleCodeEditorController;

namespace quorstudio::detail {
// Made before the view, so that the view can show the text model it owns.
struct OwnCodeText
{
    CColorEditDoc m_ownText;
};
}

class CSimpleCodeEditorView : private quorstudio::detail::OwnCodeText,
                              public CColorEditView,
                              public ui::ISegmentView
{
public:
    // The language of the text from "DefaultX", the last closed view's.
    explicit CSimpleCodeEditorView(QWidget* parent = nullptr);
    // Keeps the text's language under "DefaultX".
    ~CSimpleCodeEditorView() override;

    // The object's save command, which the controller's Ctrl+S gives.
    static constexpr std::uint32_t SaveObjectCommand = 41105;

    // The controller of the designer's code: the statement at the caret run in the linked
    // runtime (F8, F9, Shift+F9, F5, Ctrl+Enter), a table's fields or script (Ctrl+1,
    // Ctrl+2), the object a word names opened; made with the view and gone with it.
    bool CreateController() override;
    CSimpleCodeEditorController* SimpleController() const;

    SECEditEx& Text() { return m_ownText.GetEdit(); }
    // Answers only whether the text is modified.
    int OnEditorNotify(std::uint32_t code, std::intptr_t data) override;
    // The text put in whole, its undo history and modified flag cleared.
    void ShowText(const std::string& text, bool readOnly);

protected:
    // Selects the hit's text in the editor; false when the text does not hold it.
    bool ShowHit(const struct OS_RETURN_DATA& hit);
};

class CSimpleCodeEditorForm : public CSimpleCodeEditorView
{
public:
    CSimpleCodeEditorForm(CResSettingsDoc& document, QWidget* parent = nullptr);

    // Writes the text form of a dialog or browser record, shown read-only under segment 27;
    // the repository administration sets it when the program starts. Without one the
    // segment shows an empty text.
    using TextFormWriter = std::function<std::string(const BRItemForm& form, QWidget* view)>;
    static void SetTextFormWriter(TextFormWriter writer);

    // Load (1, data: the storage key), store (2), go to a search hit (3, data: const
    // OS_RETURN_DATA*), modified (6); 0 for the others.
    int OnEditorNotify(std::uint32_t code, std::intptr_t data) override;
    std::int32_t StorageKey() const { return m_storageKey; }
    CResSettingsDoc& ObjectDocument() const { return m_document; }

protected:
    CResSettingsDoc& m_document;
    std::int32_t m_storageKey = 0;
};

class CSimpleZCodeEditorView : public CSimpleCodeEditorForm
{
public:
    enum : std::uint32_t { CompileCommand = 1127, ListingCommand = 1129 };

    CSimpleZCodeEditorView(CResSettingsDoc& document, QWidget* parent = nullptr);

    // A Z procedure's one text under every key; other kinds as the segment editor.
    int OnEditorNotify(std::uint32_t code, std::intptr_t data) override;
    // Command 1127: the text compiled with the procedures it imports, the protocol in the
    // output window, nothing stored; true when it compiled without errors.
    bool CompileText();
    // The listing file of the procedure in the user's documents folder.
    std::string ListingPath() const;

    // One flag of the whole program, off at start: compiling writes a listing.
    static bool s_listing;
};
