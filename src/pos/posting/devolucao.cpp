// The goods a customer brings back in an exchange: posted as a customer
// return ("DV", Tipo "7") once the sale that took them as payment is posted.
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/countercontext.h"
#include "pos/api/salelines.h"
#include "pos/common/counterstate.h"
#include "pos/posting/lancamento.h"
#include "pos/pos_api.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos {

namespace internal {

namespace {

// The columns a returned line carries from the sale's row to the return's.
constexpr const char* kTextColumns[] = {"Codigo", "Descricao", "ClassificacaoFiscal", "SitTrib", "Unidade"};
// These are read as numbers and the columns above as text. A name added to either list is read
// from itbalcao and written to the return's row under the same name.
constexpr const char* kAmountColumns[] = {"PrecoVenda", "Total", "Icms", "Qtde", "Desconto", "Acrescimo", "VlDesconto",
                                          "VlAcrescimo"};

} // namespace

// An unreadable table throws, so that it cannot pass for an exchange without returned goods; a
// table with no such lines gives an empty array.
QJsonArray returnedLines(shell::HubContext& hub)
{
    QJsonArray lines;
    db::Query q(&hub.ZivaraLocal);
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal,
                                     u"select * from itbalcao where "_s + lineKindIs(LineKind::Returned) + u" order by "_s
                                         + counterSettings().OrdemProdutos,
                                     false))
        throw db::Error(shell::TableUnread(u"itbalcao"_s, q.lastErrorText(), false).toStdString());
    for (q.first(); !q.eof(); q.next()) {
        QJsonObject line;
        for (const char* c : kTextColumns)
            line[QLatin1String(c)] = q.fieldByName(QLatin1String(c)).asString();
        // Both companies stay out of kTextColumns because returnRecord works them out anew. In
        // that list, its copy loop would overwrite the return's own Empresa and EmpresaBaixa with
        // the line's values.
        for (const char* c : {"Empresa", "EmpresaBaixa"})
            line[QLatin1String(c)] = q.fieldByName(QLatin1String(c)).asString();
        // Trimmed here, so that a code made only of spaces counts as blank when returnRecord
        // decides on the serie change.
        line[u"CodigoFornecedor"_s] = q.fieldByName(u"CodigoFornecedor"_s).asString().trimmed();
        for (const char* c : kAmountColumns)
            line[QLatin1String(c)] = q.fieldByName(QLatin1String(c)).asFloat();
        lines << line;
    }
    return lines;
}

// Builds the whole document in memory and posts nothing, which lets LancarDevolucao and
// returnDocument share it. It does read the database for each line, and throws db::Error when the
// stock cannot be read.
data::DocumentRecord returnRecord(shell::HubContext& hub, const ReturnPosting& p, const QJsonArray& lines, const QString& number)
{
    const QString company = p.empresa;
    const QString nickname = shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario).trimmed();
    const QString working = shell::FormatIsoDate(shell::cfg::text(hub.settings, shell::cfg::DataDisplay));
    // A working date that gives no ISO text goes in as a JSON null, not as an empty string.
    const QJsonValue workingDate = working.isEmpty() ? QJsonValue() : QJsonValue(working);
    const QString salesperson = p.vendedor.trimmed();
    const QString tipo = data::documentKind(data::MovementKind::DevolucaoCliente).tipo.toString();
    bool serialControl = false;
    {
        db::Query q(&hub.ZivaraRede);
        // One row in serie is enough to turn serial control on. An empty or unreadable table
        // leaves it off, and then no line adds a serie change.
        serialControl = hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, u"select recno from serie limit 1"_s, false)
                        && !q.isEmpty();
    }

    data::DocumentRecord r;
    r.kind = data::kind::CustomerReturn;
    r.numero = number;
    r.empresa = company;
    // The total comes from the caller and is not summed from the lines; the till entry below uses
    // the same value.
    r.header = {{u"Numero"_s, number},   {u"Empresa"_s, company},  {u"Cliente"_s, p.cliente.trimmed()},
                {u"Data"_s, workingDate}, {u"Tipo"_s, tipo},        {u"Operador"_s, nickname},
                {u"Total"_s, p.total},   {u"Vendedor"_s, salesperson}};
    for (const QJsonValue& v : lines) {
        const QJsonObject l = v.toObject();
        auto s = [&l](const char* c) { return l[QLatin1String(c)].toString(); };
        auto f = [&l](const char* c) { return l[QLatin1String(c)].toDouble(); };
        // A line with a blank EmpresaBaixa is looked up under the return's company: with p.empresa
        // "01" and a blank field, the query asks for "01".
        const QString stockCompany = s("EmpresaBaixa").isEmpty() ? company : s("EmpresaBaixa");
        const QString rowCompany = s("Empresa").isEmpty() ? company : s("Empresa");
        // Goods back into the stock of their company, when the company that
        // gave them keeps them as goods.
        db::Query stock(&hub.ZivaraRede);
        if (!hub.sql().OpenQueryRetrying(stock, hub.ZivaraRede,
                                         u"select recno from estoque where Codigo="_s + db::quote(s("Codigo")) + u" and Empresa="_s
                                             + db::quote(stockCompany)
                                             + u" and (TipoProduto='Produto' or TipoProduto='Matéria Prima') limit 0,1"_s,
                                         false))
            throw db::Error("estoque: the returned goods cannot be read");
        // Goods with no matching stock row, such as an item of another TipoProduto, move no stock,
        // but their line is still added to the return below.
        if (!stock.isEmpty())
            r.estoque.append(QJsonObject{{u"codigo"_s, s("Codigo")}, {u"empresa"_s, rowCompany}, {u"qtde"_s, f("Qtde")}});
        // Filled only when the stock belongs to another company: in a return of "01", a line from
        // "01" leaves it blank and a line from "02" keeps "02".
        const QString otherCompany =
            (!s("EmpresaBaixa").isEmpty() && s("EmpresaBaixa") != company) ? s("EmpresaBaixa") : QString();
        // The fields set here belong to the return or need a rule of their own; the two loops
        // below add the columns copied unchanged. Descricao ends up in the row twice, as Detalhada
        // and under its own name.
        QJsonObject row{{u"Numero"_s, number},          {u"Empresa"_s, company},        {u"Data"_s, workingDate},
                        {u"Tipo"_s, tipo},              {u"Detalhada"_s, s("Descricao")}, {u"Vendedor"_s, salesperson},
                        {u"CodigoFornecedor"_s, s("CodigoFornecedor")}, {u"EmpresaBaixa"_s, otherCompany}};
        for (const char* c : kTextColumns)
            row[QLatin1String(c)] = s(c);
        for (const char* c : kAmountColumns)
            row[QLatin1String(c)] = f(c);
        r.lines.push_back(row);
        // The serial is found by company, product code and the line's CodigoFornecedor, which
        // serie holds as codigobarra; its numero takes the return's number.
        if (serialControl && !s("CodigoFornecedor").isEmpty())
            r.changes.push_back({u"serie"_s,
                                 {{u"empresa"_s, company}, {u"codigo"_s, s("Codigo")}, {u"codigobarra"_s, s("CodigoFornecedor")}},
                                 {},
                                 {{u"numero"_s, number}}});
    }
    // Joins the program's working day with the computer's clock: a working day of 5 March posted
    // at 14:30 is stamped 5 March 14:30, even if the computer's date is another.
    const QDateTime moment(shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay)), QTime::currentTime());
    // One till entry covers the whole return, however many lines it has.
    r.caixa.push_back({{u"NumeroCaixa"_s, p.tillNumber},
                       {u"DataEmissao"_s, workingDate},
                       {u"Empresa"_s, company},
                       {u"Cliente"_s, u"Quorex"_s},
                       {u"Documento"_s, number},
                       {u"Valor"_s, p.total},
                       {u"Operador"_s, nickname},
                       {u"DataHoraEmissao"_s, moment.toString(u"yyyy-MM-dd HH:mm:ss"_s)},
                       {u"FormaPagamento"_s, u"( # ) Troca de Mercadoria"_s}});
    // The sale that took the goods names their return (a counter whose sale
    // is no "venda" row names none).
    if (!p.numeroVenda.isEmpty())
        r.changes.push_back({u"venda"_s, {{u"Empresa"_s, company}, {u"Numero"_s, p.numeroVenda}}, {}, {{u"Placa"_s, number}}});
    return r;
}

} // namespace internal

// A failure to read the lines or the stock is written to the audit log as
// the posting's own are.
QString LancarDevolucao(shell::HubContext& hub, const ReturnPosting& p)
{
    data::TGenericoDb& dm = data::moduleOf(hub);
    QString number = p.numeroDevolucao;
    data::DocumentRecord r;
    try {
        const QJsonArray lines = internal::returnedLines(hub);
        // A number is drawn only when the caller brought none, and only after the lines were read,
        // so a failed read uses up no number.
        if (number.isEmpty())
            number = dm.GeraNumero(p.empresa, data::kind::CustomerReturn, u"Venda"_s, p.tillNumber);
        // Without a number nothing is built or posted, and the empty result tells the caller so.
        if (number.isEmpty())
            return {};
        r = internal::returnRecord(hub, p, lines, number);
    } catch (const db::Error& e) {
        // Only database errors end here, before anything was posted; any other exception goes on
        // to the caller.
        hub.auditLog().WriteAuditLog(u"Troca de Mercadoria"_s, QString::fromUtf8(e.what()));
        return {};
    }
    // The number is returned only when the post succeeded, so an empty string means that the
    // return was not posted.
    const bool written = data::post(dm, data::documentKind(data::MovementKind::DevolucaoCliente), r, nullptr,
                                    {.audit = u"Troca de Mercadoria"_s});
    return written ? number : QString();
}

// Gives the same record without posting it, under the number the caller chose. Nothing is caught
// here, so a db::Error from reading the lines or the stock reaches the caller.
data::DocumentRecord returnDocument(shell::HubContext& hub, const ReturnPosting& p, const QString& numero)
{
    return internal::returnRecord(hub, p, internal::returnedLines(hub), numero);
}

} // namespace pos
