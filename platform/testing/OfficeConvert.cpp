// The office suite and the PDF tools of the tests.
#include "testing/OfficeConvert.h"

#include <text/Cp1251.h>

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace testsupport {
namespace {

// Runs command-line tools and waits for them, turning an office document into a PDF and a PDF into
// text or a picture. The path from ConvertToPdf is what PdfText and PdfFirstPage take. Paths go
// out as UTF-8, and the extracted text comes back in CP1251.
QString Q(const std::string& utf8)
{
    return QString::fromUtf8(utf8.c_str());
}

// A failed ASSERT returns from the function, which must therefore be void; the path goes out
// through pdf, which then stays empty.
void ConvertInto(const std::string& osPath, const std::string& folder,
                 const std::string& inputFilter, std::string& pdf)
{
    QProcess office;
    office.setWorkingDirectory(Q(folder));
    QStringList environment = QProcess::systemEnvironment();
    environment << QStringLiteral("HOME=") + Q(folder);
    office.setEnvironment(environment);
    QStringList arguments{QStringLiteral("-env:UserInstallation=file://") + Q(folder)
                              + QStringLiteral("profile"),
                          QStringLiteral("--headless")};
    if (!inputFilter.empty())
        arguments << QStringLiteral("--infilter=") + Q(inputFilter);
    arguments << QStringLiteral("--convert-to") << QStringLiteral("pdf")
              << QStringLiteral("--outdir") << Q(folder) << Q(osPath);
    office.start(QStringLiteral("soffice"), arguments);
    ASSERT_TRUE(office.waitForStarted(60000)) << "soffice is installed by tools/setup";
    ASSERT_TRUE(office.waitForFinished(400000));
    ASSERT_EQ(office.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(office.exitCode(), 0) << office.readAllStandardError().constData();
    // The path is derived, not read from the tool: /in/report.v2.doc becomes report.v2.pdf in the
    // folder.
    const std::string base = osPath.substr(osPath.rfind('/') + 1);
    pdf = folder + base.substr(0, base.rfind('.')) + ".pdf";
}

}

std::string ConvertToPdf(const std::string& osPath, const std::string& folder,
                         const std::string& inputFilter)
{
    std::string pdf;
    ConvertInto(osPath, folder, inputFilter, pdf);
    return pdf;
}

std::string PdfText(const std::string& pdf)
{
    QProcess text;
    // The dash sends the text to standard output instead of a file.
    text.start(QStringLiteral("pdftotext"), {Q(pdf), QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished(60000));
    return text::Utf8ToCp1251(text.readAllStandardOutput().toStdString());
}

void PdfFirstPage(const std::string& pdf, const std::string& pngBase)
{
    QProcess picture;
    // With -singlefile no page number is added, so the picture is pngBase followed by .png.
    picture.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                   QStringLiteral("-singlefile"), Q(pdf), Q(pngBase)});
    ASSERT_TRUE(picture.waitForFinished(60000));
    EXPECT_EQ(picture.exitCode(), 0);
}

}
