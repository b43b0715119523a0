// The file information viewer.
#include "quorbundler/FileInfo.h"

#include "Texts_p.h"
#include "quorbundler/PackItems.h"
#include "quorbundler/TPackageBuilder.h"

#include <quormover/QuorMover.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QPlainTextEdit>

namespace {

const char* YesNo(std::int32_t flag)
{
    return flag ? "Да" : "Нет";
}

void Line(std::string& out, const char* label, const std::string& value)
{
    out += label;
    out += value;
    out += "\r\n";
}

QWidget* MakeTextView(QWidget& parent, const ui::DialogControl&)
{
    auto* view = new QPlainTextEdit(&parent);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    return view;
}

ui::ResourceModule& Resources()
{
    static ui::ResourceModule module("QuorBundler", QStringLiteral(":/quorbundler"));
    static const bool registered =
        ui::RegisterControlClass(QStringLiteral("QuorBundlerTextView"), MakeTextView);
    (void)registered;
    return module;
}

}

std::string GetPackageFileInfo(const std::string& path, const ErrorBox& showError)
{
    TPackageBuilder reader(path);
    TFilePackageHeader header;
    TSegmentData0 segment;
    std::string first = "Инсталляционный пакет\r\n";
    if (!reader.ReadHeader(header).IsOk()) {
        showError(bundler::texts::Damaged);
        return {};
    }
    const TPackHeader& h = header.m_header;
    Line(first, "Версия: ", std::to_string(h.m_nPackageVersion));
    Line(first, "Дата компиляции: ", header.m_dateCompile.Format("%d.%m.%Y"));
    Line(first, "Разработчик: ", h.m_strDevId);
    Line(first, "Компания: ", h.m_strCompanyName);
    Line(first, "Комментарий: ", h.m_strComment);
    Line(first, "Системный: ", YesNo(h.m_bIsSystem));
    if (h.m_bIsSystem) {
        Line(first, "Исходная версия репозитория:", h.m_strRepVerOld);
        Line(first, "Финальная версия репозитория:", h.m_strRepVerNew);
    }
    if (h.m_nPackageVersion != 2)
        return first
            + "Данная в версия файла не поддерживается! Дополнительная информация недоступна!"
            + "\r\n";
    if (!reader.ReadHeaderAndSegment0(segment).IsOk()) {
        showError(bundler::texts::Damaged);
        return first + "\r\n";
    }
    const TPackOptions& o = segment.m_options;
    std::string second;
    Line(second, "Права администратора на SQL Server: ", YesNo(o.m_bAdmPerm));
    Line(second, "Требовать запуска с консоли сервера: ", YesNo(o.m_bRunConsole));
    Line(second, "Проверять версию репозитория: ", o.m_bCheckRepVer ? o.m_strRepVer : "Нет");
    Line(second, "Требовать отсутствия пользователей в БД: ", YesNo(o.m_bCheckNoUsers));
    Line(second, "Сохранять права пользователей на объекты БД: ", YesNo(o.m_bSavePerm));
    Line(second, "Проверять наличие установленных приложений: ", o.m_bCheckApps ? "" : "Нет");
    for (const TCheckApp& app : o.m_apps)
        second += "\t" + app.m_strName + "\r\n";
    return first + second + "\r\n";
}

std::string GetExportFileInfo(const std::string& path, const ErrorBox& showError)
{
    std::string out = "Файл экспорта базовых объектов\r\n";
    ExpFileData data;
    if (!GetExpFileData(path.c_str(), data)) {
        showError(bundler::texts::Damaged);
        return {};
    }
    Line(out, "Версия: ", data.m_strFileVersion);
    Line(out, "Дата компиляции: ", data.m_date.Format("%d.%m.%Y"));
    Line(out, "Требуемая версия репозитория: ", data.m_strRepositoryVersion);
    Line(out, "Разработчик: ", data.m_strDevID);
    Line(out, "Компания: ", data.m_strCompany);
    Line(out, "Комментарий:  ", data.m_strComment);
    return out;
}

CDlgViewFileInfo::CDlgViewFileInfo(QWidget* parent, std::string text)
    : CDialog((Resources(), 23001), parent), m_strText(std::move(text))
{
}

CDlgViewFileInfo::~CDlgViewFileInfo() = default;

bool CDlgViewFileInfo::OnInitDialog()
{
    const bool result = CDialog::OnInitDialog();
    if (auto* view = qobject_cast<QPlainTextEdit*>(GetDlgItem(23006)))
        view->setPlainText(ui::ToQString(m_strText));
    return result;
}
