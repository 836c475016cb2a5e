// Document operations of the counter that other screens start: deleting a
// sale with its cancellation trail ("CV"), deleting a customer return ("DV")
// and issuing the raw materials of a till sale.
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/counter/caixadb.h"
#include "pos/counter/counterstate.h"
#include "pos/posting/cancelamentovenda.h"
#include "pos/pos_api.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QDate>
#include "pos/common/queryfields.h"
#include "stock/api/stockrules.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos {

namespace {

QString nickname(shell::HubContext& hub) { return shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario).trimmed(); }

// The line columns a cancellation line copies from the deleted line.
const QStringList kCopiedLineColumns = {
    u"Codigo"_s, u"Descricao"_s, u"PrecoVenda"_s, u"CodigoFornecedor"_s, u"Icms"_s,     u"Qtde"_s,
    u"Desconto"_s, u"VlDesconto"_s, u"Acrescimo"_s, u"VlAcrescimo"_s,  u"Total"_s,    u"SitTrib"_s,
    u"Unidade"_s, u"Vendedor"_s,   u"Comissao"_s,  u"VlComissao"_s,    u"Detalhada"_s, u"Empresa"_s};

// The header columns a cancellation header copies from the deleted header.
const QStringList kCopiedHeaderColumns = {u"Empresa"_s, u"Cliente"_s, u"Vendedor"_s, u"NF"_s,
                                          u"CupomFiscal"_s, u"Serie"_s, u"Total"_s, u"DescontoTotal"_s};

// The value of a column of the row as an SQL literal (NULL when the source
// table lacks the column or the value is null). Numbers keep their decimals:
// the shown text has a decimal comma, which the server would cut at.
QString literal(const db::Query& row, const QString& column)
{
    if (!row.hasField(column))
        return u"NULL"_s;
    const db::Field f = row.fieldByName(column);
    if (f.isNull())
        return u"NULL"_s;
    if (f.kind() == db::FieldKind::Float || f.kind() == db::FieldKind::Integer)
        return db::sqlNumber(f.asFloat());
    return db::quote(f.asString());
}

using internal::fieldText;

// The raw-material issues made from the sale (kind "5", Placa the sale's
// number): their materials go back to the stock they left and the
// documents go.
void removeRawMaterialIssues(db::WriteStatements& w, const QString& empresa, const QString& numero)
{
    db::Query issues(&w.connection());
    if (!issues.open(u"select recno,Numero from venda where "_s + data::kindIn({data::MovementKind::SaidaInterno}) + u" and Placa="_s + db::quote(numero)
                     + u" and Empresa="_s + db::quote(empresa) + u" order by recno"_s)) {
        w.fail(issues.lastErrorText());
        return;
    }
    for (issues.first(); !issues.eof() && w.ok(); issues.next()) {
        const QString where = u" where Numero="_s + db::quote(issues.field(1).asString()) + u" and Empresa="_s
                              + db::quote(empresa);
        db::Query lines(&w.connection());
        if (!lines.open(u"select Codigo,Qtde,coalesce(nullif(EmpresaBaixa,''),Empresa) from vendadet"_s + where
                        + u" order by recno"_s)) {
            w.fail(lines.lastErrorText());
            return;
        }
        for (lines.first(); !lines.eof(); lines.next())
            w.exec(u"update estoque set Saldo=coalesce(Saldo,0)+"_s + db::sqlNumber(lines.field(1).asFloat())
                   + u" where Codigo="_s + db::quote(lines.field(0).asString()) + u" and Empresa="_s
                   + db::quote(lines.field(2).asString()));
        w.exec(u"delete from vendadet"_s + where);
        w.exec(u"delete from venda where recno="_s + QString::number(issues.field(0).asInteger()));
    }
}

} // namespace

namespace internal {

QString PendingCancelNumberFor(shell::HubContext& hub, const QString& empresa, const QString& tillNumber,
                               QString& pending)
{
    if (pending.isEmpty())
        pending = data::moduleOf(hub).GeraNumero(empresa, data::kind::CancelledSale, u"Venda"_s, tillNumber);
    return pending;
}

void CancelaVendaDetalhe(db::WriteStatements& w, const QString& lineTable, const QString& recno,
                         const QString& cancelNumber, const QString& currentCompany, bool servicesKeepStock)
{
    db::Query line(&w.connection());
    if (!line.open(u"select * from "_s + lineTable + u" where recno="_s + recno)) {
        w.fail(line.lastErrorText());
        return;
    }
    if (line.isEmpty())
        return;
    const QString kind = fieldText(line, "Tipo").trimmed();
    if (kind == u"3"_s || kind.compare(u"E"_s, Qt::CaseInsensitive) == 0)
        return;
    const QString code = fieldText(line, "Codigo");
    const QString company = fieldText(line, "Empresa");
    const double quantity = line.fieldByName(u"Qtde"_s).asFloat();
    const QString serial = fieldText(line, "CodigoFornecedor").trimmed();
    db::Query stock(&w.connection());
    if (!stock.open(u"select recno,TipoProduto from estoque where Codigo="_s + db::quote(code) + u" and Empresa="_s
                    + db::quote(company) + u" limit 0,1"_s)) {
        w.fail(stock.lastErrorText());
        return;
    }
    if (stock.isEmpty())
        return;
    QStringList values;
    for (const QString& c : kCopiedLineColumns)
        values << literal(line, c);
    w.exec(u"insert into vendadet (Numero,Data,Tipo,"_s + kCopiedLineColumns.join(u',') + u") values ("_s
           + db::quote(cancelNumber) + u","_s + db::sqlDate(QDate::currentDate()) + u",'C',"_s + values.join(u',')
           + u")"_s);
    if (!servicesKeepStock || stock.field(1).asString().trimmed() != u"Serviço"_s)
        w.exec(u"update estoque set Saldo=coalesce(Saldo,0)+"_s + db::sqlNumber(quantity) + u" where recno="_s
               + QString::number(stock.field(0).asInteger()));
    if (serial.isEmpty())
        return;
    const QString serialCompany = company.isEmpty() ? currentCompany : company;
    db::Query inStock(&w.connection());
    if (!inStock.open(u"select recno from serie where codigobarra="_s + db::quote(serial) + u" and empresa="_s
                      + db::quote(serialCompany) + u" limit 0,1"_s)) {
        w.fail(inStock.lastErrorText());
        return;
    }
    if (inStock.isEmpty())
        w.exec(u"insert into serie (empresa,codigobarra,codigo,numero) select "_s + db::quote(serialCompany)
               + u",codigobarra,codigo,numero from seriecp where codigobarra="_s + db::quote(serial)
               + u" order by recno limit 1"_s);
}

void CancelaVenda(shell::HubContext& hub, db::WriteStatements& w, const db::Query& header,
                  const QString& cancelNumber, const QString& motivo)
{
    QStringList values;
    for (const QString& c : kCopiedHeaderColumns)
        values << literal(header, c);
    w.exec(u"insert into venda (Numero,Placa,Data,Operador,Observacao,Tipo,"_s + kCopiedHeaderColumns.join(u',')
           + u") values ("_s + db::quote(cancelNumber) + u","_s + db::quote(fieldText(header, "Numero")) + u","_s
           + db::sqlDate(QDate::currentDate()) + u","_s + db::quote(nickname(hub)) + u","_s
           + db::quote(fieldText(header, "Observacao") + motivo) + u",'C',"_s + values.join(u',') + u")"_s);
}

void auditSaleDeletion(shell::HubContext& hub, const db::Query& header)
{
    hub.auditLog().WriteAuditLog(u"Exclusão"_s, u"Excluída Venda ==>"_s + fieldText(header, "Numero") + u"\rData   ==>"_s
                                         + fieldText(header, "Data") + u"\rCliente==>"_s + fieldText(header, "Cliente")
                                         + u"\rVendedor=>"_s + fieldText(header, "Vendedor") + u"\rN.Fiscal=>"_s
                                         + fieldText(header, "NF") + u"\rTotal====>"_s + fieldText(header, "Total"));
}

bool deleteSale(shell::HubContext& hub, const SaleDeletion& d)
{
    data::TGenericoDb& dm = data::moduleOf(hub);
    const QString table = d.table.isEmpty() ? u"venda"_s : d.table;
    if (!data::isPlainTableName(table))
        return false;
    const QString where = u" where Empresa="_s + db::quote(d.empresa) + u" and Numero="_s + db::quote(d.numero);
    db::Query header(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(header, hub.ZivaraRede, u"select * from "_s + table + where, false))
        return false;
    const bool quote = d.numero.startsWith(data::kind::Quote);

    // The cancellation number is drawn before the writes.
    QString cancelNumber;
    if (!quote) {
        try {
            PendingCancelNumberFor(hub, d.empresa, d.tillNumber, cancelNumber);
        } catch (const db::Error& e) {
            hub.auditLog().WriteAuditLog(u"Exclusão"_s, QString::fromUtf8(e.what()));
            return false;
        }
    }
    const QString placa = fieldText(header, "Placa").trimmed();
    if (d.cashAndLedger) {
        // A table is built by its first open, which would end the write's
        // transaction: the fiscal cash records are opened before it.
        db::Query records;
        hub.sql().OpenQueryRetrying(records, hub.ZivaraRede, u"select * from caixapaf limit 0"_s, false);
    }

    const bool written = data::run(dm, u"Exclusão"_s, [&](db::WriteStatements& w) {
        if (d.cashAndLedger) {
            const QString like = db::quote(db::likeText(d.numero) + u"%"_s);
            for (const char* book : {"caixa", "caixapaf", "recpag"})
                w.exec(u"delete from "_s + QLatin1String(book) + u" where Empresa="_s + db::quote(d.empresa)
                       + u" and Documento like "_s + like);
        }
        if (!quote && !header.isEmpty())
            removeRawMaterialIssues(w, d.empresa, d.numero);
        if (!quote) {
            db::Query lines(&w.connection());
            if (!lines.open(u"select recno from "_s + table + u"det"_s + where + u" order by recno"_s)) {
                w.fail(lines.lastErrorText());
                return;
            }
            for (lines.first(); !lines.eof() && w.ok(); lines.next())
                CancelaVendaDetalhe(w, table + u"det"_s, QString::number(lines.field(0).asInteger()), cancelNumber,
                                    d.empresa, d.servicesKeepStock);
        }
        w.exec(u"delete from "_s + table + u"det"_s + where);
        if (quote || header.isEmpty()) {
            w.exec(u"delete from "_s + table + where);
            return;
        }
        const QString recno = QString::number(header.fieldByName(u"recno"_s).asInteger());
        CancelaVenda(hub, w, header, cancelNumber, d.motivo);
        if (d.fuelScreen) {
            db::Query fuel(&w.connection());
            if (!fuel.open(u"select recno,Tanque,TotalLitros from moviment where Numero="_s + db::quote(d.numero))) {
                w.fail(fuel.lastErrorText());
                return;
            }
            for (fuel.first(); !fuel.eof(); fuel.next()) {
                w.exec(u"update tanque set Ocupacao=coalesce(Ocupacao,0)+"_s + db::sqlNumber(fuel.field(2).asFloat())
                       + u" where Nome="_s + db::quote(fuel.field(1).asString()));
                w.exec(u"delete from moviment where recno="_s + QString::number(fuel.field(0).asInteger()));
            }
        }
        w.exec(u"delete from "_s + table + u" where recno="_s + recno);
    });
    if (!written)
        return false;
    if (!quote && !header.isEmpty())
        auditSaleDeletion(hub, header);
    // A sale that took goods back through a return removes that return too.
    if (d.withReturn && placa.startsWith(data::kind::CustomerReturn, Qt::CaseInsensitive))
        return ExcluirDevolucao(hub, placa, d.empresa, d.numero);
    return true;
}

void installSaleDeleteRules(TCaixaDb& module, shell::HubContext& hub, CounterView* view)
{
    data::TGenericoDb& dm = data::moduleOf(hub);
    // The counter's till number when the row goes (the suffix of the number).
    auto tillNumber = [view] { return view ? view->tillNumber() : QString(); };
    module.dataset(u"VendaDetX"_s).events.beforeDelete = [&hub, &dm, tillNumber](db::Query& line) {
        if (!line.hasField(u"recno"_s))
            return;
        const QString number = fieldText(line, "Numero");
        const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
        const QString table = number.startsWith(data::kind::ServiceOrder, Qt::CaseInsensitive) ? u"osdet"_s : u"vendadet"_s;
        const QString recno = QString::number(line.fieldByName(u"recno"_s).asInteger());
        bool ok = true;
        try {
            ok = data::run(dm, u"Exclusão"_s, [&](db::WriteStatements& w) {
                const QString kind = fieldText(line, "Tipo").trimmed();
                if (kind == u"3"_s || kind.compare(u"E"_s, Qt::CaseInsensitive) == 0)
                    return;
                PendingCancelNumberFor(hub, company, tillNumber(), TCaixaDb::PendingCancelNumber);
                CancelaVendaDetalhe(w, table, recno, TCaixaDb::PendingCancelNumber, company);
            });
        } catch (const db::Error&) {
            ok = false;
        }
        if (!ok)
            throw db::Error("vendadet: the cancellation line was not written");
    };
    module.VendaX.events.beforeDelete = [&hub, &dm, tillNumber](db::Query& header) {
        const QString number = fieldText(header, "Numero");
        if (number.startsWith(data::kind::Quote))
            return;
        bool ok = true;
        try {
            PendingCancelNumberFor(hub, fieldText(header, "Empresa"), tillNumber(), TCaixaDb::PendingCancelNumber);
            ok = data::run(dm, u"Exclusão"_s, [&](db::WriteStatements& w) {
                CancelaVenda(hub, w, header, TCaixaDb::PendingCancelNumber, QString());
            });
        } catch (const db::Error&) {
            ok = false;
        }
        if (!ok)
            throw db::Error("venda: the cancellation header was not written");
        auditSaleDeletion(hub, header);
        TCaixaDb::PendingCancelNumber.clear();
    };
}

bool deleteHeaderWithTrail(shell::HubContext& hub, const db::Query& header, const QString& headerTable,
                           const QString& tillNumber)
{
    if (!data::isPlainTableName(headerTable))
        return false;
    const QString number = fieldText(header, "Numero");
    const bool quote = number.startsWith(data::kind::Quote);
    QString cancelNumber;
    if (!quote) {
        try {
            PendingCancelNumberFor(hub, fieldText(header, "Empresa"), tillNumber, cancelNumber);
        } catch (const db::Error& e) {
            hub.auditLog().WriteAuditLog(u"Exclusão"_s, QString::fromUtf8(e.what()));
            return false;
        }
    }
    const QString recno = QString::number(header.fieldByName(u"recno"_s).asInteger());
    const bool written =
        data::run(data::moduleOf(hub), u"Exclusão"_s, [&](db::WriteStatements& w) {
            if (!quote)
                CancelaVenda(hub, w, header, cancelNumber, QString());
            w.exec(u"delete from "_s + headerTable + u" where recno="_s + recno);
        });
    if (written && !quote)
        auditSaleDeletion(hub, header);
    return written;
}

} // namespace internal

bool ExcluirVenda(shell::HubContext& hub, const QString& empresa, const QString& numero, const QString& motivo,
                  const QString& tillNumber, bool fuelScreen)
{
    internal::SaleDeletion d;
    d.empresa = empresa;
    d.numero = numero;
    d.motivo = motivo;
    d.tillNumber = tillNumber;
    d.fuelScreen = fuelScreen;
    return internal::deleteSale(hub, d);
}

bool ExcluirDocumento(shell::HubContext& hub, const DocumentDeletion& deletion)
{
    internal::SaleDeletion d;
    d.table = deletion.table;
    d.empresa = deletion.empresa;
    d.numero = deletion.numero;
    d.motivo = deletion.motivo;
    d.tillNumber = deletion.tillNumber;
    d.servicesKeepStock = deletion.servicesKeepStock;
    return internal::deleteSale(hub, d);
}

QString openCouponMarkerPath(const shell::HubContext& hub) { return internal::openCouponMarkerPath(hub); }

bool ExcluirDevolucao(shell::HubContext& hub, const QString& numero, const QString& empresa,
                      const QString& referencia)
{
    data::TGenericoDb& dm = data::moduleOf(hub);
    const QString byNumber = u" where Numero="_s + db::quote(numero);
    const QString where = byNumber + u" and Empresa="_s + db::quote(empresa);
    const bool written = data::run(dm, u"Exclusão Devolução"_s, [&](db::WriteStatements& w) {
        {
            db::Query lines(&w.connection());
            if (!lines.open(u"select recno,Codigo,Qtde,Empresa from vendadet"_s + where)) {
                w.fail(lines.lastErrorText());
                return;
            }
            for (lines.first(); !lines.eof(); lines.next()) {
                w.exec(u"update estoque set Saldo=coalesce(Saldo,0)-"_s + db::sqlNumber(lines.field(2).asFloat())
                       + u" where Codigo="_s + db::quote(lines.field(1).asString())
                       + u" and coalesce(TipoProduto,'')<>'Serviço' and Empresa="_s
                       + db::quote(lines.field(3).asString()));
                w.exec(u"delete from vendadet where recno="_s + QString::number(lines.field(0).asInteger()));
            }
        }
        w.exec(u"delete from venda"_s + (empresa.isEmpty() ? byNumber : where));
    });
    if (written)
        hub.auditLog().WriteAuditLog(u"Exclusão Devolução"_s,
                                     u"Exclusão "_s + numero + (empresa.isEmpty() ? QString() : u" Empresa:"_s + empresa)
                                         + u" Exclusão Referente a Venda "_s + referencia);
    return written;
}

bool BaixaMateriaPrima(shell::HubContext& hub, const QString& empresa, const QString& numero)
{
    return stock::StockRules(hub).BaixaMateriaPrima(numero, empresa, shell::cfg::text(hub.settings, shell::cfg::DataDisplay), true);
}

} // namespace pos
