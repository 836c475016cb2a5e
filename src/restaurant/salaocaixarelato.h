#pragma once
// The restaurant's cash-movement report: the till's rows, the sales and
// their lines of a period gathered into the scratch table `fimdia` and a set
// of running totals, then written as 48 columns of plain text, one section
// per ticked kind.
#include <QSet>
#include <QString>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace restaurant::internal {

// The report kinds, as the panel lists them.
namespace cashReport {
inline const QString Garcom = QStringLiteral("Totalizar Produtos Vendidos por Garçom");
inline const QString Grupo = QStringLiteral("Totalizar por Grupo");
inline const QString ProdutosGrupo = QStringLiteral("Totalizar Produtos e Grupo");
inline const QString Financeiro = QStringLiteral("Totalizador Financeiro");
inline const QString FinanceiroDetalhado = QStringLiteral("Financeiro Detalhado");
inline const QString Repique = QStringLiteral("Repique por Garçom");
inline const QString ProdutosServicos = QStringLiteral("Mostre os Produtos e Serviços");
inline const QString Cancelados = QStringLiteral("Itens Cancelados");
inline const QString DeliveryAnalitico = QStringLiteral("Delivery Analítico");
inline const QString DeliverySintetico = QStringLiteral("Delivery Sintético");
inline const QString Retiradas = QStringLiteral("Retiradas Caixa Detalhado");
inline const QString Hora = QStringLiteral("Totais por Hora");
inline const QString DescontoMesa = QStringLiteral("Desconto por mesa");
inline const QString ContaAssinada = QStringLiteral("Conta Assinada");
inline const QString ContraVale = QStringLiteral("Contra Vale");
inline const QString SemPagamento = QStringLiteral("Contas sem Pagamento");
// Every kind in the panel's order.
QStringList kinds();
// The kinds of the user's profile: those whose network option is on.
QStringList profile(shell::HubContext& hub);
} // namespace cashReport

struct CashReportRequest {
    QString start, end;                   // "dd/mm/yyyy hh:mm"
    QString till, operador, empresa;      // blank: every one
    QSet<QString> ticked;                 // the ticked kinds
    QString company;                      // the current company (the lines')
    QString companyName, clock;           // the header's
    QString signedForm;                   // the payment form of a signed bill, empty: none
};

// Gathers the period into `fimdia` and answers the report's lines.
QStringList cashMovementReport(shell::HubContext& hub, const CashReportRequest& rq);

} // namespace restaurant::internal
