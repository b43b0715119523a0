// The runtime's about box.
#include "frame/CDlgAboutRuntime.h"

#include "frame/CLaunchpadFrameApp.h"
#include "frame/CMainFrame.h"

#include <interpreter/sSqlManager.h>
#include <odbc/CDBException.h>
#include <quordata/CODBCRecord.h>
#include <quordata/FatalDBError.h>
#include <quordata/PictureFunctions.h>
#include <ui/CWaitCursor.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <waypoint/FolderPaths.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <sql.h>
#include <sqlext.h>

#include <optional>

namespace {

constexpr int SaveButton = 1199;

// The first column of a bound query's first row, as text or as bytes; none for no row, a
// null or a failure.
std::optional<std::string> TextOf(sSqlManager& connection, const char* sql,
                                  const std::vector<std::string>& values)
{
    try {
        CODBCRecord record(&connection);
        for (const std::string& value : values)
            record.AddParamValue(value.c_str(), SQL_PARAM_INPUT, 64, SQL_VARCHAR, 0);
        if (!record.Open(CRecordset::snapshot, sql) || record.IsEOF())
            return std::nullopt;
        std::string text;
        // A negative result means no value, while an empty string still counts as one and is
        // returned.
        if (record.GetFieldData(0, text, -1) < 0)
            return std::nullopt;
        return text;
    } catch (const CDBException& e) {
        // A database error is reported here and then falls through to nullopt; another CException
        // ends the lookup without a report.
        FatalDBError(e);
    } catch (CException&) {
    }
    return std::nullopt;
}

// Works like TextOf for a single parameter. An empty array is a valid result, which is why
// OnInitDialog tests for emptiness as well as for nullopt.
std::optional<std::vector<std::uint8_t>> BytesOf(sSqlManager& connection, const char* sql,
                                                 const std::string& value)
{
    try {
        CODBCRecord record(&connection);
        record.AddParamValue(value.c_str(), SQL_PARAM_INPUT, 64, SQL_VARCHAR, 0);
        if (!record.Open(CRecordset::snapshot, sql) || record.IsEOF())
            return std::nullopt;
        std::vector<std::uint8_t> bytes;
        if (record.GetFieldData(0, bytes) < 0)
            return std::nullopt;
        return bytes;
    } catch (const CDBException& e) {
        FatalDBError(e);
    } catch (CException&) {
    }
    return std::nullopt;
}

}

CDlgAboutRuntime::CDlgAboutRuntime(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(u"О программе"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("1182"));
    m_logo->setAlignment(Qt::AlignCenter);
    top->addWidget(m_logo);
    m_copyright = new QPlainTextEdit(this);
    m_copyright->setObjectName(QStringLiteral("8002"));
    m_copyright->setReadOnly(true);
    m_copyright->setMaximumHeight(90);
    top->addWidget(m_copyright, 1);
    layout->addLayout(top);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("1166"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral(u"Параметр"), QStringLiteral(u"Значение")});
    layout->addWidget(m_list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // With ActionRole the button does not emit accepted, so saving leaves the dialog open.
    QPushButton* save =
        buttons->addButton(QStringLiteral(u"Сохранить..."), QDialogButtonBox::ActionRole);
    save->setObjectName(QString::number(SaveButton));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    layout->addWidget(buttons);
    resize(560, 460);
}

// Returns true on each path, even without an application object, when the list and the texts
// simply stay empty.
bool CDlgAboutRuntime::OnInitDialog()
{
    CWaitCursor wait;
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    if (!app)
        return true;
    std::string appName;
    app->GetModuleAppInfo(app->GetModuleCode(), appName, nullptr);
    CMainFrame* frame = app->GetMainFrame();
    // IsDebugMode is asked last because it also clears the debug flag when the designer's process
    // link is gone; without a started designer it isn't called here.
    const bool debugging = frame && frame->IsDesignerStarted() && app->IsDebugMode();
    const QFontMetrics metrics(m_list->font());
    int widest = 0;
    int widestName = 0;
    for (const auto& [name, value] :
         app->VersionRows(appName, debugging ? "Отладка" : "Эксплуатация", true)) {
        auto* row = new QTreeWidgetItem(m_list);
        row->setText(0, ui::ToQString(name));
        row->setText(1, ui::ToQString(value));
        widest = std::max(widest, metrics.horizontalAdvance(row->text(1)));
        widestName = std::max(widestName, metrics.horizontalAdvance(row->text(0)));
    }
    // The value column takes its widest text and a fifth more; the names the rest of the
    // list, but never less than their own widest text (the list scrolls sideways then).
    const int valueWidth = widest * 12 / 10;
    m_list->header()->resizeSection(1, valueWidth);
    // With a widest value of 200 pixels the value column gets 240. In a viewport of 500 the names
    // then get 450 - 240 = 210, or their own widest text plus 12 if that is more.
    m_list->header()->resizeSection(
        0, std::max(widestName + 12, m_list->viewport()->width() * 9 / 10 - valueWidth));
    // A stretched last section would ignore the width just computed for the values.
    m_list->header()->setStretchLastSection(false);

    sSqlManager* connection = app->GetFirstConnect();
    std::optional<std::string> copyright;
    std::optional<std::vector<std::uint8_t>> logo;
    if (connection && connection->IsOpen()) {
        copyright = TextOf(*connection,
                           "SELECT [CopyrightInfo] FROM [dbo].[xApp] WHERE [DevID] = ? AND "
                           "[AppName] LIKE ?",
                           {app->m_strDeveloperId, appName});
        logo = BytesOf(*connection,
                       "SELECT [Logotype] FROM [dbo].[xDevelopers] WHERE [DevID] = ?",
                       app->m_strDeveloperId);
    }
    m_copyright->setPlainText(copyright ? ui::ToDisplayText(*copyright) : QString());
    const QPixmap picture = logo && !logo->empty() ? GetBitmapFromArray(*logo) : QPixmap();
    if (picture.isNull()) {
        m_logo->hide();
    } else {
        m_logo->setPixmap(picture);
        m_logo->show();
    }
    return true;
}

void CDlgAboutRuntime::OnSave()
{
    std::string folder;
    // The separator is added only to a folder that lacks one; an empty folder stays empty, so the
    // suggested name is then relative.
    GetUserAppDataFolderPath(folder);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name entered without a suffix gets this one: QuorHostVer is saved as QuorHostVer.txt.
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters({QStringLiteral("Text files (*.txt)"), QStringLiteral("All Files (*)")});
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(ui::ToQString(folder + "QuorHostVer"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveList(ui::FromQString(dialog.selectedFiles().front()));
}

// Writes the rows as the list shows them, in its order, and returns false after telling the user
// about a failure.
bool CDlgAboutRuntime::SaveList(const std::string& path)
{
    std::string text = "Параметр\t\tЗначение\r\n____________\t\t______\r\n";
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_list->topLevelItem(i);
        text += ui::FromQString(row->text(0)) + "\t\t" + ui::FromQString(row->text(1)) + "\r\n";
    }
    QFile file(ui::ToQString(path));
    // The file is opened without text mode, so the line ends go out as built. Comparing the
    // written count with the text's size also catches a partial write, not only a failed one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(text.data(), static_cast<qint64>(text.size()))
               != static_cast<qint64>(text.size())) {
        ui::AppMessageBox("Ошибка сохранения файла!", MB_OK);
        return false;
    }
    return true;
}
