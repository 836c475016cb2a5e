#pragma once
// The tax totals of a commercial document, which the movement documents and
// their notes share.
#include <QString>

namespace shell {
class HubContext;
}

namespace fiscal {

struct TaxTotals {
    double baseIcms = 0;
    double valorIcms = 0;
    double baseSubstituicao = 0;
    double valorSubstituicao = 0;
    double valorIpi = 0;
};

// A read the server refused: the table it reads and the server's answer.
struct ReadFailure {
    QString table, error;
};

// What the user is told when an invoice is not opened for `failure`: the
// table that could not be read, and to try again.
QString invoiceNotOpened(const ReadFailure& failure);

class TaxRules {
public:
    explicit TaxRules(shell::HubContext& hub) : hub_(hub) {}

    // Tax totals of one document's lines (`vendadet` or `osdet`) for the
    // customer (display name) of the document, worked out when asked.
    TaxTotals CalculaIcms(const QString& tabela, const QString& cliente, const QString& empresa,
                          const QString& numero) const;
    // The same totals for a file or an invoice made of them: when the server
    // refuses the document's lines it throws ReadFailure naming `tabela`,
    // where CalculaIcms answers zero totals.
    TaxTotals CalculaIcmsOrFail(const QString& tabela, const QString& cliente, const QString& empresa,
                                const QString& numero) const;

private:
    shell::HubContext& hub_;
};

} // namespace fiscal
