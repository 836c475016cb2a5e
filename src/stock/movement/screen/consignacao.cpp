// Consignments on the document screen: what came back of a consignment
// (its link to its returns), the sale filled from the goods a customer holds
// on consignment, a consignment turned into a sale, an order or a sale with
// an internal entry, and a return turned into a sale or an internal exit.
// Each conversion draws its numbers first and writes in one transaction.
#include "stock/movement/screen/estoquesaida.h"
#include "data/documentkinds.h"
#include "stock/movement/screen/invoicing.h"
#include "stock/movement/internal.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <cmath>
#include <map>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

constexpr double kEpsilon = 0.00005;

// A row as text, by upper-case column.
using RecordRow = QHash<QString, QString>;

std::vector<RecordRow> readRows(shell::HubContext& hub, db::Connection& connection, const QString& sql)
{
    std::vector<RecordRow> out;
    db::Query q(&connection);
    if (!hub.sql().OpenQueryRetrying(q, connection, sql, true))
        ui::quietAbort();
    for (q.first(); !q.eof(); q.next()) {
        RecordRow r;
        for (const QString& f : q.fieldNames())
            r.insert(f.toUpper(), q.textOf(f));
        out.push_back(std::move(r));
    }
    return out;
}

double amount(const RecordRow& r, const QString& column) { return shell::ParseFloatText(r.value(column)); }

// "insert into vendadet (columns) select values from vendadet where
// recno=...": a copy of one line, some columns given anew (SQL values).
QString copyLineSql(const QString& recno, const QStringList& copied, const std::vector<std::pair<QString, QString>>& given)
{
    QStringList columns = copied, values = copied;
    for (const auto& [column, value] : given) {
        columns << column;
        values << value;
    }
    return u"insert into vendadet ("_s + columns.join(u',') + u") select "_s + values.join(u',') + u" from vendadet where recno="_s
           + db::quote(recno);
}

// The amounts of the audit line: two decimals, thousands marks.
QString auditAmount(double value) { return shell::FormatNumberText(value, 2); }

} // namespace

// ------------------------------------------------------------------ relation

bool TEstoqueSaida::CriaRelacaoDevolucaoConsignacao(const QString& company, const QString& number, const QString& mode)
{
    Q_UNUSED(mode);
    if (number.trimmed().isEmpty()) {
        if (kind_ == Kind::VendaConsignada)
            return false;
        say(nick() + u" o número da venda consignada deve ser colocada no Objeto, Verifique !!!"_s, u"Atenção"_s, ui::clYellow);
        DbgVenda->setFocus();
        ui::quietAbort();
    }
    hub_.Tmp.execute(u"create table if not exists detx (recno int not null auto_increment primary key, codigo varchar(20), "
                     "CodigoFornecedor varchar(30), descricao varchar(120), unidade varchar(6), desconto double, acrescimo double, "
                     "qtde double, classificacaofiscal varchar(20), precovenda double) ENGINE=MyISAM"_s);
    hub_.sql().ExecTmpSql(u"delete from detx"_s);
    const QString recno = firstValue(hub_, u"select recno from venda where empresa="_s + db::quote(company) + u" and numero="_s
                                               + db::quote(number) + u" limit 1"_s);
    if (recno.isEmpty())
        return false;

    const std::vector<RecordRow> lines =
        readRows(hub_, hub_.ZivaraRede,
                 u"select recno,codigo,codigofornecedor,descricao,unidade,desconto,acrescimo,qtde,precovenda,total from vendadet "
                 "where empresa="_s
                     + db::quote(company) + u" and numero="_s + db::quote(number) + u" order by recno"_s);
    // The related documents, and what the returns among them brought back
    // of each line: every return line that names the line, summed.
    QString related;
    for (const RecordRow& r : readRows(hub_, hub_.ZivaraRede,
                                 u"select numero from venda where empresa="_s + db::quote(company) + u" and placa="_s
                                     + db::quote(number) + u" and numero<>"_s + db::quote(number) + u" order by recno"_s))
        related += u'[' + r.value(u"NUMERO"_s) + u']';
    std::map<QString, double> back;
    for (const RecordRow& r : lines)
        back[r.value(u"RECNO"_s)] = 0;
    double returned = 0;
    for (const RecordRow& r : readRows(hub_, hub_.ZivaraRede,
                                 u"select d.classificacaofiscal,d.qtde,d.total from vendadet d join venda v on v.numero=d.numero "
                                 "and v.empresa=d.empresa where v.empresa="_s
                                     + db::quote(company) + u" and v.placa="_s + db::quote(number) + u" and "_s
                                     + data::kindIn({Kind::DevolucaoConsignada}, u"v.tipo"))) {
        auto at = back.find(r.value(u"CLASSIFICACAOFISCAL"_s).trimmed());
        if (at == back.end())
            continue;
        at->second += amount(r, u"QTDE"_s);
        returned += amount(r, u"TOTAL"_s);
    }
    double linesTotal = 0;
    QStringList scratch;
    const QString writeFailure = [&] {
        db::WriteTransaction tx(hub_.ZivaraRede);
        db::WriteStatements& w = tx.statements();
        for (const RecordRow& r : lines) {
            const double out = std::max(0.0, amount(r, u"QTDE"_s) - back[r.value(u"RECNO"_s)]);
            linesTotal += amount(r, u"TOTAL"_s);
            w.exec(u"update vendadet set reducaobase="_s + db::sqlNumber(out) + u" where recno="_s + db::quote(r.value(u"RECNO"_s)));
            scratch << u"("_s
                           + QStringList{db::quote(r.value(u"CODIGO"_s)), db::quote(r.value(u"CODIGOFORNECEDOR"_s)),
                                         db::quote(r.value(u"DESCRICAO"_s)), db::quote(r.value(u"UNIDADE"_s)),
                                         db::sqlNumber(amount(r, u"DESCONTO"_s)),
                                         db::sqlNumber(amount(r, u"ACRESCIMO"_s)), db::sqlNumber(out),
                                         db::quote(r.value(u"RECNO"_s)), db::sqlNumber(amount(r, u"PRECOVENDA"_s))}
                                 .join(u',')
                           + u')';
        }
        w.exec(u"update venda set icmsfrete="_s + db::sqlNumber(returned) + u",destinatario="_s + db::quote(related) + u",total="_s
               + db::sqlNumber(linesTotal - returned) + u" where recno="_s + db::quote(recno));
        if (tx.commit())
            return QString();
        return w.ok() ? tx.error() : w.error();
    }();
    if (!writeFailure.isEmpty()) {
        hub_.auditLog().WriteAuditLog(u"Consignação"_s, number + u": "_s + writeFailure);
        return false;
    }
    if (!scratch.isEmpty())
        hub_.sql().ExecTmpSql(u"insert into detx (codigo,CodigoFornecedor,descricao,unidade,desconto,acrescimo,qtde,classificacaofiscal,"
                              "precovenda) values "_s
                              + scratch.join(u','));
    return true;
}

// ------------------------------------------------------------------ dispatch

bool TEstoqueSaida::runConsignmentConversion(const QString& chosen)
{
    if (chosen == u"Consignação -> Venda"_s)
        featureOf<ConsignmentInvoicing>(*this)->open();
    else if (chosen == u"Venda Consignada -> Venda"_s || chosen == u"Venda Consignada -> Pedido"_s)
        SigaConverterConsignacaoVenda();
    else if (chosen == u"Venda Consignada -> Venda e Entrada Interna"_s)
        SigaConverterConsignacaoVendaInterna();
    else if (chosen == u"Devolução de Venda Consignada -> Venda"_s || chosen == u"Devolução de Venda Consignada -> Saída Interna"_s) {
        db::Query& v = module->Venda();
        if (!v.isOpen() || v.isEmpty())
            return true;
        const QString consignment = v.textOf(u"PLACA"_s).trimmed();
        if (consignment.isEmpty()
            || firstValue(hub_, u"select recno from venda where empresa="_s + db::quote(v.textOf(u"EMPRESA"_s)) + u" and numero="_s
                                    + db::quote(consignment) + u" limit 1"_s)
                   .isEmpty())
            refuse(nick() + u" a Venda Consignada ["_s + consignment + u"] não foi encontrada Verifique !!!"_s, u"Atenção"_s, ui::clRed);
        if (chosen.endsWith(u"Venda"_s))
            SigaConverterDevolucaoConsignada();
        else
            SigaConverterDevolucaoSaidaInterna();
    } else
        return false;
    return true;
}

namespace {

// One write of a conversion: the body's statements committed together;
// a failure rolls all back, is audited and shown.
void writeConversion(shell::HubContext& hub, const QString& nick, const QString& what,
                     const std::function<void(db::WriteStatements&)>& body)
{
    QString failure;
    {
        db::WriteTransaction tx(hub.ZivaraRede);
        db::WriteStatements& w = tx.statements();
        if (!tx.active())
            failure = tx.error();
        else {
            body(w);
            if (!tx.commit())
                failure = w.ok() ? tx.error() : w.error();
        }
    }
    if (failure.isEmpty())
        return;
    hub.auditLog().WriteAuditLog(u"Conversão de Consignação"_s, what + u": "_s + failure);
    refuse(nick + u", a conversão não foi gravada, nada foi alterado: "_s + serverText(failure), u"Atenção"_s, ui::clRed, u"ERRO"_s);
}

// The header, read again under its lock: gone when another workstation
// converted or deleted it meanwhile.
RecordRow lockedHeader(shell::HubContext& hub, const QString& nick, const QString& recno, const QString& number)
{
    const std::vector<RecordRow> rows = readRows(hub, hub.ZivaraRede, u"select * from venda where recno="_s + db::quote(recno) + u" for update"_s);
    if (rows.empty())
        refuse(nick + u" o documento ["_s + number + u"] já foi convertido ou excluído em outra estação !!!"_s, u"Atenção"_s, ui::clRed,
               u"ERRO"_s);
    return rows.front();
}

QString today() { return db::sqlDate(QDate::currentDate()); }

// Whether a return other than the one being converted still names the
// consignment: while one does, the consignment's header stays.
bool namedByOtherReturns(shell::HubContext& hub, const QString& company, const QString& consignment, const QString& retRecno)
{
    return !readRows(hub, hub.ZivaraRede,
                     u"select recno from venda where empresa="_s + db::quote(company) + u" and placa="_s + db::quote(consignment)
                         + u" and "_s + data::kindIn({Kind::DevolucaoConsignada}) + u" and recno<>"_s + db::quote(retRecno) + u" limit 1"_s)
                .empty();
}

} // namespace

// ------------------------------------------------------------------ consignment into a sale or an order

void TEstoqueSaida::SigaConverterConsignacaoVenda()
{
    db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    if (editing(v))
        v.post();
    const bool sale = conversionChoice() == u"Venda Consignada -> Venda"_s;
    const QString tipo = sale ? u"1"_s : u"6"_s;
    const QString source = v.textOf(u"NUMERO"_s), company = v.textOf(u"EMPRESA"_s), recno = v.textOf(u"RECNO"_s);
    const QString number = data::moduleOf(hub_).GeraNumero(company, sale ? data::kind::Sale : data::kind::CustomerOrder, u"venda"_s);
    if (number.isEmpty())
        return;
    writeConversion(hub_, nick(), source + u" -> "_s + number, [&](db::WriteStatements& w) {
        lockedHeader(hub_, nick(), recno, source);
        const std::vector<RecordRow> lines = readRows(hub_, hub_.ZivaraRede,
                                                u"select recno,converte,total from vendadet where numero="_s + db::quote(source)
                                                    + u" and empresa="_s + db::quote(company) + u" order by recno for update"_s);
        QStringList marked;
        double markedTotal = 0;
        for (const RecordRow& l : lines)
            if (l.value(u"CONVERTE"_s) == u"*"_s) {
                marked << db::quote(l.value(u"RECNO"_s));
                markedTotal += amount(l, u"TOTAL"_s);
            }
        if (!marked.isEmpty() && marked.size() < qsizetype(lines.size())) {
            // The marked lines move to a new document; the rest stay.
            w.exec(u"update venda set total=total-"_s + db::sqlNumber(markedTotal) + u" where recno="_s + db::quote(recno));
            w.exec(u"insert into venda (numero,operador,nf,data,empresa,cliente,observacao,vendedor,descontototal,comissao,vlcomissao,"
                   "natureza,total,tipo,placa) select "_s
                   + QStringList{db::quote(number), db::quote(nick()), u"nf"_s, today(), u"empresa,cliente,observacao,vendedor,"
                                 "descontototal,comissao,vlcomissao,natureza"_s, db::sqlNumber(markedTotal), db::quote(tipo), u"numero"_s}
                         .join(u',')
                   + u" from venda where recno="_s + db::quote(recno));
            w.exec(u"update vendadet set numero="_s + db::quote(number) + u",tipo="_s + db::quote(tipo)
                   + u",converte='' where recno in ("_s + marked.join(u',') + u')');
            return;
        }
        // The whole consignment becomes the new document, its ledger rows
        // renumbered with it.
        w.exec(u"update vendadet set numero="_s + db::quote(number) + u",tipo="_s + db::quote(tipo) + u" where numero="_s
               + db::quote(source) + u" and empresa="_s + db::quote(company));
        w.exec(u"update venda set placa=numero,numero="_s + db::quote(number) + u",tipo="_s + db::quote(tipo) + u" where recno="_s
               + db::quote(recno));
        for (const RecordRow& r : readRows(hub_, hub_.ZivaraRede,
                                     u"select recno,documento from recpag where empresa="_s + db::quote(company) + u" and (documento="_s
                                         + db::quote(source) + u" or documento like "_s + db::quote(db::likeText(source) + u"-F%"_s)
                                         + u") for update"_s))
            w.exec(u"update recpag set documento="_s + db::quote(number + instalmentSuffix(r.value(u"DOCUMENTO"_s))) + u",operador="_s
                   + db::quote(nick()) + u" where recno="_s + db::quote(r.value(u"RECNO"_s)));
    });
    findChild<QWidget*>(u"PnConverter"_s)->hide();
    say((sale ? u"Gerado Venda Número ("_s : u"Gerado Pedido Número ("_s) + number + u") "_s, u"Sucesso !!!"_s, ui::clGreen);
    DefineNota(Kind::VendaConsignada);
    ui::quietAbort();
}

// ------------------------------------------------------------------ consignment into a sale and an internal entry

void TEstoqueSaida::SigaConverterConsignacaoVendaInterna()
{
    db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    if (editing(v))
        v.post();
    const QString source = v.textOf(u"NUMERO"_s), company = v.textOf(u"EMPRESA"_s), recno = v.textOf(u"RECNO"_s);
    data::TGenericoDb& dm = data::moduleOf(hub_);
    const QString sale = dm.GeraNumero(company, data::kind::Sale, u"venda"_s);
    if (sale.isEmpty())
        return;
    const QString entry = dm.GeraNumero(company, data::kind::InternalEntry, u"venda"_s);
    if (entry.isEmpty())
        return;
    const QString lines = u" from vendadet where numero="_s + db::quote(source) + u" and empresa="_s + db::quote(company)
                          + u" order by recno"_s;
    writeConversion(hub_, nick(), source + u" -> "_s + sale + u", "_s + entry, [&](db::WriteStatements& w) {
        lockedHeader(hub_, nick(), recno, source);
        w.exec(u"insert into venda (numero,operador,empresa,cliente,vendedor,natureza,observacao,comissao,vlcomissao,placa,data,tipo,"
               "total,descontototal) select "_s
               + db::quote(sale) + u',' + db::quote(nick())
               + u",empresa,cliente,vendedor,natureza,observacao,comissao,vlcomissao,numero,"_s + today()
               + u",'1',total,descontototal from venda where recno="_s + db::quote(recno));
        w.exec(u"insert into venda (numero,operador,empresa,cliente,vendedor,placa,data,tipo,total,descontototal) select "_s
               + db::quote(entry) + u',' + db::quote(nick()) + u",empresa,cliente,vendedor,numero,"_s + today()
               + u",'4',total,descontototal from venda where recno="_s + db::quote(recno));
        w.exec(u"insert into vendadet (numero,total,codigo,descricao,qtde,sittrib,empresa,tipo,precovenda,codigofornecedor,desconto,"
               "vldesconto,acrescimo,vlacrescimo,unidade,detalhada,vendedor,comissao,vlcomissao,data) select "_s
               + db::quote(sale)
               + u",total,codigo,descricao,qtde,sittrib,empresa,'1',precovenda,codigofornecedor,desconto,vldesconto,acrescimo,"
                 "vlacrescimo,unidade,detalhada,vendedor,comissao,vlcomissao,"_s
               + today() + lines);
        w.exec(u"insert into vendadet (numero,total,codigo,descricao,qtde,empresa,tipo,precovenda,codigofornecedor,desconto,"
               "vldesconto,acrescimo,vlacrescimo,unidade,detalhada,vendedor,data) select "_s
               + db::quote(entry)
               + u",total,codigo,descricao,qtde,empresa,'4',precovenda,codigofornecedor,desconto,vldesconto,acrescimo,vlacrescimo,"
                 "unidade,detalhada,vendedor,"_s
               + today() + lines);
        w.exec(u"update venda set operador="_s + db::quote(nick()) + u",placa="_s + db::quote(sale) + u" where recno="_s
               + db::quote(recno));
    });
    findChild<QWidget*>(u"PnConverter"_s)->hide();
    reloadDocument(recno);
    say(u"Gerado Venda Número ("_s + sale + u") Entrada Interna ("_s + entry + u")"_s, u"Sucesso !!!"_s, ui::clGreen);
    ui::quietAbort();
}

// ------------------------------------------------------------------ a return into a sale

void TEstoqueSaida::SigaConverterDevolucaoConsignada()
{
    db::Query& v = module->Venda();
    if (editing(v))
        v.post();
    const QString ret = v.textOf(u"NUMERO"_s), company = v.textOf(u"EMPRESA"_s), retRecno = v.textOf(u"RECNO"_s);
    const QString consignment = v.textOf(u"PLACA"_s).trimmed();
    const double retTotal = num(v, u"TOTAL"_s);
    const QString consignmentRecno = firstValue(hub_, u"select recno from venda where empresa="_s + db::quote(company)
                                                          + u" and numero="_s + db::quote(consignment) + u" limit 1"_s);
    // A consignment another of its returns already turned into a sale has
    // no line left to sell.
    const QString lineCount = u"select count(*) from vendadet where numero="_s + db::quote(consignment) + u" and empresa="_s
                              + db::quote(company);
    const auto refuseConverted = [&] {
        const QString into = firstValue(hub_, u"select placa from venda where recno="_s + db::quote(consignmentRecno)).trimmed();
        refuse(nick() + u" a Venda Consignada ["_s + consignment + u"] já foi convertida"_s
                   + (into.isEmpty() ? QString() : u" na Venda ["_s + into + u"]"_s) + u", não há mais itens a converter !!!"_s,
               u"Atenção"_s, ui::clRed);
    };
    if (firstValue(hub_, lineCount).toInt() == 0)
        refuseConverted();
    const QDate working = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay));
    const QString date = db::sqlDate(working.isValid() ? working : QDate::currentDate());
    const QString sale = data::moduleOf(hub_).GeraNumero(company, data::kind::Sale, u"venda"_s);
    if (sale.isEmpty())
        return;
    double consignmentTotal = 0;
    writeConversion(hub_, nick(), consignment + u" / "_s + ret + u" -> "_s + sale, [&](db::WriteStatements& w) {
        const RecordRow header = lockedHeader(hub_, nick(), consignmentRecno, consignment);
        lockedHeader(hub_, nick(), retRecno, ret);
        consignmentTotal = amount(header, u"TOTAL"_s);
        // What every return of the consignment brought back of each line.
        std::map<QString, double> back;
        for (const RecordRow& r : readRows(hub_, hub_.ZivaraRede,
                                     u"select d.classificacaofiscal,sum(d.qtde) as qtde from vendadet d join venda v on "
                                     "v.numero=d.numero and v.empresa=d.empresa where v.empresa="_s
                                         + db::quote(company) + u" and v.placa="_s + db::quote(consignment)
                                         + u" and "_s + data::kindIn({Kind::DevolucaoConsignada}, u"v.tipo")
                                         + u" group by d.classificacaofiscal"_s))
            back[r.value(u"CLASSIFICACAOFISCAL"_s).trimmed()] += amount(r, u"QTDE"_s);
        const std::vector<RecordRow> lines = readRows(hub_, hub_.ZivaraRede,
                                                u"select * from vendadet where numero="_s + db::quote(consignment) + u" and empresa="_s
                                                    + db::quote(company) + u" order by recno for update"_s);
        if (lines.empty()) {
            w.fail(u"a Venda Consignada ["_s + consignment + u"] já foi convertida em outra estação"_s);
            return;
        }
        static const QStringList copied = {u"icms"_s,       u"codigo"_s,   u"descricao"_s,  u"sittrib"_s,    u"empresa"_s,
                                           u"precovenda"_s, u"codigofornecedor"_s, u"desconto"_s, u"vldesconto"_s, u"acrescimo"_s,
                                           u"vlacrescimo"_s, u"unidade"_s, u"detalhada"_s,  u"vendedor"_s,   u"comissao"_s,
                                           u"vlcomissao"_s};
        double saleTotal = 0;
        for (const RecordRow& l : lines) {
            const double qtde = amount(l, u"QTDE"_s);
            const double sold = qtde - back[l.value(u"RECNO"_s)];
            if (sold > kEpsilon) {
                const double price = amount(l, u"PRECOVENDA"_s);
                const double total = std::abs(sold - qtde) < kEpsilon
                                         ? amount(l, u"TOTAL"_s)
                                         : sold * price - sold * amount(l, u"VLDESCONTO"_s)
                                               + sold * amount(l, u"VLACRESCIMO"_s);
                w.exec(copyLineSql(l.value(u"RECNO"_s), copied,
                                   {{u"numero"_s, db::quote(sale)}, {u"data"_s, date}, {u"tipo"_s, u"'1'"_s},
                                    {u"qtde"_s, db::sqlNumber(sold)}, {u"total"_s, db::sqlNumber(total)}}));
                saleTotal += total;
            }
            w.exec(u"delete from vendadet where recno="_s + db::quote(l.value(u"RECNO"_s)));
        }
        w.exec(u"insert into venda (numero,operador,nf,empresa,cliente,vendedor,natureza,observacao,comissao,vlcomissao,placa,data,"
               "tipo,total) select "_s
               + db::quote(sale) + u',' + db::quote(nick()) + u",nf,empresa,cliente,vendedor,natureza,observacao,comissao,vlcomissao,"_s
               + db::quote(consignment) + u',' + date + u",'1',"_s + db::sqlNumber(saleTotal) + u" from venda where recno="_s
               + db::quote(consignmentRecno));
        // The other returns of the consignment still name it: it stays,
        // emptied and pointing to the sale, until none does.
        if (namedByOtherReturns(hub_, company, consignment, retRecno))
            w.exec(u"update venda set total=0,placa="_s + db::quote(sale) + u" where recno="_s + db::quote(consignmentRecno));
        else
            w.exec(u"delete from venda where recno="_s + db::quote(consignmentRecno));
        w.exec(u"delete from vendadet where empresa="_s + db::quote(company) + u" and numero="_s + db::quote(ret));
        w.exec(u"delete from venda where recno="_s + db::quote(retRecno));
    });
    hub_.auditLog().WriteAuditLog(u"Conversão de Consignação"_s, u"Convertido "_s + consignment + u"  R$ "_s + auditAmount(consignmentTotal)
                                                                     + u"\r\n"_s + u"Devolução Associada "_s + ret + u"  R$ "_s + auditAmount(retTotal));
    findChild<QWidget*>(u"PnConverter"_s)->hide();
    reloadDocument(QString());
    say(u"Gerado Venda Número ("_s + sale + u") "_s, u"Sucesso !!!"_s, ui::clGreen);
    ui::quietAbort();
}

// ------------------------------------------------------------------ a return into an internal exit

void TEstoqueSaida::SigaConverterDevolucaoSaidaInterna()
{
    db::Query& v = module->Venda();
    if (editing(v))
        v.post();
    const QString ret = v.textOf(u"NUMERO"_s), company = v.textOf(u"EMPRESA"_s), retRecno = v.textOf(u"RECNO"_s);
    const QString consignment = v.textOf(u"PLACA"_s).trimmed();
    const QString consignmentRecno = firstValue(hub_, u"select recno from venda where empresa="_s + db::quote(company)
                                                          + u" and numero="_s + db::quote(consignment) + u" limit 1"_s);
    const QString exitNumber = data::moduleOf(hub_).GeraNumero(company, data::kind::InternalExit, u"venda"_s);
    if (exitNumber.isEmpty())
        return;
    writeConversion(hub_, nick(), ret + u" -> "_s + exitNumber, [&](db::WriteStatements& w) {
        const RecordRow header = lockedHeader(hub_, nick(), retRecno, ret);
        lockedHeader(hub_, nick(), consignmentRecno, consignment);
        static const QStringList copied = {u"data"_s,     u"codigo"_s,   u"codigofornecedor"_s, u"descricao"_s, u"detalhada"_s,
                                           u"unidade"_s,  u"desconto"_s, u"acrescimo"_s,        u"icms"_s,      u"precovenda"_s,
                                           u"vendedor"_s, u"lote"_s,     u"empresa"_s};
        double exitTotal = 0;
        for (const RecordRow& r : readRows(hub_, hub_.ZivaraRede,
                                     u"select * from vendadet where numero="_s + db::quote(ret) + u" and empresa="_s
                                         + db::quote(company) + u" order by recno"_s)) {
            // The consignment line the return line names, else the first of
            // its product.
            const QString lineOf = u"select * from vendadet where numero="_s + db::quote(consignment) + u" and empresa="_s
                                   + db::quote(company);
            std::vector<RecordRow> found;
            if (!r.value(u"CLASSIFICACAOFISCAL"_s).trimmed().isEmpty())
                found = readRows(hub_, hub_.ZivaraRede,
                                 lineOf + u" and recno="_s + db::quote(r.value(u"CLASSIFICACAOFISCAL"_s).trimmed()) + u" for update"_s);
            if (found.empty())
                found = readRows(hub_, hub_.ZivaraRede,
                                 lineOf + u" and codigo="_s + db::quote(r.value(u"CODIGO"_s))
                                     + (r.value(u"CODIGOFORNECEDOR"_s).isEmpty()
                                            ? QString()
                                            : u" and codigofornecedor="_s + db::quote(r.value(u"CODIGOFORNECEDOR"_s)))
                                     + u" order by recno limit 1 for update"_s);
            if (found.empty())
                continue;
            const RecordRow& c = found.front();
            const double had = amount(c, u"QTDE"_s), lineTotal = amount(c, u"TOTAL"_s);
            const double moved = std::min(had, amount(r, u"QTDE"_s));
            if (moved <= kEpsilon)
                continue;
            const bool whole = moved > had - kEpsilon;
            const double total = whole ? lineTotal : lineTotal * moved / had;
            w.exec(copyLineSql(c.value(u"RECNO"_s), copied,
                               {{u"numero"_s, db::quote(exitNumber)}, {u"tipo"_s, u"'5'"_s}, {u"qtde"_s, db::sqlNumber(moved)},
                                {u"total"_s, db::sqlNumber(total)}}));
            if (whole)
                w.exec(u"delete from vendadet where recno="_s + db::quote(c.value(u"RECNO"_s)));
            else
                w.exec(u"update vendadet set total="_s + db::sqlNumber(lineTotal - total) + u",qtde="_s + db::sqlNumber(had - moved)
                       + u" where recno="_s + db::quote(c.value(u"RECNO"_s)));
            exitTotal += total;
        }
        const double discount = amount(header, u"DESCONTOTOTAL"_s);
        const double surcharge = amount(header, u"ACRESCIMOTOTAL"_s);
        w.exec(u"insert into venda (numero,nf,operador,data,empresa,cliente,observacao,vendedor,descontototal,acrescimototal,comissao,"
               "vlcomissao,placa,total,natureza,tipo) select "_s
               + db::quote(exitNumber) + u",nf,"_s + db::quote(nick()) + u',' + today()
               + u",empresa,cliente,observacao,vendedor,descontototal,acrescimototal,comissao,vlcomissao,numero,"_s
               + db::sqlNumber(exitTotal - discount + surcharge) + u",natureza,'5' from venda where recno="_s + db::quote(retRecno));
        w.exec(u"update venda set placa="_s + db::quote(exitNumber) + u" where recno="_s + db::quote(retRecno));
        // The consignment keeps what did not come back, and goes with its
        // last line unless another return still names it.
        const QString left = u" from vendadet where numero="_s + db::quote(consignment) + u" and empresa="_s + db::quote(company);
        w.exec(u"update venda set total=(select coalesce(sum(total),0)"_s + left + u") where recno="_s + db::quote(consignmentRecno));
        if (!namedByOtherReturns(hub_, company, consignment, retRecno))
            w.exec(u"delete from venda where recno="_s + db::quote(consignmentRecno) + u" and not exists (select 1"_s + left + u')');
    });
    findChild<QWidget*>(u"PnConverter"_s)->hide();
    reloadDocument(retRecno);
    say(u"Gerado Saída Interna Número ("_s + exitNumber + u") "_s, u"Sucesso !!!"_s, ui::clGreen);
    ui::quietAbort();
}

// ------------------------------------------------------------------ a sale from the customer's consignments

ConsignmentInvoicing::ConsignmentInvoicing(DocumentContext& screen) : screen_(screen)
{
    TEstoqueArq& module = screen_.documentModule();
    using namespace ui::layout;
    panel_ = ui::panel(&screen_.documentWindow(), u"PnFaturamento"_s);
    QLabel* title = ui::label(panel_, u"LbFaturamento"_s, u"Faturamento de Consignação"_s);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    byDescription_ = ui::edit(panel_, u"BuscaDescricao"_s, 220);
    byCode_ = ui::edit(panel_, u"BuscaCodigo"_s, 140);
    grid_ = new QTableView(panel_);
    grid_->setObjectName(u"DbgFaturamento"_s);
    model_ = new ui::QueryGridModel(grid_);
    db::Query& work = module.dataset(u"ImpTmp"_s);
    const auto right = int(Qt::AlignRight | Qt::AlignVCenter);
    model_->bind(work, {{u"NUMERO"_s, u"Número"_s},
                                {u"CODIGO"_s, u"Código"_s},
                                {u"CODIGOFORNECEDOR"_s, u"Cód Fábrica"_s},
                                {u"DESCRICAO"_s, u"Descrição do Produto"_s},
                                {u"QTDE"_s, u"Qtde"_s, false, right},
                                {u"VLIPI"_s, u"Qtde Vendida"_s, true, right},
                                {u"PRECOVENDA"_s, u"R$ Venda"_s, false, right}});
    model_->setCellEditor([this, &work](int row, const QString& field, const QString& text) {
        if (field.compare(u"VLIPI"_s, Qt::CaseInsensitive) != 0 || !work.moveTo(row + 1))
            return false;
        const double sold = typedNumber(text, u"Qtde Vendida"_s);
        // No more is sold than the customer holds.
        if (sold < 0 || sold > num(work, u"QTDE"_s) + kEpsilon)
            refuse(screen_.nickname() + u" a Qtde Vendida não pode ser maior que a Qtde Consignada !!!"_s, u"Atenção"_s, ui::clRed);
        work.edit();
        work.fieldByName(u"VLIPI"_s).setAsFloat(sold);
        work.post();
        return true;
    });
    grid_->setModel(model_);
    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(3, 260);
    // The search edits move to the first row whose description or factory
    // code starts with what is typed.
    const auto search = [this, &work](const QString& field, const QString& typed) {
        if (!work.isOpen() || typed.isEmpty())
            return;
        for (int r = 1; r <= work.recordCount(); ++r) {
            work.moveTo(r);
            if (work.textOf(field).startsWith(typed, Qt::CaseInsensitive)) {
                grid_->setCurrentIndex(model_->index(r - 1, model_->columnOf(u"VLIPI"_s)));
                return;
            }
        }
    };
    QObject::connect(byDescription_, &QLineEdit::textEdited, panel_, [search](const QString& t) { search(u"DESCRICAO"_s, t); });
    QObject::connect(byCode_, &QLineEdit::textEdited, panel_, [search](const QString& t) { search(u"CODIGOFORNECEDOR"_s, t); });
    QPushButton* go = ui::button(panel_, u"FaturamentoSiga"_s, u"Siga"_s);
    go->setToolTip(u"Transfere"_s);
    QPushButton* esc = ui::button(panel_, u"FaturamentoSaida"_s, u"Esc"_s);
    esc->setToolTip(u"Saída "_s);
    QObject::connect(go, &QPushButton::clicked, panel_, [this] { ui::runGuarded([this] { take(); }); });
    QObject::connect(esc, &QPushButton::clicked, panel_, [this] { ui::runGuarded([this] { leave(); }); });
    Column{Margins{8, 8, 8, 8},
           Spacing{4},
           title,
           ui::layout::Row{ui::label(panel_, u"LbBuscaDescricao"_s, u"Busca por Descrição"_s), byDescription_,
               ui::label(panel_, u"LbBuscaCodigo"_s, u"Busca por Cód Fábrica"_s), byCode_, Stretch{}},
           grid_,
           ui::layout::Row{Stretch{}, go, esc}}
        .attachTo(panel_);
    panel_->resize(900, 420);
    panel_->setFrameShape(QFrame::Box);
    panel_->setAutoFillBackground(true);
    panel_->hide();
}

void ConsignmentInvoicing::open()
{
    shell::HubContext& hub = screen_.documentHub();
    TEstoqueArq& module = screen_.documentModule();
    db::Query& v = module.Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    if (editing(v))
        v.post();
    const QString company = v.textOf(u"EMPRESA"_s), customer = v.textOf(u"CLIENTE"_s);
    if (!firstValue(hub, u"select recno from vendadet where numero="_s + db::quote(v.textOf(u"NUMERO"_s)) + u" and empresa="_s
                              + db::quote(company) + u" limit 1"_s)
             .isEmpty()) {
        say(screen_.nickname() + u" já existem itens na Venda. Só é possível Converter sem itens Lançados !!!"_s, u"Atenção"_s, ui::clRed);
        screen_.focusList();
        ui::quietAbort();
    }
    hub.sql().ClearWorkTable(u"VendaDet"_s, u"Tmp"_s);
    if (firstValue(hub, u"select recno from venda where "_s + data::kindIn({Kind::VendaConsignada}) + u" limit 1"_s).isEmpty()) {
        say(screen_.nickname() + u" não existem itens Consignados para Este Cliente !!!"_s, u"Atenção"_s, ui::clRed);
        screen_.focusList();
        ui::quietAbort();
    }
    // The customer's consignment lines of the sale's company.
    QStringList rows;
    for (const RecordRow& l : readRows(hub, hub.ZivaraRede,
                                 u"select d.numero,d.codigo,d.desconto,d.vldesconto,d.acrescimo,d.vlacrescimo,d.codigofornecedor,"
                                 "d.descricao,d.qtde,d.precovenda from vendadet d join venda v on v.numero=d.numero and "
                                 "v.empresa=d.empresa where "_s + data::kindIn({Kind::VendaConsignada}, u"d.tipo") + u" and "_s
                                     + data::kindIn({Kind::VendaConsignada}, u"v.tipo") + u" and v.cliente="_s
                                     + db::quote(customer) + u" and v.empresa="_s + db::quote(company) + u" order by d.recno"_s)) {
        rows << u"("_s
                    + QStringList{db::quote(l.value(u"NUMERO"_s)), db::quote(l.value(u"CODIGO"_s)),
                                  db::sqlNumber(amount(l, u"DESCONTO"_s)),
                                  db::sqlNumber(amount(l, u"VLDESCONTO"_s)),
                                  db::sqlNumber(amount(l, u"ACRESCIMO"_s)),
                                  db::sqlNumber(amount(l, u"VLACRESCIMO"_s)), db::quote(l.value(u"CODIGOFORNECEDOR"_s)),
                                  db::quote(l.value(u"DESCRICAO"_s)), db::sqlNumber(amount(l, u"QTDE"_s)),
                                  db::sqlNumber(amount(l, u"PRECOVENDA"_s)), u"0"_s}
                          .join(u',')
                    + u')';
    }
    if (!rows.isEmpty())
        hub.sql().ExecTmpSql(u"insert into vendadet (numero,codigo,desconto,vldesconto,acrescimo,vlacrescimo,codigofornecedor,descricao,"
                              "qtde,precovenda,vlipi) values "_s
                              + rows.join(u','));
    db::Query& work = module.dataset(u"ImpTmp"_s);
    hub.sql().OpenQueryRetrying(work, hub.Tmp, u"select * from vendadet order by recno"_s, true);
    model_->reload();
    screen_.documentWindow().findChild<QWidget*>(u"PnConverter"_s)->hide();
    screen_.showPanel(*panel_, grid_);
    if (!work.isEmpty())
        work.first();
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(model_->index(0, model_->columnOf(u"VLIPI"_s)));
    grid_->setFocus();
    ui::quietAbort();
}

void ConsignmentInvoicing::take()
{
    shell::HubContext& hub = screen_.documentHub();
    TEstoqueArq& module = screen_.documentModule();
    db::Query& work = module.dataset(u"ImpTmp"_s);
    if (editing(work))
        work.post();
    db::Query& v = module.Venda();
    if (!work.isOpen() || !v.isOpen() || v.isEmpty())
        return;
    const QString sale = v.textOf(u"NUMERO"_s), company = v.textOf(u"EMPRESA"_s), recno = v.textOf(u"RECNO"_s);
    const QDate saleDate = v.fieldByName(u"DATA"_s).asDate();
    const std::vector<RecordRow> typed =
        readRows(hub, hub.Tmp, u"select numero,codigo,codigofornecedor,qtde,vlipi from vendadet where vlipi>0 order by recno"_s);
    static const QStringList copied = {u"empresa"_s,   u"codigo"_s,   u"codigofornecedor"_s, u"descricao"_s, u"unidade"_s,
                                       u"desconto"_s,  u"acrescimo"_s, u"icms"_s,            u"ipi"_s,       u"vlipi"_s,
                                       u"sittrib"_s,   u"precovenda"_s, u"vendedor"_s,       u"comissao"_s,  u"vlcomissao"_s,
                                       u"detalhada"_s, u"vldesconto"_s, u"vlacrescimo"_s};
    writeConversion(hub, screen_.nickname(), sale, [&](db::WriteStatements& w) {
        double saleTotal = 0;
        QSet<QString> touched;
        for (const RecordRow& t : typed) {
            const double sold = amount(t, u"VLIPI"_s), listed = amount(t, u"QTDE"_s);
            // The consignment line as it was listed; one changed meanwhile is
            // passed over.
            const std::vector<RecordRow> found = readRows(
                hub, hub.ZivaraRede,
                u"select recno,qtde,total,precovenda,vldesconto,vlacrescimo from vendadet where "_s
                    + data::kindIn({Kind::VendaConsignada}) + u" and empresa="_s
                    + db::quote(company) + u" and numero="_s + db::quote(t.value(u"NUMERO"_s)) + u" and codigo="_s
                    + db::quote(t.value(u"CODIGO"_s)) + u" and coalesce(codigofornecedor,'')="_s
                    + db::quote(t.value(u"CODIGOFORNECEDOR"_s)) + u" and abs(qtde-"_s + db::sqlNumber(listed)
                    + u")<0.00005 order by recno limit 1 for update"_s);
            if (found.empty() || sold > listed + kEpsilon)
                continue;
            const RecordRow& c = found.front();
            const double total = sold * amount(c, u"PRECOVENDA"_s)
                                 - sold * amount(c, u"VLDESCONTO"_s)
                                 + sold * amount(c, u"VLACRESCIMO"_s);
            w.exec(copyLineSql(c.value(u"RECNO"_s), copied,
                               {{u"numero"_s, db::quote(sale)}, {u"data"_s, db::sqlDate(saleDate)}, {u"tipo"_s, u"'1'"_s},
                                {u"qtde"_s, db::sqlNumber(sold)}, {u"total"_s, db::sqlNumber(total)}}));
            saleTotal += total;
            // The consignment keeps what was not sold, at its own price.
            if (std::abs(sold - listed) > kEpsilon) {
                const double lineTotal = amount(c, u"TOTAL"_s);
                w.exec(u"update vendadet set total="_s + db::sqlNumber(lineTotal * (listed - sold) / listed) + u",qtde="_s
                       + db::sqlNumber(listed - sold) + u" where recno="_s + db::quote(c.value(u"RECNO"_s)));
            } else
                w.exec(u"delete from vendadet where recno="_s + db::quote(c.value(u"RECNO"_s)));
            touched.insert(t.value(u"NUMERO"_s));
        }
        w.exec(u"update venda set total="_s + db::sqlNumber(saleTotal) + u" where recno="_s + db::quote(recno));
        // Every consignment touched gets its total again.
        for (const QString& consignment : std::as_const(touched))
            w.exec(u"update venda set total=(select coalesce(sum(total),0) from vendadet where numero="_s + db::quote(consignment)
                   + u" and empresa="_s + db::quote(company) + u") where numero="_s + db::quote(consignment) + u" and empresa="_s
                   + db::quote(company));
    });
    leave();
    screen_.reloadDocument(recno);
}

void ConsignmentInvoicing::leave()
{
    TEstoqueArq& module = screen_.documentModule();
    panel_->hide();
    module.dataset(u"ImpTmp"_s).close();
    model_->reload();
    module.dataset(u"Venda1"_s).close();
    screen_.focusList();
}

// ------------------------------------------------------------------ look-ups of a return

bool TEstoqueSaida::consignmentLookup(bool list, const QString& column)
{
    if (kind_ != Kind::DevolucaoConsignada)
        return false;
    db::Query& v = module->Venda();
    if (list && column == u"PLACA"_s) {
        if (!v.isOpen())
            return true;
        if (!editing(v))
            v.edit();
        shell::OpenF3Lookup(hub_, u"venda"_s, u"Rede"_s, u"Numero"_s, u"Empresa"_s, u"Cliente"_s, u"Vendas Consignadas"_s, 140, 100,
                            160, 420, shell::FieldTarget{&v, u"PLACA"_s}, u"Numero"_s, u"where "_s + data::kindIn({data::MovementKind::VendaConsignada}), nullptr, QString(), true);
        vendaModel->refreshCurrent();
        const QString chosen = v.textOf(u"PLACA"_s).trimmed();
        if (chosen.isEmpty())
            return true;
        if (editing(v))
            v.post();
        reloadDocument(v.textOf(u"RECNO"_s));
        if (!v.isEmpty()) {
            const QScopedValueRollback<bool> quiet(scrolling_, true);
            v.locate(u"PLACA"_s, {chosen});
        }
        ScrollVenda();
        focusGrid(Grid::Items, itemModel->fieldName(0), true);
        return true;
    }
    if (!list && column == u"CODIGO"_s) {
        db::Query& d = module->Detalhe();
        if (d.isOpen() && d.isEmpty())
            IncluirClick();
        const QString consignment = v.textOf(u"PLACA"_s).trimmed();
        CriaRelacaoDevolucaoConsignacao(v.textOf(u"EMPRESA"_s), consignment, u"x"_s);
        hub_.sql().ExecTmpSql(u"delete from detx where qtde<=0"_s);
        if (!editing(d))
            d.edit();
        shell::OpenF3Lookup(hub_, u"detx"_s, u"Tmp"_s, u"Codigo"_s, u"Qtde"_s, u"descricao"_s,
                            u"Relação de Itens Consignados na Venda ["_s + consignment + u"]"_s, 120, 80, 220, 440,
                            shell::FieldTarget{&d, u"CLASSIFICACAOFISCAL"_s}, u"classificacaofiscal"_s, QString(), nullptr,
                            u"classificacaofiscal"_s, true);
        const QString link = d.textOf(u"CLASSIFICACAOFISCAL"_s).trimmed();
        if (editing(d) && !link.isEmpty()) {
            db::Query row(&hub_.Tmp);
            if (hub_.sql().OpenQueryRetrying(row, hub_.Tmp,
                                             u"select * from detx where classificacaofiscal="_s + db::quote(link) + u" limit 1"_s, false)
                && !row.isEmpty()) {
                for (const char* f : {"CodigoFornecedor", "Unidade", "Desconto", "Acrescimo", "PrecoVenda", "Descricao", "Qtde",
                                      "classificacaofiscal", "codigo"}) {
                    const QString field = QString::fromLatin1(f);
                    if (d.hasField(field))
                        d.fieldByName(field).setAsString(row.textOf(field));
                }
                if (d.hasField(u"TOTAL"_s))
                    d.fieldByName(u"TOTAL"_s).setAsFloat(num(d, u"QTDE"_s) * num(d, u"PRECOVENDA"_s) * (1 - num(d, u"DESCONTO"_s) / 100));
            }
        }
        itemModel->refreshCurrent();
        focusGrid(Grid::Items, u"QTDE"_s, true);
        return true;
    }
    return false;
}

} // namespace stock::internal
