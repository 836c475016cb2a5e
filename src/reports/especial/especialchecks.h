#pragma once
// The data checks and corrections of the Especial tab: documents kept both
// in the history and the live tables, documents without lines, lines
// without their document, duplicated product codes; product codes of one
// length, ten-digit customer codes, costs copied between companies, the
// stock brought to zero by an internal entry and exit, and the special
// characters taken out of names. Each answers what it found as lines for
// the tab's memo; the tab asks and shows.
#include <QString>
#include <QStringList>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace reports::internal {

struct CheckResult {
    QStringList lines;   // one per row found
    int count = 0;
};

class EspecialMaintenance {
public:
    // `severalCompanies`: the lines name the company.
    EspecialMaintenance(shell::HubContext& hub, bool severalCompanies);

    // Sale headers of the history still in `venda` (of `company` when
    // given); with `remove` the live copy and its lines go, in one write
    // per document.
    CheckResult VendasDuplicadas(const QString& company, bool remove);
    // Headers of the four document tables without any line.
    CheckResult MovimentoSemProduto();
    // Lines of the four document tables whose header is missing, each
    // audited as "Fragmento"; with `remove` each goes.
    CheckResult ProdutoSemMovimento(bool remove);
    // Internal codes held twice, equal to a maker's code, and maker's
    // codes held twice.
    QStringList RelCodigoDuplicado(const QString& company);

    // The code of `length` characters for `code`, or empty when it cannot
    // be brought to that length.
    static QString uniformCode(const QString& code, int length);
    // Gives every product (of `company` when given) a code of `length`
    // characters, each with its references in one write; answers the
    // lines of the codes left as they were.
    QStringList RelUniformizar(int length, const QString& company);
    // Every customer a ten-digit code: its own number, or the next free one
    // when it has none, in one write. Answers why nothing was changed (the
    // read or the write failed), empty when it was done.
    QString RelUniformizarCodigoCliente();
    // The costs and margin of each product of `origin` copied to the same
    // code of `destination`; answers why they were not, empty when done.
    QString TransferirCustos(const QString& origin, const QString& destination);
    // An internal entry of the negative balances and an internal exit of
    // the positive ones (of `company` when given); answers the numbers of
    // the documents posted, "" where there was nothing to post, or an
    // error text led by "!".
    QStringList ZerarEstoque(const QString& company);
    // The special characters taken out of names and descriptions; answers
    // the texts changed, each led by its table's prefix.
    QStringList RelTirarAspas();

    // The characters the cleaning takes out.
    static QString stripSpecialChars(const QString& text);

private:
    bool tableExists(const QString& table);
    // The products of `company` (all when empty), in the register's order.
    bool openProducts(db::Query& q, const QString& columns, const QString& company);
    shell::HubContext& hub_;
    bool several_;
};

} // namespace reports::internal
