#include "finance/collection/collectionrules.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "finance/account/accountrules.h"
#include "finance/ledger/ledgeroperations.h"
#include "platform/db/crashpoint.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <cmath>

using namespace Qt::StringLiterals;

namespace finance::internal {

namespace {

QString collSqlDate(const QDate& d) { return db::quote(d.toString(u"yyyy-MM-dd"_s)); }
QString collMoment(const QDateTime& m) { return db::quote(m.toString(u"yyyy-MM-dd HH:mm:ss"_s)); }
QString collLike(const QString& typed) { return db::quote(db::likeText(typed) + u"%"_s); }
QString collMoney(double v) { return shell::FormatMaskedNumber(u"#,##0.00"_s, v); }

// The contact rows of a customer on a day, as a condition on the debt.
QString contactOnDay(const QString& column, const QDate& day)
{
    return u"exists (select 1 from ocorreu where ocorreu.cliente=recpag.cliente and ocorreu."_s + column + u">="_s
           + collMoment(QDateTime(day, QTime(0, 0, 0))) + u" and ocorreu."_s + column + u"<="_s
           + collMoment(QDateTime(day, QTime(23, 59, 59))) + u')';
}

} // namespace

CollectionSelection buildSelection(const CollectionFilter& f, const QDate& today)
{
    CollectionSelection s;
    s.title = u"Todo o Arquivo"_s;
    QStringList conds;
    auto add = [&](const QString& cond, const QString& fragment = {}) {
        conds << cond;
        s.title += fragment;
    };
    const QString cliente = f.cliente.trimmed().toUpper();
    const QString registro = f.registro.trimmed();
    if (!registro.isEmpty())
        add(u"recpag.recno="_s + db::quote(registro));
    else if (!cliente.isEmpty())
        add(u"recpag.Cliente like "_s + collLike(cliente));
    if (!f.cheque.isEmpty())
        add(u"recpag.NumeroDocumento like "_s + collLike(f.cheque), u" (Ch/Ct/Bc="_s + f.cheque + u')');
    if (!f.custoPrincipal.isEmpty())
        add(u"recpag.CustoPrincipal like "_s + collLike(f.custoPrincipal), u" (Principal="_s + f.custoPrincipal + u')');
    if (!f.custoSecundario.isEmpty())
        add(u"recpag.CustoSecundario like "_s + collLike(f.custoSecundario), u" (Secundario="_s + f.custoSecundario + u')');
    auto dateBound = [&](const QDate& d, const QString& column, const QString& op, const QString& caption) {
        if (d.isValid())
            add(column + op + collSqlDate(d), u" ("_s + caption + op + shell::FormatDateText(d) + u')');
    };
    dateBound(f.inicioVencimento, u"recpag.DataVencimento"_s, u">="_s, u"Vencimento"_s);
    dateBound(f.fimVencimento, u"recpag.DataVencimento"_s, u"<="_s, u"Vencimento"_s);
    dateBound(f.inicioPagamento, u"recpag.DataPagamento"_s, u">="_s, u"Pagamento"_s);
    dateBound(f.fimPagamento, u"recpag.DataPagamento"_s, u"<="_s, u"Pagamento"_s);
    if (!f.historico.trimmed().isEmpty())
        add(u"recpag.Historico like "_s + collLike(f.historico.trimmed()), u" (Histórico="_s + f.historico.trimmed() + u')');
    if (!f.empresasMarcadas.isEmpty() && f.empresasMarcadas.size() < f.empresasTotal) {
        QStringList ors;
        for (const QString& e : f.empresasMarcadas) {
            ors << u"recpag.Empresa="_s + db::quote(e);
            s.companies += u"(Emp="_s + e.left(3) + u')';
        }
        add(u'(' + ors.join(u" or "_s) + u')');
    }
    if (!f.empresasDoUsuario.isEmpty())
        add(f.empresasDoUsuario);
    if (!f.formaPagamento.trimmed().isEmpty())
        add(u"recpag.FormaPagamento="_s + db::quote(f.formaPagamento.trimmed()),
            u"(Forma Pag="_s + f.formaPagamento.trimmed() + u')');
    if (!f.documento.trimmed().isEmpty())
        add(u"recpag.Documento like "_s + collLike(f.documento.trimmed()), u" (Documento="_s + f.documento.trimmed() + u')');
    if (f.menorValor > 0 && f.maiorValor > 0)
        add(u"(recpag.ValorPrevisto<="_s + db::sqlNumber(f.maiorValor) + u" and recpag.ValorPrevisto>="_s
                + db::sqlNumber(f.menorValor) + u')',
            u" (Valor R$ >="_s + f.menorValorText + u" Valor R$ <="_s + f.maiorValorText + u')');
    else if (f.menorValor > 0)
        add(u"recpag.ValorPrevisto>="_s + db::sqlNumber(f.menorValor), u" (Valor R$ >="_s + f.menorValorText + u')');
    else if (f.maiorValor > 0)
        add(u"recpag.ValorPrevisto<="_s + db::sqlNumber(f.maiorValor), u" (Valor R$ <="_s + f.maiorValorText + u')');
    dateBound(f.inicioEmissao, u"recpag.DataDocumento"_s, u">="_s, u"Emissão"_s);
    dateBound(f.fimEmissao, u"recpag.DataDocumento"_s, u"<="_s, u"Emissão"_s);
    s.atraso = f.atraso > 0 ? f.atraso : 1;
    add(u"recpag.DataVencimento<"_s + collSqlDate(today.addDays(-s.atraso)), u" (atraso<="_s + QString::number(s.atraso) + u')');
    const bool perdido = f.perdido && !f.naoCobrado;
    const bool vencido = f.vencido || (!f.perdido && !f.vencido) || f.naoCobrado;
    if (perdido && vencido)
        add(u"(recpag.tipo='2' or recpag.tipo='8')"_s, u" (Fundos Perdidos)"_s);
    else if (perdido)
        add(u"recpag.tipo='8'"_s, u" (Fundos Perdidos)"_s);
    else
        add(u"recpag.tipo='2'"_s);
    if (!f.vendedor.trimmed().isEmpty())
        add(u"exists (select 1 from cliente where cliente.fantasia=recpag.cliente and cliente.vendedor like "_s
                + collLike(f.vendedor.trimmed()) + u')',
            u" (Vendedor="_s + f.vendedor.trimmed() + u')');
    if (f.retorno.isValid())
        add(contactOnDay(u"datahoraretornar"_s, f.retorno), u" (Retorno="_s + shell::FormatDateText(f.retorno) + u')');
    else if (f.contato.isValid())
        add(contactOnDay(u"datahoracontato"_s, f.contato), u" (Contato="_s + shell::FormatDateText(f.contato) + u')');
    else if (f.naoCobrado)
        add(u"not exists (select 1 from ocorreu where ocorreu.cliente=recpag.cliente)"_s, u" (Não Cobrado)"_s);
    s.where = conds.join(u" and "_s);
    return s;
}

AgeBand ageBand(int days)
{
    if (days <= 30)
        return AgeBand::UpTo30;
    if (days < 60)
        return AgeBand::Over30;
    if (days <= 90)
        return AgeBand::Over60;
    return AgeBand::Over90;
}

QString bandCaption(AgeBand band)
{
    switch (band) {
    case AgeBand::UpTo30: return u"Até 30"_s;
    case AgeBand::Over30: return u"Maior 30"_s;
    case AgeBand::Over60: return u"Maior 60"_s;
    case AgeBand::Over90: return u"Maior 90"_s;
    }
    return {};
}

RowColours ageColours(int days, bool marked)
{
    RowColours c;
    if (marked)
        c = {QColor(0x00, 0xFF, 0xFF), Qt::black};
    switch (ageBand(days)) {
    case AgeBand::UpTo30: break;
    case AgeBand::Over30: c = {QColor(0xFF, 0xA8, 0x7D), Qt::black}; break;
    case AgeBand::Over60: c = {QColor(0xFF, 0x00, 0x00), Qt::white}; break;
    case AgeBand::Over90: c = {QColor(Qt::black), Qt::white}; break;
    }
    return c;
}

QString collectionCaption(const CollectionTotals& t)
{
    return u"Arquivo de Cobrança => "_s + QString::number(t.count) + u" Registro(s) ( Total Débitos R$: "_s
           + collMoney(t.total) + u" )"_s;
}

CollectionRates ratesOf(double fine, double interest, const CollectionRates& defaults)
{
    if (fine + interest > 0)
        return {fine, interest};
    return defaults;
}

double correctedAmount(double value, const QString& historico, const QDate& due, const QDate& today, const CollectionRates& r)
{
    return correctedDebt(ledgerDebt(value, historico, due), today, {r.fine, r.interest, 0});
}

std::vector<PlanRow> composePlan(const PlanInput& in)
{
    std::vector<PlanRow> out;
    if (in.count <= 0 || !in.first.isValid())
        return out;
    const QString count = QString::number(in.count);
    const double base = shell::TruncateToPlaces(in.places, (in.agreed - in.entry) / in.count);
    const double baseWithout = shell::TruncateToPlaces(in.places, (in.debt - in.discount - in.entry) / in.count);
    if (in.entry > 0)
        out.push_back({u"NP-00/"_s + count, in.entryDate, in.entry, in.entry, {}, {}});
    QDate due = in.first;
    for (int i = 1; i <= in.count; ++i) {
        if (i > 1)
            due = nextMonthOnDay(due, in.first.day());
        // The last instalment takes what the cut left of the others, so that
        // the instalments add up to the amount agreed.
        const bool last = i == in.count;
        const double share = last ? in.agreed - in.entry - base * (in.count - 1) : base;
        const double shareWithout = last ? in.debt - in.discount - in.entry - baseWithout * (in.count - 1) : baseWithout;
        const double days = double(in.today.daysTo(due));
        PlanRow r;
        r.documento = u"NP-"_s + QString::number(i).rightJustified(2, u'0') + u'/' + count;
        r.vencimento = due;
        r.valor = shell::TruncateToPlaces(in.places, share + in.rate * days * share / 100);
        r.semEncargos = shell::TruncateToPlaces(in.places, in.rate * days * share / 100 + shareWithout);
        out.push_back(r);
    }
    return out;
}

double planTotal(const std::vector<PlanRow>& plan)
{
    double t = 0;
    for (const PlanRow& r : plan)
        t += r.valor;
    return t;
}

int nextAgreementCount(int current, const QString& counterYear, const QString& year)
{
    if (counterYear != year)
        return 1;
    return current >= 999 || current < 0 ? 1 : current + 1;
}

// ------------------------------------------------------------ CollectionRules

CollectionRules::CollectionRules(shell::HubContext& hub) : hub_(hub) {}

QDate CollectionRules::today() const
{
    const QDate d = shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay));
    return d.isValid() && d > shell::ZeroDate() ? d : QDate::currentDate();
}

QDateTime CollectionRules::now() const
{
    const QDateTime m = shell::TextToDateTimeOrZero(shell::cfg::get(hub_.settings, shell::cfg::DataHoraDisplay));
    return m.isValid() && m.date() > shell::ZeroDate() ? m : QDateTime::currentDateTime();
}

CollectionRates CollectionRules::defaultRates() const
{
    db::Query q;
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select MultaAtraso,JurosMora from configgr limit 1"_s, false) || q.isEmpty())
        return {};
    return {q.field(0).asFloat(), q.field(1).asFloat()};
}

CollectionRates CollectionRules::customerRates(const QString& fantasia) const
{
    db::Query q;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select Multa,Juros from cliente where Fantasia="_s + db::quote(fantasia), false)
        && !q.isEmpty())
        return ratesOf(q.field(0).asFloat(), q.field(1).asFloat(), defaultRates());
    return defaultRates();
}

CollectionTotals CollectionRules::totals(const CollectionSelection& s) const
{
    CollectionTotals t;
    const QDate d = today();
    const QString d30 = collSqlDate(d.addDays(-30)), d60 = collSqlDate(d.addDays(-60)), d90 = collSqlDate(d.addDays(-90));
    auto band = [](const QString& cond) { return u",sum(case when "_s + cond + u" then valorprevisto else 0 end)"_s; };
    const QString sql = u"select count(recpag.recno),sum(valorprevisto)"_s + band(u"datavencimento>="_s + d30)
                        + band(u"datavencimento<"_s + d30 + u" and datavencimento>"_s + d60)
                        + band(u"datavencimento<="_s + d60 + u" and datavencimento>="_s + d90)
                        + band(u"datavencimento<"_s + d90) + u" from recpag where "_s + s.where;
    db::Query q;
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql, false) || q.isEmpty())
        return t;
    t.count = int(q.field(0).asInteger());
    t.total = q.field(1).asFloat();
    for (int i = 0; i < 4; ++i)
        t.bands[i] = q.field(2 + i).asFloat();
    return t;
}

QString CollectionRules::listSql(const CollectionSelection& s, const QString& order) const
{
    return u"select recpag.* from recpag where "_s + s.where + u" order by "_s + order + u",recpag.recno"_s;
}

std::optional<CollectionRules::ContactRefusal> CollectionRules::checkContact(const QString& ocorrencia, const QDateTime& retorno) const
{
    if (ocorrencia.trimmed().isEmpty())
        return ContactRefusal{u" Tipo de Ocorrência não pode ficar em Branco !!!"_s, u"OCORRENCIA"_s};
    db::Query q;
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select Ocorrencia from taboco where Ocorrencia="_s + db::quote(ocorrencia), false)
        || q.isEmpty())
        return ContactRefusal{u" Tipo de Ocorrência não Cadastrada Verifique !!!"_s, u"OCORRENCIA"_s};
    if (retorno.isValid()) {
        const QDateTime n = now();
        const QDateTime minute(n.date(), QTime(n.time().hour(), n.time().minute()));
        if (QDateTime(retorno.date(), QTime(retorno.time().hour(), retorno.time().minute())) <= minute)
            return ContactRefusal{u", a data hora retorno não pode ser menor que a hora atual, Verifique !!!"_s, u"DATAHORARETORNAR"_s};
    } else if (shell::cfg::isOn(hub_, shell::cfg::networkOption::cobrancaobrigadataretorno)) {
        return ContactRefusal{u" obrigatório preencher data hora retorno, Verifique !!!"_s, u"DATAHORARETORNAR"_s};
    }
    return std::nullopt;
}

int CollectionRules::archiveContacts()
{
    db::Query q;
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      u"select o.recno from ocorreu o where not exists (select 1 from recpag r where "
                                      "r.documento=o.documento and (r.tipo='2' or r.tipo='8'))"_s,
                                      false))
        return -1;
    QStringList recnos;
    for (q.first(); !q.eof(); q.next())
        recnos << db::quote(q.field(0).asString());
    if (recnos.isEmpty())
        return 0;
    const QString in = u" where recno in ("_s + recnos.join(u',') + u')';
    const bool ok = data::run(data::moduleOf(hub_), u"Arquivando Histórico"_s, [&](db::WriteStatements& w) {
        w.exec(u"insert into ocorreuhst (Empresa,Documento,DataHoraContato,Contato,Cliente,Ocorrencia,Observacao,Operador) "
               "select Empresa,Documento,DataHoraContato,Contato,Cliente,Ocorrencia,Observacao,Operador from ocorreu"_s
               + in + u" order by recno"_s);
        w.exec(u"delete from ocorreu"_s + in);
    });
    return ok ? int(recnos.size()) : -1;
}

bool CollectionRules::toggleMark(qint64 recno)
{
    db::Query q(&hub_.Tmp);
    const QString key = db::quote(QString::number(recno));
    if (q.open(u"select marca from marca where marca="_s + key) && !q.isEmpty()) {
        q.exec(u"delete from marca where marca="_s + key);
        return false;
    }
    q.exec(u"insert into marca (marca) values ("_s + key + u')');
    return true;
}

QStringList CollectionRules::marks() const
{
    QStringList out;
    db::Query q(&hub_.Tmp);
    if (q.open(u"select marca from marca"_s))
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString();
    return out;
}

void CollectionRules::clearMarks()
{
    db::Query q(&hub_.Tmp);
    q.exec(u"delete from marca"_s);
}

QString CollectionRules::drawAgreementNumber()
{
    const QString yy = today().toString(u"yy"_s);
    // One statement: the count and its year move together, so two
    // workstations never draw the same number.
    const QString next = u"if(coalesce(AnoAtual,'')<>"_s + db::quote(yy)
                         + u",1,if(coalesce(Cobranca,0)>=999 or coalesce(Cobranca,0)<0,1,coalesce(Cobranca,0)+1))"_s;
    QString number;
    data::run(data::moduleOf(hub_), u"Cobrança"_s, [&](db::WriteStatements& w) {
        if (!w.exec(u"update contador set Cobranca=(@zivara_cobranca:="_s + next + u"),AnoAtual="_s + db::quote(yy)))
            return;
        db::Query q(&w.connection());
        if (q.open(u"select @zivara_cobranca"_s) && !q.isEmpty() && !q.field(0).isNull())
            number = QString::number(q.field(0).asInteger()).rightJustified(3, u'0') + u'/' + yy;
        else
            w.fail(u"contador sem linha"_s);
    });
    return number;
}

bool CollectionRules::writePlan(const std::vector<PlanRow>& plan)
{
    db::Query q(&hub_.Tmp);
    auto failed = [&](const QString& sql) {
        hub_.auditLog().WriteAuditLog(u"Parcelamento"_s, sql + shell::crlf() + q.lastErrorText());
        return false;
    };
    const QString clear = u"delete from parcela"_s;
    if (!q.exec(clear))
        return failed(clear);
    for (const PlanRow& r : plan) {
        const QString insert = u"insert into parcela (Documento,Vencimento,Valor,ValorSemEncargos) values ("_s
                               + db::quote(r.documento) + u',' + db::quote(r.vencimento.toString(u"yyyy-MM-dd"_s)) + u','
                               + db::sqlNumber(r.valor) + u',' + db::sqlNumber(r.semEncargos) + u')';
        if (!q.exec(insert))
            return failed(insert);
    }
    return true;
}

AgreementOutcome CollectionRules::writeAgreement(const Agreement& a)
{
    AgreementOutcome out;
    auto refuse = [&](const QString& text, const QString& focus) {
        out.refusal = text;
        out.focus = focus;
        return out;
    };
    if (a.plan.empty())
        return refuse(u", é necessário Realizar o Parcelamento antes de Efetivar !!!"_s, u"PgValorEntrada"_s);
    if (a.custoPrincipal.trimmed().isEmpty())
        return refuse(u", Centro de Custo Principal não Pode Ficar em Branco !!!"_s, u"EdPrincipal"_s);
    if (a.custoSecundario.trimmed().isEmpty())
        return refuse(u", Centro de Custo Secundário não Pode Ficar em Branco !!!"_s, u"EdSecundario"_s);
    if (a.formaPagamento.trimmed().isEmpty())
        return refuse(u", Forma de Pagamento não pode Ficar em Branco !!!"_s, u"EdFormaPagamento"_s);
    if (a.origem.trimmed().isEmpty())
        return refuse(u", é necessário Preencher a Origem da Dívida !!!"_s, u"MemoOrigemDebito"_s);
    if (a.debts.empty())
        return refuse(u", não há Débitos selecionados para o Parcelamento !!!"_s, u"PgValorEntrada"_s);
    for (const CollectionDebt& d : a.debts)
        if (d.cliente.compare(a.debts.front().cliente, Qt::CaseInsensitive) != 0)
            return refuse(u", os Débitos selecionados são de mais de um Cliente, marque os Débitos de um só Cliente !!!"_s,
                          u"DbgCobranca"_s);

    // The customer's full name for the agreement rows.
    QString nome;
    {
        db::Query q;
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select Fantasia,Nome from cliente where Fantasia="_s + db::quote(a.cliente), false)
            && !q.isEmpty() && q.field(0).asString().compare(q.field(1).asString(), Qt::CaseInsensitive) != 0)
            nome = q.field(1).asString();
    }
    out.number = drawAgreementNumber();
    if (out.number.isEmpty())
        return refuse(u", não foi possível numerar o Parcelamento !!!"_s, u"PgValorEntrada"_s);

    const QDate t = today();
    const QString op = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    const QString stamp = now().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    const QString historico = u"Parcelamento N."_s + a.plan.front().documento + u" Data:"_s + t.toString(u"dd/MM/yyyy"_s);
    const QString borderoCliente = nome.isEmpty() ? a.cliente : a.cliente + u'/' + nome;
    auto date = [](const QDate& d) { return d.isValid() ? QJsonValue(d.toString(u"yyyy-MM-dd"_s)) : QJsonValue(); };

    std::vector<db::RowValues> history;
    QStringList olds;
    for (const CollectionDebt& d : a.debts) {
        history.push_back({{u"Empresa"_s, d.empresa}, {u"FormaPagamento"_s, d.formaPagamento}, {u"Documento"_s, d.documento},
                           {u"DataDocumento"_s, date(d.dataDocumento)}, {u"Cliente"_s, d.cliente},
                           {u"DataVencimento"_s, date(d.dataVencimento)}, {u"ValorPrevisto"_s, d.valorPrevisto},
                           {u"DataPagamento"_s, date(t)}, {u"ValorReal"_s, d.valorPrevisto}, {u"Historico"_s, historico}});
        olds << db::quote(QString::number(d.recno));
    }
    // A debt paid, lost, removed or changed in value since the plan was made
    // for it refuses the agreement, named; it is read again under lock.
    QString changed;
    auto body = [&](db::WriteStatements& w) {
        changed.clear();
        db::Query now(&w.connection());
        if (!now.open(u"select recno,tipo,valorprevisto from recpag where recno in ("_s + olds.join(u',') + u") for update"_s)) {
            w.fail(now.lastErrorText());
            return;
        }
        for (const CollectionDebt& d : a.debts) {
            const QString name = d.documento.trimmed().isEmpty() ? u"sem documento"_s : d.documento.trimmed();
            now.first();
            while (!now.eof() && now.fieldByName(u"recno"_s).asInteger() != d.recno)
                now.next();
            const QString tipo = now.eof() ? QString() : now.textOf(u"tipo"_s).trimmed();
            const double stored = now.eof() ? 0 : now.numberOf(u"valorprevisto"_s);
            if (tipo != data::ledger::Receivable && tipo != data::ledger::Lost)
                changed = u", o Débito "_s + name + u" não está mais em aberto"_s;
            else if (std::abs(stored - d.valorPrevisto) >= 0.005)
                changed = u", o valor do Débito "_s + name + u" mudou de "_s + collMoney(d.valorPrevisto) + u" para "_s
                          + collMoney(stored);
            if (!changed.isEmpty()) {
                changed += u", o Parcelamento não foi gravado: saia com Esc e faça o Parcelamento de novo !!!"_s;
                w.fail(changed);
                return;
            }
        }
        w.insertRows(u"hstcobra"_s, history);
        w.exec(u"delete from recpag where (tipo='2' or tipo='8') and recno in ("_s + olds.join(u',') + u')');
        if (w.ok() && w.affectedRows() != std::uint64_t(olds.size()))
            w.fail(u"débito já alterado por outra estação"_s);
        for (const PlanRow& r : a.plan) {
            const bool received = a.entry > 0 && r.vencimento == a.entryDate;
            const QString documento = r.documento + out.number;
            const QString plano = r.documento.mid(3, 5);
            db::RowValues border{{u"Empresa"_s, a.empresa}, {u"DataEmissao"_s, date(t)}, {u"Documento"_s, documento},
                                 {u"DataVencimento"_s, date(r.vencimento)}, {u"ValorPrincipal"_s, a.original},
                                 {u"ValorNegociado"_s, a.negotiated}, {u"ValorParcela"_s, r.valor},
                                 {u"ValorSemEncargos"_s, r.semEncargos}, {u"Plano"_s, plano}, {u"Cliente"_s, borderoCliente},
                                 {u"Ocorrencia"_s, r.documento.mid(3, 2) == r.documento.mid(6, 2) ? u"Liquidado"_s : u"Pendente"_s}};
            if (received)
                border.insert(u"DataPagamento"_s, date(a.entryDate));
            db::RowValues ledgerRow{{u"Tipo"_s, received ? data::ledger::Received : data::ledger::Receivable},
                                    {u"Empresa"_s, a.empresa}, {u"Cliente"_s, a.cliente}, {u"Documento"_s, documento},
                                    {u"NumeroDocumento"_s, r.cheque}, {u"ClienteConta"_s, r.banco},
                                    {u"DataDocumento"_s, date(t)}, {u"DataVencimento"_s, date(r.vencimento)},
                                    {u"ValorPrevisto"_s, r.valor}, {u"Conciliado"_s, u"NÃO"_s},
                                    {u"TipoLancamento"_s, u"NORMAL"_s}, {u"CustoPrincipal"_s, a.custoPrincipal},
                                    {u"CustoSecundario"_s, a.custoSecundario}, {u"FormaPagamento"_s, a.formaPagamento},
                                    {u"Historico"_s, a.origem.trimmed()}, {u"Operador"_s, op}, {u"DataHoraAtualizado"_s, stamp}};
            // A row received with the down payment keeps its own amount: an
            // instalment due that day is not paid with the down payment's.
            if (received) {
                ledgerRow.insert(u"DataPagamento"_s, date(a.entryDate));
                ledgerRow.insert(u"ValorReal"_s, r.valor);
            }
            w.exec(db::insertSql(u"bordero"_s, border));
            w.exec(db::insertSql(u"recpag"_s, ledgerRow));
            db::crashPoint("collection-agreement-row");
        }
    };
    bool ok = false;
    try {
        ok = data::run(data::moduleOf(hub_), u"Parcelamento"_s, body);
    } catch (const db::Error& e) {
        // A statement that threw: the transaction rolled back on the way out.
        hub_.auditLog().WriteAuditLog(u"Parcelamento"_s, QString::fromStdString(e.what()));
    }
    out.ok = ok;
    if (!ok) {
        out.refusal = changed.isEmpty() ? u", o Parcelamento não foi gravado, nenhum Débito foi alterado !!!"_s : changed;
        if (!changed.isEmpty())
            out.focus = u"DbgCobranca"_s;
    }
    return out;
}

} // namespace finance::internal
