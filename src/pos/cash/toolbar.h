#pragma once
// The toolbar the cash screens open with: "Esc", "&Salvar", "&Excluir" and
// "Cance&Lar" in a row, each screen adding its own buttons after them.
#include "platform/ui/form.h"
#include <QHBoxLayout>
#include <QPushButton>

namespace pos::internal {

struct CashToolbar {
    QWidget* screen = nullptr;
    QHBoxLayout* row = nullptr;
    QPushButton *leave = nullptr, *save = nullptr, *remove = nullptr, *cancel = nullptr;

    QPushButton* add(const QString& name, const QString& caption)
    {
        QPushButton* b = ui::button(screen, name, caption, Qt::NoFocus);
        row->addWidget(b);
        return b;
    }
};

inline CashToolbar cashToolbar(QWidget* screen)
{
    CashToolbar t{screen, new QHBoxLayout};
    t.leave = t.add(QStringLiteral("Sair"), QStringLiteral("Esc"));
    t.save = t.add(QStringLiteral("Gravar"), QStringLiteral("&Salvar"));
    t.remove = t.add(QStringLiteral("Excluir"), QStringLiteral("&Excluir"));
    t.cancel = t.add(QStringLiteral("Cancelar"), QStringLiteral("Cance&Lar"));
    return t;
}

} // namespace pos::internal
