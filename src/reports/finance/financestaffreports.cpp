// The staff payment statements and the settlement of a pay period in the
// ledger.
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/messagebox.h"
#include "reports/finance/financereports.h"
#include "reports/finance/financetab.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace finrep {

// tickedStaff fills this by position: Nome, Tipo, FoneResidencial, empresa, then Salario. Two
// swapped QStrings would still compile, so change both places together.
struct Employee {
    QString nome, cargo, fone, empresa;
    double salario = 0;
};

// The ticked names of the staff list found in `vendedor`, in list order.
std::vector<Employee> tickedStaff(shell::HubContext& hub, FinanceTab& tab)
{
    std::vector<Employee> staff;
    auto* list = tab.findChild<QListWidget*>(u"CbVendedorPagamento"_s);
    for (int i = 0; list && i < list->count(); ++i) {
        if (list->item(i)->checkState() != Qt::Checked)
            continue;
        db::Query q(&hub.ZivaraRede);
        hub.sql().OpenOrStop(q, hub.ZivaraRede, u"vendedor"_s,
                   u"select Nome,Salario,Tipo,FoneResidencial,empresa from vendedor where nome="_s
                       + db::quote(list->item(i)->text()) + u" limit 1"_s);
        // A ticked name that has no row in vendedor is passed over, so the result may be shorter
        // than the list of ticks. A tab without the list widget gives an empty result.
        if (q.isEmpty())
            continue;
        staff.push_back({q.textOf(u"Nome"_s), q.textOf(u"Tipo"_s), q.textOf(u"FoneResidencial"_s), q.textOf(u"empresa"_s),
                         q.numberOf(u"Salario"_s)});
    }
    return staff;
}

// Narrows the tab's current ledger condition to the rows whose Cliente is this name. That
// condition is the one left by FiltroRecPag, which both reports therefore call before they ask for
// rows.
std::vector<LedgerRow> staffRows(shell::HubContext& hub, FinanceTab& tab, const QString& name)
{
    db::Query q(&hub.ZivaraRede);
    hub.sql().OpenOrStop(q, hub.ZivaraRede, u"recpag"_s,
               u"select * from recpag where Cliente="_s + db::quote(name) + u" and "_s + tab.filter().condition);
    return ledgerRowsOf(&q);
}

// The settlement's columns of `configgr`.
struct SettlementTerms {
    // Filled by position from the select in settlementTerms, so the order must follow it. The
    // extrato cost centres go to the carried rows R1 and R2, the ajuste values to the other new
    // rows, and the two accounts to the ledger rows being settled.
    QString empresa, contaSaque, contaDeposito, extratoPrincipal, extratoSecundario;
    QString ajustePrincipal, ajusteSecundario, ajusteForma, ajusteConta;
};
// With no row in configgr the terms stay empty strings. The company is trimmed because an empty
// one has a meaning: the settlement then falls back to the employee's own company, and a value of
// blanks must count as empty.
SettlementTerms settlementTerms(shell::HubContext& hub)
{
    SettlementTerms t;
    db::Query q(&hub.ZivaraRede);
    hub.sql().OpenOrStop(q, hub.ZivaraRede, u"configgr"_s,
               u"select ExtratoEmpresa,ExtratoContaSaque,ExtratoContaDeposito,ExtratoCustoPrincipal,"
               u"ExtratoCustoSecundario,AjusteCustoPrincipal,AjusteCustoSecundario,AjusteFormaPagamento,"
               u"AjusteContaCorrente from configgr limit 1"_s);
    if (!q.isEmpty())
        t = {q.textOf(u"ExtratoEmpresa"_s).trimmed(), q.textOf(u"ExtratoContaSaque"_s), q.textOf(u"ExtratoContaDeposito"_s),
             q.textOf(u"ExtratoCustoPrincipal"_s), q.textOf(u"ExtratoCustoSecundario"_s),
             q.textOf(u"AjusteCustoPrincipal"_s), q.textOf(u"AjusteCustoSecundario"_s),
             q.textOf(u"AjusteFormaPagamento"_s), q.textOf(u"AjusteContaCorrente"_s)};
    return t;
}

QString twoDecimals(double v) { return report::BandedReport::formatNumber(v, 2); }

} // namespace finrep

// Prints one line per ticked employee. staffSummary totals the salary and the filtered ledger
// rows, the result is stored in the run's recetmp table, and the ReceTmp dataset reads it back
// sorted.
void RelFuncionarioSintetico(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab)
{
    using namespace finrep;
    RunTables& run = centre.run();
    const QString recetmp = run.create(u"recetmp"_s);
    run.create(u"recpagtp"_s);
    // Sets the condition that staffRows reads further down, here with the distributor entry kind.
    // It can also refuse the dates or the selection, so it stands before the reading of the staff.
    tab.FiltroRecPag(data::ledger::Distributor);
    centre.setSteps(1, 3);
    QStringList lines;
    for (const Employee& e : tickedStaff(hub, tab)) {
        const StaffSummary s = staffSummary(e.salario, staffRows(hub, tab, e.nome));
        lines << u"("_s + db::quote(e.nome) + u","_s + db::quote(e.cargo) + u","_s + sqlNumber(e.salario) + u","_s
                     + db::quote(e.fone) + u","_s + db::quote(u"Ass:_____________________________"_s) + u","_s
                     + sqlNumber(s.comissao) + u","_s + sqlNumber(s.adiantamento) + u","_s + sqlNumber(s.debitos) + u","_s
                     + sqlNumber(s.saldoPositivo) + u","_s + (s.saldoNegativo ? sqlNumber(*s.saldoNegativo) : u"null"_s)
                     + u","_s + sqlNumber(s.ajustar) + u")"_s;
    }
    // The columns are reused under other meanings, matched by position with the values above:
    // FormaPagamento holds the role, NumeroDocumento the phone, historico the signature line,
    // EntradaPrevista the commission, SaidaPrevista the advances, SaidaRealizada the debts,
    // SaldoData the positive balance, Multa the negative one (null when there is none) and
    // SaldoAcumulado the amount to adjust. Ordering by value therefore sorts on SaldoData.
    insertRows(hub, recetmp,
               u"Cliente,FormaPagamento,ValorReal,NumeroDocumento,historico,EntradaPrevista,SaidaPrevista,SaidaRealizada,"
               u"SaldoData,Multa,SaldoAcumulado"_s,
               lines);
    centre.setSteps(2, 3);
    TRelArquivos& data = centre.data();
    QString caption = tab.filter().caption;
    QString order = u"Cliente"_s;
    if (tab.shown(u"CbEspecial"_s)) {
        if (tab.especialTicked(u"Ordem de Valor"_s)) {
            order = u"SaldoData"_s;
            caption += u" ( Ordem de Valor )"_s;
        }
        if (tab.especialTicked(u"Ordem de Nome"_s)) {
            order = u"Cliente"_s;
            caption += u" ( Ordem de Nome )"_s;
        }
    }
    data.dataset(u"ReceTmp"_s)->open(data.sqlOf(u"ReceTmp"_s, order));
    centre.DuracaoRelatorio();
    printGeneric(centre, tab, u"Extrato Sintético por Funcionário"_s, u"1N"_s, caption);
    data.dataset(u"ReceTmp"_s)->close();
}

// Prints the salary, ledger entries and rounding of each ticked employee line by line and, with
// Baixa Automática ticked, also settles the period in recpag. It reads everyone's rows, computes
// and settles one employee at a time, fills the print tables, then prints. The printed lines come
// from the rows as read, so the settlement does not alter them.
void RelFuncionarioAnalitico(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab)
{
    using namespace finrep;
    namespace L = data::ledger;
    RunTables& run = centre.run();
    const QString custos = run.create(u"custos"_s), recetmp = run.create(u"recetmp"_s);
    tab.FiltroRecPag(QString());
    centre.setSteps(1, 4);
    // False as well when the option is not in the list, as with the sort options of the Sintético
    // model; recpag is then left unwritten.
    const bool settle = tab.especialTicked(u"Baixa Automática"_s);
    const QDate today = QDate::currentDate();
    const QDate working = workingDate(hub);
    const QDate periodEnd = staffPeriodEnd(editText(tab, u"DocumentoFim"_s), editText(tab, u"VencimentoFim"_s));
    const SettlementTerms terms = settle ? settlementTerms(hub) : SettlementTerms{};
    data::TGenericoDb& dm = data::moduleOf(hub);
    QStringList employees, lines, failed;
    // Every employee's rows are read before the first settlement is
    // written: a read refused stops the run with nothing settled.
    std::vector<std::pair<Employee, std::vector<LedgerRow>>> staff;
    for (const Employee& e : tickedStaff(hub, tab))
        staff.emplace_back(e, staffRows(hub, tab, e.nome));
    for (const auto& [employee, rows] : staff) {
        const Employee& e = employee;  // a name the lines' lambda may capture
        // The history text built for row P shows what the totals hold: pagar the commission, pago
        // the debts, recebido the advances and acumulado the net.
        const StaffAnalytic a = staffAnalytic(e.salario, rows, periodEnd, today);
        employees << u"("_s + db::quote(e.nome) + u","_s + sqlNumber(e.salario) + u","_s + sqlNumber(a.recebido) + u","_s
                         + sqlNumber(a.pago) + u","_s + sqlNumber(a.pagar) + u","_s + sqlNumber(a.multa) + u","_s
                         + sqlNumber(a.acumulado) + u")"_s;
        // Appends one values tuple in the column order of the recetmp insert below. real arrives
        // as ready SQL text so that a caller can pass null; an empty tipo or recno is written as
        // null too.
        auto line = [&](const QString& doc, const QDate& emitted, const QDate& due, const QDate& paid, double previsto,
                        const QString& real, double entrada, double saida, const QString& historico,
                        const QString& tipo, const QString& recno) {
            lines << u"("_s + db::quote(e.nome) + u","_s + db::quote(doc) + u","_s + sqlDate(emitted) + u","_s + sqlDate(due)
                         + u","_s + sqlDate(paid) + u","_s + sqlNumber(previsto) + u","_s + real + u","_s
                         + sqlNumber(entrada) + u","_s + sqlNumber(saida) + u","_s + db::quote(historico) + u","_s
                         + (tipo.isEmpty() ? u"null"_s : db::quote(tipo)) + u","_s
                         + (recno.isEmpty() ? u"null"_s : db::quote(recno)) + u")"_s;
        };
        line(u"Salário"_s, today, today, {}, e.salario, u"null"_s, e.salario, 0, u"Valor do Salário do Funcionário"_s, {},
             {});
        // Debits get a negative previsto and their amount as saida, commission a positive previsto
        // and its amount as entrada; the updates after the load rely on that sign. An advance
        // counts at its paid value, a debt at its foreseen one. Rows that match no branch are not
        // listed, though staffAnalytic has received them.
        for (const LedgerRow& r : rows) {
            const QString recno = QString::number(r.recno);
            if (finrep::isAdvance(r.tipo) && r.tipoLancamento != L::Distributor)
                line(r.documento, r.emission, r.due, r.paid, -r.previsto, sqlNumber(-r.real), 0, r.real, r.historico, r.tipo,
                     recno);
            else if (finrep::isDebt(r.tipo))
                line(r.documento, r.emission, r.due, r.paid, -r.previsto, u"null"_s, 0, r.previsto, r.historico, r.tipo,
                     recno);
            else if (r.tipo == L::CommissionOwed)
                line(r.documento, r.emission, r.due, r.paid, r.previsto, u"null"_s, r.previsto, 0, r.historico, r.tipo,
                     recno);
        }
        if (a.arredondamento > 0)
            line(u"Arredondamento"_s, working, working, {}, a.arredondamento, u"null"_s, a.arredondamento, 0,
                 u"Arredondamento no líquido a receber para maior, valor será debitado na próxima folha"_s, {}, {});
        if (!settle)
            continue;

        // The employee's settlement: its numbers drawn first, then its new
        // rows and the rows it settles in one transaction.
        const QString empresa = terms.empresa.isEmpty() ? e.empresa : terms.empresa;
        // Without a company in the terms, the adjustment row goes to the configured default
        // company, while the employee's other new rows go to the employee's own. The number drawn
        // and the row inserted must use the same choice.
        const QString ajusteEmpresa =
            terms.empresa.isEmpty() ? shell::cfg::get(hub.settings, shell::cfg::EmpresaPadrao) : terms.empresa;
        QStringList inserts;
        for (const StaffSettlementRow& s : a.rows) {
            const bool adjustment = s.name == u"A"_s;
            const QString documento = dm.GeraNumero(adjustment ? ajusteEmpresa : empresa, L::OwnNumberKind, u"recpag"_s);
            // R1 and R2 carry an amount forward, the rounding and the earlier debit balance. They
            // take the extrato cost centres and leave payment form and account empty.
            const bool carried = s.name == u"R1"_s || s.name == u"R2"_s;
            QString historico;
            if (s.name == u"R1"_s)
                historico = u"Lançamento referente Arredondamento"_s;
            else if (s.name == u"R2"_s)
                historico = u"Lançamento referente ao Saldo devedor Anterior"_s;
            else if (s.name == u"P"_s)
                historico = u"Salário="_s + twoDecimals(e.salario) + u"  Comissao="_s + twoDecimals(a.pagar)
                            + u"  Débitos="_s + twoDecimals(a.pago) + u"  Adiantamento="_s + twoDecimals(a.recebido)
                            + u"  Líquido="_s + twoDecimals(a.acumulado);
            else
                historico = u"Ajuste de Conta de Salário ="_s + e.nome;
            // A paid row gets its full value as ValorReal and its due date as payment date. An
            // unpaid one of 150 is stored with ValorPrevisto 150, ValorReal 0 and no payment date.
            inserts << u"insert into recpag (Documento,Empresa,Cliente,Tipo,ValorPrevisto,ValorReal,DataDocumento,"
                       u"DataVencimento,DataPagamento,CustoPrincipal,CustoSecundario,FormaPagamento,ClienteConta,Conciliado,"
                       u"TipoLancamento,historico) values ("_s
                           + db::quote(documento) + u","_s + db::quote(adjustment ? ajusteEmpresa : empresa) + u","_s
                           + db::quote(adjustment ? u"AJUSTE CONTA"_s : e.nome) + u","_s + db::quote(s.tipo) + u","_s
                           + sqlNumber(s.valor) + u","_s + (s.paid ? sqlNumber(s.valor) : u"0"_s) + u","_s
                           + sqlDate(s.documento) + u","_s + sqlDate(s.vencimento) + u","_s
                           + (s.paid ? sqlDate(s.vencimento) : u"null"_s) + u","_s
                           + db::quote(carried ? terms.extratoPrincipal : terms.ajustePrincipal) + u","_s
                           + db::quote(carried ? terms.extratoSecundario : terms.ajusteSecundario) + u","_s
                           + db::quote(carried ? QString() : terms.ajusteForma) + u","_s
                           + db::quote(carried ? QString() : terms.ajusteConta) + u","_s
                           + db::quote(adjustment ? L::Yes : L::No) + u","_s
                           + db::quote(s.name == u"P"_s ? L::Normal : L::Distributor) + u","_s + db::quote(historico)
                           + u")"_s;
        }
        QStringList updates;
        // settle names rows by recno alone; the inner search finds the row again because the
        // update needs its type. A number absent from rows yields no statement.
        for (const qint64 recno : a.settle) {
            for (const LedgerRow& r : rows) {
                if (r.recno != recno)
                    continue;
                const bool debt = r.tipo == L::Receivable;
                // The where clause repeats the type read earlier, so a row whose type has changed
                // since then is not matched and keeps its values.
                updates << u"update recpag set ValorReal=ValorPrevisto,DataPagamento="_s + sqlDate(today)
                               + u",Conciliado="_s + db::quote(L::Yes) + u",Tipo="_s + db::quote(L::realise(r.tipo))
                               + u",ClienteConta="_s + db::quote(debt ? terms.contaDeposito : terms.contaSaque)
                               + u" where recno="_s + QString::number(recno) + u" and Tipo="_s + db::quote(r.tipo);
            }
        }
        // One transaction per employee: a failure is noted by name for the message before
        // printing, and the loop goes on with the next employee.
        const bool ok = data::run(dm, u"Baixa Automática"_s, [&](db::WriteStatements& w) {
            for (const QString& s : inserts)
                w.exec(s);
            for (const QString& s : updates)
                w.exec(s);
        }, e.nome);
        if (!ok)
            failed << e.nome;
    }
    insertRows(hub, custos, u"PrincipalSecundario,ValorReal,Recebido,Pago,Pagar,Multa,Acumulado"_s, employees);
    // The updates below depend on their order. A credit of 1000 gets valorreal 1000 before its
    // valorprevisto is cleared, and multa 1000-0. An advance of 200 keeps valorprevisto -200,
    // loses valorreal, and gets multa 0-200=-200 before saidarealizada itself turns to -200;
    // flipped first, the multa would come out as +200.
    insertRows(hub, recetmp,
               u"PrincipalSecundario,Documento,DataDocumento,DataVencimento,DataPagamento,ValorPrevisto,ValorReal,"
               u"EntradaRealizada,SaidaRealizada,historico,Tipo,TipoLancamento"_s,
               lines);
    // Credits print as "Créditos", debits as "Adiantamento", and each
    // line's effect on the net pay in Multa.
    for (const QString& s : {u"update %1 set valorreal=valorprevisto where valorprevisto>0"_s,
                             u"update %1 set valorreal=null where valorprevisto<0"_s,
                             u"update %1 set valorprevisto=null where valorprevisto>0"_s,
                             u"update %1 set multa=entradarealizada-saidarealizada"_s,
                             u"update %1 set saidarealizada=-1*saidarealizada"_s})
        hub.sql().ExecNetworkSql(s.arg(recetmp));
    // The net of each employee, whose positive ones the footer totals.
    run.createAs(u"TabelaTemp1"_s, u"select sum(multa) as multa from "_s + recetmp + u" group by principalSecundario"_s);
    centre.setSteps(3, 4);
    TRelArquivos& data = centre.data();
    data.dataset(u"Custos"_s)->open(data.sqlOf(u"Custos"_s, u"PrincipalSecundario"_s));
    // The layout reads each employee's lines from the whole table.
    data.dataset(u"ReceTmp"_s)->open(data.sqlOf(u"ReceTmp"_s, u"PrincipalSecundario,Documento"_s));
    centre.DuracaoRelatorio();
    // The message comes before the report, which is printed all the same and still includes the
    // employees named here.
    if (!failed.isEmpty())
        ui::ShowMessageBox(u"Não foi possível fazer a Baixa Automática de: "_s + failed.join(u", "_s)
                               + u". Nada foi gravado para estes funcionários."_s,
                           u"Atenção"_s, u"Erro"_s, 0, ui::clRed);
    printGeneric(centre, tab, u"Extrato Analítico por Funcionário"_s, u"2N"_s, tab.filter().caption);
    for (const QString& n : {u"RecPag"_s, u"Custos"_s, u"ReceTmp"_s})
        data.dataset(n)->close();
}

} // namespace reports::internal
