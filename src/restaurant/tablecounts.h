#pragma once
// The count of the tables by state under the map of the front screen and of
// the fast food's tables page: "Ativo = 3", "Conta = 1", "Livre = 8",
// "Inativo = 0", each on its own label or button.
#include <QString>
#include <array>

namespace restaurant::internal {

// The counts: tables in use, asking their bill, free, and in use but idle.
template <class Widget>
void showTableCounts(const std::array<Widget*, 4>& shown, const std::array<int, 4>& counts)
{
    static const std::array<QString, 4> captions{QStringLiteral("Ativo = "), QStringLiteral("Conta = "), QStringLiteral("Livre = "),
                                                 QStringLiteral("Inativo = ")};
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->setText(captions[i] + QString::number(counts[i]));
}

} // namespace restaurant::internal
