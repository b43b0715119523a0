// The report engine as the runner and the viewers use it: an application bound to a
// connection opens report files, a report is printed or shown in a viewer control of one of
// four versions. No engine comes with the product; one is added by implementing these
// classes and registering it with RegisterReportEngine.
#pragma once
#include <quorprintout/ReportObjects.h>

#include <QWidget>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

class CDatabase;

enum ECRViewerType { ECRV_9 = 0, ECRV_10 = 1, ECRV_11 = 2, ECRV_11_SP4 = 3 };

namespace report {

// The engine refused an operation: its source and its description.
class EngineError : public std::exception
{
public:
    EngineError(std::string source, std::string description);
    const char* what() const noexcept override;
    const std::string& Source() const { return m_source; }
    const std::string& Description() const { return m_description; }

private:
    std::string m_source;
    std::string m_description;
};

// A report opened from its file: what preparation changes, and what the runner and the
// viewers do with it. Operations raise EngineError when the engine refuses.
class OpenedReport : public Report
{
public:
    // Prints without a viewer; `prompt` shows the engine's print dialog first.
    virtual void PrintOut(bool prompt, std::int16_t copies) = 0;
    virtual std::string GetReportTitle() = 0;
    virtual void SetReportTitle(const std::string& title) = 0;
    virtual void SetSQLQueryString(const std::string& query) = 0;
    // The window the engine's own dialogs are shown over (the modal viewer dialog).
    virtual void SetDialogParentWindow(QWidget* window) = 0;
};

// One application object of the engine, bound to one connection.
class Application
{
public:
    virtual ~Application() = default;
    // Binds the connection's ODBC handle; 0 when it is bound.
    virtual int BindConnection(CDatabase& connection) = 0;
    // The report of a file, or null when it cannot be opened. The runner, a modal viewer
    // dialog and an MDI report document each hold a reference while they use it.
    virtual std::shared_ptr<OpenedReport> OpenReport(const std::string& path, int mode) = 0;
};

// A viewer control: boolean display options by number, the calls on the shown report, and
// the error the control reports while it shows one.
class ViewerControl : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Display options written by the viewer setup: 251, 252, 253, 256 (print command),
    // 258, 259, 261 (refresh command), 262, 263, 342, 364, 365, 500, 602.
    virtual void PutOption(int option, bool value) = 0;
    virtual bool GetOption(int option) = 0;
    virtual void SetReportSource(std::shared_ptr<OpenedReport> report) = 0;
    virtual void ViewReport() = 0;
    virtual void PrintReport() = 0;
    virtual void ShowFirstPage() = 0;
    virtual void ShowNextPage() = 0;
    virtual void ShowPreviousPage() = 0;
    virtual void ShowLastPage() = 0;
    virtual int GetCurrentPageNumber() = 0;
    // The last page, and whether the engine knows it yet.
    virtual void GetLastPageNumber(int& lastPage, bool& established) = 0;
    virtual void RefreshEx(bool refreshServerData) = 0;

signals:
    // The control's error while it shows a report; `useDefault` is the control's own flag.
    void Error(const QString& text, int number, bool& useDefault);
};

class ReportEngine
{
public:
    virtual ~ReportEngine() = default;
    // A new application object; null when the engine cannot make one.
    virtual std::unique_ptr<Application> CreateApplication() = 0;
    virtual bool IsViewerInstalled(ECRViewerType version) = 0;
    // A new control of an installed version, a child of `parent`.
    virtual ViewerControl* CreateViewer(ECRViewerType version, QWidget& parent) = 0;
};

// The engine the runner uses (null: none, as the product ships). The caller keeps it alive
// while it is registered.
void RegisterReportEngine(ReportEngine* engine);
ReportEngine* RegisteredReportEngine();

}
