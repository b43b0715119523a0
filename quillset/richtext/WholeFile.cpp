// Whole-file writes through QSaveFile.
#include "WholeFile_p.h"

#include <QSaveFile>
#include <ui/QtText.h>

namespace quillset {

bool WriteFileWhole(const std::string& path, std::string_view bytes)
{
    QSaveFile file(ui::ToQString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size()))
        != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}
