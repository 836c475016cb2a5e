#pragma once
// What the other areas' books and reports take from the report centre: a
// run's own work tables (RunTables), the form laid out line by line
// (LineForm), and the way a laid-out report reaches the preview or the
// printer (showReport).
#include "reports/centre/output.h"
#include "reports/centre/runtables.h"
#include "reports/finance/financeforms.h"
