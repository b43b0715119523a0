// The scanner windows' few texts, in the user interface's language.
#pragma once
#include <QString>

namespace scanner {

enum class TextId { SelectTitle, NoPicture };

QString Text(TextId id);

}
