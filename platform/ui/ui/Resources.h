// The resources of the system's libraries and programs (strings, bitmaps, icons, dialog
// templates) by their numeric ids, found through the chain of loaded modules as the
// original's resource chain finds them; strings in the user interface's language.
#pragma once
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class QCursor;
class QIcon;
class QPixmap;

namespace ui {

enum class Language { Russian, English };

// The user interface's language, chosen once per process: by the first call, from
// LC_ALL, LC_MESSAGES or LANG (Russian when the first one set names "ru"), unless
// SetUiLanguage came first.
Language UiLanguage();
// Chooses the language before anything has asked for it; false, and no change, after.
bool SetUiLanguage(Language language);
// For tests run in one process: the language not chosen yet, as in a new process; each
// module's strings are read again in the language chosen next.
void ResetUiLanguage();
// Qt's own texts (the file dialogs, the standard buttons) in the interface's language: its
// translations installed into the application, once per language. False without an
// application, for English (Qt's own) or when the machine has no translation of Qt's.
bool InstallToolkitTranslations();

// Menus and accelerator tables are read by <ui/MenuResources.h>.
enum class ResourceKind { Bitmap, Icon, Dialog, Menu, Accelerators, Toolbar, Animation, Cursor };

// The resources of one module, compiled into it with Qt's resource system under a folder
// of its own:
//   <folder>/strings/ru.json and en.json   {"20201": "text", ...} (UTF-8)
//   <folder>/bitmap/<id>.png, <folder>/icon/<id>.png, <folder>/dialog/<id>.json
//   <folder>/menu/<id>.json, <folder>/accelerator/<id>.json, <folder>/toolbar/<id>.json
//   <folder>/animation/<id>.gif   an animated clip, played with QMovie (CAnimateCtrl)
//   <folder>/cursor/<id>.png      a mouse cursor; its hot spot in the PNG's text keys
//                                 "HotSpotX" and "HotSpotY" (0 when absent)
// A module joins the chain when it is constructed (a library makes its one at load time,
// a program in main) and leaves it when destroyed.
class ResourceModule
{
public:
    ResourceModule(std::string name, QString folder);
    ~ResourceModule();
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;

    const std::string& Name() const;
    // The string of this module in the user interface's language (code page 1251).
    bool FindString(std::uint32_t id, std::string& text) const;
    // The resource's path (":/…"), or an empty text when this module has none.
    QString Path(ResourceKind kind, std::uint32_t id) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The module searched first, as the framework's current resource handle; null: the
// chain alone.
ResourceModule* CurrentResourceModule();
void SetCurrentResourceModule(ResourceModule* module);

// Look-ups through the chain: the current module, then every module in the order it
// joined.
bool FindString(std::uint32_t id, std::string& text);
// The string, or an empty text when no module has it.
std::string LoadString(std::uint32_t id);
QString FindResource(ResourceKind kind, std::uint32_t id);
// Null when no module has it.
QPixmap LoadBitmap(std::uint32_t id);
QIcon LoadIcon(std::uint32_t id);
// The arrow cursor when no module has it.
QCursor LoadCursor(std::uint32_t id);

}

// Makes a module current for a scope and puts the previous one back, once: the libraries
// wrap their message boxes and dialogs in it, so that their own resources win.
class CSetResourceHandle
{
public:
    explicit CSetResourceHandle(ui::ResourceModule* module = nullptr);
    virtual ~CSetResourceHandle();
    CSetResourceHandle(const CSetResourceHandle&) = delete;
    CSetResourceHandle& operator=(const CSetResourceHandle&) = delete;

private:
    ui::ResourceModule* m_previous;
};
