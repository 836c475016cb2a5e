#include "restaurant/terminals/shophandheld.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "pos/api/productentry.h"
#include "platform/db/sqltext.h"
#include "restaurant/terminals/handheldfiles.h"
#include "restaurant/terminals/handhelds.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/office.h"
#include "shell/routines/text.h"
#include <QJsonObject>
#include <QScopedValueRollback>
#include <optional>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace shop {

struct ShopExchange : HandheldFolder {
    shell::HubContext& hub;

    void audit(const QString& operation, const QString& detail) const { hub.auditLog().WriteAuditLog(operation, detail); }
    // An answer that cannot be written whole is left out, and said so.
    void answer(const QString& prefix, const QStringList& lines) const
    {
        if (!write(prefix, lines))
            audit(u"Renomear Arquivo"_s, path(prefix));
    }
    QString moduleName() const { return shell::cfg::text(hub.settings, shell::cfg::NomeModulo); }
    bool open(db::Query& q, const QString& sql) const { return hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql, false); }
};

// Letters, digits, blanks and the marks of an e-mail address kept, trimmed.
QString cleaned(const QString& text) { return shell::KeepEmailChars(text); }

// ------------------------------------------------------------ lists and the stock query

// Each request's work: false when the database failed it, so that the
// request waits for the next pass instead of an answer that is not one.
bool SendCustomerList(const ShopExchange& x)
{
    x.audit(x.moduleName(), u"Carga Cliente"_s);
    db::Query q;
    if (!x.open(q, u"select fantasia,foneresidencial,fonecomercial,email,limitecredito from cliente order by fantasia"_s))
        return false;
    QStringList records;
    for (q.first(); !q.eof(); q.next()) {
        const QString name = cleaned(q.textOf(u"fantasia"_s));
        if (name.size() < 3)
            continue;
        QStringList phones;
        for (const QString& column : {u"foneresidencial"_s, u"fonecomercial"_s})
            if (const QString phone = cleaned(q.textOf(column)); !phone.isEmpty())
                phones << phone;
        records << name.leftJustified(60) + phones.join(u',').left(25).trimmed().leftJustified(25)
                + cleaned(q.textOf(u"email"_s)).left(40).trimmed().leftJustified(40)
                + handheldAmount(q.numberOf(u"limitecredito"_s), 10).leftJustified(10);
    }
    x.answer(u"cxrcc"_s, records);
    return true;
}

bool SendProductList(const ShopExchange& x, const QStringList& request)
{
    x.audit(x.moduleName(), u"Carga Produto"_s);
    const QString company = request.value(0).trimmed();
    db::Query q;
    if (!x.open(q, u"select codigo,codigofornecedor,descricao,unidade,saldo,precovenda from estoque where "_s
                       + (company.isEmpty() ? QString() : u"empresa="_s + db::quote(company) + u" and "_s)
                       + u"precovenda>0 and ativo='S' order by codigo"_s))
        return false;
    QStringList records;
    for (q.first(); !q.eof(); q.next()) {
        const QString description = cleaned(q.textOf(u"descricao"_s).left(80));
        if (description.isEmpty())
            continue;
        const QString code = cleaned(q.textOf(u"codigo"_s));
        const QString supplierCode = cleaned(q.textOf(u"codigofornecedor"_s));
        records << (supplierCode.isEmpty() ? code : supplierCode).leftJustified(22) + code.leftJustified(11)
                + description.leftJustified(80) + q.textOf(u"unidade"_s).left(3).leftJustified(3)
                + q.textOf(u"saldo"_s).leftJustified(6) + handheldAmount(q.numberOf(u"precovenda"_s), 6).leftJustified(6);
    }
    x.answer(u"cxrcp"_s, records);
    return true;
}

bool SendSellerList(const ShopExchange& x)
{
    x.audit(x.moduleName(), u"Carga Funcionário"_s);
    db::Query q;
    if (!x.open(q, u"select nome from vendedor where tipo="_s + db::quote(u"VENDEDOR"_s) + u" and coalesce(senha,'')<>'' and "
                   u"(demissao is null or demissao='0000-00-00') order by nome"_s))
        return false;
    // The passwords are kept as hashes, which no handheld could compare and
    // no file in the exchange folder should hold: the field goes blank.
    QStringList records;
    for (q.first(); !q.eof(); q.next())
        if (const QString name = cleaned(q.textOf(u"nome"_s)); !name.isEmpty())
            records << name.leftJustified(40) + QString(10, u' ');
    x.answer(u"cxrcf"_s, records);
    return true;
}

// A product of `estoque` by its code, else by its supplier code, within a
// company when one is given: found, not found, or the query failed.
enum class Lookup { Found, Missing, Failed };
Lookup findProduct(const ShopExchange& x, db::Query& q, const QString& columns, const QString& code, const QString& company)
{
    if (code.isEmpty())
        return Lookup::Missing;
    for (const QString& key : {u"codigo"_s, u"codigofornecedor"_s}) {
        if (!x.open(q, u"select "_s + columns + u" from estoque where "_s + key + u"="_s + db::quote(code)
                           + (company.isEmpty() ? QString() : u" and empresa="_s + db::quote(company)) + u" limit 1"_s))
            return Lookup::Failed;
        if (!q.isEmpty())
            return Lookup::Found;
    }
    return Lookup::Missing;
}

bool AnswerStockQuery(const ShopExchange& x, const QStringList& request)
{
    const QString company = request.value(0).trimmed();
    const QString code = request.value(1).trimmed();
    x.audit(u"Ruzavir"_s, u"Consulta Saldo "_s + code);
    db::Query q;
    switch (findProduct(x, q, u"codigo,descricao,localizacao,unidade,saldo,precovenda"_s, code, company)) {
    case Lookup::Failed:
        return false;   // no answer rather than a wrong one
    case Lookup::Missing:
        x.answer(u"cxrpp"_s, {u"Nao Encontrado"_s});
        return true;
    case Lookup::Found:
        break;
    }
    x.answer(u"cxrpp"_s, {q.textOf(u"codigo"_s).leftJustified(11) + cleaned(q.textOf(u"descricao"_s)).leftJustified(80)
                          + q.textOf(u"unidade"_s).leftJustified(3) + q.textOf(u"saldo"_s).leftJustified(6)
                          + handheldAmount(q.numberOf(u"precovenda"_s), 10).leftJustified(10)
                          + q.textOf(u"localizacao"_s).leftJustified(15)});
    return true;
}

// ------------------------------------------------------------ documents

// An item line of a document request; every line repeats the header's fields.
struct ShopItem {
    QString code;
    double qtde = 0;
    QString customer, seller, company, operador;
};

ShopItem itemOf(const QString& line)
{
    return {line.mid(0, 22).trimmed(),        shell::ParseFloatText(line.mid(22, 6).trimmed()), line.mid(28, 60).trimmed(),
            line.mid(88, 40).trimmed(),        line.mid(128, 15).trimmed(),                         line.mid(143, 40).trimmed()};
}

// How each request writes its document.
struct ShopDocument {
    data::MovementKind kind;
    bool sellerCommission;   // the seller earns on the lines or on the document
    bool movesStock;         // the lines' quantities enter or leave the balance
};

constexpr ShopDocument Quote{data::MovementKind::Orcamento, true, false};
// A handheld's sale is billed at the till later: its stock moves there.
constexpr ShopDocument Sale{data::MovementKind::Venda, true, false};
constexpr ShopDocument InternalEntry{data::MovementKind::EntradaInterno, false, true};
constexpr ShopDocument InternalExit{data::MovementKind::SaidaInterno, false, true};

double commissionValue(double percent, double amount) { return shell::RoundByPrecision(3, percent * amount / 100); }

// The activity that tells the shop a quote came from a handheld, its alert
// raised at once.
void registerQuoteActivity(const ShopExchange& x, const QString& numero, const ShopItem& header)
{
    QString number;
    try {
        number = data::moduleOf(x.hub).GeraNumero(QString(), u"AT"_s, u"atendcli"_s);
    } catch (const db::Error& e) {
        return x.audit(u"Ruzavir"_s, u"Atividade do Orçamento "_s + numero + u" não numerada: "_s + QString::fromUtf8(e.what()));
    }
    if (number.isEmpty())
        return;
    x.hub.office().CreateActivityTicket(number, u"Orçamento Morvek Mobile"_s, u"NORMAL"_s, header.company, QString(),
                                        shell::cfg::text(x.hub.settings, shell::cfg::ResponsavelOrcamentoPocket), QString(),
                                        shell::cfg::text(x.hub.settings, shell::cfg::DataHoraDisplay), QString(),
                                        u"Gerado Orçamento via Morvek Mobile número =("_s + numero + u")"_s, u"O MESMO"_s,
                                        header.customer, u"9.99.999"_s, u"ZIVARA"_s);
    x.hub.clock().AtivadorTimer();
}

// The document of a request, posted whole; the answer is its number, or an
// empty line when the request names no known item. A read or write that
// fails answers nothing (false): the request is served again.
bool postShopDocument(const ShopExchange& x, const QStringList& request, const ShopDocument& d)
{
    const data::DocumentKind& kind = data::documentKind(d.kind);
    const QString tipo = kind.tipo.toString();
    const QString date = shell::FormatIsoDate(shell::cfg::text(x.hub.settings, shell::cfg::DataDisplay));
    data::DocumentRecord r;
    r.kind = kind.code.toString();
    double total = 0;
    bool productCommission = false;
    QString lineSeller;
    ShopItem header;
    db::Query p;
    for (const QString& line : request) {
        if (line.trimmed().isEmpty())
            continue;
        const ShopItem item = itemOf(line);
        header = item;
        const Lookup found = findProduct(x, p, u"codigo,unidade,comissaoproduto,precovenda,detalhada,descricao,codigofornecedor"_s,
                                         item.code, item.company);
        if (found == Lookup::Failed)
            return false;   // never a part of the request posted as the whole
        if (found == Lookup::Missing) {
            x.audit(u"Ruzavir"_s, u"Pocket Caixa Empresa ["_s + item.company + u"] Produto ["_s + item.code
                                      + u"] não encontrado, item não lançado"_s);
            continue;
        }
        if (r.empresa.isEmpty())
            r.empresa = item.company;   // the company the number is drawn for
        const double price = p.numberOf(u"precovenda"_s);
        const double percent = p.numberOf(u"comissaoproduto"_s);
        const double lineTotal = price * item.qtde;
        total += lineTotal;
        if (d.sellerCommission && percent > 0) {
            lineSeller = item.seller;
            productCommission = true;
        }
        // The product's own code, whichever code the handheld named it by,
        // so that the line meets its product and its stock.
        const QString codigo = p.textOf(u"codigo"_s);
        r.lines.push_back({{u"Empresa"_s, item.company},
                           {u"Data"_s, date},
                           {u"Unidade"_s, p.textOf(u"unidade"_s)},
                           {u"PrecoVenda"_s, price},
                           {u"Codigo"_s, codigo},
                           {u"CodigoFornecedor"_s, p.textOf(u"codigofornecedor"_s)},
                           {u"Qtde"_s, item.qtde},
                           {u"Total"_s, lineTotal},
                           {u"Descricao"_s, p.textOf(u"descricao"_s)},
                           {u"Detalhada"_s, p.textOf(u"detalhada"_s)},
                           {u"Vendedor"_s, lineSeller},
                           {u"Comissao"_s, percent},
                           {u"VlComissao"_s, commissionValue(percent, lineTotal)},
                           {u"Tipo"_s, tipo}});
        if (d.movesStock)
            r.estoque.append(QJsonObject{{u"codigo"_s, codigo}, {u"empresa"_s, item.company}, {u"qtde"_s, item.qtde}});
    }
    if (r.lines.empty()) {
        x.answer(u"resp"_s, {QString()});
        return true;
    }

    data::TGenericoDb& dm = data::moduleOf(x.hub);
    try {
        r.numero = dm.GeraNumero(r.empresa, r.kind, kind.header.toString());
    } catch (const db::Error& e) {
        x.audit(u"Ruzavir"_s, u"Pocket Caixa: número não gerado: "_s + QString::fromUtf8(e.what()));
    }
    if (r.numero.isEmpty())
        return false;
    for (data::RowValues& line : r.lines)
        line.insert(u"Numero"_s, r.numero);
    r.header = {{u"Empresa"_s, header.company}, {u"Operador"_s, header.operador}, {u"Cliente"_s, header.customer},
                {u"Numero"_s, r.numero},        {u"Data"_s, date},                {u"Vendedor"_s, header.seller},
                {u"Total"_s, total},            {u"Tipo"_s, tipo}};
    if (d.sellerCommission) {
        double percent = 0;
        db::Query s;
        if (!productCommission && x.open(s, pos::sellerPercentSelect(header.seller, header.company))
            && !s.isEmpty())
            percent = s.field(0).asFloat();
        r.header.insert(u"Comissao"_s, percent);
        r.header.insert(u"VlComissao"_s, commissionValue(percent, total));
    }
    r.guards.push_back({kind.header.toString(), {{u"Numero"_s, r.numero}, {u"Empresa"_s, header.company}}, {}, true, {}, false});
    if (!data::post(dm, kind, r, nullptr, {.audit = u"Ruzavir"_s, .subject = u"Pocket Caixa "_s + r.numero}))
        return false;
    if (d.kind == data::MovementKind::Orcamento)
        registerQuoteActivity(x, r.numero, header);
    x.answer(u"resp"_s, {r.numero});
    return true;
}

} // namespace shop

void PollShopHandhelds(shell::HubContext& hub)
{
    // The quote's activity may open its alert window, whose loop lets the
    // timer tick again inside the pass: that tick leaves at once.
    static bool running = false;
    if (running)
        return;
    const QScopedValueRollback pass(running, true);
    using namespace shop;
    const QString folder = hub.inProgramFolder(u"txt"_s);
    for (const QString& device : handheldDevices(hub)) {
        const ShopExchange x{{folder, device}, hub};
        x.serve(u"cxpcc"_s, [&](const QStringList&) { return SendCustomerList(x); });
        x.serve(u"cxpcp"_s, [&](const QStringList& r) { return SendProductList(x, r); });
        x.serve(u"cxpcf"_s, [&](const QStringList&) { return SendSellerList(x); });
        x.serve(u"cxppp"_s, [&](const QStringList& r) { return AnswerStockQuery(x, r); });
        for (const auto& [prefix, document] : {std::pair{u"cxpgo"_s, &Quote}, {u"cxpgv"_s, &Sale}, {u"cxpge"_s, &InternalEntry},
                                               {u"cxpgs"_s, &InternalExit}})
            x.serve(prefix, [&, kind = document](const QStringList& r) { return postShopDocument(x, r, *kind); });
    }
}

} // namespace restaurant::internal
