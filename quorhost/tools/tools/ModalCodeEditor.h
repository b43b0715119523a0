// The modal code editor: a code document in an MDI frame that runs a loop of its own while
// the rest of the document area waits. A code field hands it its editor; the text comes
// back only when the user saves. Its placement is remembered in the settings file.
#pragma once
#include <quillset/CColorEditDoc.h>
#include <quillset/CColorEditFrame.h>

#include <cstdint>
#include <string>

class CColorEditCtrl;
class CMultiDocTemplateEx;
class QEventLoop;

namespace tools {

// A window placement record as the settings file keeps it (44 bytes, little-endian).
struct FramePlacement
{
    std::uint32_t length = 0;
    std::uint32_t flags = 0;
    std::uint32_t showCmd = 0;
    std::int32_t minPosition[2] = {0, 0};
    std::int32_t maxPosition[2] = {0, 0};
    std::int32_t normal[4] = {0, 0, 0, 0};   // left, top, right, bottom
    bool IsValid() const { return length == 44; }
};
static_assert(sizeof(FramePlacement) == 44);

class CRookColorEditDocModal : public CColorEditDoc
{
    Q_OBJECT

public:
    bool OnNewDocument() override;
    bool OnSaveDocument(const char* path) override;
    void OnCloseDocument() override;
    bool SaveModified() override;
    bool FileOpenCurDoc();
    virtual bool IsModalRunning() const;
    // Writes the remembered placement at exit when it is valid.
    static void SavePlacement();
};

class CColorEditFrameModal : public CColorEditFrame
{
    Q_OBJECT

public:
    explicit CColorEditFrameModal(QWidget* parent = nullptr);
    ~CColorEditFrameModal() override;

    bool OnCreate() override;
    // Runs the frame's loop; its result (1 saved, 2 closed without saving, -1 document
    // closed).
    int RunModalLoop();
    bool IsModalRunning() const { return m_loop != nullptr && !m_ending; }
    void EndModalLoop(int result);

    void OnSave();
    void OnCloseCommand();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QEventLoop* m_loop = nullptr;
    bool m_ending = false;
};

// Template 321 of the modal editor; made on first use, when the placement is read.
CMultiDocTemplateEx& GetModalCodeEditDocTemplate();
// The remembered placement of the modal editor.
FramePlacement& ModalEditorPlacement();

// Edits a text (or, when given, the content of a code editor control) in the modal
// editor: 1 saved, 2 discarded, 3 not opened, -1 the document was closed meanwhile.
int EditCodeMDI(const char* title, const char* extension, std::string* text, bool readOnly,
                CColorEditCtrl* control);

// Copies a code text model's state (language, text, line flags, overwrite and read-only)
// into another; the target's undo is freed and its changed flag cleared.
void CopyEditorState(const SECEditEx& source, SECEditEx& target);

}
