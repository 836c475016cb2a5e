// The suppliers' price tables read into the product register.
#include "data/genericodb.h"
#include "data/posting.h"
#include "fiscal/exports/fields.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include <cmath>

using namespace Qt::StringLiterals;

namespace fiscal::exports {

namespace {

// The tables' numbers carry "." as the decimal mark.
double tableNumber(const QString& text)
{
    // Blank or unreadable slots give 0, and so does a number too large for a double.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

// The first column of the first row, or an empty text when there is none. A refused read also
// returns empty but marks `w` as failed, so `w.ok()` tells the two apart. The query runs on the
// connection of the writes, which `last_insert_id()` depends on.
QString firstValue(db::WriteStatements& w, const QString& sql)
{
    db::Query q(&w.connection());
    if (!q.open(sql)) {
        w.fail(q.lastErrorText(), q.lastErrorNumber());
        return {};
    }
    return q.isEmpty() ? QString() : q.field(0).asString();
}

} // namespace

// Cuts fixed columns, counted from 0, out of each line. The cars table brings a purchase and a
// sale price; the other brings one price in dollars.
QList<PricePart> parsePriceTable(PriceTable table, const QStringList& lines, double dollar)
{
    QList<PricePart> parts;
    for (const QString& line : lines) {
        PricePart p;
        if (table == PriceTable::Cars) {
            p.code = line.left(20).trimmed();
            p.description = line.mid(40, 55).trimmed();
            p.purchase = tableNumber(line.mid(97, 10));
            p.sale = tableNumber(line.mid(113, 11));
            p.ipi = tableNumber(line.mid(134, 2));
        } else {
            p.code = line.left(15).trimmed();
            p.description = line.mid(15, 111).trimmed();
            // Converted and rounded to cents: 3.33 at 5.1 is 16.983, stored as 16.98.
            p.sale = std::round(tableNumber(line.mid(126, 7)) * dollar * 100) / 100;
            p.ipi = tableNumber(line.mid(165, 5));
        }
        // Lines without a code, blank ones included, are no product.
        if (!p.code.isEmpty())
            parts << p;
    }
    return parts;
}

// Writes the parts one at a time: a product known by supplier code and company gets new prices, an
// unknown one is inserted. The first part that fails ends the capture, and the parts after it are
// not tried.
Result capturePrices(shell::HubContext& hub, PriceTable table, const QString& company, const QList<PricePart>& parts)
{
    Result result;
    result.ran = true;
    result.ok = true;
    data::TGenericoDb& dm = data::moduleOf(hub);
    const bool cars = table == PriceTable::Cars;
    for (const PricePart& p : parts) {
        QString made;
        const bool written = data::run(dm, u"Captura de Preços"_s, [&](db::WriteStatements& w) {
            made.clear();
            const QString where = u" where CodigoFornecedor="_s + db::quote(p.code) + u" and Empresa="_s + db::quote(company);
            const QString recno = firstValue(w, u"select Recno from estoque"_s + where + u" limit 1"_s);
            // Without this check a failed read would look like a missing product and lead to an
            // insert.
            if (!w.ok())
                return;
            const QString sale = db::sqlValue(p.sale);
            if (!recno.isEmpty()) {
                // An existing product gets new prices and nothing else; its description and IPI
                // stay as they are.
                w.exec(u"update estoque set PrecoVenda="_s + sale +
                       (cars ? u", PrecoCompra="_s + db::sqlValue(p.purchase) + u", PrecoCusto="_s +
                                   db::sqlValue(p.purchase)
                             : QString()) +
                       u" where Recno="_s + db::quote(recno));
                return;
            }
            // Codigo is left out because it is derived from the key that the insert creates.
            data::RowValues row{{u"CodigoFornecedor"_s, p.code}, {u"Unidade"_s, u"UND"_s},
                                {u"Empresa"_s, company},       {u"Descricao"_s, p.description},
                                {u"Detalhada"_s, p.description}, {u"TipoProduto"_s, u"Produto"_s},
                                {u"PrecoVenda"_s, p.sale},     {u"Ipi"_s, p.ipi},
                                {u"Ativo"_s, u"S"_s},          {u"Saldo"_s, 0}};
            if (cars) {
                row.insert(u"PrecoCompra"_s, p.purchase);
                row.insert(u"PrecoCusto"_s, p.purchase);
            }
            if (!w.insertRows(u"estoque"_s, {row}))
                return;
            // Must follow the insert directly, since another insert on this connection would
            // change the answer.
            const qint64 key = firstValue(w, u"select last_insert_id()"_s).toLongLong();
            // The key's code, or the next one above it that the company
            // does not use yet.
            for (qint64 n = key; w.ok(); ++n) {
                // Key 1234 gives "001234"; if the company already uses that code, "001235" is
                // tried next.
                const QString code = QString::number(n).rightJustified(6, u'0');
                if (firstValue(w, u"select Recno from estoque where Codigo="_s + db::quote(code) + u" and Empresa="_s +
                                      db::quote(company) + u" limit 1"_s)
                        .isEmpty()) {
                    made = code;
                    break;
                }
            }
            w.exec(u"update estoque set Codigo="_s + db::quote(made) + u" where Recno="_s + QString::number(key));
        });
        if (!written) {
            result.ok = false;
            result.message = u"Não foi possível gravar o Produto "_s + p.code + u": "_s + dm.lastWriteError;
            return result;
        }
        // `made` stays empty when a product was updated, so the memo lists the new products only.
        if (!made.isEmpty())
            result.memo << (cars ? p.code : made + u" - "_s + p.code);
    }
    result.message = u"Captura de Dados Realizada com Sucesso !!!"_s;
    return result;
}

} // namespace fiscal::exports
