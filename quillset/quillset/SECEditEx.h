// The text model of every code editor: line ends normalised to CR LF (with a warning),
// the language chosen by file extension and remembered in the settings, a language change
// passed on to every open text of the same extension, and whole copies of another model.
#pragma once
#include <quillset/SECEdit.h>

#include <string>

// The notice that a language was chosen for an extension.
class SECCngCfgExtMsg : public IMessage
{
public:
    static constexpr std::uint32_t TypeId = 1000;
    SECCngCfgExtMsg(std::string language, std::string ext)
        : m_language(std::move(language)), m_ext(std::move(ext))
    {
    }
    std::uint32_t GetTypeID() const override { return TypeId; }
    const char* GetDescription() const override { return "Change Language - Ext File"; }

    std::string m_language;
    std::string m_ext;
};

class SECEditEx : public SECEdit
{
    Q_OBJECT

public:
    SECEditEx();
    ~SECEditEx() override;

    int Init() override;
    // With ask, the language choice is offered when the extension has none remembered.
    int Init(bool ask);
    int SetLanguage(const char* name) override;
    int ReadFile(const char* path) override;
    // A text with characters code page 1251 does not have, saved in that code page, asks
    // first: UTF-8 (the file's encoding from then on), code page 1251 with "?" for them,
    // or no save (0, and WasSaveDeclined says so).
    int SaveFile(const char* path) override;
    bool WasSaveDeclined() const { return m_saveDeclined; }
    int Insert(SECEditLineColPair& where, const char* text, int length = -1) override;
    using SECEdit::Insert;
    void UpdateModifiedFlag() override;
    void OnUpdate(SECEdit* subject, const IMessage* message) override;
    // Takes over the source's text (every character), file encoding, language, extensions,
    // line flags and overwrite mode.
    void Copy(const SECEdit* source);

    // Characters of all lines, line breaks not counted.
    int GetTextLength() const;
    const std::string& GetExt() const { return m_ext; }
    const std::string& GetDefaultExt() const { return m_defaultExt; }
    void SetDefaultExt(const char* ext) { m_defaultExt = ext ? ext : ""; }
    // The lower-case extension of the path, point included; empty without a path.
    void SetFileNameExt(const char* path);
    void ReadCfgExt(bool ask);
    void SaveCfgExt();
    // Hands the message to every model of a registered language except `exclude`.
    static void SendMsgAllEdits(SECEdit* exclude, const IMessage* message);

    bool m_bCorrectMsg = false;

protected:
    // The line-end warning (string 18554), when the correction message is on.
    void MessageCorrectText();

private:
    const std::string& Key() const { return m_ext.empty() ? m_defaultExt : m_ext; }

    std::string m_ext;
    std::string m_defaultExt = "DefaultX";
    bool m_saveDeclined = false;
};
