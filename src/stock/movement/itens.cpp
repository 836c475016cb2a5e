// The item line of a movement document: the product found from what the
// user types (code, kit code, manufacturer's code or serial, description),
// the line filled from it, the guards on a typed line and the defaults of a
// new one.
#include "stock/movement/internal.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include <cmath>
#include "shell/cfg.h"

namespace stock {

using namespace internal;

namespace {

QString balanceText(double balance) { return shell::FormatGeneral(balance); }

} // namespace

// The dollar rate of the document date (table dolar).
double TEstoqueArq::dollarRate(bool& found)
{
    // The rate must be registered for the very date of the document, as no earlier day is tried.
    // `found` tells a missing row from a stored rate of zero, so callers have to test it rather
    // than the 0 returned with it.
    db::Query q(&hub_.ZivaraRede);
    found = firstRow(hub_, q, QStringLiteral("select valor from dolar where data=")
                                  + db::sqlDate(Venda().fieldByName(QStringLiteral("DATA")).asDate()) + QStringLiteral(" limit 0,1"));
    return found ? q.field(0).asFloat() : 0.0;
}

namespace {

// Ends the operation with the document's date in the message and never returns. Callers may
// therefore use the rate straight after their test of the found flag without another branch.
[[noreturn]] void noDollarRate(shell::HubContext& hub, const db::Query& venda)
{
    refuse(nickname(hub) + QStringLiteral(" não foi encontrada a Data [") + txt(venda, QStringLiteral("DATA"))
               + QStringLiteral("] na Tabela de Conversão do Dolar Operação Abortada !!!"),
           QStringLiteral("Atenção"), ui::clRed);
}

} // namespace

// ------------------------------------------------------------------ internal code

void TEstoqueArq::VendaDetCODIGOSetText(db::Query& d, const QString& field, const QString& text)
{
    // A code typed on a line is tried first as a product of the line's company and then as a kit.
    // A product found is left current in the Estoque dataset, where VendaDetDESCRICAOValidate and
    // offerLastPrice read it later. A kit leaves through explodeKit, which drops the typed line.
    const QString kind = kindCode(screen_.kind());
    // In a consigned return the code is not typed: the item grid's shortcut is run instead, and
    // the abort ends the handler before any column is set.
    if (screen_.kind() == Kind::DevolucaoConsignada) {
        screen_.AtalhoDawn(MovementScreen::Grid::Items, 114);
        ui::quietAbort();
    }
    const QString code = shell::UpperCaseNoQuotes(text);
    db::Query& estoque = dataset(QStringLiteral("Estoque"));
    // The line's own company wins, and the header's serves a line that has none yet.
    const QString company = txt(d, QStringLiteral("EMPRESA")).isEmpty() ? txt(Venda(), QStringLiteral("EMPRESA"))
                                                                          : txt(d, QStringLiteral("EMPRESA"));
    if (locateProduct(hub_, estoque, QStringLiteral("Codigo"), code, company)) {
        if (txt(estoque, QStringLiteral("ATIVO")) == QLatin1String("N"))
            refuse(nickname(hub_) + QStringLiteral(", Produto [") + code + QStringLiteral("] Inativo. Verifique no Cadastro de Estoque !!!"),
                   QStringLiteral("Atenção"), ui::clRed);
        // A balance of exactly 0 is refused as well, while 0.5 passes. The test is left out for
        // the kinds listed, for services and when EstoqueNegativo is on, so a new kind that brings
        // goods in has to be added to the list.
        const double balance = num(estoque, QStringLiteral("SALDO"));
        if (!codeIn(kind, "2SF4B73D9") && !isService(estoque) && !shell::cfg::isOn(hub_, shell::cfg::networkOption::EstoqueNegativo)
            && balance <= 0)
            refuse(QStringLiteral("Produto com Saldo Insuficiente = ") + balanceText(balance) + QStringLiteral(" !!!"),
                   QStringLiteral("Atenção"), ui::clRed);
        // VendaDetDESCRICAOValidate looks the product up by the line's code whenever it holds one,
        // so the code goes in before the description.
        setFieldValue(d, field, code);
        setFieldValue(d, QStringLiteral("CODIGOFORNECEDOR"), txt(estoque, QStringLiteral("CODIGOFORNECEDOR")));
        setFieldValue(d, QStringLiteral("DESCRICAO"), txt(estoque, QStringLiteral("DESCRICAO")));
        // For a service the Reducaobase column carries the ISS percentage: the IssPadrao setting,
        // with 5,00 to fall back on. It is set here only when the grid shows that column.
        if (isService(estoque) && screen_.columnShown(d, QStringLiteral("Reducaobase")))
            d.fieldByName(QStringLiteral("Reducaobase")).setAsFloat(shell::PickFirstPositiveAmount(shell::cfg::text(hub_.settings, shell::cfg::IssPadrao), QStringLiteral("5,00")));
        return;
    }
    // No product has the code, so it may name a kit. Kinds 4 and F take no kits and get the same
    // message as an unknown code. The return leaves the line as it was, for nothing has been
    // assigned yet.
    db::Query kit(&hub_.ZivaraRede);
    if (!firstRow(hub_, kit, QStringLiteral("select * from kit where kitcodigo=") + db::quote(code)) || codeIn(kind, "4F")) {
        say(QStringLiteral("Código de Produto não Existe !!!"), QStringLiteral("Atenção"), ui::clRed);
        return;
    }
    explodeKit(d, code);
}

// Replaces the typed line by one line for each component of the kit. The rate is settled first,
// the typed line is dropped, and then every component is laid out in one record with its stock
// movement. That record is posted once, and only after it succeeds is the header's total summed
// again from the stored lines. Detalhe1 serves as a scratch row: its columns are filled, copied to
// the record and cancelled, and it posts nothing itself.
void TEstoqueArq::explodeKit(db::Query& line, const QString& code)
{
    const Kind kind = screen_.kind();
    db::Query& venda = Venda();
    const QString company = txt(venda, QStringLiteral("EMPRESA"));
    const QString number = txt(venda, QStringLiteral("NUMERO"));
    const QString table = (kind == Kind::Orcamento || kind == Kind::OS) ? QStringLiteral("osdet") : QStringLiteral("vendadet");
    // Prices are multiplied by the dollar rate when ConverterDolar is not on and the document is
    // not a purchase. Otherwise the rate stays 1 and `rateFound` keeps its initial true, so no
    // rate needs to be registered for that date.
    const bool convert = !shell::cfg::isOn(hub_, shell::cfg::networkOption::ConverterDolar) && kind != Kind::Compra;
    // The rate is known before the first line is written, so that a missing
    // one leaves no half kit behind.
    bool rateFound = true;
    const double rate = convert ? dollarRate(rateFound) : 1.0;
    if (!rateFound)
        noDollarRate(hub_, venda);

    // The typed line held only the kit's code and must not be stored beside the components. A line
    // not being inserted or edited goes through the module's own Cancel instead of the dataset's.
    if (line.state() == db::DatasetState::Insert || line.state() == db::DatasetState::Edit)
        line.cancel();
    else
        Cancel(line);
    // This stays in force until the method returns, so it also spans the edit and post of the
    // header made by writeTotal.
    Suspended quietHeader(*this, venda);
    db::Query kit(&hub_.ZivaraRede);
    firstRow(hub_, kit, QStringLiteral("select * from kit where kitcodigo=") + db::quote(code));
    db::Query product(&hub_.ZivaraRede);
    db::Query& detalhe1 = dataset(QStringLiteral("Detalhe1"));
    // The header's total from the lines stored, written once the kit's
    // lines are.
    const auto writeTotal = [&] {
        // The sums come back in the order of the expressions: goods, IPI, substitution ICMS. With
        // goods 100, IPI 5, surcharge 10 and discount 3 the base is 112. A sale with freight 8
        // totals 120, a purchase with substitution tax of 10 totals 122, and a return to the
        // supplier stays at 112, with neither added.
        const std::vector<double> s = lineSums(hub_, table, number, company,
                                               {QStringLiteral("total"), QStringLiteral("vlipi"), QStringLiteral("IcmsSubstituicao*total/100")});
        double total = s[0] + s[1] + num(venda, QStringLiteral("ACRESCIMOTOTAL")) - num(venda, QStringLiteral("DESCONTOTOTAL"));
        if (kind == Kind::Compra || kind == Kind::CompraConsignada)
            total += s[2];
        else if (kind != Kind::DevolucaoFornecedor)
            total += num(venda, QStringLiteral("FRETE"));
        if (venda.isOpen() && !venda.isEmpty()) {
            // A header already being edited only receives the total and stays in its edit, so that
            // the user's other pending changes are not posted from here. A header at rest is
            // opened, changed and posted at once.
            const bool editing = venda.state() != db::DatasetState::Browse;
            if (!editing)
                venda.edit();
            venda.fieldByName(QStringLiteral("TOTAL")).setAsFloat(total);
            if (!editing)
                venda.post();
        }
    };
    // The kit's lines and the stock their quantities move are one post, by
    // the document's kind: the whole kit is written, or none of it. A
    // component met again adds to the line laid out for it.
    data::DocumentRecord r;
    r.kind = data::documentKind(kind).code.toString();
    r.numero = number;
    r.empresa = company;
    r.lineTable = table;
    // Where a component's row was laid, so that a second kit row of the same code can be added to
    // it. It keeps a position and not a pointer, because both vectors grow during the loop and may
    // move their elements.
    struct Laid {
        bool stored;       // a change of a stored line, else a new one
        size_t at;         // in r.changes or r.lines
        double price;      // the line's price
    };
    QHash<QString, Laid> laid;
    for (kit.first(); !kit.eof(); kit.next()) {
        const QString component = txt(kit, QStringLiteral("codigoproduto"));
        // A component with no product in this company gives no line and moves no stock; the loop
        // goes on with the next one.
        if (!locateProduct(hub_, product, QStringLiteral("Codigo"), component, company))
            continue;
        const double kitQty = num(kit, QStringLiteral("kitqtde"));
        const double kitValue = num(kit, QStringLiteral("valor"));
        const bool service = isService(product);
        const double iss = shell::PickFirstPositiveAmount(shell::cfg::text(hub_.settings, shell::cfg::IssPadrao), QStringLiteral("5,00"));
        // Every kit row of goods adds its own movement with its own quantity, before the merge
        // below. Rows of 2 and 3 units of one component give two movements and a single line of 5.
        // For a line already stored only the kit's quantity moves, as its earlier units are not
        // counted again.
        if (!service && movementFlow(kind) != MovementFlow::None)
            r.estoque.append(QJsonObject{{QStringLiteral("recno"), txt(product, QStringLiteral("RECNO"))},
                                         {QStringLiteral("codigo"), component},
                                         {QStringLiteral("empresa"), company},
                                         {QStringLiteral("qtde"), kitQty},
                                         {QStringLiteral("casas"), shell::MoneyDecimals()}});
        // A positive kit value is converted, a zero one gives way to the product's sale price, and
        // a negative one gives 0. At a rate of 5, a value of 10 becomes 50, and a value of 0 with
        // a sale price of 12 becomes 60.
        const double convertedPrice =
            kitValue > 0 ? kitValue * rate : kitValue == 0 ? num(product, QStringLiteral("PRECOVENDA")) * rate : 0.0;
        // The earlier row exists only in the record so far, and the select below would not find
        // it. Its quantity is raised there and its total made again from the price kept in `laid`:
        // 2 units at 10 met by 3 more become 5 units and a total of 50.
        if (const auto again = laid.find(component); again != laid.end()) {
            data::RowValues& row = again->stored ? r.changes[again->at].set : r.lines[again->at];
            const double quantity = internal::number(row, QStringLiteral("QTDE")) + kitQty;
            if (convert) {
                again->price = convertedPrice;
                row.insert(QStringLiteral("PRECOVENDA"), convertedPrice);
            }
            row.insert(QStringLiteral("QTDE"), quantity);
            row.insert(QStringLiteral("TOTAL"), again->price * quantity);
            continue;
        }
        // Struck-out lines are left out of the search, so a component whose only line was struck
        // out gets a new line rather than reviving the old one.
        hub_.sql().OpenQueryRetrying(detalhe1, hub_.ZivaraRede,
                                     QStringLiteral("select * from ") + table + QStringLiteral(" where empresa=") + db::quote(company)
                                         + QStringLiteral(" and codigo=") + db::quote(component) + QStringLiteral(" and numero=")
                                         + db::quote(number) + QStringLiteral(" and ") + notStruckCondition(),
                                     false);
        const bool stored = !detalhe1.isEmpty();
        if (stored) {
            detalhe1.first();
            // A stored line keeps its own columns and only gains quantity: 4 units and a kit
            // quantity of 2 make 6. Its price stays too, unless the conversion below sets a new
            // one.
            const double old = num(detalhe1, QStringLiteral("QTDE"));
            detalhe1.edit();
            detalhe1.fieldByName(QStringLiteral("QTDE")).setAsFloat(old + kitQty);
            if (service)
                detalhe1.fieldByName(QStringLiteral("reducaobase")).setAsFloat(iss);
        } else {
            detalhe1.append();
            detalhe1.fieldByName(QStringLiteral("DATA")).setAsDate(venda.fieldByName(QStringLiteral("DATA")).asDate());
            for (const char* f : {"CODIGO", "CODIGOFORNECEDOR", "DESCRICAO", "DETALHADA", "UNIDADE"})
                detalhe1.fieldByName(QLatin1String(f)).setAsString(txt(product, QLatin1String(f)));
            // The same column serves two purposes: the ISS percentage for a service, the product's
            // base reduction for goods.
            detalhe1.fieldByName(QStringLiteral("reducaobase")).setAsFloat(service ? iss : num(product, QStringLiteral("reducaobase")));
            detalhe1.fieldByName(QStringLiteral("QTDE")).setAsFloat(kitQty);
            double price = 0;
            if (kitValue > 0) {
                price = kitValue;
            } else {
                // With no positive value in the kit, the first character of `tipopreco`, 1 to 4,
                // picks one of the product's four prices. Any other character leaves the price at
                // 0.
                const QString list = txt(kit, QStringLiteral("tipopreco")).left(1);
                if (list == QLatin1String("1"))
                    price = num(product, QStringLiteral("PRECOVENDA"));
                else if (list == QLatin1String("2"))
                    price = num(product, QStringLiteral("PRECOPROMOCAO"));
                else if (list == QLatin1String("3"))
                    price = num(product, QStringLiteral("PRECOREVENDA"));
                else if (list == QLatin1String("4"))
                    price = num(product, QStringLiteral("PRECOPROMOCAOREVENDA"));
            }
            detalhe1.fieldByName(QStringLiteral("PRECOVENDA")).setAsFloat(price);
        }
        // With conversion on, this replaces the price chosen above, the one picked by `tipopreco`
        // included, and also the price of a stored line. It has to come before the total, which is
        // made from the column.
        if (convert)
            detalhe1.fieldByName(QStringLiteral("PRECOVENDA")).setAsFloat(convertedPrice);
        detalhe1.fieldByName(QStringLiteral("TOTAL")).setAsFloat(num(detalhe1, QStringLiteral("PRECOVENDA")) * num(detalhe1, QStringLiteral("QTDE")));
        detalhe1.fieldByName(QStringLiteral("NUMERO")).setAsString(number);
        detalhe1.fieldByName(QStringLiteral("TIPO")).setAsString(txt(venda, QStringLiteral("TIPO")));
        detalhe1.fieldByName(QStringLiteral("EMPRESA")).setAsString(company);
        // Only the columns changed on the scratch row go into the record, so an update leaves the
        // line's other columns alone. Names are put in upper case because the merge above looks up
        // QTDE and writes TOTAL that way. RECNO is taken out: a stored line carries it as its key,
        // and a new one has none yet.
        const data::RowValues values = rowValues(detalhe1);
        data::RowValues row;
        for (const QString& column : detalhe1.changedFields())
            row.insert(column.toUpper(), values.value(column.toUpper()));
        row.remove(QStringLiteral("RECNO"));
        const double price = num(detalhe1, QStringLiteral("PRECOVENDA"));
        if (stored) {
            // The size is read before the push, so it is the position the row is about to take:
            // with two changes already laid, the third is kept as 2.
            laid.insert(component, {true, r.changes.size(), price});
            r.changes.push_back({.table = table, .key = {{QStringLiteral("recno"), txt(detalhe1, QStringLiteral("RECNO"))}}, .set = row});
        } else {
            laid.insert(component, {false, r.lines.size(), price});
            r.lines.push_back(row);
        }
        // The values are already in the record, so the scratch edit is dropped and Detalhe1 is
        // free for the next component. The suspension covers this cancel and ends with the loop
        // pass.
        Suspended asTyped(*this, detalhe1);
        detalhe1.cancel();
    }
    if (!r.lines.empty() || !r.changes.empty()) {
        // A kit of which nothing was laid out skips the post, and the header's total stays as it
        // was.
        if (!data::post(data::moduleOf(hub_), data::documentKind(kind), r, nullptr,
                        {.audit = QStringLiteral("Movimento"), .subject = QStringLiteral("Falha ao gravar o kit ") + code})) {
            // The grid is rebuilt before the message because refuse does not return. The typed
            // line was cancelled earlier, and the grid has to show the stored lines again.
            screen_.MontaDetalhe();
            refuse(nickname(hub_) + QStringLiteral(", não foi possível gravar o Kit, nada foi alterado: ")
                       + serverText(data::moduleOf(hub_).lastWriteError),
                   QStringLiteral("Atenção"), ui::clRed, QStringLiteral("ERRO"));
        }
        // The total waits for the post to succeed, since lineSums reads the line table and would
        // miss the kit's lines before that.
        writeTotal();
    }
    screen_.MontaDetalhe();
}

// ------------------------------------------------------------------ manufacturer's code

void TEstoqueArq::VendaDetCODIGOFORNECEDORSetText(db::Query& d, const QString& field, const QString& text)
{
    // What is typed here may be a manufacturer's code or a serial's barcode. A consigned return
    // copies its line from the consigned sale. A line without a code has its product searched,
    // first by manufacturer's code and then by serial. A stored line being edited may instead be
    // split to take a serial. The flag is cleared first and raised when a serial is used;
    // VendaDetDESCRICAOValidate then leaves the barcode in the column instead of putting the
    // product's own code there.
    p_->serialEntry = false;
    const QString nick = nickname(hub_);
    const QString typed = shell::UpperCaseNoQuotes(text);
    const QString company = txt(Venda(), QStringLiteral("EMPRESA"));
    const QString kind = kindCode(screen_.kind());
    db::Query& estoque = dataset(QStringLiteral("Estoque"));

    if (screen_.kind() == Kind::DevolucaoConsignada) {
        const QString number = txt(Venda(), QStringLiteral("NUMERO"));
        // One return holds a manufacturer's code once. The message leaves the line unchanged, so
        // the user can type another code.
        if (!firstValue(hub_, QStringLiteral("select recno from vendadet where Numero=") + db::quote(number) + QStringLiteral(" and Empresa=")
                                  + db::quote(company) + QStringLiteral(" and CodigoFornecedor=") + db::quote(typed) + QStringLiteral(" limit 0,1"))
                 .isEmpty()) {
            say(QStringLiteral("Já existe um item com esse Código Lançado !!!"), QStringLiteral("Atenção"), ui::clYellow);
            return;
        }
        // The return's header keeps the number of the consigned sale in PLACA, and the goods must
        // come from that sale's lines.
        const QString sale = txt(Venda(), QStringLiteral("PLACA"));
        db::Query lines(&hub_.ZivaraRede);
        bool matched = false;
        if (firstRow(hub_, lines, QStringLiteral("select * from vendadet where Numero=") + db::quote(sale) + QStringLiteral(" and Empresa=")
                                      + db::quote(company) + QStringLiteral(" and CodigoFornecedor=") + db::quote(text))) {
            // When several lines of the sale carry the code, the last one read supplies the
            // product, price and quantity. The balance is not checked, as this branch returns
            // first.
            lines.last();
            matched = true;
            d.fieldByName(field).setAsString(typed);
            for (const char* f : {"Codigo", "Descricao", "Detalhada", "PrecoVenda", "Unidade", "Qtde"})
                d.fieldByName(QLatin1String(f)).assign(lines.fieldByName(QLatin1String(f)));
        }
        if (!matched)
            say(QStringLiteral("Código do Produto não Existe na Venda Consignada de Número [") + sale + QStringLiteral("] !!!"),
                QStringLiteral("Atenção"), ui::clRed);
        return;
    }

    // The leading characters given by DescartarDigitos are dropped for the search, and at most 30
    // are kept. With 3 to discard, ABC12345 is searched as 12345, but the line still stores
    // ABC12345. A text with nothing left after the cut is searched whole. If the shortened code
    // belongs to no product of the company the entry is refused here, before any search by serial.
    QString lookup = typed;
    const int discard = int(shell::ParseIntegerText(shell::cfg::text(hub_.settings, shell::cfg::DescartarDigitos)));
    if (discard > 0 && !typed.mid(discard).left(30).trimmed().isEmpty()) {
        lookup = typed.mid(discard).left(30).trimmed();
        if (firstValue(hub_, QStringLiteral("select recno from estoque where CodigoFornecedor=") + db::quote(lookup)
                                 + QStringLiteral(" and Empresa=") + db::quote(company) + QStringLiteral(" limit 0,1"))
                .isEmpty())
            refuse(nick + QStringLiteral(" Código do Produto do Fabricante não Existe"), QStringLiteral("Atenção"), ui::clRed);
    }
    // Unlike refuse, this also empties the column, so the barcode that failed does not stay on the
    // line.
    const auto clearAndRefuse = [&](const QString& message) {
        say(message, QStringLiteral("Atenção"), ui::clRed);
        d.fieldByName(field).setNull();
        ui::quietAbort();
    };
    const auto write = [&](const QString& code) {
        setFieldValue(d, QStringLiteral("CODIGO"), code);
        setFieldValue(d, field, typed);
        setFieldValue(d, QStringLiteral("DESCRICAO"), txt(estoque, QStringLiteral("DESCRICAO")));
    };

    // A line without a code is still looking for its product. One that has a code already knows
    // it, and the text can then only be a serial for that line or a plain change of the column.
    if (txt(d, QStringLiteral("CODIGO")).trimmed().isEmpty()) {
        if (locateProduct(hub_, estoque, QStringLiteral("CodigoFornecedor"), lookup, company)) {
            if (txt(estoque, QStringLiteral("ATIVO")) == QLatin1String("N"))
                refuse(nick + QStringLiteral(", Produto [") + txt(estoque, QStringLiteral("CODIGOFORNECEDOR"))
                           + QStringLiteral("] Inativo. Verifique no Cadastro de Estoque !!!"),
                       QStringLiteral("Atenção"), ui::clRed);
        } else {
            // Two tables answer two questions: `seriecp` tells which product a barcode belongs to,
            // and `serie` whether that serial is in stock now. Kind 7 brings the serial back, so
            // it must not be there yet; every other kind reaching this point gives it out, so it
            // must be.
            db::Query serial(&hub_.ZivaraRede);
            if (!firstRow(hub_, serial, QStringLiteral("select Codigo from seriecp where CodigoBarra=") + db::quote(typed)
                                            + QStringLiteral(" and empresa=") + db::quote(company) + QStringLiteral(" limit 0,1")))
                clearAndRefuse(nick + QStringLiteral(" Código de Produto do Fabricante não Existe"));
            const bool inStock = !firstValue(hub_, QStringLiteral("select recno from serie where Empresa=") + db::quote(company)
                                                       + QStringLiteral(" and CodigoBarra=") + db::quote(typed) + QStringLiteral(" limit 0,1"))
                                      .isEmpty();
            if (kind == QLatin1String("7") && inStock)
                clearAndRefuse(nick + QStringLiteral(" Número de Série já está Disponivel no Estoque !!!"));
            if (kind != QLatin1String("7") && !inStock)
                clearAndRefuse(nick + QStringLiteral(" Número de Série não Disponivel no Estoque !!!"));
            p_->serialEntry = true;
            // The product is made current in Estoque, as the search by manufacturer's code would
            // have done, so the balance test and `write` below serve both ways in.
            if (!locateProduct(hub_, estoque, QStringLiteral("Codigo"), serial.field(0).asString(), company))
                clearAndRefuse(nick + QStringLiteral(" Código do Produto não Existe"));
        }
        if (!codeIn(kind, "2F4B7")) {
            const double balance = num(estoque, QStringLiteral("SALDO"));
            if (!isService(estoque) && !shell::cfg::isOn(hub_, shell::cfg::networkOption::EstoqueNegativo) && !codeIn(kind, "39D")
                && balance <= 0)
                refuse(QStringLiteral("Produto com Saldo Insuficiente = ") + balanceText(balance) + QStringLiteral(" !!!"),
                       QStringLiteral("Atenção"), ui::clYellow);
        }
        write(txt(estoque, QStringLiteral("CODIGO")));
        return;
    }
    // Only a line being edited can be split, and only when serials are registered at all. The
    // barcode must belong to the product the line already has, and a serial of another product is
    // refused like an unknown one.
    if (d.state() == db::DatasetState::Edit
        && !hub_.sql().IsNetworkTableEmpty(QStringLiteral("seriecp"), QStringLiteral("recno"), QString())) {
        db::Query serial(&hub_.ZivaraRede);
        if (!firstRow(hub_, serial, QStringLiteral("select Codigo from seriecp where CodigoBarra=") + db::quote(typed) + QStringLiteral(" limit 0,1"))
            || serial.field(0).asString() != txt(d, QStringLiteral("CODIGO")))
            refuse(nick + QStringLiteral(" Número de Série não Encontrado !!!"), QStringLiteral("Atenção"), ui::clYellow);
        splitBySerial(d, typed);
        return;
    }
    // Reached with a code on the line when it is not being edited or no serial is registered: the
    // text is stored as typed, with no search.
    setFieldValue(d, field, typed);
}

// Gives a serial to one unit of a line and puts the other units on lines of their own. A line of 3
// becomes three lines of 1: the edited one carries the serial, and two appended copies have an
// empty manufacturer's code, ready for serials of their own. A quantity of 1 or less adds no line.
// The serial must still be in `serie` for the line's company.
void TEstoqueArq::splitBySerial(db::Query& d, const QString& serial)
{
    const QString company = txt(d, QStringLiteral("EMPRESA"));
    const QString stocked = firstValue(hub_, QStringLiteral("select recno from serie where Empresa=") + db::quote(company)
                                                 + QStringLiteral(" and CodigoBarra=") + db::quote(serial) + QStringLiteral(" limit 0,1"));
    if (stocked.isEmpty())
        refuse(nickname(hub_) + QStringLiteral(" Número de Série não Encontrado !!!"), QStringLiteral("Atenção"), ui::clYellow);
    p_->serialEntry = true;
    Suspended quiet(*this, d);
    // The split lines are written as they stand, with none of a line's
    // checks and no stock of their own (the units moved with the line): the
    // serial leaves stock in the write of the line that takes it, and a
    // refused write leaves both where they were.
    const data::DocumentKind& kind = data::documentKind(screen_.kind());
    const QString table = tableOf(d, state.TabelaDetalhe);
    QString taken = stocked;
    // Replaces the dataset's own write for these posts, the edited line's and the appended ones'.
    // It holds references to locals of this method, so it is good only while the method runs.
    d.events.writeFields = [&](db::Query& row) -> std::uint64_t {
        const data::RowValues all = data::rowValues(row);
        data::LineRecord r;
        r.table = table;
        // An empty recno marks the row as new; an edited one is written under the recno it has.
        if (row.state() == db::DatasetState::Edit)
            r.recno = txt(row, QStringLiteral("RECNO"));
        for (const QString& f : row.changedFields())
            if (f.compare(QLatin1String("RECNO"), Qt::CaseInsensitive) != 0)
                r.row.insert(f.toUpper(), all.value(f.toUpper()));
        // The exchange empties `taken` at the first write, so the serial leaves `serie` together
        // with the line that takes it, and the appended lines posted after it remove nothing more.
        if (!std::exchange(taken, QString()).isEmpty())
            r.changes.push_back({.table = QStringLiteral("serie"), .key = {{QStringLiteral("recno"), stocked}}, .remove = true});
        p_->itemWhat = txt(row, QStringLiteral("NUMERO")) + QLatin1Char(' ') + txt(row, QStringLiteral("CODIGO")) + QLatin1Char(' ') + serial;
        data::PostResult result;
        if (!data::post(data::moduleOf(hub_), kind, r, nullptr,
                        {.audit = QStringLiteral("Movimento"), .subject = QStringLiteral("Falha ao gravar o item ") + p_->itemWhat}, &result))
            itemWriteFailed();
        // A new row reports the recno it was given; an edited one keeps its own and returns 0.
        return r.recno.isEmpty() ? result.lineRecno : 0;
    };
    d.fieldByName(QStringLiteral("CODIGOFORNECEDOR")).setAsString(serial);
    // The units are counted before the quantity is cut to 1, for the loop below needs the original
    // number.
    const int units = int(std::floor(num(d, QStringLiteral("QTDE"))));
    if (num(d, QStringLiteral("QTDE")) > 1) {
        // The total becomes that of a single unit: a price of 10 with a VLDESCONTO of 1 gives 9.
        // It is in the copied list, so every appended line gets the same figure.
        d.fieldByName(QStringLiteral("TOTAL")).setAsFloat(num(d, QStringLiteral("PRECOVENDA")) - num(d, QStringLiteral("VLDESCONTO")));
        d.fieldByName(QStringLiteral("QTDE")).setAsFloat(1);
    }
    d.post();
    static const char* const copied[] = {"Data", "Codigo", "Descricao", "Unidade", "Desconto", "Acrescimo", "Icms",
                                         "SitTrib", "PrecoVenda", "Vendedor", "Comissao", "VlComissao", "Total", "Numero",
                                         "Detalhada", "Empresa", "Tipo", "VlDesconto", "VlAcrescimo"};
    // The values are kept as text before the first append, because after it the dataset's current
    // row is the new one. The manufacturer's code is not in the list, so the serial is not
    // repeated, and the quantity is set separately.
    std::vector<std::pair<QString, QString>> values;
    for (const char* f : copied)
        values.emplace_back(QLatin1String(f), txt(d, QLatin1String(f)));
    // Counting starts at 1 because the edited line is already the first unit. Empty values are
    // skipped, so those columns stay as the append left them.
    for (int i = 1; i < units; ++i) {
        d.append();
        for (const auto& [name, value] : values)
            if (!value.isEmpty())
                d.fieldByName(name).setAsString(value);
        d.fieldByName(QStringLiteral("QTDE")).setAsFloat(1);
        d.post();
    }
}

// ------------------------------------------------------------------ description

void TEstoqueArq::VendaDetDESCRICAOSetText(db::Query& d, const QString& field, const QString& text)
{
    // The description must be that of a product of the header's company. Nothing is written to the
    // line until it is found, and the product stays current in Estoque for the fill that follows.
    const QString typed = shell::UpperCaseNoQuotes(text);
    if (!locateProduct(hub_, dataset(QStringLiteral("Estoque")), QStringLiteral("Descricao"), typed, txt(Venda(), QStringLiteral("EMPRESA"))))
        refuse(nickname(hub_) + QStringLiteral(", Descrição de Produto não Existe !!!"), QStringLiteral("Operação Incorreta !!!"),
               ui::clRed);
    setFieldValue(d, field, typed);
}

// ------------------------------------------------------------------ guards

void TEstoqueArq::VendaDetCODIGOValidate(db::Query& d, const QString& field)
{
    // Outside invoicing, the code of a stored line cannot change: the user has to delete the line
    // and enter it again. The edit is cancelled before the abort so the grid does not stay in it.
    if (!screen_.invoicingShown() && d.state() == db::DatasetState::Edit) {
        say(QStringLiteral("Não é possível alterar um Ítem já digitado será necessário Excluir e depois incluir outra vez."),
            QStringLiteral("Operação Incorreta !!!"), ui::clYellow, QStringLiteral("ERRO"));
        Cancel(d);
        ui::quietAbort();
    }
    // The question about a repeated code belongs to the CODIGO column of VendaDet alone, and only
    // with its option on. Other datasets and columns pass here.
    if (field.compare(QLatin1String("CODIGO"), Qt::CaseInsensitive) != 0 || &d != &dataset(QStringLiteral("VendaDet"))
        || !shell::cfg::isOn(hub_, shell::cfg::networkOption::movimentoitemjalancado))
        return;
    const QString code = txt(d, field);
    const Kind kind = screen_.kind();
    const QString table = (kind == Kind::Orcamento || kind == Kind::OS) ? QStringLiteral("osdet") : QStringLiteral("vendadet");
    QString where = QStringLiteral("codigo=") + db::quote(code) + QStringLiteral(" and numero=")
                    + db::quote(txt(Venda(), QStringLiteral("NUMERO")));
    // With MultiEmpresa at S the search keeps to the header's company; without it, a line with the
    // same document number in any company counts.
    if (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == QLatin1String("S"))
        where = QStringLiteral("empresa=") + db::quote(txt(Venda(), QStringLiteral("EMPRESA"))) + QStringLiteral(" and ") + where;
    if (firstValue(hub_, QStringLiteral("select recno from ") + table + QStringLiteral(" where ") + where + QStringLiteral(" limit 0,1"))
            .isEmpty())
        return;
    if (!ask(nickname(hub_) + QStringLiteral(", código [") + code + QStringLiteral("] já lançado, deseja lançar outra vez ?"),
             QStringLiteral("Responda-me"))) {
        // Any answer but SIM drops the whole line, not just the code.
        d.cancel();
        ui::quietAbort();
    }
}

// ------------------------------------------------------------------ line fill

void TEstoqueArq::VendaDetDESCRICAOValidate(db::Query& d, const QString&)
{
    // Fills the line from its product: price, tax columns, unit, quantity and total. It expects
    // Estoque to stand on the product the text handlers found, and shows that product's remark
    // first. Refusals abort; the other ways out go through `finish`.
    db::Query& estoque = dataset(QStringLiteral("Estoque"));
    const QString company = txt(Venda(), QStringLiteral("EMPRESA"));
    const QString kind = kindCode(screen_.kind());
    if (estoque.isOpen() && !estoque.isEmpty() && !txt(estoque, QStringLiteral("OBSERVACAO")).trimmed().isEmpty())
        say(txt(estoque, QStringLiteral("OBSERVACAO")), QStringLiteral("Informativo"), ui::clYellow);
    // The last price is offered after the defaults, since taking it makes the total again from the
    // line's quantity, surcharge and discount.
    const auto finish = [&] {
        lineDefaults(d);
        offerLastPrice(d);
    };
    // These lines keep what they have: a consigned return was copied from its sale, and in
    // invoicing the stored values must not be replaced by the product's present ones.
    if (screen_.kind() == Kind::DevolucaoConsignada || screen_.invoicingShown())
        return finish();
    if (d.state() == db::DatasetState::Edit) {
        say(QStringLiteral("Não é possível alterar um Ítem já digitado será necessário Excluir e depois incluir outra vez."),
            QStringLiteral("Operação Incorreta !!!"), ui::clYellow, QStringLiteral("ERRO"));
        Cancel(d);
        ui::quietAbort();
    }
    const QString description = txt(d, QStringLiteral("DESCRICAO")).trimmed();
    bool found = false;
    // The description decides only when the line has no code; otherwise the code does, and an
    // empty description is filled from the product. After a serial entry the manufacturer's column
    // holds the barcode and is not overwritten.
    if (!description.isEmpty() && txt(d, QStringLiteral("CODIGO")).trimmed().isEmpty()) {
        found = locateProduct(hub_, estoque, QStringLiteral("Descricao"), description, company);
        if (found) {
            setFieldValue(d, QStringLiteral("CODIGO"), txt(estoque, QStringLiteral("CODIGO")));
            if (!p_->serialEntry)
                d.fieldByName(QStringLiteral("CODIGOFORNECEDOR")).setAsString(txt(estoque, QStringLiteral("CODIGOFORNECEDOR")));
        }
    } else {
        found = locateProduct(hub_, estoque, QStringLiteral("Codigo"), txt(d, QStringLiteral("CODIGO")), company);
        if (found && !p_->serialEntry && txt(d, QStringLiteral("CODIGOFORNECEDOR")).trimmed().isEmpty())
            d.fieldByName(QStringLiteral("CODIGOFORNECEDOR")).setAsString(txt(estoque, QStringLiteral("CODIGOFORNECEDOR")));
        if (found && description.isEmpty())
            d.fieldByName(QStringLiteral("DESCRICAO")).setAsString(txt(estoque, QStringLiteral("DESCRICAO")));
    }
    // Without a product there is nothing to copy, so the line gets only its defaults and, where it
    // applies, the offer of the last price.
    if (!found)
        return finish();

    const bool service = isService(estoque);
    const auto price = [&](double value) { d.fieldByName(QStringLiteral("PRECOVENDA")).setAsFloat(value); };
    if (!codeIn(kind, "2SF948B7")) {
        // Kinds 3 and D are priced here like the others but are spared the refusal. A balance of 0
        // or less cancels the line, whereas one under the minimum only warns: with a minimum of 10
        // and a balance of 4 the line goes on.
        const double balance = num(estoque, QStringLiteral("SALDO"));
        if (!service && !shell::cfg::isOn(hub_, shell::cfg::networkOption::EstoqueNegativo) && !codeIn(kind, "D3") && balance <= 0) {
            say(QStringLiteral("Produto com Saldo Insuficiente = ") + balanceText(balance) + QStringLiteral(" !!!"),
                QStringLiteral("Atenção"), ui::clRed);
            d.cancel();
            ui::quietAbort();
        }
        if (num(estoque, QStringLiteral("MINIMO")) > balance && shell::cfg::isOn(hub_, shell::cfg::networkOption::EstoqueAvisoAbaixoMinimo) && !service)
            say(QStringLiteral("Produto com Saldo Abaixo do mínimo Definido !!!"), QStringLiteral("Atenção"), ui::clYellow);
        // Kind 5 is valued at cost. With its option on, the cost price is taken even when zero.
        // Otherwise the first positive one of average cost and cost price is used, then the
        // purchase price: an average of 0 and a cost of 7.50 give 7.50.
        if (kind == QLatin1String("5")) {
            const double cost = num(estoque, QStringLiteral("PRECOCUSTO"));
            const double average = num(estoque, QStringLiteral("CUSTOMEDIO"));
            if (shell::cfg::isOn(hub_, shell::cfg::networkOption::saidainternaprecocusto))
                price(shell::TruncateToDecimals(cost));
            else if (average > 0)
                price(shell::TruncateToDecimals(average));
            else if (cost > 0)
                price(shell::TruncateToDecimals(cost));
            else
                price(num(estoque, QStringLiteral("PRECOCOMPRA")));
        } else {
            double value = num(estoque, QStringLiteral("PRECOVENDA"));
            // The conversion follows the same option as in explodeKit. A missing rate stops here,
            // before the price is written.
            if (!shell::cfg::isOn(hub_, shell::cfg::networkOption::ConverterDolar)) {
                bool rateFound = false;
                const double rate = dollarRate(rateFound);
                if (!rateFound)
                    noDollarRate(hub_, Venda());
                value *= rate;
            }
            price(value);
        }
        d.fieldByName(QStringLiteral("CLASSIFICACAOFISCAL")).setAsString(txt(estoque, QStringLiteral("CLASSIFICACAOFISCAL")));
    } else if (kind == QLatin1String("7")) {
        // Kind 7 takes the sale price without the dollar rate.
        price(num(estoque, QStringLiteral("PRECOVENDA")));
    } else if (codeIn(kind, "2S948")) {
        // These kinds start from the purchase price. Kinds B and F match none of the branches, so
        // the line's price stays as it stands.
        price(num(estoque, QStringLiteral("PRECOCOMPRA")));
        if (kind == QLatin1String("2"))
            d.fieldByName(QStringLiteral("CLASSIFICACAOFISCAL")).setAsString(txt(estoque, QStringLiteral("CLASSIFICACAOFISCAL")));
    }

    if (txt(d, QStringLiteral("CODIGO")).trimmed().isEmpty())
        d.fieldByName(QStringLiteral("CODIGO")).setAsString(txt(estoque, QStringLiteral("CODIGO")));
    // One addition at most follows the detail: the supplier's name when its option is on, else the
    // line's manufacturer code when NotaFiscalCodigoBarra is on. After a serial entry that code is
    // the barcode.
    QString detail = txt(estoque, QStringLiteral("DETALHADA")).trimmed();
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::incluirfornecedorvenda))
        detail += QStringLiteral(" (") + txt(estoque, QStringLiteral("FORNECEDOR")) + QLatin1Char(')');
    else if (!txt(d, QStringLiteral("CODIGOFORNECEDOR")).trimmed().isEmpty() && shell::cfg::isOn(hub_, shell::cfg::networkOption::NotaFiscalCodigoBarra))
        detail += QStringLiteral(" (") + txt(d, QStringLiteral("CODIGOFORNECEDOR")) + QLatin1Char(')');
    d.fieldByName(QStringLiteral("DETALHADA")).setAsString(detail);
    d.fieldByName(QStringLiteral("NATUREZA")).setAsString(txt(estoque, QStringLiteral("natureza")));
    d.fieldByName(QStringLiteral("REDUCAOBASE")).setAsFloat(num(estoque, QStringLiteral("reducaobase")));
    d.fieldByName(QStringLiteral("UNIDADE")).setAsString(txt(estoque, QStringLiteral("UNIDADE")));
    d.fieldByName(QStringLiteral("SITTRIB")).setAsString(txt(estoque, QStringLiteral("TRIBUTARIA")));
    // The header's stored TIPO decides here, not the kind of the screen: only types 2 and 9 bring
    // the product's IPI to the line.
    const QString tipo = txt(Venda(), QStringLiteral("TIPO"));
    if (tipo == QLatin1String("2") || tipo == QLatin1String("9"))
        d.fieldByName(QStringLiteral("IPI")).setAsFloat(num(estoque, QStringLiteral("IPI")));
    d.fieldByName(QStringLiteral("QTDE")).setAsFloat(1);
    if (txt(estoque, QStringLiteral("COBRARICMS")) == QLatin1String("T"))
        Icms();
    // Both percentages apply to the plain price and not one upon the other: a price of 200 with a
    // surcharge of 10 and a discount of 5 gives 200 + 20 - 10 = 210. A result that is not a finite
    // number is not written.
    const double p = num(d, QStringLiteral("PRECOVENDA"));
    const double total = num(d, QStringLiteral("QTDE")) * (p + p * num(d, QStringLiteral("ACRESCIMO")) / 100 - p * num(d, QStringLiteral("DESCONTO")) / 100);
    if (std::isfinite(total))
        d.fieldByName(QStringLiteral("TOTAL")).setAsFloat(total);
    screen_.focusGrid(MovementScreen::Grid::Items, QStringLiteral("UNIDADE"), true);
    // The choice of price opens only when the product has another positive price to choose from.
    // It comes before `finish`, so the customer's last price, if accepted, replaces the one
    // chosen.
    if (codeIn(kind, "6751 0AD3") && (num(estoque, QStringLiteral("PRECOPROMOCAOREVENDA")) > 0 || num(estoque, QStringLiteral("PRECOPROMOCAO")) > 0
                                     || num(estoque, QStringLiteral("PRECOREVENDA")) > 0))
        screen_.EscolherPreco();
    finish();
}

// Offers the price the customer last paid for the product. One query finds the customer's most
// recent document holding the code, by date, and a second reads the price from a line of it.
// Accepting it changes the price, total and commission; declining leaves the line as it is.
void TEstoqueArq::offerLastPrice(db::Query& d)
{
    const QString kind = kindCode(screen_.kind());
    if (!shell::cfg::isOn(hub_, shell::cfg::networkOption::ultimoprecovenda) || codeIn(kind, "7S2F4B89"))
        return;
    const QString customer = txt(Venda(), QStringLiteral("CLIENTE"));
    const QString code = txt(d, QStringLiteral("CODIGO"));
    if (customer.isEmpty() || code.isEmpty())
        return;
    db::Query sale(&hub_.ZivaraRede);
    if (!firstRow(hub_, sale, QStringLiteral("select venda.numero,venda.empresa from venda join vendadet on vendadet.empresa=venda.empresa "
                                             "and vendadet.numero=venda.numero where venda.Cliente=")
                                  + db::quote(customer) + QStringLiteral(" and vendadet.codigo=") + db::quote(code)
                                  + QStringLiteral(" order by venda.data desc limit 0,1")))
        return;
    const double last = shell::ParseFloatText(firstValue(
        hub_, QStringLiteral("select precovenda from vendadet where numero=") + db::quote(sale.field(0).asString())
                  + QStringLiteral(" and empresa=") + db::quote(sale.field(1).asString()) + QStringLiteral(" and codigo=")
                  + db::quote(code) + QStringLiteral(" limit 0,1")));
    const db::Query& estoque = dataset(QStringLiteral("Estoque"));
    // The comparison is with the product's registered sale price, not the line's, and to four
    // decimals: 10.00004 against 10 counts as equal, and nothing is asked.
    if (last <= 0 || std::llround(last * 10000) == std::llround(num(estoque, QStringLiteral("PRECOVENDA")) * 10000))
        return;
    if (ask(nickname(hub_) + QStringLiteral(", o último Preço de Venda para ") + customer + QStringLiteral(" foi ")
                + shell::FormatNumberText(last, std::max(0, shell::MoneyDecimals())) + QStringLiteral(" deseja usar este ?"),
            QStringLiteral("Responda-me"))) {
        d.fieldByName(QStringLiteral("PRECOVENDA")).setAsFloat(last);
        // The line's total and commission follow the price taken.
        const double total = num(d, QStringLiteral("QTDE"))
                             * (last + last * num(d, QStringLiteral("ACRESCIMO")) / 100 - last * num(d, QStringLiteral("DESCONTO")) / 100);
        d.fieldByName(QStringLiteral("TOTAL")).setAsFloat(total);
        // The percentage is put back with its own value so that its assignment runs again on the
        // new price. A line with no commission is left without one.
        if (!d.fieldByName(QStringLiteral("COMISSAO")).isNull())
            setFieldFloat(d, QStringLiteral("COMISSAO"), num(d, QStringLiteral("COMISSAO")));
    }
}

// ------------------------------------------------------------------ new line and edits

namespace {

// Tells whether payments forbid changing the document, and shows the message itself. A ledger that
// is closed or empty does not lock, nor does it lock a user with the right. Stopping is left to
// the caller, because a new line must be cancelled first while an edit not yet begun needs only
// the abort.
bool paymentsLock(TEstoqueArq& m)
{
    db::Query& recpag = m.dataset(QStringLiteral("RecPag"));
    if (!recpag.isOpen() || recpag.isEmpty() || m.hub().rights().UserHasRight(QStringLiteral("VendaMudaVendaPaga")))
        return false;
    say(nickname(m.hub()) + QStringLiteral(" não é possível ") + QStringLiteral("alterar uma Nota que já tenha pagamentos associados a ela, ")
            + QStringLiteral("para tal é necessário excluir todos os pagamentos referentes a [") + txt(m.Venda(), QStringLiteral("NUMERO"))
            + QStringLiteral("] no Módulo Financeiro."),
        QStringLiteral("Atenção"), ui::clRed, QStringLiteral("ERRO"));
    return true;
}

} // namespace

// Prepares a line just inserted: the keys that tie it to the header, the defaults and, for two
// kinds, its sequence number. With payments in the way, the new row is cancelled before the abort
// so that no empty line stays in the grid.
void TEstoqueArq::DetalheAfterInsert(db::Query& d)
{
    if (paymentsLock(*this)) {
        d.cancel();
        ui::quietAbort();
    }
    db::Query& venda = Venda();
    // The customer's price is looked up only while the setting is empty, so later lines use the
    // value already there. Whatever changes the customer has to empty it.
    if (shell::cfg::text(hub_.settings, shell::cfg::PrecoCliente).isEmpty())
        shell::cfg::setText(hub_.settings, shell::cfg::PrecoCliente, partyPrice(txt(venda, QStringLiteral("CLIENTE"))));
    // Date and number are copied only for the two item datasets while the sale panel is shown; the
    // company is set for any dataset using this handler. Clearing the flag keeps a serial typed on
    // the line before from affecting this one.
    if ((&d == &dataset(QStringLiteral("VendaDet")) || &d == &dataset(QStringLiteral("OsDet"))) && screen_.salePanelShown()) {
        screen_.setStatusText(0, QStringLiteral("Inclusão"));
        d.fieldByName(QStringLiteral("DATA")).assign(venda.fieldByName(QStringLiteral("DATA")));
        d.fieldByName(QStringLiteral("NUMERO")).setAsString(txt(venda, QStringLiteral("NUMERO")));
        screen_.focusGrid(MovementScreen::Grid::Items, QString(), true);
        p_->serialEntry = false;
    }
    showItemCount(d.recordCount());
    d.fieldByName(QStringLiteral("EMPRESA")).setAsString(txt(venda, QStringLiteral("EMPRESA")));
    lineDefaults(d);
    const Kind kind = screen_.kind();
    // Quotes and pre-orders keep the line's sequence in LUCROPRESUMIDO, the column an expedition
    // uses for its delivered quantity. A remembered 4 gives 5 without a query. With none
    // remembered, the highest stored is read: 7 gives 8.
    if (kind == Kind::Orcamento || kind == Kind::PrePedido) {
        qint64 next = shell::ParseIntegerText(remembered.SequenciaItem);
        if (next > 0) {
            ++next;
        } else {
            next = 1 + qint64(shell::ParseFloatText(firstValue(
                           hub_, QStringLiteral("select LucroPresumido from ") + state.TabelaDetalhe + QStringLiteral(" where empresa=")
                                     + db::quote(txt(venda, QStringLiteral("EMPRESA"))) + QStringLiteral(" and numero=")
                                     + db::quote(txt(venda, QStringLiteral("NUMERO"))) + QStringLiteral(" order by LucroPresumido desc limit 0,1"))));
        }
        d.fieldByName(QStringLiteral("LUCROPRESUMIDO")).setAsFloat(double(next));
        remembered.SequenciaItem = QString::number(next);
    }
}

// Decides whether a line may be edited, stopping at the first rule broken: payments, a struck-out
// line, the user's rights, and then a consigned return already converted. Each refusal ends in an
// abort, so the edit never starts.
void TEstoqueArq::VendaDetBeforeEdit(db::Query& d)
{
    if (paymentsLock(*this))
        ui::quietAbort();
    if (d.state() != db::DatasetState::Insert && isStruckLine(d)) {
        say(nickname(hub_) + QStringLiteral(", este ítem foi excluído e fica riscado no documento: não pode ser alterado. ")
                + QStringLiteral("Para lançá-lo de novo, inclua um novo ítem na grade de Itens !!!"),
            QStringLiteral("Atenção"), ui::clRed, QStringLiteral("ERRO"));
        Cancel(d);
        ui::quietAbort();
    }
    // A user without the right to alter can still edit when the selected column is PRECOVENDA and
    // the right to change values is held. The test looks at the grid's selection, as no column has
    // been changed yet.
    if (!state.DireitoAlterar && d.state() != db::DatasetState::Insert
        && !(screen_.selectedColumn(MovementScreen::Grid::Items).compare(QLatin1String("PRECOVENDA"), Qt::CaseInsensitive) == 0
             && state.DireitoValor)) {
        say(nickname(hub_) + QStringLiteral(" Você não tem Direito a Alterar esta Tabela, operação Abortarda !!!"),
            QStringLiteral("Operação Incorreta !!!"), ui::clRed);
        Cancel(d);
        ui::quietAbort();
    }
    if (screen_.kind() == Kind::DevolucaoConsignada) {
        // Two signs show a converted return. The mark of a sale in PLACA stops everyone. A sale
        // stored with the same PLACA in this company stops everyone but a SUPERVISOR, for whom
        // that query is not even run.
        const QString sale = txt(Venda(), QStringLiteral("PLACA"));
        if (sale.contains(data::kind::Sale))
            refuse(nickname(hub_) + QStringLiteral(" não é possível alterar uma devolução que já foi convertida !!!"),
                   QStringLiteral("Atenção"), ui::clRed, QStringLiteral("ERRO"));
        if (shell::cfg::text(hub_.settings, shell::cfg::TipoUsuario).toUpper() != QLatin1String("SUPERVISOR")
            && !firstValue(hub_, QStringLiteral("select recno from venda where Empresa=") + db::quote(txt(Venda(), QStringLiteral("EMPRESA")))
                                     + QStringLiteral(" and Placa=") + db::quote(sale) + QStringLiteral(" and ")
                                     + data::kindIn({Kind::Venda}) + QStringLiteral(" limit 0,1"))
                    .isEmpty()) {
            say(nickname(hub_) + QStringLiteral(" Não é possível alterar mais este Devolução de Consignação pois a Venda Consignada já foi convertida em Venda !!!"),
                QStringLiteral("Atenção !!!"), ui::clRed);
            Cancel(d);
            ui::quietAbort();
        }
    }
}

} // namespace stock
