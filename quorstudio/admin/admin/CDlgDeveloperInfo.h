// The row of [dbo].[xDevelopers] of the designer's developer id: company, logo (a BMP file
// of at most 90 by 90 pixels), the page about the company (an HTML file), the support
// address and letter template. Only the fields changed are written. While the settings name
// no developer id, the id can be given here: OK then writes it and the company into the
// settings, and the designer and its exports take them at once.
#pragma once
#include <ui/CDialog.h>

#include <cstdint>
#include <string>
#include <vector>

class QPlainTextEdit;

class CDlgDeveloperInfo : public CDialog
{
public:
    static constexpr std::uint32_t TemplateId = 1203;
    enum Control {
        PageViewId = 9002, EmailId = 9003, PageLoadId = 9004, LetterId = 9005,
        LogoLoadId = 9006, PageDeleteId = 9010, LogoDeleteId = 9011, DevIdId = 9015,
        CompanyId = 9016, LogoId = 9017,
    };
    static constexpr int LogoLimit = 90;

    explicit CDlgDeveloperInfo(QWidget* parent = nullptr);
    ~CDlgDeveloperInfo() override;

    int DoModal() override;

    // What a logo file's bytes are: refused for its extension (not "bmp" in any case) or
    // its size (a BMP header of 26 bytes or more naming a width or height above 90, the
    // height taken as its absolute value), else taken.
    enum class LogoCheck { WrongExtension, TooLarge, Accepted };
    static LogoCheck CheckLogo(const std::string& path, const std::vector<std::uint8_t>& data);

    // The logo and page from a file (the file dialogs' part done): false when refused
    // (told) or unreadable.
    bool LoadLogoFile(const std::string& path);
    bool LoadPageFile(const std::string& path);
    void DeleteLogo();
    void DeletePage();
    // The page written to "PageAbout.html" in the temporary folder and shown by the
    // desktop's browser; the file's path, empty when it could not be written.
    std::string ShowPage();
    // Reads the row (empty fields without one); false after a database error (shown).
    bool LoadRow();
    // Writes the changed fields in one transaction, adding the row when there is none;
    // false after a database error (shown).
    bool SaveRow();
    void UpdateControls();
    // The id given here into the settings with the company; false (told) when the id is
    // no GUID or the settings cannot be written.
    bool StoreDeveloperSettings();

    std::string m_strDevId;
    std::string m_strCompany;
    std::vector<std::uint8_t> m_logo;
    std::string m_strEmail;
    std::vector<std::uint8_t> m_page;
    bool m_hasPage = false;
    std::string m_strLetter;
    bool m_companyChanged = false;
    bool m_logoChanged = false;
    bool m_emailChanged = false;
    bool m_pageChanged = false;
    bool m_letterChanged = false;
    // The settings name no developer id: the id field is open, proposed with the
    // repository's only developer or a new GUID.
    bool m_bSetsDeveloperId = false;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;

private:
    void ShowLogo();
    void ShowFields();

    QPlainTextEdit* m_letter = nullptr;
    bool m_showing = false;
};
