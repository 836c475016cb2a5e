#pragma once
// The collector's papers on the report engine: the synthetic and analytic
// listings of the list, the five collection letters and the instalment
// agreement form. Each builds a report from what the screen hands it; the
// screen previews ("V") or prints ("P") it.
#include "finance/collection/collectionrules.h"
#include <QImage>
#include <memory>

namespace report {
class BandedReport;
}

namespace finance::internal {

// The collection settings of `configgr`, read once when the screen opens.
struct CollectionSettings {
    QString cidadeEstado, endereco, cep, telefone, email, mensagemCarta;
    double encargos = 0;
};

struct CollectionContact {
    QString ocorrencia, observacao, contato;
    QDateTime dataHora;
};

struct ListingDebt {
    CollectionDebt debt;
    QString telefone;
    double corrigido = 0;
    std::vector<CollectionContact> contacts;  // the customer's, newest first
};

struct ReportTitles {
    QString company;    // the company's full name
    QString selection;  // the filter summary and the companies
    QImage logo;
};

std::shared_ptr<report::BandedReport> syntheticListing(const ReportTitles& t, const std::vector<ListingDebt>& rows);
std::shared_ptr<report::BandedReport> analyticListing(const ReportTitles& t, const std::vector<ListingDebt>& rows);

// The addressee of a letter or the debtor of an agreement (`cliente`).
struct Debtor {
    QString nome, endereco, bairro, cep, cidade, uf, foneResidencial, foneComercial, cpf, cgc;
};

// The opening paragraph and the body of letter `n` (1 to 5).
QString letterOpening(int n);
QString letterBody(int n, const CollectionSettings& s);
// "São Paulo - SP, Segunda-feira 07 de Março de 2005"
QString collectionDateLine(const CollectionSettings& s, const QDate& today);

std::shared_ptr<report::BandedReport> collectionLetter(int n, const ReportTitles& t, const CollectionSettings& s,
                                                       const Debtor& d, const QString& remetente,
                                                       const std::vector<CollectionDebt>& debts, const QDate& today);

struct Creditor {
    QString razaoSocial, endereco, cnpj;
};
// Item 6: "O(s) Devedor(es) pagará(ão) o valor confessado, em (3) parcelas, ..."
QString paymentSentence(const QString& count, int day, const QString& amountShown, double amount);

std::shared_ptr<report::BandedReport> agreementForm(const ReportTitles& t, const CollectionSettings& s, const Creditor& c,
                                                    const Debtor& d, const QString& origem, const QString& count,
                                                    const QString& amountShown, const std::vector<PlanRow>& plan,
                                                    const QDate& today);

} // namespace finance::internal
