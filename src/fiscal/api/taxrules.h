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

class TaxRules {
public:
    explicit TaxRules(shell::HubContext& hub) : hub_(hub) {}

    // Tax totals of one document's lines (`vendadet` or `osdet`) for the
    // customer (display name) of the document, worked out when asked.
    TaxTotals CalculaIcms(const QString& tabela, const QString& cliente, const QString& empresa,
                          const QString& numero) const;
    // The same totals for a file made of them: when the server refuses the
    // document's lines it throws internal::ReadFailure (fiscal/readfailure.h)
    // naming `tabela`, where CalculaIcms answers zero totals.
    TaxTotals CalculaIcmsOrFail(const QString& tabela, const QString& cliente, const QString& empresa,
                                const QString& numero) const;

private:
    shell::HubContext& hub_;
};

} // namespace fiscal
