// The raw materials of a sale's kit products leave stock: one internal-exit
// document (kind "5", number "SI") per sale line whose product has raw
// materials, with one line per raw material found in stock.
#include "stock/api/stockrules.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/rowqueries.h"
#include "data/record.h"
#include "data/rawmaterialexits.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "data/documentkinds.h"
#include "shell/cfg.h"
#include <algorithm>
#include <iterator>

namespace stock {

namespace {

// Takes the raw materials of sold kit products out of stock. BaixaMateriaPrima reads the sale's
// lines, rawMaterialExits turns each line that has a recipe in kitprima into an exit document held
// in memory, and data::post then receives them all as one record with the others linked to it.
// NumerosMateriaPrima can draw the document numbers beforehand; they are matched to the documents
// by position alone, so both steps need the same lines in the same order. Two further functions
// word the messages about unit problems.
const QString kExitSupplier = QStringLiteral("SAIDA MATERIA PRIMA");
// A reference, so the seller's name is held in one place, in data, and the exits written here use
// that same text.
const QString& kExitStaff = data::RawMaterialExitStaff;

} // namespace

QString rawMaterialExitStaff() { return kExitStaff; }

QString unitNotRegisteredText(const QString& unit)
{
    return QStringLiteral("a Unidade [") + unit.trimmed()
           + QStringLiteral("] não está Cadastrada na Tabela de Unidades: cadastre-a em Estoque Tabelas › Unidade, "
                            "com a sua Relação e a Unidade do produto que ela contém !!!");
}

// The unit being explained is trimmed, while the other two go into the text exactly as passed:
// first the unit found in the unit table, then the one of the stock register.
QString unitConflictText(const QString& unit, const QString& related, const QString& productUnit)
{
    return QStringLiteral("A Unidade Relacionada na Tabela de Unidades é [") + related
           + QStringLiteral("] e está diferente da Unidade Padrão do Arquivo de Estoque que é [") + productUnit
           + QStringLiteral("]. Corrija este Conflito em Estoque Tabelas › Unidade, na coluna Unidade da ") + unit.trimmed()
           + QStringLiteral(" !!!");
}

// Gives one number per line whose product has at least one recipe row, in line order, so the list
// can be shorter than the lines. With three lines of which the second has no recipe, two numbers
// come back, and rawMaterialExits gives them to the first and third lines. Whether the materials
// exist in stock is not looked at here, nor does it decide there whether a number is used.
QStringList StockRules::NumerosMateriaPrima(const QList<std::pair<QString, QString>>& lines) const
{
    shell::HubContext& hub = hub_;
    data::TGenericoDb& dm = data::moduleOf(hub);
    QStringList numbers;
    if (lines.isEmpty() || hub.sql().IsNetworkTableEmpty(QStringLiteral("kitprima"), QStringLiteral("recno"), QString()))
        return numbers;
    for (const auto& [company, code] : lines)
        if (data::anyNetworkRow(hub, QStringLiteral("select recno from kitprima where empresa=") + db::quote(company)
                            + QStringLiteral(" and CodigoProduto=") + db::quote(code) + QStringLiteral(" limit 1")))
            numbers << dm.GeraNumero(company, data::kind::InternalExit, QStringLiteral("Venda"));
    return numbers;
}

// Builds the documents without posting them. It throws db::Error when a recipe or a material
// cannot be read or a number comes back empty, so a caller gets the complete set or none. The
// drawn list is a copy: numbers are taken from its front, and once it is empty the remaining ones
// are drawn here.
std::vector<data::DocumentRecord> StockRules::rawMaterialExits(const QString& numero, const QString& empresa,
                                                               const QString& data, const std::vector<RecipeLine>& lines,
                                                               bool tillSale, QStringList drawn) const
{
    shell::HubContext& hub = hub_;
    data::TGenericoDb& dm = data::moduleOf(hub);
    std::vector<data::DocumentRecord> exits;
    if (lines.empty() || hub.sql().IsNetworkTableEmpty(QStringLiteral("kitprima"), QStringLiteral("recno"), QString()))
        return exits;
    // A date that gives no ISO text is passed on as a null value, not as an empty string.
    const QString iso = shell::FormatIsoDate(data);
    const QJsonValue date = iso.isEmpty() ? QJsonValue() : QJsonValue(iso);
    const int places = std::max(0, shell::MoneyDecimals());
    const QString operador = tillSale ? shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario).trimmed() : QString();
    // The supplier and the seller the exits are made out to, made once.
    const QString partyCompany = tillSale ? empresa : lines.front().empresa;
    // Reading lines.front() for the company of these rows relies on the early return above for an
    // empty list.
    const std::vector<data::RowInsert> parties{
        {QStringLiteral("fornec"),
         {{{QStringLiteral("Fantasia"), kExitSupplier}, {QStringLiteral("Nome"), kExitSupplier}, {QStringLiteral("TipoCli"), QStringLiteral("BOM")},
           {QStringLiteral("Empresa"), partyCompany}, {QStringLiteral("Contato"), QStringLiteral("ESTOQUE")},
           {QStringLiteral("Cidade"), QStringLiteral("SALVADOR")}, {QStringLiteral("UF"), QStringLiteral("BA")},
           {QStringLiteral("Estado"), QStringLiteral("BAHIA")}}},
         {QStringLiteral("Fantasia")}},
        {QStringLiteral("vendedor"),
         {{{QStringLiteral("Nome"), kExitStaff}, {QStringLiteral("Apelido"), kExitStaff}, {QStringLiteral("Empresa"), partyCompany}}},
         {QStringLiteral("Nome")}}};

    for (const RecipeLine& line : lines) {
        db::Query kit(&hub.ZivaraRede);
        if (!hub.sql().OpenQueryRetrying(kit, hub.ZivaraRede,
                                         QStringLiteral("select codigo,qtde,empresabaixa from kitprima where coalesce(empresa,'')=")
                                             + db::quote(line.empresa) + QStringLiteral(" and CodigoProduto=")
                                             + db::quote(line.codigo) + QStringLiteral(" order by recno"),
                                         false))
            throw db::Error("kitprima: the recipes cannot be read");
        // A line without a recipe must be skipped before a number is taken, otherwise the
        // pre-drawn numbers would shift onto the wrong lines.
        if (kit.isEmpty())
            continue;
        // The number is drawn before the document is written.
        const QString exitNumber = !drawn.isEmpty() ? drawn.takeFirst()
                                                    : dm.GeraNumero(line.empresa, data::kind::InternalExit, QStringLiteral("Venda"));
        // An empty number abandons the whole set, including the documents already built for
        // earlier lines.
        if (exitNumber.isEmpty())
            throw db::Error("contador: no number for the raw materials' exit");
        data::DocumentRecord exit;
        exit.kind = data::kind::InternalExit;
        exit.numero = exitNumber;
        exit.empresa = line.empresa;
        // The test is on the documents built, not on the sale's lines: when the first lines have
        // no recipe, the supplier and seller rows still go with the first document that exists.
        if (exits.empty())
            exit.inserts = parties;
        // Placa ties the exit to its sale: outside the till it is made from the sale's number and
        // the line's recno, at the till from the number alone. The Total is missing here because
        // it is known only after the materials are read.
        exit.header = {{QStringLiteral("Numero"), exitNumber},
                       {QStringLiteral("Empresa"), line.empresa},
                       {QStringLiteral("Tipo"), data::documentKind(data::MovementKind::SaidaInterno).tipo.toString()},
                       {QStringLiteral("Data"), date},
                       {QStringLiteral("Cliente"), kExitSupplier},
                       {QStringLiteral("Vendedor"), kExitStaff},
                       {QStringLiteral("Placa"), data::rawMaterialExitPlate(numero, tillSale ? QString() : line.recno)},
                       {QStringLiteral("Observacao"), line.descricao},
                       {QStringLiteral("Operador"), tillSale ? QJsonValue(operador) : QJsonValue()}};
        double total = 0;
        for (kit.first(); !kit.eof(); kit.next()) {
            // A recipe typed without companies (a shop of one) is the sale's own.
            const QString material = kit.field(0).asString();
            // The trim serves only the test for blank; a company that is filled in is used as
            // read.
            const QString supplying = kit.field(2).asString().trimmed().isEmpty() ? line.empresa : kit.field(2).asString();
            const double quantity = shell::ParseFloatText(kit.field(1).asString());
            db::Query stock(&hub.ZivaraRede);
            if (!hub.sql().OpenQueryRetrying(stock, hub.ZivaraRede,
                                             QStringLiteral("select recno,descricao,codigofornecedor,unidade,precocusto,precocompra "
                                                            "from estoque where codigo=")
                                                 + db::quote(material) + QStringLiteral(" and empresa=") + db::quote(supplying)
                                                 + QStringLiteral(" limit 0,1"),
                                             false))
                throw db::Error("estoque: the raw materials cannot be read");
            // A material not found in the supplying company's stock is left out, but its document
            // stays, even if no line remains and its total is 0.
            if (stock.isEmpty())
                continue;
            // The recipe quantity is per unit sold: 0.5 in the recipe and 3 sold use 1.5.
            const double used = quantity * line.qtde;
            const double cost = stock.field(4).asFloat();
            // A cost of zero or less falls back to the purchase price. With cost 0, purchase price
            // 4 and 1.5 used, the line's Total is 6.
            const double price = cost > 0 ? cost : stock.field(5).asFloat();
            // The balance to move is that of the supplying company, which may differ from the
            // company that owns the document.
            exit.estoque.append(QJsonObject{{QStringLiteral("recno"), stock.field(0).asString()},
                                            {QStringLiteral("codigo"), material},
                                            {QStringLiteral("empresa"), supplying},
                                            {QStringLiteral("qtde"), used},
                                            {QStringLiteral("casas"), places}});
            // The line is filed under the sale line's company, and EmpresaBaixa names the one
            // whose stock supplies it. The recount in stockrecount.cpp charges exit lines to
            // EmpresaBaixa when it is filled in.
            exit.lines.push_back({{QStringLiteral("Tipo"), data::documentKind(data::MovementKind::SaidaInterno).tipo.toString()},
                                  {QStringLiteral("Empresa"), line.empresa},
                                  {QStringLiteral("Numero"), exitNumber},
                                  {QStringLiteral("Data"), date},
                                  {QStringLiteral("Codigo"), material},
                                  {QStringLiteral("Descricao"), stock.field(1).asString()},
                                  {QStringLiteral("CodigoFornecedor"), stock.field(2).asString()},
                                  {QStringLiteral("Unidade"), stock.field(3).asString()},
                                  {QStringLiteral("Detalhada"), stock.field(1).asString()},
                                  {QStringLiteral("Qtde"), used},
                                  {QStringLiteral("EmpresaBaixa"), supplying},
                                  {QStringLiteral("PrecoVenda"), tillSale ? stock.field(5).asFloat() : price},
                                  {QStringLiteral("Total"), price * quantity * line.qtde}});
            total += price * quantity * line.qtde;
        }
        // The header totals its lines.
        exit.header.insert(QStringLiteral("Total"), total);
        exits.push_back(std::move(exit));
    }
    return exits;
}

// Returns true also when there is nothing to take out, and false when the lines cannot be read, a
// document cannot be built or the posting fails. A null drawn means that the numbers are drawn
// while the documents are built; a given list is copied and left unchanged.
bool StockRules::BaixaMateriaPrima(const QString& numero, const QString& empresa, const QString& data, bool tillSale,
                                   QStringList* drawn) const
{
    shell::HubContext& hub = hub_;
    data::TGenericoDb& dm = data::moduleOf(hub);
    // Cleared first, so that a message left by an earlier write is not taken for this one's.
    dm.lastWriteError.clear();
    db::Query q(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     QStringLiteral("select recno,empresa,codigo,descricao,qtde from vendadet where numero=")
                                         + db::quote(numero) + QStringLiteral(" and empresa=") + db::quote(empresa)
                                         + QStringLiteral(" and ") + data::linesMovingStock() + QStringLiteral(" order by recno"),
                                     false))
        return false;
    std::vector<RecipeLine> lines;
    // The values are placed by position, so the column order of the select and the member order of
    // RecipeLine must change together.
    for (q.first(); !q.eof(); q.next())
        lines.push_back({q.field(0).asString(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString(),
                         shell::ParseFloatText(q.field(4).asString())});
    std::vector<data::DocumentRecord> exits;
    try {
        exits = rawMaterialExits(numero, empresa, data, lines, tillSale, drawn ? *drawn : QStringList());
    } catch (const db::Error& e) {
        // Nothing has been posted at this point; the reason is kept for the caller and also
        // written to the audit log.
        dm.lastWriteError = QString::fromUtf8(e.what());
        hub.auditLog().WriteAuditLog(QStringLiteral("Baixa Materia Prima"), dm.lastWriteError);
        return false;
    }
    // This return must come before front() below, which needs at least one document.
    if (exits.empty())
        return true;
    // The sale's exits are one posting: the first, the others linked to it.
    data::DocumentRecord issue = std::move(exits.front());
    // Starts at the second element because the first has already been moved out. Three exits
    // become one record with two linked; a single exit leaves the range empty and nothing is
    // linked.
    std::move(exits.begin() + 1, exits.end(), std::back_inserter(issue.linked));
    return data::post(dm, data::documentKind(data::MovementKind::SaidaInterno), issue, nullptr,
                      {.audit = QStringLiteral("Baixa Materia Prima"), .subject = numero});
}

} // namespace stock
