// The two-file compare: a document of two code texts, one code view for each in a splitter
// (one above the other or side by side), and the walk from the two carets to the first
// place where the texts differ, skipping the spaces, tabs and line breaks the user chose
// to ignore ("Compare options" of the application's profile).
#pragma once
#include <quillset/CColorEditDoc.h>
#include <quillset/CColorEditView.h>
#include <quillset/CMDIChildFrameEx.h>
#include <ui/CDialog.h>

#include <cstdint>
#include <memory>

#include <string>

class CStatusBar;
class QSplitter;

enum eDiffCompare { NoDifference = 0, DifferenceFound = 1, CompareError = 2 };

// Which characters the walk skips.
struct CompareIgnore
{
    bool lineBreaks = true;
    bool spaces = true;
    bool tabs = true;
};

// The walk over two models from their carets; the carets are moved to where the walk
// stopped (clamped to the texts' ends). An invalid caret answers CompareError and moves
// nothing.
eDiffCompare CompareTexts(const SECEdit& first, int& firstLine, int& firstColumn,
                          const SECEdit& second, int& secondLine, int& secondColumn,
                          const CompareIgnore& ignore);

class CCompareEditFirstView;

class CCompareEditDoc : public CColorEditDoc
{
    Q_OBJECT

public:
    CCompareEditDoc();
    // Writes the options to the profile.
    ~CCompareEditDoc() override;

    SECEditEx& GetSecondEdit() { return m_second; }
    const std::string& GetSecondPath() const { return m_secondPath; }
    CompareIgnore& Options() { return m_ignore; }

    // Both files, each side read-only as asked; false when either cannot be read.
    virtual bool OnOpenDocument(const char* first, bool firstReadOnly, const char* second,
                                bool secondReadOnly);
    // A compare document opens only with two files, and there is no empty one.
    bool OnOpenDocument(const char* path) override;
    bool OnNewDocument() override;
    bool IsModified() override;
    // Saves each changed side to its file; true only when every save needed succeeded.
    // A side that cannot be saved is named in a message and stays changed.
    bool OnSaveDocument(const char* path) override;
    bool SaveModified() override;
    void Serialize(archive::Reader&) override {}
    void Serialize(archive::Writer&) override {}

    // The options dialog; OK takes its choices (the profile gets them when the document
    // goes).
    void CompareOptionsDlg();
    // The walk between the document's first and second views, from their carets.
    eDiffCompare CompareFiles(CCompareEditFirstView& first, CCompareEditFirstView& second);
    // Runs the walk between the document's views and returns the text of its result.
    std::string CompareViews();

protected:
    void ReadCompareOptions();
    void WriteCompareOptions() const;

private:
    CompareIgnore m_ignore;
    std::string m_secondPath;
    SECEditEx m_second;
};

// The view of the first file; commands 18309 (compare next, Ctrl+B) and 18308 (the
// options).
class CCompareEditFirstView : public CColorEditView
{
    Q_OBJECT

public:
    explicit CCompareEditFirstView(CCompareEditDoc& document, QWidget* parent = nullptr);
    ~CCompareEditFirstView() override;
    CCompareEditDoc& GetCompareDocument() const { return m_compare; }
    virtual bool IsNextView() const { return false; }
    void OnCompare();

protected:
    CCompareEditDoc& m_compare;
};

// The view of the second file: the document's second model.
class CCompareEditNextView : public CCompareEditFirstView
{
    Q_OBJECT

public:
    using CCompareEditFirstView::CCompareEditFirstView;
    SECEditEx* GetEdit() override;
    bool IsNextView() const override { return true; }
};

// The compare frame: the two views in a splitter over a status bar whose first pane shows
// the walk's result and the others the two carets.
class CCompareFrame : public CMDIChildFrameEx
{
    Q_OBJECT

public:
    explicit CCompareFrame(QWidget* parent = nullptr);
    ~CCompareFrame() override;
    // The two views of the document; false when either cannot be made.
    bool CreateViews(CCompareEditDoc& document);
    void UpdateIndicators(const char* text);
    CCompareEditFirstView* FirstView() const { return m_first; }
    CCompareEditNextView* NextView() const { return m_next; }
    CStatusBar* StatusBar() const { return m_status; }

protected:
    virtual bool Vertical() const { return false; }

private:
    void UpdatePositions();

    QSplitter* m_splitter = nullptr;
    CStatusBar* m_status = nullptr;
    CCompareEditFirstView* m_first = nullptr;
    CCompareEditNextView* m_next = nullptr;
};

// The panes side by side.
class CCompareFrameVert : public CCompareFrame
{
    Q_OBJECT

public:
    using CCompareFrame::CCompareFrame;

protected:
    bool Vertical() const override { return true; }
};

class CMultiDocTemplateEx;

// The compare template (resource 18272): compare documents in frames with the panes side
// by side (vertical) or one above the other.
std::unique_ptr<CMultiDocTemplateEx> CreateCompareTemplate(bool vertical, std::uint32_t id = 18272);

// Opens the two files in a new frame of the compare template; the same two names (as
// texts, in any case) give message 18196 instead. False when nothing was opened.
bool OpenCompareFilesMDI(CMultiDocTemplateEx* compareTemplate, const char* first,
                         bool firstReadOnly, const char* second, bool secondReadOnly);

// The ignore options (template 18201).
class CCompareOptionsDlg : public CDialog
{
public:
    explicit CCompareOptionsDlg(QWidget* parent = nullptr);
    CompareIgnore m_ignore;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The choice of the two files (template 18200): OK is offered once both names hold text
// and ends the dialog only when both files exist.
class COpenTwoFiles : public CDialog
{
public:
    explicit COpenTwoFiles(QWidget* parent = nullptr);

    std::string m_strFirstFile;
    std::string m_strNextFile;
    bool m_bFirstReadOnly = false;
    bool m_bNextReadOnly = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCommand(int id) override;
    // The filter of the two file pickers.
    virtual std::string GetFilter();

private:
    void OnUpdatePath();
    std::string m_filter;
};

// Asks for the two files and opens them in a new frame of the compare template.
bool OpenCompareFilesMDI(CMultiDocTemplateEx* compareTemplate);
