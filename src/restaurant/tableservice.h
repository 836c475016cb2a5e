#pragma once
// What the restaurant's two table screens, the front screen and the fast
// food, read alike as they open: the paper's blank lines, the idle limit,
// the tables this workstation shows, the waiters and the workstation's
// payment block.
#include <QString>
#include <QStringList>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace restaurant::internal {

struct TableService {
    int linhasTopo = 3, linhasRodape = 3;  // blank lines around printed paper; fewer than one read as three
    qint64 idleSeconds = 0;                // "ruzavirtemposempedido" in seconds
    QString setor, mesaFixa;               // the workstation's sector and fixed table (empty: none)
    QString filter;                        // " where ..." of the tables shown: the company's, the sector's, the fixed one
};
TableService readTableService(shell::HubContext& hub, const QString& company);

// The waiters on the staff, by name.
QStringList activeWaiters(shell::HubContext& hub);

// The workstation's payment block (cfbalcao) open on its one row, made when
// the folder has none; false when it cannot be.
bool openPaymentBlock(shell::HubContext& hub, db::Query& block);

// What the configuration still lacks for the restaurant's paper (the till,
// the company's heading, the coupon's footer), told as either screen opens.
void tellIncompleteRestaurantSettings(const shell::HubContext& hub);

} // namespace restaurant::internal
