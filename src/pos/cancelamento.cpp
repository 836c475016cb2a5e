// Document operations of the counter that other screens start: deleting a
// sale with its cancellation trail ("CV"), deleting a customer return ("DV")
// and issuing the raw materials of a till sale.
#include "data/genericodb.h"
#include "data/joinedtransaction.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/pos_api.h"
#include "shell/hub/dazivid.h"
#include "shell/routines/conversions.h"
#include <QDate>

using namespace Qt::StringLiterals;

namespace pos {

namespace {

// The operator name that ExcluirVenda writes into the Operador column of the cancellation header,
// trimmed so that no padding from the setting reaches the table.
QString nickname(shell::TFormDazivid& hub) { return hub.setting(u"ApelidoUsuario"_s).trimmed(); }

// The line columns a cancellation line copies from the deleted line.
const QString kCopiedLineColumns =
    u"Codigo,Descricao,PrecoVenda,CodigoFornecedor,Icms,Qtde,Desconto,VlDesconto,Acrescimo,VlAcrescimo,Total,"
    u"SitTrib,Unidade,Vendedor,Comissao,VlComissao,Detalhada,Empresa"_s;

// Gives a deleted line back: the cancellation line under `cancelNumber`, its
// quantity to stock and its serial to `serie` when it left it. A quote or
// dispatch line, or one whose product is unknown, has no effect.
void cancelLine(data::internal::WriteStatements& w, const QString& recno, const QString& cancelNumber,
                const QString& currentCompany)
{
    db::Query line(&w.connection());
    if (!line.open(u"select Tipo,Codigo,Empresa,Qtde,CodigoFornecedor from vendadet where recno="_s + recno)) {
        w.fail(line.lastErrorText());
        return;
    }
    // A line that is no longer there leaves nothing to copy or give back, so the sale's deletion
    // goes on without counting this as a failure.
    if (line.isEmpty())
        return;
    const QString kind = line.field(0).asString().trimmed();
    if (kind == u"3"_s || kind == u"E"_s)
        return;
    const QString code = line.field(1).asString();
    const QString company = line.field(2).asString();
    const double quantity = line.field(3).asFloat();
    const QString serial = line.field(4).asString().trimmed();
    db::Query stock(&w.connection());
    if (!stock.open(u"select recno from estoque where Codigo="_s + db::quote(code) + u" and Empresa="_s
                    + db::quote(company) + u" limit 0,1"_s)) {
        w.fail(stock.lastErrorText());
        return;
    }
    if (stock.isEmpty())
        return;
    // The copy is made inside the database from the line itself, so this must run while the line
    // still exists; ExcluirVenda deletes vendadet only after its loop over the lines. Number, date
    // and type are replaced by the cancellation number, today and 'C'.
    w.exec(u"insert into vendadet (Numero,Data,Tipo,"_s + kCopiedLineColumns + u") select "_s + db::quote(cancelNumber)
           + u","_s + db::sqlDate(QDate::currentDate()) + u",'C',"_s + kCopiedLineColumns
           + u" from vendadet where recno="_s + recno);
    // coalesce lets an empty balance count as zero: Saldo null with a quantity of 3 becomes 3,
    // where a plain addition would stay null.
    w.exec(u"update estoque set Saldo=coalesce(Saldo,0)+"_s + db::sqlNumber(quantity) + u" where recno="_s
           + QString::number(stock.field(0).asInteger()));
    if (serial.isEmpty())
        return;
    // A line without a company of its own gives its serial back to the company the sale is being
    // deleted for.
    const QString serialCompany = company.isEmpty() ? currentCompany : company;
    db::Query inStock(&w.connection());
    if (!inStock.open(u"select recno from serie where codigobarra="_s + db::quote(serial) + u" and empresa="_s
                      + db::quote(serialCompany) + u" limit 0,1"_s)) {
        w.fail(inStock.lastErrorText());
        return;
    }
    // The serial is inserted only when serie has no row for it, which avoids a duplicate. Its
    // product and number come from the first seriecp row with that barcode; without such a row the
    // select yields nothing and nothing is inserted.
    if (inStock.isEmpty())
        w.exec(u"insert into serie (empresa,codigobarra,codigo,numero) select "_s + db::quote(serialCompany)
               + u",codigobarra,codigo,numero from seriecp where codigobarra="_s + db::quote(serial)
               + u" order by recno limit 1"_s);
}

QString text(const db::Query& q, const char* column) { return q.fieldByName(QString::fromLatin1(column)).asString(); }

} // namespace

// Deletes one sale in a single write and returns whether that write went through. A number
// starting with "OR" is a quote and is simply removed; any other number first gets its lines and
// header copied under a new "CV" number, with stock and serials given back by cancelLine.
bool ExcluirVenda(shell::TFormDazivid& hub, const QString& empresa, const QString& numero, const QString& motivo,
                  const QString& tillNumber, bool fuelScreen)
{
    data::TGenericoDb& dm = *data::GenericoDb;
    // The header is read before the write because its fields are still needed for the audit text
    // after the row has been deleted.
    db::Query header(&hub.ZivaraRede);
    if (!hub.OpenQueryRetrying(header, hub.ZivaraRede,
                               u"select recno,Numero,Data,Cliente,Vendedor,NF,Total from venda where Empresa="_s
                                   + db::quote(empresa) + u" and Numero="_s + db::quote(numero),
                               false))
        return false;
    const bool quote = numero.startsWith(u"OR"_s);
    const QString where = u" where Empresa="_s + db::quote(empresa) + u" and Numero="_s + db::quote(numero);

    // The cancellation number is drawn before the writes.
    QString cancelNumber;
    // Failing to draw the number ends the deletion here with an audit entry and false, before any
    // row was touched.
    if (!quote) {
        try {
            cancelNumber = dm.GeraNumero(empresa, u"CV"_s, u"Venda"_s, tillNumber);
        } catch (const db::Error& e) {
            hub.WriteAuditLog(u"Exclusão"_s, QString::fromUtf8(e.what()));
            return false;
        }
    }

    const bool written = data::internal::runWrite(dm, u"Exclusão"_s, [&](data::internal::WriteStatements& w) {
        if (!quote) {
            db::Query lines(&w.connection());
            if (!lines.open(u"select recno from vendadet"_s + where + u" order by recno"_s)) {
                w.fail(lines.lastErrorText());
                return;
            }
            // w.ok() stops the loop at the first failed statement, so later lines are not worked
            // on in a write that has already failed.
            for (lines.first(); !lines.eof() && w.ok(); lines.next())
                cancelLine(w, QString::number(lines.field(0).asInteger()), cancelNumber, empresa);
        }
        w.exec(u"delete from vendadet"_s + where);
        // Without a header there is nothing to copy into a cancellation, so the rows matching
        // company and number are deleted and the trail for the header is left out.
        if (quote || header.isEmpty()) {
            w.exec(u"delete from venda"_s + where);
            return;
        }
        const QString recno = QString::number(header.field(0).asInteger());
        // The selected values must stay in the order of the column list. Numero receives the
        // cancellation number and Placa the number of the deleted sale, which is the link back to
        // it. The reason is appended to the note; coalesce is needed because concat with a null
        // note would give null.
        w.exec(u"insert into venda (Numero,Placa,Data,Empresa,Cliente,Vendedor,NF,Operador,Observacao,CupomFiscal,"
               u"Serie,Total,Tipo,DescontoTotal) select "_s
               + db::quote(cancelNumber) + u",Numero,"_s + db::sqlDate(QDate::currentDate())
               + u",Empresa,Cliente,Vendedor,NF,"_s + db::quote(nickname(hub)) + u",concat(coalesce(Observacao,''),"_s
               + db::quote(motivo) + u"),CupomFiscal,Serie,Total,'C',DescontoTotal from venda where recno="_s + recno);
        if (fuelScreen) {
            db::Query fuel(&w.connection());
            if (!fuel.open(u"select recno,Tanque,TotalLitros from moviment where Numero="_s + db::quote(numero))) {
                w.fail(fuel.lastErrorText());
                return;
            }
            for (fuel.first(); !fuel.eof(); fuel.next()) {
                // The litres of the movement return to their tank: an Ocupacao of 500 and a
                // movement of 40 give 540. The movement is deleted next, so it cannot be returned
                // twice.
                w.exec(u"update tanque set Ocupacao=coalesce(Ocupacao,0)+"_s + db::sqlNumber(fuel.field(2).asFloat())
                       + u" where Nome="_s + db::quote(fuel.field(1).asString()));
                w.exec(u"delete from moviment where recno="_s + QString::number(fuel.field(0).asInteger()));
            }
        }
        // The header goes last because the cancellation row above is selected from it.
        w.exec(u"delete from venda where recno="_s + recno);
    });
    if (written && !quote && !header.isEmpty())
        hub.WriteAuditLog(u"Exclusão"_s, u"Excluída Venda ==>"_s + numero + u"\rData   ==>"_s + text(header, "Data")
                                             + u"\rCliente==>"_s + text(header, "Cliente") + u"\rVendedor=>"_s
                                             + text(header, "Vendedor") + u"\rN.Fiscal=>"_s + text(header, "NF")
                                             + u"\rTotal====>"_s + text(header, "Total"));
    return written;
}

// Deletes a customer return in one write, undoing its effect on stock line by line. `referencia`,
// the sale it refers to, is used only in the audit text.
bool ExcluirDevolucao(shell::TFormDazivid& hub, const QString& numero, const QString& empresa,
                      const QString& referencia)
{
    data::TGenericoDb& dm = *data::GenericoDb;
    const QString byNumber = u" where Numero="_s + db::quote(numero);
    const QString where = byNumber + u" and Empresa="_s + db::quote(empresa);
    const bool written = data::internal::runWrite(dm, u"Exclusão Devolução"_s, [&](data::internal::WriteStatements& w) {
        {
            db::Query lines(&w.connection());
            if (!lines.open(u"select recno,Codigo,Qtde,Empresa from vendadet"_s + where)) {
                w.fail(lines.lastErrorText());
                return;
            }
            for (lines.first(); !lines.eof(); lines.next()) {
                // The returned goods leave stock again: a balance of 10 and a returned quantity of
                // 2 give 8. Products of type 'Serviço' are excluded by the condition, so their
                // balance stays as it is.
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
        hub.WriteAuditLog(u"Exclusão Devolução"_s,
                          u"Exclusão "_s + numero + (empresa.isEmpty() ? QString() : u" Empresa:"_s + empresa)
                              + u" Exclusão Referente a Venda "_s + referencia);
    return written;
}

bool BaixaMateriaPrima(shell::TFormDazivid& hub, const QString& empresa, const QString& numero)
{
    // The stock work is done by the data module; this passes the counter's DataDisplay setting
    // along as the date argument and hands its answer back.
    return data::GenericoDb->BaixaMateriaPrima(numero, empresa, hub.setting(u"DataDisplay"_s));
}

} // namespace pos
