// The code editor's documents of their own: text files (SQL, Z sources, the Z compiler's
// listings) in a code view, made by the designer's new and open commands and by the Z
// procedure's compile command when it writes a listing.
#pragma once
#include <ui/Documents.h>

#include <cstdint>
#include <memory>
#include <string>

class CSimpleCodeEditorView;

namespace ui {
class CommandRouter;
}

class CSimpleCodeEditorDocument : public CDocument
{
    Q_OBJECT

public:
    // The template's string and menu.
    static constexpr std::uint32_t TemplateId = 1118;

    // Modified when its own flag is set or a view's text is modified; the first such view
    // sets the flag.
    bool IsModified() override;
    // An empty, writable text.
    bool OnNewDocument() override;
    // The file read into the first view's text, its modified flag cleared; a failed read
    // leaves the document modified and answers false.
    bool OnOpenDocument(const char* path) override;
    // Writes the first view's text; a read-only text counts as saved and writes nothing.
    bool OnSaveDocument(const char* path) override;
    void DeleteContents() override;
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const;

    CSimpleCodeEditorView* FirstView() const;
};

class CSimpleCodeEditorChildFrame : public CMDIChildWnd
{
    Q_OBJECT

public:
    static constexpr std::uint32_t FullScreenCommand = 41091;

    explicit CSimpleCodeEditorChildFrame(QWidget* parent = nullptr);
    ~CSimpleCodeEditorChildFrame() override;

    // The view inside, its commands behind the frame's, the frame's behind the main
    // window's while it is active.
    bool OnCreate() override;
    ui::CommandRouter& Router() const { return *m_router; }

private:
    std::unique_ptr<ui::CommandRouter> m_router;
};

namespace quorstudio {

// The code files' template (1118): made on first use and joined to the program's templates.
CDocTemplate& CodeEditorTemplate();
// A listing file shown read-only: the open document of that path (compared without case)
// read again with its window brought forward, else a new document of the template; null
// when the file cannot be read.
CSimpleCodeEditorDocument* ShowListingDocument(const std::string& path);

}
