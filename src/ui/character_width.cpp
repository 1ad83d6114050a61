#include "ui/character_width.h"

#include <QFont>
#include <QFontMetrics>

int characters_to_pixels(const QFont& font, int characters)
{
    return characters * QFontMetrics(font).averageCharWidth();
}
