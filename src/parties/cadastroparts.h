#pragma once
// What the files of the supplier, staff, reseller and log register share:
// the page fields, the grid's even-row colour and money columns, and the
// opening of the screen on a register.
#include "platform/db/query.h"
#include "platform/ui/color.h"
#include "platform/ui/querygridmodel.h"
#include "shell/components/fieldpage.h"
#include "shell/menu/screens.h"
#include <QDialog>
#include <QLocale>

namespace parties::internal {

using Fields = shell::PageFields;

// The even rows of the registers' grids.
inline constexpr ui::TColor kEvenRow = 16773087;

// A typed money column: two decimals with the decimal comma.
inline ui::GridColumn moneyColumn(const QString& field, const QString& title)
{
    return {.field = field,
            .title = title,
            .editable = true,
            .alignment = int(Qt::AlignRight | Qt::AlignVCenter),
            .text = [](const db::Field& f) {
                return f.isNull() ? QString() : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(f.asFloat(), 'f', 2);
            }};
}

// The open screen of the class, or a new one that frees itself when closed.
template <class T>
T* openRegisterScreen(shell::HubContext& hub, QWidget* parent, bool* created)
{
    return shell::Screens::openSingle<T>(
        [&] {
            auto* s = new T(hub, parent);
            s->setAttribute(Qt::WA_DeleteOnClose);
            return s;
        },
        created);
}

// Shows a screen just opened on a register: modal for one named row (or
// when asked), otherwise as a window of its own when it is new.
inline void presentRegisterScreen(QDialog* screen, bool created, bool modal)
{
    if (modal)
        screen->exec();
    else if (created)
        screen->show();
}

// The tip of a field's caption that opens the table behind the field's
// list ("Click aqui para Editar a Tabela de Setor"); empty: none.
QString lookupCaptionHint(const QString& table, const QString& field);

} // namespace parties::internal
