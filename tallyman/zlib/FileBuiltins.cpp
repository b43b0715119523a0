// File built-ins: numbered files read and written in code page 1251, the DOS code page or
// UTF-8, in the text mode of the original system (CR LF on disk); the file dialogs; copies,
// moves and deletes that never replace a file unasked; the status of a file.
#include "BuiltinHandlers.h"
#include "FileSlots.h"
#include "Messages.h"
#include "SupportServices.h"
#include "TextFile.h"

#include <folders/Folders.h>
#include <text/CaseRules.h>
#include <text/CodePages.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Backs the file built-ins of Z programs with one table of slots, where the slot's index is the
// handle a program holds. Fopen claims a free slot, the read and write built-ins look it up
// through OpenFile, and Fclose or Reset frees it. Text is code page 1251 in memory and is
// converted on its way to and from the disk by the slot's encoding. Built-ins take their arguments
// from the machine's stack, last one first, so the order of the pops is part of each call's
// contract. Names given by a program go through Expanded and, for direct system calls, through
// OsPath.
enum Encoding { Dos = 0, Ansi = 1, Utf8 = 2 };

// One entry of the handle table. A slot counts as open when inUse is set and the file itself is
// open; OpenFile tests both.
struct FileSlot
{
    ztext::TextFile file;
    bool inUse = false;
    int encoding = Ansi;
    std::string name;
    // True until Fget has read a first line from a UTF-8 file; it limits the removal of a byte
    // order mark to the start of the file.
    bool atFirstLine = true;
};

std::array<FileSlot, zfiles::SlotCount> g_files;

// Turns a program's handle into its slot, or nullptr for a number outside 0 to 14 or a slot that
// is not open. Handles come straight from the program, so the range is tested before the table is
// indexed.
FileSlot* OpenFile(std::int32_t handle)
{
    if (handle < 0 || handle >= zfiles::SlotCount)
        return nullptr;
    FileSlot& slot = g_files[static_cast<std::size_t>(handle)];
    return slot.inUse && slot.file.IsOpen() ? &slot : nullptr;
}

std::string OsPath(const std::string& path)
{
    return folders::ToOsPath(path);
}

// The argument is copied by its Length() first, so that expandPathName gets a string with a
// terminator.
std::string Expanded(const zbuiltin::StringArgument& name)
{
    return expandPathName(std::string(name.text, name.Length()).c_str(), false);
}

// The UTF-8 sequence's length by its first byte (1 for a byte no sequence starts with).
std::size_t SequenceLength(unsigned char first)
{
    // Example: 0xE2 gives 3 and 0xD0 gives 2. Bytes from 0xF8 up miss this test, pass the next one
    // and get 1 there; continuation bytes 0x80 to 0xBF fall through to the last line.
    if (first >= 0xF0 && first < 0xF8)
        return 4;
    if (first >= 0xE0)
        return first < 0xF0 ? 3 : 1;
    if (first >= 0xC0)
        return 2;
    return 1;
}

// Moves a file to a name that must not exist yet; false, with the target untouched, when
// it does or the move fails.
bool MoveNoReplace(const std::string& from, const std::string& to)
{
    const std::string source = OsPath(from);
    const std::string target = OsPath(to);
    // The kernel tests the target and renames in one step, so a file that appears in between is
    // not overwritten.
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two codes mean that the flag or the call is not supported. Other failures, such as a
    // taken name or a target on another file system, end here without a copy being tried.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a second link fails when the name is taken.
    if (link(source.c_str(), target.c_str()) != 0)
        return false;
    // After link both names lead to the same file, so the old name can go without touching the
    // data.
    unlink(source.c_str());
    return true;
}

// Copies a file so that the target appears whole or not at all; an existing target is
// replaced only when `replace` says so.
bool CopyWhole(const std::string& from, const std::string& to, bool replace)
{
    const std::string source = OsPath(from);
    const std::string target = OsPath(to);
    const int input = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0)
        return false;
    struct stat status {};
    // The input must be a regular file; a folder or a pipe is refused. The test of the target here
    // merely spares a useless copy: the decision that counts is made by MoveNoReplace at the end.
    if (fstat(input, &status) != 0 || !S_ISREG(status.st_mode)
        || (!replace && access(target.c_str(), F_OK) == 0)) {
        close(input);
        return false;
    }
    // The temporary file lies beside the target, hence on the same file system, which the final
    // rename needs. mkostemp replaces the six X characters in place, so part then holds the real
    // name.
    std::string part = target + ".XXXXXX";
    const int output = mkostemp(part.data(), O_CLOEXEC);
    if (output < 0) {
        close(input);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(input, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // 0 is the end of the file and a success; a negative count is a read error and leads to
        // the removal of the partial copy.
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        // write may take fewer bytes than offered. With 65536 read and 40000 written, the next
        // turn offers the remaining 25536 from offset 40000.
        for (ssize_t done = 0; done < got && ok;) {
            const ssize_t put = write(output, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            ok = put > 0;
            done += put > 0 ? put : 0;
        }
        if (!ok)
            break;
    }
    close(input);
    // mkostemp creates the file for its owner alone, so the source's permission bits are put on
    // the copy. The call stands before `&& ok` so that it runs after a failed copy too.
    ok = fchmod(output, status.st_mode & 07777) == 0 && ok;
    // close can report a delayed write error, so its result decides as well. It too must run
    // whatever ok holds, or the descriptor would leak.
    ok = close(output) == 0 && ok;
    if (ok) {
        if (replace)
            ok = std::rename(part.c_str(), target.c_str()) == 0;
        else
            ok = MoveNoReplace(folders::FromOsPath(part), to);
    }
    if (!ok)
        unlink(part.c_str());
    return ok;
}

// Converts text from memory to the slot's encoding. The result can be longer than the input in
// UTF-8, where a Cyrillic letter takes two bytes, so callers that return a byte count take it from
// the result.
std::string ToFileBytes(const FileSlot& slot, std::string_view text)
{
    if (slot.encoding == Dos)
        return text::Cp1251ToCodePage(text, text::CodePage::Oem866);
    if (slot.encoding == Utf8)
        return text::Cp1251ToUtf8(text);
    return std::string(text);
}

// The reverse of ToFileBytes, used by the reading built-ins for whatever piece they have read.
std::string FromFileBytes(const FileSlot& slot, std::string_view bytes)
{
    if (slot.encoding == Dos)
        return text::CodePageToCp1251(bytes, text::CodePage::Oem866);
    if (slot.encoding == Utf8)
        return text::Utf8ToCp1251(bytes);
    return std::string(bytes);
}

// The open and save dialogs: the text is the filter going in and the chosen name coming out.
double FileDialog(Z2VM& machine, bool open, const char* call)
{
    const zbuiltin::StringArgument name = zbuiltin::PopString(machine);
    std::string filterText(name.text, name.Length());
    QString filter = QStringLiteral("All Files(*.*) (*)");
    // A filter is taken from the argument if it starts with "*."; trailing blanks are cut first.
    // "*.txt  " becomes "*.txt (*.txt)", and other text leaves the filter for all files.
    if (filterText.compare(0, 2, "*.") == 0) {
        while (!filterText.empty() && filterText.back() == ' ')
            filterText.pop_back();
        const QString pattern = ui::ToQString(filterText);
        filter = pattern + QStringLiteral(" (") + pattern + QStringLiteral(")");
    }
    // Without a Qt application no dialog can be shown; the call then answers as if the user had
    // cancelled, with an empty name and 1.
    if (QApplication::instance() == nullptr) {
        name.text[0] = 0;
        return 1;
    }
    QFileDialog dialog(zmessages::OwnerWindow(), QString(), QDir::currentPath(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    bool chosen = false;
    {
        // The scope covers just the time the dialog is up and ends before the name is stored.
        const zmessages::UserWaitScope wait;
        chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    }
    if (!chosen) {
        name.text[0] = 0;
        return 1;
    }
    zbuiltin::StoreOrReport(machine, name, ui::FromQString(dialog.selectedFiles().front()),
                            call);
    return 0;
}

double CurrentFolder(Z2VM& machine)
{
    const zbuiltin::StringArgument dest = zbuiltin::PopString(machine);
    char folder[PATH_MAX];
    // On failure the destination stays as it was and 1 is returned.
    if (getcwd(folder, sizeof folder) == nullptr)
        return 1;
    // The name is cut to 260 bytes after its conversion to a program's form.
    zbuiltin::StoreText(dest, folders::FromOsPath(folder).substr(0, 260));
    return 0;
}

}

namespace zfiles {

// Puts each slot back to its initial state, including those not in use, so that a new session
// starts with all handles free.
void Reset(bool unloading)
{
    for (int i = 0; i < SlotCount; ++i) {
        FileSlot& slot = g_files[static_cast<std::size_t>(i)];
        if (slot.inUse && slot.file.IsOpen() && !unloading)
            zInfo(false, 0, "не закрыт файл (%d)\n", i);
        slot.file.Close();
        slot.inUse = false;
        slot.encoding = Ansi;
        slot.name.clear();
        slot.atFirstLine = true;
    }
}

bool InUse(int handle)
{
    return OpenFile(handle) != nullptr;
}

}

namespace zbuiltin {

// Takes the lowest free slot and returns its number, or -1 when the table is full, the mode is
// wrong or the file does not open. The slot's fields are set after a successful Open, so a failure
// leaves it free.
double Fopen(Z2VM& machine)
{
    const StringArgument modeArgument = PopString(machine);
    const StringArgument name = PopString(machine);
    FileSlot* slot = nullptr;
    int handle = 0;
    for (; handle < zfiles::SlotCount; ++handle)
        if (!g_files[static_cast<std::size_t>(handle)].inUse) {
            slot = &g_files[static_cast<std::size_t>(handle)];
            break;
        }
    if (slot == nullptr)
        return -1;
    std::string mode(modeArgument.text, modeArgument.Length());
    int encoding = Ansi;
    // The first letter is kept because the encoding prefix is erased from mode below, and the case
    // of that letter still matters for the byte order mark.
    char letter = mode.empty() ? 0 : mode[0];
    if (letter == 'd' || letter == 'D')
        encoding = Dos;
    else if (letter == 'u' || letter == 'U')
        encoding = Utf8;
    // "ur" becomes "r" with UTF-8, and "dw" becomes "w" with the DOS code page. A bare "u" leaves
    // an empty mode, which is refused next.
    if (encoding != Ansi)
        mode.erase(0, 1);
    if (mode.empty() || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a'))
        return -1;
    const std::string path = Expanded(name);
    if (!slot->file.Open(path, mode))
        return -1;
    // A small "u" with "w" writes the byte order mark, a capital "U" does not. Appending never
    // adds one, as the file may already have text.
    if (mode[0] == 'w' && encoding == Utf8 && letter == 'u')
        slot->file.Write("\xEF\xBB\xBF");
    slot->encoding = encoding;
    slot->name = path;
    slot->inUse = true;
    slot->atFirstLine = true;
    return handle;
}

// Returns 0 for a valid handle even when its slot is not open, and -1 for a number outside the
// table. The name may stay behind, since Zfilename reads it through OpenFile, which rejects a free
// slot.
double Fclose(Z2VM& machine)
{
    const std::int32_t handle = machine.popNum();
    if (handle < 0 || handle >= zfiles::SlotCount)
        return -1;
    FileSlot& slot = g_files[static_cast<std::size_t>(handle)];
    slot.file.Close();
    slot.inUse = false;
    slot.encoding = Ansi;
    return 0;
}

double Zfilename(Z2VM& machine)
{
    const StringArgument dest = PopString(machine);
    const FileSlot* slot = OpenFile(machine.popNum());
    if (slot == nullptr)
        return -1;
    // The stored name is the expanded path from Fopen, not the text the program passed.
    StoreOrReport(machine, dest, slot->name, "Z_filename(num, назнач)");
    return 0;
}

// Reads one line, without its line feed, into the program's string. The result is 0 at the end of
// the file, -1 for a handle that is not open, and otherwise the length with the line feed counted.
double Fget(Z2VM& machine)
{
    std::int32_t maximum = machine.popNum();
    const StringArgument dest = PopString(machine);
    const std::int32_t handle = machine.popNum();
    FileSlot* slot = OpenFile(handle);
    if (slot == nullptr)
        return -1;
    const auto size = static_cast<std::int64_t>(dest.Capacity());
    // The text needs a byte for its terminator, so maximum must stay below the capacity. After the
    // report the call goes on with the largest size that fits. For a maximum of 80 the message
    // works out 81 / 8 = 10 words.
    if (maximum >= size) {
        machine.zRuntimeErrorF("Мала размерность строки в функции fget(%d, назнач, %d)\nВыделено "
                               "%d (8-байтовых слов) - необходимо > %d слов",
                               handle, maximum, dest.cells,
                               static_cast<int>((static_cast<std::int64_t>(maximum) + 1) / 8));
        maximum = static_cast<std::int32_t>(size - 1);
    }
    if (maximum < 2)
        return 0;
    std::string line;
    if (slot->encoding == Utf8) {
        // The limit counts bytes, and a Cyrillic letter has two of them in UTF-8: a maximum of 80
        // allows 159 bytes.
        if (!slot->file.ReadLine(line, 2 * static_cast<std::size_t>(maximum) - 1))
            return 0;
        // The mark is removed before the conversion, while it is still the three bytes EF BB BF,
        // and before the flag is cleared.
        if (slot->atFirstLine && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        slot->atFirstLine = false;
        line = text::Utf8ToCp1251(line);
    } else {
        if (!slot->file.ReadLine(line, static_cast<std::size_t>(maximum) - 1))
            return 0;
        line = FromFileBytes(*slot, line);
    }
    // The UTF-8 limit can let in more characters than the string holds, for instance when the line
    // is plain ASCII, so the converted line is cut to the capacity less the terminator.
    StoreText(dest, line.substr(0, static_cast<std::size_t>(size - 1)));
    // Taken before the line feed is dropped, so a blank line gives 1 and a program can tell it
    // from the end of the file.
    const std::size_t length = dest.Length();
    if (length > 0 && dest.text[length - 1] == '\n')
        dest.text[length - 1] = 0;
    return static_cast<double>(length);
}

double Fput(Z2VM& machine)
{
    // The arguments are the handle, the format and the values. With fewer than two there is
    // nothing to write and the result is 0.
    std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.size() < 2)
        return 0;
    FileSlot* slot = OpenFile(Z2VM::ToInt(args[0].number));
    if (slot == nullptr)
        return -1;
    // With the handle gone args[0] is the format, and xput gets the list with the format still at
    // its head.
    args.erase(args.begin());
    std::string format = ">:<";
    if (IsStringReference(machine, args[0]))
        format = TextOfCell(machine, args[0]);
    else
        machine.zRuntimeError("fput(num, str...) 2-й аргумент должен быть строкой");
    const std::string text = xput(machine, 8008, format, args);
    if (!slot->file.Write(ToFileBytes(*slot, text)))
        return -1;
    // Counts the characters of the formatted text in code page 1251; the bytes in a UTF-8 file can
    // be more. FwriteStr, by contrast, returns the converted bytes.
    return static_cast<double>(text.size());
}

// Reads one value, its layout chosen by type: 1, 2 and 4 are signed integers of that many bytes,
// 14 a four-byte float, 18 an eight-byte double and 21 one character. It returns 1 on success, 0
// when the file ends too early, with the variable unchanged, and -1 for a closed handle or unknown
// type.
double FreadNum(Z2VM& machine)
{
    double* variable = machine.popRef();
    const std::int32_t type = machine.popNum();
    FileSlot* slot = OpenFile(machine.popNum());
    if (slot == nullptr)
        return -1;
    ztext::TextFile& file = slot->file;
    char bytes[8] = {};
    const auto readExactly = [&](std::size_t count) { return file.Read(bytes, count) == count; };
    switch (type) {
    case 1:
        if (!readExactly(1))
            return 0;
        *variable = static_cast<std::int8_t>(bytes[0]);
        return 1;
    case 2: {
        if (!readExactly(2))
            return 0;
        std::int16_t value = 0;
        // memcpy is used because a byte buffer may not be read through a pointer to a wider type.
        // The value is taken in the machine's own byte order.
        std::memcpy(&value, bytes, 2);
        *variable = value;
        return 1;
    }
    case 4: {
        if (!readExactly(4))
            return 0;
        std::int32_t value = 0;
        std::memcpy(&value, bytes, 4);
        *variable = value;
        return 1;
    }
    case 14: {
        if (!readExactly(4))
            return 0;
        float value = 0;
        std::memcpy(&value, bytes, 4);
        *variable = value;
        return 1;
    }
    case 18: {
        if (!readExactly(8))
            return 0;
        double value = 0;
        std::memcpy(&value, bytes, 8);
        *variable = value;
        return 1;
    }
    case 21: {
        if (!readExactly(1))
            return 0;
        std::string character(1, bytes[0]);
        if (slot->encoding == Utf8 && (static_cast<unsigned char>(bytes[0]) & 0x80) != 0) {
            // The whole sequence: a letter of three bytes (the euro sign) is one character.
            const std::size_t more = SequenceLength(static_cast<unsigned char>(bytes[0])) - 1;
            // Appends the bytes actually read, so a sequence cut off by the end of the file goes
            // to the converter shorter. At most three bytes are added, which fits the buffer of
            // eight.
            character.append(bytes + 1, file.Read(bytes + 1, more));
        }
        // The first converted byte is stored as 0 to 255, so Cyrillic letters do not come out
        // negative as they would through a signed char.
        const std::string converted = FromFileBytes(*slot, character);
        *variable = static_cast<unsigned char>(converted.empty() ? '?' : converted[0]);
        return 1;
    }
    default:
        *variable = 0;
        return -1;
    }
}

double FwriteNum(Z2VM& machine)
{
    const double value = machine.popDouble();
    const std::int32_t type = machine.popNum();
    FileSlot* slot = OpenFile(machine.popNum());
    if (slot == nullptr)
        return -1;
    // Cut toward zero; the low bytes are written.
    const double whole = std::trunc(value);
    // Converting a double outside the range of int64 is undefined, so such values count as 0. NaN
    // fails both comparisons and becomes 0 too.
    const std::int64_t integer = whole >= -9.2e18 && whole <= 9.2e18
                                     ? static_cast<std::int64_t>(whole) : 0;
    char bytes[8];
    std::string out;
    switch (type) {
    case 1:
    case 2:
    case 4: {
        // The low byte goes first. With type 1, 300 is 0x12C and is written as 0x2C, that is 44;
        // -1.9 is cut to -1 and written as 0xFF.
        const auto low = static_cast<std::uint64_t>(integer);
        for (int i = 0; i < type; ++i)
            bytes[i] = static_cast<char>((low >> (8 * i)) & 0xFF);
        out.assign(bytes, static_cast<std::size_t>(type));
        break;
    }
    case 14: {
        // The float and double types use the value as passed, with its fraction, not the truncated
        // one.
        const float single = static_cast<float>(value);
        std::memcpy(bytes, &single, 4);
        out.assign(bytes, 4);
        break;
    }
    case 18:
        std::memcpy(bytes, &value, 8);
        out.assign(bytes, 8);
        break;
    case 21:
        out = ToFileBytes(*slot, std::string(1, static_cast<char>(integer & 0xFF)));
        break;
    default:
        return -1;
    }
    if (!slot->file.Write(out))
        return -1;
    // A character returns its size in the file, for example 2 for a Cyrillic letter in UTF-8; the
    // numeric types return 1 whatever their width.
    return type == 21 ? static_cast<double>(out.size()) : 1;
}

// Reads a block into the program's string. Type 23 ends it with a zero byte; type 22 can fill the
// string to its last byte, and outside UTF-8 adds no terminator.
double FreadStr(Z2VM& machine)
{
    std::int32_t length = machine.popNum();
    const StringArgument dest = PopString(machine);
    const std::int32_t type = machine.popNum();
    const std::int32_t handle = machine.popNum();
    FileSlot* slot = OpenFile(handle);
    if (slot == nullptr)
        return -1;
    if (type != 22 && type != 23) {
        dest.text[0] = 0;
        return -1;
    }
    const auto size = static_cast<std::int64_t>(dest.Capacity());
    // Type 23 gives up one byte of the capacity for the terminator, which keeps dest.text[read]
    // inside the string.
    const std::int64_t bound = size - (type == 23 ? 1 : 0);
    if (length >= bound) {
        machine.zRuntimeErrorF("Мала размерность строки в функции fread_str(%d, %d, назнач, "
                               "%d)\nВыделено %d (8-байтовых слов) - необходимо > %d слов",
                               handle, type, length, dest.cells,
                               static_cast<int>((static_cast<std::int64_t>(length) + 1) / 8));
        length = static_cast<std::int32_t>(bound);
    }
    if (length <= 0)
        return 0;
    const auto wanted = static_cast<std::size_t>(length);
    std::size_t read = 0;
    if (slot->encoding == Utf8) {
        // Twice as many bytes are asked for, since a Cyrillic letter takes two in UTF-8. The
        // return value counts these file bytes, not the characters stored.
        std::string bytes(2 * wanted, '\0');
        read = slot->file.Read(bytes.data(), bytes.size());
        if (read == 0)
            return 0;
        bytes.resize(read);
        StoreText(dest, text::Utf8ToCp1251(bytes));
        return static_cast<double>(read);
    }
    read = slot->file.Read(dest.text, wanted);
    if (slot->encoding == Dos && read > 0) {
        const std::string converted = FromFileBytes(*slot, std::string_view(dest.text, read));
        // The DOS text was read straight into the destination and is converted in place; the
        // smaller of the two sizes keeps the copy within the bytes just read.
        std::memcpy(dest.text, converted.data(), std::min(converted.size(), read));
    }
    if (type == 23 && read > 0)
        dest.text[read] = 0;
    return static_cast<double>(read);
}

double FwriteStr(Z2VM& machine)
{
    std::int32_t length = machine.popNum();
    const StringArgument text = PopString(machine);
    FileSlot* slot = OpenFile(machine.popNum());
    if (slot == nullptr)
        return -1;
    // The length comes from the program and is held to the string's capacity, not to its
    // terminator, so bytes after a zero byte can be written too. A negative length writes nothing.
    length = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(length, 0, static_cast<std::int64_t>(text.Capacity()) - 1));
    const std::string bytes
        = ToFileBytes(*slot, std::string_view(text.text, static_cast<std::size_t>(length)));
    if (!slot->file.Write(bytes))
        return -1;
    return static_cast<double>(bytes.size());
}

double GetOpenFileName(Z2VM& machine)
{
    return FileDialog(machine, true, "GetOpenFileName(назнач)");
}

double GetSaveFileName(Z2VM& machine)
{
    return FileDialog(machine, false, "GetSaveFileName(назнач)");
}

double GetCurDir(Z2VM& machine)
{
    return CurrentFolder(machine);
}

// CopyFile keeps an existing target when its third argument is not 0, client_CopyFile when
// it is 0.
double CopyFile(Z2VM& machine)
{
    // The flag has opposite meanings in the two built-ins that share this code, and the row of the
    // running built-in (154 for client_CopyFile) tells them apart.
    const std::int32_t flag = machine.popNum();
    const StringArgument target = PopString(machine);
    const StringArgument source = PopString(machine);
    const bool replace = machine.builtinRow() == 154 ? flag != 0 : flag == 0;
    return CopyWhole(Expanded(source), Expanded(target), replace) ? 0 : 1;
}

double ClientCopyFile(Z2VM& machine)
{
    return CopyFile(machine);
}

// Returns 0 when moved and 1 when not, also if the target exists or lies on another file system.
double MoveFile(Z2VM& machine)
{
    const StringArgument target = PopString(machine);
    const StringArgument source = PopString(machine);
    return MoveNoReplace(Expanded(source), Expanded(target)) ? 0 : 1;
}

double DeleteFile(Z2VM& machine)
{
    const StringArgument name = PopString(machine);
    // unlink does not remove folders, so a folder's name gives 1.
    return unlink(OsPath(Expanded(name)).c_str()) == 0 ? 0 : 1;
}

// Takes the name and, if wanted, a variable for the size and a string for the time of the last
// change. These are filled for an absent file too, with 0 and an empty text, so no old value is
// left in them.
double FileExists(Z2VM& machine)
{
    const std::vector<ZCell> args = PopVariableArguments(machine);
    const char* prefix = machine.builtinRow() == 157 ? "client_" : "";
    if (args.empty() || args.size() > 3) {
        machine.zRuntimeErrorF("Неверное количество аргументов при вызове функции "
                               "%sFileExists(...)",
                               prefix);
        return 0;
    }
    const StringArgument name = StringOf(machine, args[0]);
    if (name.text == nullptr) {
        machine.zRuntimeErrorF("%sFileExists(str...) 1-й аргумент должен быть строкой", prefix);
        return 0;
    }
    double* size = nullptr;
    if (args.size() >= 2)
        size = ReferenceOf(machine, args[1]).number;
    StringArgument time;
    if (args.size() == 3)
        time = StringOf(machine, args[2]);
    struct stat status {};
    // stat succeeds for folders as well, so the answer is 1 for any existing entry that can be
    // reached.
    const bool present = stat(OsPath(Expanded(name)).c_str(), &status) == 0;
    if (size != nullptr)
        *size = present ? static_cast<std::int32_t>(status.st_size) : 0;
    if (time.text != nullptr) {
        std::string stamp;
        if (present) {
            std::tm local{};
            localtime_r(&status.st_mtime, &local);
            // tm_mon counts from 0 and tm_year from 1900. A file changed on 5 March 2021 has 2 and
            // 121 there and gives "05/03/2021" before the time.
            stamp = text::Format("%02d/%02d/%d %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                                 local.tm_year + 1900, local.tm_hour, local.tm_min,
                                 local.tm_sec);
        }
        StoreText(time, stamp);
    }
    return present ? 1 : 0;
}

namespace {

// Copies between the server's and the client's names, which are one machine here; never
// over an existing file, never a file onto itself.
double CopyBetween(const StringArgument& from, const StringArgument& to)
{
    const std::string source = Expanded(from);
    const std::string target = Expanded(to);
    // Names that differ by case alone are taken as the same file and give 0.
    if (text::EqualNoCase(source, target))
        return 0;
    // 1 means success here, the reverse of CopyFile and MoveFile.
    return CopyWhole(source, target, false) ? 1 : 0;
}

}

double SaveFileToClient(Z2VM& machine)
{
    const StringArgument client = PopString(machine);
    const StringArgument server = PopString(machine);
    return CopyBetween(server, client);
}

double LoadFileFromClient(Z2VM& machine)
{
    // The arguments come in the same order as for SaveFileToClient, server name first; just the
    // direction of the copy is reversed.
    const StringArgument client = PopString(machine);
    const StringArgument server = PopString(machine);
    return CopyBetween(client, server);
}

}
