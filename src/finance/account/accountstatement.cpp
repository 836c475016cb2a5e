// "Ex&Trato de Conta": the customer's open debts on the roll printer.
#include "finance/account/accountstatement.h"
#include "finance/account/vidacliente.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/rawlines.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace finance::internal {

using namespace Qt::StringLiterals;
namespace raw = shell::rawtext;

double statementValue(double value, const QDate& due, const QDate& today, const Charges& charges, bool projetar)
{
    const bool overdue = due.isValid() && today > due;
    if ((charges.fine > 0 || charges.interest > 0) && overdue)
        return value + value * charges.fine / 100 + double(due.daysTo(today)) * value * charges.interest / 100;
    if (!overdue && projetar)
        return value + value * charges.fine / 100;
    return value;
}

QStringList accountStatement(const StatementHeader& h, const std::vector<StatementDebt>& debts, const QDate& today,
                             const Charges& charges, bool projetar)
{
    const QString rule = u"  =============================================="_s;
    const QString dashes = u"  ----------------------------------------------"_s;
    const auto shortDate = [](const QDate& d) { return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString(); };
    const auto dayDate = [](const QDate& d) { return d.isValid() ? d.toString(u"dd/MM/yy"_s) : u"        "_s; };
    QStringList lines{u" "_s, u" "_s, u" "_s + raw::centred(raw::plain(h.empresa), 46), u" "_s + raw::centred(raw::plain(h.endereco), 46),
                      rule, u"      Extrato de Contas Pendentes de Cliente    "_s, rule,
                      u"  Emissao : "_s + h.workingDate + u"      Hora  : "_s + h.time.toString(u"hh:mm:ss"_s),
                      u"  Cliente : "_s + h.codigo + u' ' + h.cliente,
                      u"  Periodo:"_s + (debts.empty() ? QString() : shortDate(debts.front().emissao)) + u"    a    "_s
                          + (debts.empty() ? QString() : shortDate(debts.back().emissao)),
                      rule, u"    Nota           Emissao    Venct.     Valor  "_s, rule};
    double total = 0;
    for (const StatementDebt& d : debts) {
        const double value = statementValue(d.valor, d.vencimento, today, charges, projetar);
        total += value;
        lines << u"  "_s + raw::left(d.documento, 19) + u' ' + dayDate(d.emissao) + u' ' + dayDate(d.vencimento) + u' '
                     + raw::right(raw::amount(value), 8);
    }
    lines << dashes << u"  Saldo Devedor...............: "_s + raw::right(raw::amount(total), 10)
          << u"  Limite de Credito...........: "_s + raw::right(raw::amount(h.limite), 10)
          << u"                              --------------"_s
          << u"  Limite Disponivel...........: "_s + raw::right(h.disponivel.trimmed(), 10) << dashes;
    for (int i = 0; i < 11; ++i)
        lines << QString();
    return lines;
}

void TVidaCliente::BtExtratoClick()
{
    if (!accountShown()) {
        ui::ShowMessageBox(nick() + u", defina Primeiro o Cliente pressionando (Enter) sobre o nome !!!"_s, u"Atenção"_s, u"OK"_s,
                           0, ui::clRed);
        DbgCliente->setFocus();
        return;
    }
    if (RecPag.isEmpty()) {
        ui::ShowMessageBox(nick() + u", não existem débitos para este cliente !!!"_s, u"Atenção..."_s, u"ERRO"_s, 0, ui::clRed);
        DbgCliente->setFocus();
        return;
    }
    // Every open debt and lost fund of the customer by issue date, whatever
    // the document filter of the top panel.
    const QString customer = Cliente.textOf(u"fantasia"_s);
    db::Query q(&hub_.ZivaraRede);
    hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                 u"select documento,datadocumento,datavencimento,valorprevisto from recpag where Cliente="_s
                                     + db::quote(customer) + u" and (Tipo='8' or Tipo='2') order by DataDocumento,recno"_s,
                                 false);
    std::vector<StatementDebt> debts;
    for (q.first(); q.isOpen() && !q.eof(); q.next())
        debts.push_back({q.textOf(u"documento"_s), q.fieldByName(u"datadocumento"_s).asDate(),
                         q.fieldByName(u"datavencimento"_s).asDate(), q.numberOf(u"valorprevisto"_s)});
    StatementHeader h;
    h.empresa = shell::cfg::get(hub_.settings, shell::cfg::NomeEmpresa);
    h.endereco = shell::cfg::get(hub_.settings, shell::cfg::EnderecoEmpresa1);
    h.codigo = Cliente.textOf(u"codigo"_s);
    h.cliente = customer;
    h.workingDate = shell::cfg::get(hub_.settings, shell::cfg::DataDisplay);
    h.time = QTime::currentTime();
    h.limite = Cliente.fieldByName(u"limitecredito"_s).asFloat();
    h.disponivel = PnSaldoCredito->text();
    printJob(u"Extrato de Conta"_s, accountStatement(h, debts, today(), charges(), Projetar->isChecked()));
    if (!RecPag.isEmpty())
        DbgRecPag->setCurrentIndex(DbgRecPag->model()->index(0, 0));
}

} // namespace finance::internal
