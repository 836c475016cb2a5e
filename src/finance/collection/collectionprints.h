#pragma once
// The collector's papers on the report engine: the synthetic listing of the
// list, the five collection letters (TCartaCobranca) and the instalment
// agreement form (TFormularioParcelamento); the analytic listing is the
// master and sub-detail template of the printed forms. Each builds a report
// from what the screen hands it; the screen previews ("V") or prints ("P") it.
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

struct ListingDebt {
    CollectionDebt debt;
    QString telefone;
    double corrigido = 0;
};

struct ReportTitles {
    QString company;    // the company's full name
    QString selection;  // the filter summary and the companies
    QImage logo;
};

std::shared_ptr<report::BandedReport> syntheticListing(const ReportTitles& t, const std::vector<ListingDebt>& rows);

// The addressee of a letter or the debtor of an agreement (`cliente`).
struct Debtor {
    QString nome, endereco, bairro, cep, cidade, uf, foneResidencial, foneComercial, cpf, cgc;
};

// The opening paragraph and the body of letter `n` (1 to 5).
QString letterOpening(int n);
QString letterBody(int n, const CollectionSettings& s);
// "São Paulo - SP, Segunda-feira 07 de Março de 2005"
QString collectionDateLine(const CollectionSettings& s, const QDate& today);

// A collection letter: the debtor's address and the opening paragraph over
// the table of debts (none in letter 4) and its total, the body, and the
// sender with the collection office's address.
class TCartaCobranca {
public:
    int numero = 1;  // 1 to 5
    ReportTitles titles;
    CollectionSettings settings;
    Debtor devedor;
    QString remetente;
    std::vector<CollectionDebt> debts;  // rows of the letter's own
    QDate today;

    std::shared_ptr<report::BandedReport> PrCarta() const;
};

struct Creditor {
    QString razaoSocial, endereco, cnpj;
};
// Item 6: "O(s) Devedor(es) pagará(ão) o valor confessado, em (3) parcelas, ..."
QString paymentSentence(const QString& count, int day, const QString& amountShown, double amount);

// The instalment agreement ("Instrumento Particular de Composição de
// Dívida"): the parties and the origin, the plan's rows and their total,
// the clauses, the date line and the signatures.
class TFormularioParcelamento {
public:
    ReportTitles titles;
    CollectionSettings settings;
    Creditor credor;
    Debtor devedor;
    QString origem;
    QString parcelas;        // "Qtde Parcelas" as typed
    QString valorCorrigido;  // "R$ Corrigido" as shown
    std::vector<PlanRow> plano;
    QDate today;

    std::shared_ptr<report::BandedReport> PrParcelamento() const;
};

} // namespace finance::internal
