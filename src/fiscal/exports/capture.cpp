// The register's sales file booked as one sale that lowers the stock.
#include "data/genericodb.h"
#include "data/documentkinds.h"
#include "data/posting.h"
#include "data/record.h"
#include "fiscal/exports/fields.h"
#include "fiscal/readfailure.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QFileInfo>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace fiscal::exports {

namespace {

const QString& kAjuste = data::StockAdjustmentParty;
// Stands both in the header's VENDEDOR and in the seller row inserted below, so the two agree.
const QString kVendedor = u"ZIVARA"_s;

QString unmatchedLine(const YancoSale& s) { return s.code + u" / "_s + s.priceText + u" / "_s + s.quantityText; }

} // namespace

// Indexes the products by their own code and by supplier code, then sorts each sale into booked or
// unmatched. The product's own code wins; the supplier code is tried when that fails.
YancoMatch matchYancoSales(const QList<YancoSale>& sales, const QList<Row>& products)
{
    QHash<QString, Row> byCode;
    QMultiHash<QString, Row> bySupplier;
    for (const Row& p : products) {
        const QString code = str(p, u"CODIGO"_s).trimmed();
        // The first product with a code is kept; insert alone would let a later duplicate replace
        // it. The supplier index keeps its duplicates, so an ambiguous code shows up below.
        if (!byCode.contains(code))
            byCode.insert(code, p);
        bySupplier.insert(str(p, u"CODIGOFORNECEDOR"_s).trimmed(), p);
    }
    YancoMatch out;
    for (const YancoSale& s : sales) {
        // An empty sale code is refused here and in the loop below, or it could match a product
        // whose own code is blank.
        if (const auto it = byCode.find(s.code); it != byCode.end() && !s.code.isEmpty()) {
            out.booked.append({s, *it});
            continue;
        }
        QList<Row> found;
        // Tries the code with one more digit at the end: 789123 is looked for as 7891230 to
        // 7891239. A single product found is accepted; none, or two or more, leaves the sale
        // unmatched.
        for (int d = 0; d <= 9 && !s.code.isEmpty(); ++d)
            found << bySupplier.values(s.code + QString::number(d));
        if (found.size() == 1)
            out.booked.append({s, found.first()});
        else
            out.unmatched << unmatchedLine(s);
    }
    return out;
}

// Reads the products, matches the file against them and builds one sale record for data::post to
// write. The early returns come before a sale number is drawn; ran is already true by then, and a
// missing file returns without setting a message.
Result captureYanco(shell::HubContext& hub, const QString& company, const QString& path)
{
    Result result;
    result.ran = true;
    if (!QFileInfo::exists(path))
        return result;
    // A register that cannot be read would leave every line unmatched and
    // book an empty sale: the capture stops, naming the table.
    QList<Row> products;
    try {
        db::Query q(&hub.ZivaraRede);
        internal::openRead(hub, q, u"estoque"_s,
                           u"select Codigo, CodigoFornecedor, Descricao, Detalhada, Unidade from estoque "
                           u"where Empresa="_s + db::quote(company));
        for (q.first(); !q.eof(); q.next())
            products << Row{{u"codigo"_s, q.textOf(u"Codigo"_s)},
                            {u"codigofornecedor"_s, q.textOf(u"CodigoFornecedor"_s)},
                            {u"descricao"_s, q.textOf(u"Descricao"_s)},
                            {u"detalhada"_s, q.textOf(u"Detalhada"_s)},
                            {u"unidade"_s, q.textOf(u"Unidade"_s)}};
    } catch (const internal::ReadFailure& f) {
        result.message = internal::readRefused(f)
                         + u". Nenhuma venda foi gravada: verifique a conexão com o servidor e tecle Siga de novo !!!"_s;
        return result;
    }
    const YancoMatch match = matchYancoSales(parseYancoSales(os::readLines(path)), products);
    result.memo = match.unmatched;
    // Checked before GeraNumero, so a file with no match draws no sale number. memo already holds
    // the unmatched lines and goes back with this result too.
    if (match.booked.isEmpty()) {
        result.message = u"Nenhum produto do arquivo foi encontrado no estoque da empresa: nenhuma venda foi gravada !!!"_s;
        return result;
    }

    data::TGenericoDb& dm = data::moduleOf(hub);
    data::DocumentRecord record;
    record.kind = data::kind::Sale;
    record.empresa = company;
    record.numero = dm.GeraNumero(company, data::kind::Sale, u"Venda"_s);
    double total = 0;
    for (const auto& [sale, product] : match.booked) {
        // Price times quantity, 2.50 by 3 giving 7.50, is added to the header total without
        // rounding. Two booked sales of the same product stay two lines.
        const double lineTotal = sale.price * sale.quantity;
        total += lineTotal;
        record.lines.push_back({{u"EMPRESA"_s, company},
                                {u"NUMERO"_s, record.numero},
                                {u"TIPO"_s, u"1"_s},
                                {u"UNIDADE"_s, str(product, u"UNIDADE"_s)},
                                {u"CODIGO"_s, str(product, u"CODIGO"_s)},
                                {u"DESCRICAO"_s, str(product, u"DESCRICAO"_s)},
                                {u"DETALHADA"_s, str(product, u"DETALHADA"_s)},
                                {u"CODIGOFORNECEDOR"_s, str(product, u"CODIGOFORNECEDOR"_s)},
                                {u"QTDE"_s, sale.quantity},
                                {u"PRECOVENDA"_s, sale.price},
                                {u"TOTAL"_s, lineTotal}});
        // The stock list gets one entry beside each sale line, with the same product, company and
        // quantity, so the two must be filled together.
        record.estoque.append(QJsonObject{{u"codigo"_s, str(product, u"CODIGO"_s)}, {u"empresa"_s, company}, {u"qtde"_s, sale.quantity}});
    }
    // Built after the loop because it needs the finished total.
    record.header = {{u"NUMERO"_s, record.numero},   {u"EMPRESA"_s, company},
                     {u"TIPO"_s, u"1"_s},             {u"DATA"_s, QDate::currentDate().toString(Qt::ISODate)},
                     {u"CLIENTE"_s, kAjuste},         {u"VENDEDOR"_s, kVendedor},
                     {u"TOTAL"_s, total}};
    const data::RowValues customer{{u"Fantasia"_s, kAjuste},
                                   {u"Nome"_s, kAjuste},
                                   {u"Cidade"_s, shell::cfg::get(hub.settings, shell::cfg::CidadePadrao)},
                                   {u"UF"_s, shell::cfg::get(hub.settings, shell::cfg::EstadoEmpresa)},
                                   {u"Empresa"_s, company}};
    const data::RowValues seller{{u"Nome"_s, kVendedor}, {u"Apelido"_s, kVendedor}, {u"Empresa"_s, company}};

    // The customer and the seller the sale is made out to, made once.
    record.inserts.push_back({u"cliente"_s, {customer}, {u"Fantasia"_s}});
    // The last value names the column that identifies the row: Nome here, Fantasia for the
    // customer, each holding the name the header uses.
    record.inserts.push_back({u"vendedor"_s, {seller}, {u"Nome"_s}});
    const bool posted = data::post(dm, data::documentKind(data::MovementKind::Venda), record, nullptr,
                                   {.audit = u"Captura Registradora"_s});
    // ok follows the post alone, so lines left in memo don't make the capture fail. When the post
    // fails, the reason shown comes from dm.lastWriteError.
    result.ok = posted;
    result.message = posted ? u"Leitura de Arquivo Concluída !!!"_s
                            : u"Não foi possível gravar a Venda, nada foi alterado: "_s + dm.lastWriteError;
    return result;
}

} // namespace fiscal::exports
