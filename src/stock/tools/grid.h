#pragma once
// What the stock tools' grids share.
#include "platform/db/query.h"
#include "platform/ui/querygridmodel.h"
#include "shell/routines/conversions.h"

namespace stock::internal {

// A number column, right-aligned with two decimals.
inline ui::GridColumn numberColumn(const QString& field, const QString& title, bool editable = false)
{
    return {.field = field,
            .title = title,
            .editable = editable,
            .alignment = int(Qt::AlignRight | Qt::AlignVCenter),
            .text = [](const db::Field& f) { return f.isNull() ? QString() : shell::FormatNumberText(f.asFloat(), 2); }};
}

} // namespace stock::internal
