// The window of one application: its four properties in a property grid beside a list of
// sections, written back to its [xApp] row. The document is opened with the application's
// name in place of a path; that name is its key, and a renamed application keeps its
// window under the new one.
#pragma once
#include <tabulator/CSettingsHerGridView.h>
#include <ui/Documents.h>

#include <QPointer>

#include <string>

class CApplicationView;
class QSplitter;
class QTreeWidget;

class CApplicationsDoc : public CDocument
{
    Q_OBJECT

public:
    static constexpr std::uint32_t TemplateResourceId = 1036;
    static constexpr std::uint32_t CmdSave = 41105;

    CApplicationsDoc();
    ~CApplicationsDoc() override;

    // The template of the application windows.
    static CDocTemplate& Template();
    // The open document of the application (names compared ignoring case), or null.
    static CApplicationsDoc* FindOpen(const std::string& name);

    // Keeps the name as the key and loads its row; true also without a row.
    bool OnOpenDocument(const char* path) override;
    void SetPathName(const char* path, bool addToMRU = true) override;
    void SetTitle(const char* title) override;
    bool IsModified() override;
    // "Сохранить изменения в %s?": Yes saves and closes (a failed save keeps the window),
    // No closes, Cancel keeps it.
    bool SaveModified() override;

    // Reads the row of the key; false when a database error was shown.
    bool Load();
    // Writes the grid's values to the key's row and makes the saved name the key; false,
    // the document left modified, when the row is gone or the write failed (shown).
    bool SaveApplication();
    // The save command is enabled: modified, and no cell of the grid is being edited.
    bool CanSave();

    CMDIChildWnd* Frame() const;
    const std::string& Key() const { return m_strKey; }

    std::string m_strKey;
    std::string m_strName;
    std::string m_strVersion;
    std::string m_strCopyright;
    std::string m_strDevId;
    // Set by the view when it fills its grid; not owned.
    QPointer<CApplicationView> m_pView;
};

// The property grid of an application.
class CApplicationView : public tabulator::CSettingsHerGridView
{
    Q_OBJECT

public:
    enum Line { TypeLine = 1, NameLine, VersionLine, DevIdLine, CopyrightLine };
    static constexpr int NameLimit = 256;
    static constexpr int VersionLimit = 20;

    explicit CApplicationView(CApplicationsDoc& document, QWidget* parent = nullptr);
    // Keeps each topic's expanded state.
    ~CApplicationView() override;

    void OnInitialUpdate() override;
    // A line's value differs from the document's.
    bool IsChanged() const;
    // A cell of one of the grids is being edited.
    bool IsCellEditing() const;
    std::string LineValue(int line) const { return GetTextLineValue(1, line); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool MoveCurrent(bool down);

    CApplicationsDoc& m_document;
    bool m_filled = false;
};

// The frame: the section list on the left, the property grid on the right.
class CChildFrameApplications : public CMDIChildWnd
{
    Q_OBJECT

public:
    static constexpr std::uint32_t CmdFullScreen = 41091;

    CChildFrameApplications();
    ~CChildFrameApplications() override;

    bool OnCreate() override;
    QTreeWidget* SectionList() const { return m_sections; }
    QSplitter* Splitter() const { return m_splitter; }
    void OnFullScreen();

private:
    void FinishLayout();

    QSplitter* m_splitter = nullptr;
    QTreeWidget* m_sections = nullptr;
};
