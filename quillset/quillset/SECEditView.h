// The code editor kit's view: a text model shown and edited in a window of a frame, its
// controller's commands on the view's router, and printing: the text laid out into printed
// lines and pages, each page with a header (the title), the lines in their colours, and a
// footer (the page number), on a printer, directly, through the print dialog or in the
// frame's print preview.
#pragma once
#include <quillset/CRookEditController.h>
#include <quillset/SECEdit.h>

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPrinter;
class SECEditEx;

namespace ui {
class CommandRouter;
}

class SECEditView : public QWidget, public ICodeEditorWindow
{
    Q_OBJECT

public:
    explicit SECEditView(QWidget* parent = nullptr);
    ~SECEditView() override;

    // Makes the editing surface of GetEdit's model and the controller; false when there
    // is no model or no controller.
    bool Create();
    // The text model the view shows.
    virtual SECEditEx* GetEdit() = 0;
    // Makes the controller (the kit's own by default) with SetController.
    virtual bool CreateController();
    SECEditController* Controller() const { return m_controller.get(); }
    ui::CommandRouter& Router() const { return *m_router; }
    // The Scintilla view (for tests and hosts that place it).
    QWidget* Surface() const { return m_surface; }

    // ICodeEditorWindow: the kit view carries out no file request itself.
    int FileRequest(int code, const char* path) override;
    bool MayReplaceText(const std::string&) override { return true; }

    // Printing. The layout of the text on the device: every printed line's start (line and
    // column; -1 and -1 for a blank line) and how many lines a page holds.
    virtual void SetPagination(QPainter& painter, const QRect& body);
    const std::vector<SECEditLineColPair>& PrintedLines() const { return m_printLines; }
    int LinesPerPage() const { return m_linesPerPage; }
    int PageCount() const;
    // Lays the text out and prints every page (or the printer's page range); false when the
    // printer cannot be painted on.
    bool Print(QPrinter& printer);
    // The print dialog, then printing.
    void OnFilePrint();
    // Printing on the default printer, without the dialog.
    void OnFilePrintDirect();
    // The pages in the frame's print preview.
    void OnFilePrintPreview();

    // After the kit has drawn a line's marks (the bookmark).
    virtual void PostDrawMarks(int line, QPainter& painter, const QRect& marks);

protected:
    void SetController(std::unique_ptr<SECEditController> controller);
    // The title in the pages' headers.
    virtual std::string PrintTitle() const;
    virtual void PrintHeader(QPainter& painter, const QRect& page, int pageNumber);
    virtual void PrintBody(QPainter& painter, const QRect& body, int pageNumber);
    virtual void PrintFooter(QPainter& painter, const QRect& page, int pageNumber);

    std::vector<SECEditLineColPair> m_printLines;
    int m_linesPerPage = 1;

private:
    QFont PrintFont() const;
    // The page's header and footer heights on the device.
    int BandHeight(QPainter& painter) const;

    std::unique_ptr<ui::CommandRouter> m_router;
    QWidget* m_surface = nullptr;
    std::unique_ptr<SECEditController> m_controller;
};
