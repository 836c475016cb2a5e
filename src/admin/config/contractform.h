#pragma once
// The configuration screen previews a contract model on the contract form
// of the printed forms.
#include "printing/api/registerforms.h"

namespace admin::internal {

using printing::TContratoGeral;

} // namespace admin::internal
