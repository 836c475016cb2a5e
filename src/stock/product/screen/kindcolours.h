#pragma once
// The colours a product's kind paints its rows with, in the register and in
// the search list, with the word of the search list's legend.
#include <QColor>
#include <QString>

namespace stock::internal {

struct KindColour {
    const char* kind;
    const char* legend;
    QColor back, fore;
};

inline const KindColour kKindColours[] = {{"Serviço", "Serviços", QColor(138, 138, 255), Qt::white},
                                          {"Matéria Prima", "Matéria Prima", QColor(149, 255, 149), Qt::black},
                                          {"Patrimônio", "Patrimônio", QColor(128, 0, 128), Qt::white},
                                          {"Consumo", "Consumo", QColor(0, 255, 255), Qt::black},
                                          {"Locação", "Locação", QColor(255, 168, 125), Qt::black}};

// The colours of a kind; null for a kind painted as any row.
inline const KindColour* kindColourOf(const QString& kind)
{
    for (const KindColour& k : kKindColours)
        if (kind == QString::fromUtf8(k.kind))
            return &k;
    return nullptr;
}

} // namespace stock::internal
