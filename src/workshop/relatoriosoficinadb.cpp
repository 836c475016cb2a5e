// The workshop report builders: each reads the orders of the menu's period
// and selections, fills the run's work tables and lays out its form from
// them.
#include "data/documentkinds.h"
#include "data/ledger.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "printing/api/impgenerico01.h"
#include "reports/api/reportlayer.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "workshop/relatoriosoficina.h"
#include "workshop/oficinanotas.h"
#include <QHash>
#include <map>
#include <set>

namespace workshop::internal {

using namespace Qt::StringLiterals;
using reports::internal::FormLine;
using reports::internal::LineForm;
using reports::internal::RunTables;
namespace cfg = shell::cfg;

namespace {

// The values of estoque.TipoProduto that the builders tell apart. They are compared exactly after
// trimming, so accents and capitals must match the stored text.
const QString kServico = u"Serviço"_s;
const QString kProduto = u"Produto"_s;
const QString kMateriaPrima = u"Matéria Prima"_s;

// The service orders, budgets aside.
QString ordens(QStringView coluna = u"Tipo") { return data::kindIn({data::MovementKind::OS}, coluna); }

QString nick(shell::HubContext& hub) { return cfg::get(hub.settings, cfg::ApelidoUsuario); }

// Shows the message and leaves the report without returning, so callers need no branch of their
// own after it. The text continues the user's name and a comma, hence its small first letter.
[[noreturn]] void falha(shell::HubContext& hub, const QString& texto)
{
    ui::ShowMessageBox(nick(hub) + u", "_s + texto, u"Erro"_s, u"ERRO"_s, 0, ui::clRed);
    ui::quietAbort();
}

// A query the report cannot do without: a failure says so and stops.
void abre(shell::HubContext& hub, db::Query& q, const QString& sql)
{
    // falha does not return, so the lines after a call to abre can rely on the query being open.
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql, false))
        falha(hub, u"não foi possível ler os dados do Relatório: "_s + q.lastErrorText());
}

// Writes one row. A failure stops the report at once, because the forms are laid out from these
// tables and a lost row would give wrong totals.
void grava(shell::HubContext& hub, const QString& table, const db::RowValues& row)
{
    if (!hub.sql().ExecNetworkSql(db::insertSql(table, row)))
        falha(hub, u"não foi possível gravar a tabela de trabalho do Relatório !!!"_s);
}

// Returns the name the table really has in this run. Later statements must use that name and not
// the logical one.
QString criaTabela(shell::HubContext& hub, RunTables& run, const QString& logical)
{
    const QString t = run.create(logical);
    if (t.isEmpty())
        falha(hub, u"não foi possível criar a tabela de trabalho do Relatório !!!"_s);
    return t;
}

// Only the first character decides: "01/03/2024" counts as given, while an empty text or "
// 1/03/2024" counts as left out.
bool preenchida(const QString& t) { return !t.isEmpty() && !t.at(0).isSpace(); }

// The period as typed, checked: a refused date stops the report.
struct Periodo {
    // A bound left out stays an invalid QDate, which the builders test before adding its clause.
    // The texts serve only the description under the title.
    QDate inicio, fim;
    QString textoInicio, textoFim;
};

// Checks each bound on its own, so a period may be open at either end or at both. The check comes
// before the parse, because a refused date stops there and ParseDateText then sees only accepted
// text.
Periodo confere(const FiltroOficina& f)
{
    Periodo p;
    if (preenchida(f.inicio)) {
        shell::ValidateDateText(f.inicio, u"a data Ínicio"_s, f.campoInicio);
        p.inicio = shell::ParseDateText(f.inicio);
        p.textoInicio = f.inicio.trimmed();
    }
    if (preenchida(f.fim)) {
        shell::ValidateDateText(f.fim, u"a data Fim"_s, f.campoFim);
        p.fim = shell::ParseDateText(f.fim);
        p.textoFim = f.fim.trimmed();
    }
    return p;
}

// The where clause and its description, built side by side.
struct Onde {
    // The clauses are joined later by "and", so one containing "or" must bring its own
    // parentheses.
    QStringList partes;
    QString descricao;
    void add(const QString& clausula, const QString& rotulo = {}, const QString& texto = {})
    {
        // The label opens the parenthesis that is closed here: label " (Empresa=" with text
        // "Centro" adds " (Empresa=Centro)". A clause without a label filters the report but is
        // not mentioned under its title.
        partes << clausula;
        if (!rotulo.isEmpty())
            descricao += rotulo + texto + u")"_s;
    }
    // Empty when nothing was added. A caller without a fixed clause must then leave out the word
    // "where", as RelContratoVencendo does.
    QString sql() const { return partes.join(u" and "_s); }
    // The orders' dates inside the period, each bound given.
    void periodo(const Periodo& p)
    {
        // Both bounds are inclusive. A start of 01/03/2024 without an end adds a single clause and
        // the text " (Data >=01/03/2024)".
        if (p.inicio.isValid())
            add(u"Data>="_s + db::sqlDate(p.inicio), u" (Data >="_s, p.textoInicio);
        if (p.fim.isValid())
            add(u"Data<="_s + db::sqlDate(p.fim), u" (Data <="_s, p.textoFim);
    }
};

// Matches by beginning: with "Garantia" chosen, an order marked "Garantia Estendida" is found as
// well.
QString like(const QString& texto) { return db::quote(db::likeText(texto) + u"%"_s); }

// One order's values as the work table `sangriaof` keeps them.
struct LinhaOs {
    // The text fields are free to carry something else: RelTempoAtendimento stores the duration in
    // `vendedor`.
    QString documento, notaFiscal, cliente, vendedor, placa;
    QDate data;
    double acrescimo = 0, descontos = 0, total = 0, servicos = 0, produtos = 0, materiaPrima = 0;
    double custosServicos = 0, custosProdutos = 0, lucro = 0;
    bool temLucroPercentual = false;
    double lucroPercentual = 0;
    QDateTime previsao, conclusao;
    // These flags say which columns gravaLinha writes. A column left out is not part of the insert
    // at all, instead of being written as zero or empty text.
    bool comPlaca = false, comMateriaPrima = false, comTotal = true;
};

// Copies the values of the order the query stands on. `descontos` starts with the discount given
// on the whole order, and the builders add the items' discounts to it; the other sums start at
// zero.
LinhaOs linhaDe(const db::Query& os)
{
    LinhaOs l;
    l.documento = os.textOf(u"Numero"_s);
    l.notaFiscal = os.textOf(u"NF"_s);
    l.cliente = os.textOf(u"Cliente"_s);
    l.vendedor = os.textOf(u"Vendedor"_s);
    l.data = os.fieldByName(u"Data"_s).asDate();
    l.descontos = os.fieldByName(u"DescontoTotal"_s).asFloat();
    l.total = os.fieldByName(u"Total"_s).asFloat();
    l.placa = os.textOf(u"Placa"_s);
    return l;
}

void gravaLinha(shell::HubContext& hub, const QString& tabela, const LinhaOs& l, int recno)
{
    db::RowValues r;
    r[u"Recno"_s] = recno;
    r[u"Documento"_s] = l.documento;
    r[u"NotaFiscal"_s] = l.notaFiscal;
    r[u"Cliente"_s] = l.cliente;
    r[u"Vendedor"_s] = l.vendedor;
    // An invalid date is left out of the insert, as its text would be empty and no date.
    if (l.data.isValid())
        r[u"Data"_s] = l.data.toString(u"yyyy-MM-dd"_s);
    r[u"Acrescimo"_s] = l.acrescimo;
    r[u"Descontos"_s] = l.descontos;
    if (l.comTotal)
        r[u"Total"_s] = l.total;
    if (l.comPlaca)
        r[u"Placa"_s] = l.placa;
    r[u"ValorServicos"_s] = l.servicos;
    r[u"ValorProdutos"_s] = l.produtos;
    if (l.comMateriaPrima)
        r[u"ValorMateriaPrima"_s] = l.materiaPrima;
    r[u"CustosServicos"_s] = l.custosServicos;
    r[u"CustosProdutos"_s] = l.custosProdutos;
    r[u"LucroReal"_s] = l.lucro;
    // Left out when no percentage could be worked out; lerSangria tests the column for null to
    // print an empty cell and not 0.00.
    if (l.temLucroPercentual)
        r[u"LucroPercentual"_s] = l.lucroPercentual;
    if (l.previsao.isValid())
        r[u"PrevisaoServico"_s] = l.previsao.toString(u"yyyy-MM-dd hh:mm:ss"_s);
    if (l.conclusao.isValid())
        r[u"ConclusaoServico"_s] = l.conclusao.toString(u"yyyy-MM-dd hh:mm:ss"_s);
    grava(hub, tabela, r);
}

// The product types of a company's codes, read once per report.
class Produtos {
public:
    // Keeps a reference to the hub and a cache that lasts as long as the object. Each report
    // creates its own, so changes to the stock register are seen by the next report.
    explicit Produtos(shell::HubContext& hub) : hub_(hub) {}
    struct Produto {
        bool achado = false;
        QString tipo;
        double custo = 0;
    };
    Produto de(const QString& empresa, const QString& codigo)
    {
        // The separator keeps different pairs apart: company "1" with code "23" and company "12"
        // with code "3" would both give "123" without it.
        const QString chave = empresa + u'\x1f' + codigo;
        auto it = cache_.find(chave);
        if (it != cache_.end())
            return *it;
        db::Query q(&hub_.ZivaraRede);
        abre(hub_, q, u"select TipoProduto,PrecoCusto from estoque where Empresa="_s + db::quote(empresa) + u" and Codigo="_s
                          + db::quote(codigo) + u" limit 1"_s);
        Produto p;
        if (!q.isEmpty()) {
            p.achado = true;
            p.tipo = q.field(0).asString().trimmed();
            p.custo = q.field(1).asFloat();
        }
        // A product that was not found is stored too, with an empty type and no cost, so an
        // unknown code used on many items is looked up once.
        cache_.insert(chave, p);
        return p;
    }

private:
    shell::HubContext& hub_;
    QHash<QString, Produto> cache_;
};

// The items of an order.
// The orders a condition selects with the given columns of their items
// (alias d; the order is o), each order's items together in entry order;
// `semItens`: an order without items gives one row with empty item columns.
QString ordensComItens(const QString& onde, const QString& colunas, bool semItens)
{
    // The condition is applied inside the inner select, where plain names such as Empresa can only
    // mean the order's columns; after the join they would be ambiguous. The final order keeps the
    // rows of one order together, which RelRentabilidade needs to find where each order ends.
    return u"select o.*,"_s + colunas + u" from (select * from os where "_s + onde + u") o "_s + (semItens ? u"left "_s : QString())
        + u"join osdet d on d.Empresa=o.Empresa and d.Numero=o.Numero order by o.Recno,d.Recno"_s;
}

// Opens the items of one order in `q`, replacing what it held. Company and number are both needed,
// so an equal number in another company does not mix in.
void itens(shell::HubContext& hub, db::Query& q, const QString& empresa, const QString& numero)
{
    abre(hub, q, u"select * from osdet where Empresa="_s + db::quote(empresa) + u" and Numero="_s + db::quote(numero)
                     + u" order by Recno"_s);
}

// The payment forms of the ledger: per form, what was foreseen and what was
// received, in the order the forms were met; a form missing from `formapag`
// keeps its line without amounts.
class FormasPagamento {
public:
    // Loads each form's fee percentage once. The key is trimmed and in upper case, and soma()
    // prepares its search in the same way; if two forms give the same key, the last one read
    // counts.
    explicit FormasPagamento(shell::HubContext& hub) : hub_(hub)
    {
        db::Query q(&hub.ZivaraRede);
        abre(hub, q, u"select Descricao,Administracao from formapag"_s);
        for (q.first(); !q.eof(); q.next())
            administracao_.insert(q.field(0).asString().trimmed().toUpper(), q.field(1).asFloat());
    }
    struct Linha {
        QString forma;
        // Tells a form without known amounts, printed with empty cells, from one whose amounts add
        // up to zero.
        bool comValor = false;
        double entrada = 0, saida = 0;
    };
    // `realizado`: the services report's rule (the received amount grossed
    // up by the fee, and what was received as the exit); otherwise the
    // cash report's (the foreseen amount grossed up).
    void soma(const QString& forma, double previsto, double real, bool realizado)
    {
        // The line is made before the fee is looked up, so a form missing from the register still
        // appears on the report. The early return below then leaves its amounts unset.
        Linha& l = linha(u"("_s + forma.trimmed() + u")"_s);
        auto adm = administracao_.constFind(forma.trimmed().toUpper());
        if (adm == administracao_.cend())
            return;
        l.comValor = true;
        const double taxa = *adm;
        if (realizado) {
            // Dividing by what remains after the fee gives back the gross amount: 95 received at a
            // 5% fee, with 100 foreseen, counts as 95 * 100 / 95 = 100. Without a fee, with
            // nothing received, or when both amounts agree, the foreseen amount is taken as it is.
            l.entrada += taxa != 0 && real > 0 && real != previsto ? real * 100 / (100 - taxa) : previsto;
            l.saida += real;
        } else {
            // Here the foreseen amount is the one raised: 190 foreseen at a 5% fee counts as 190 *
            // 100 / 95 = 200. When exactly 190 was received, it stays 190.
            l.entrada += taxa != 0 && real != previsto ? previsto * 100 / (100 - taxa) : previsto;
        }
    }
    // Writes the lines and the "Total Geral" line.
    void grava(const QString& tabela, bool comSaida)
    {
        double entrada = 0, saida = 0;
        int recno = 0;
        for (const Linha& l : linhas_) {
            db::RowValues r{{u"Recno"_s, ++recno}, {u"FormaPagamento"_s, l.forma}};
            // A line without amounts is written with its name only and adds nothing to the total.
            if (l.comValor) {
                r[u"Entrada"_s] = l.entrada;
                if (comSaida)
                    r[u"Saida"_s] = l.saida;
            }
            entrada += l.entrada;
            saida += l.saida;
            // The qualified name is needed because this method, also called grava, hides the free
            // function that writes a row.
            workshop::internal::grava(hub_, tabela, r);
        }
        // The total takes the next Recno, so lerPagamentos, which sorts by Recno, returns it last.
        // With no forms met, it is the table's only row.
        db::RowValues total{{u"Recno"_s, ++recno}, {u"FormaPagamento"_s, u"Total Geral"_s}, {u"Entrada"_s, entrada}};
        if (comSaida)
            total[u"Saida"_s] = saida;
        workshop::internal::grava(hub_, tabela, total);
    }

private:
    // Finds a form's line without regard to case, or appends one, so the lines keep the order in
    // which the forms were met. The reference points into the vector and holds only until the next
    // append.
    Linha& linha(const QString& forma)
    {
        for (Linha& l : linhas_)
            if (l.forma.compare(forma, Qt::CaseInsensitive) == 0)
                return l;
        linhas_.push_back({forma});
        return linhas_.back();
    }
    shell::HubContext& hub_;
    QHash<QString, double> administracao_;
    std::vector<Linha> linhas_;
};

// ------------------------------------------------------------------ forms

struct Coluna {
    QString titulo;
    double left, width;
    report::Align align = report::Align::Left;
};

// Matches texts to columns by position and stops at the shorter list. Total rows therefore pass {}
// for a column to stay blank; leaving the entry out would move the later values one column to the
// left.
FormLine linha(const std::vector<Coluna>& colunas, const QStringList& textos, bool negrito = false,
               QColor fundo = Qt::white)
{
    FormLine l;
    l.background = fundo;
    for (size_t i = 0; i < colunas.size() && i < size_t(textos.size()); ++i) {
        report::BandField f = LineForm::text(textos[int(i)], colunas[i].left, colunas[i].width, 0, negrito, colunas[i].align);
        f.fontSize = 7;
        l.fields.push_back(f);
    }
    return l;
}

// Goes through the same column list as the data rows, so headings and values stay aligned when a
// position is changed.
FormLine titulos(const std::vector<Coluna>& colunas)
{
    QStringList t;
    for (const Coluna& c : colunas)
        t << c.titulo;
    return linha(colunas, t, true);
}

LineForm formulario(shell::HubContext& hub, const QString& titulo, const QString& descricao)
{
    LineForm f;
    f.title = titulo;
    f.subtitle = descricao;
    f.company = cfg::text(hub.settings, cfg::NomeEmpresa);
    return f;
}

// The cash and service time reports let this option decide on shaded rows; the services and
// profitability reports ask for shading regardless.
bool amarelo(shell::HubContext& hub) { return cfg::isOn(hub, cfg::localOption::ImprimeAmarelo); }

// The rows of the run's `sangriaof` in the report's order.
struct LinhaLida {
    QString documento, notaFiscal, cliente, vendedor, placa, data, previsao, conclusao;
    double acrescimo, descontos, total, servicos, produtos, materiaPrima, custosServicos, custosProdutos, lucro;
    bool temLucroPercentual;
    double lucroPercentual;
};

// Reads the work table back, sorted by document and then date instead of the order of writing. The
// rows are built by position, so the list of values below must follow the order of the fields in
// LinhaLida.
std::vector<LinhaLida> lerSangria(shell::HubContext& hub, const QString& tabela)
{
    std::vector<LinhaLida> out;
    db::Query q(&hub.ZivaraRede);
    abre(hub, q, u"select * from "_s + tabela + u" order by Documento,Data"_s);
    const auto n = [&q](const char* c) { return q.fieldByName(QLatin1String(c)).asFloat(); };
    // A null moment becomes an empty text, so the form shows a blank cell for an order without
    // forecast or conclusion.
    const auto dt = [&q](const char* c) {
        const db::Field f = q.fieldByName(QLatin1String(c));
        return f.isNull() ? QString() : f.asDateTime().toString(u"dd/MM/yyyy hh:mm"_s);
    };
    for (q.first(); !q.eof(); q.next())
        out.push_back({q.textOf(u"Documento"_s), q.textOf(u"NotaFiscal"_s), q.textOf(u"Cliente"_s), q.textOf(u"Vendedor"_s),
                       q.textOf(u"Placa"_s), shell::FormatDateShortYear(q.fieldByName(u"Data"_s).asDate()), dt("PrevisaoServico"),
                       dt("ConclusaoServico"), n("Acrescimo"), n("Descontos"), n("Total"), n("ValorServicos"), n("ValorProdutos"),
                       n("ValorMateriaPrima"), n("CustosServicos"), n("CustosProdutos"), n("LucroReal"),
                       !q.fieldByName(u"LucroPercentual"_s).isNull(), n("LucroPercentual")});
    return out;
}

struct LinhaPagamento {
    QString forma;
    bool comEntrada, comSaida;
    double entrada, saida;
};

// Keeps null and zero apart: the flags tell whether an amount was written, and talvez() prints an
// empty cell when it was not.
std::vector<LinhaPagamento> lerPagamentos(shell::HubContext& hub, const QString& tabela)
{
    std::vector<LinhaPagamento> out;
    db::Query q(&hub.ZivaraRede);
    abre(hub, q, u"select FormaPagamento,Entrada,Saida from "_s + tabela + u" order by Recno"_s);
    for (q.first(); !q.eof(); q.next())
        out.push_back({q.field(0).asString(), !q.field(1).isNull(), !q.field(2).isNull(), q.field(1).asFloat(), q.field(2).asFloat()});
    return out;
}

QString talvez(bool tem, double v) { return tem ? dinheiro(v) : QString(); }

// The callback is optional, and calling an empty std::function would throw. The builders finish
// with 0 done, which empties the bar.
void progride(const FiltroOficina& f, int feito, int total)
{
    if (f.progresso)
        f.progresso(feito, total);
}

QString moeda(shell::HubContext& hub) { return cfg::text(hub.settings, cfg::GlobalMoeda); }

} // namespace

// Only the difference between two results has a meaning. From 10/03 08:00 to 12/03 09:30 it is 2 *
// 86400 + 5400 = 178200 seconds, but 31/01 and 01/02 both fall on day 30 of the year, so they
// count as the same day. The day count is 64 bits wide because the seconds up to a present-day
// year pass 63 billion.
qint64 segundosOficina(const QDateTime& momento)
{
    const QDate d = momento.date();
    const QTime t = momento.time();
    const qint64 dias = qint64(d.year()) * 365 + (d.month() - 1) * 30 + (d.day() - 1);
    return dias * 86400 + t.hour() * 3600 + t.minute() * 60 + t.second();
}

// ------------------------------------------------------------------ services and cash

Relatorio RelMovimentoServicos(shell::HubContext& hub, RunTables& run, const FiltroOficina& f)
{
    // The period is checked before any table is created. Then each order is read with its ledger
    // rows and items, one row per order goes to `sangriaof` and the payment forms go to `fpagar`;
    // the form is laid out from those tables afterwards.
    const Periodo p = confere(f);
    Onde w;
    w.add(ordens());
    if (p.inicio.isValid())
        w.add(u"Data>="_s + db::sqlDate(p.inicio), u" (Data >="_s, p.textoInicio);
    if (!f.funcionario.trimmed().isEmpty())
        w.add(u"vendedor like "_s + like(f.funcionario), u" (Funcionário ="_s, f.funcionario);
    if (!f.situacao.isEmpty())
        w.add(u"TipoServico like "_s + like(f.situacao), u" (Situação ="_s, f.situacao);
    if (p.fim.isValid())
        w.add(u"Data<="_s + db::sqlDate(p.fim), u" (Data <="_s, p.textoFim);
    if (!f.empresa.isEmpty())
        w.add(u"Empresa="_s + db::quote(f.empresa), u" (Empresa="_s, f.empresa);
    const QString sangria = criaTabela(hub, run, u"sangriaof"_s), fpagar = criaTabela(hub, run, u"fpagar"_s);
    db::Query os(&hub.ZivaraRede), ledger(&hub.ZivaraRede), det(&hub.ZivaraRede);
    abre(hub, os, u"select * from os where "_s + w.sql() + u" order by Recno"_s);
    Produtos produtos(hub);
    FormasPagamento formas(hub);
    int n = 0;
    const int total = os.recordCount();
    for (os.first(); !os.eof(); os.next()) {
        LinhaOs l = linhaDe(os);
        l.comMateriaPrima = true;
        const QString empresa = os.textOf(u"Empresa"_s);
        // The order's ledger rows: its number's, and its invoice's when it has one.
        const QString docs = data::ledger::documentOrInvoiceCondition(l.documento, l.notaFiscal);
        // Ledger rows that carry no company are accepted along with those of the order's own
        // company.
        abre(hub, ledger, u"select * from recpag where "_s + docs + u" and (Empresa="_s + db::quote(empresa)
                              + u" or Empresa is null) and (tipo=2 or tipo=4) order by Recno"_s);
        for (ledger.first(); !ledger.eof(); ledger.next())
            formas.soma(ledger.textOf(u"FormaPagamento"_s), ledger.fieldByName(u"ValorPrevisto"_s).asFloat(),
                        ledger.fieldByName(u"ValorReal"_s).asFloat(), true);
        itens(hub, det, empresa, l.documento);
        for (det.first(); !det.eof(); det.next()) {
            const double preco = det.fieldByName(u"PrecoVenda"_s).asFloat();
            // The percentage applies to the unit price, whatever the quantity: a price of 200 with
            // 10% adds 20 to the discount already given on the order.
            l.descontos += preco * det.fieldByName(u"Desconto"_s).asFloat() / 100;
            l.acrescimo += preco * det.fieldByName(u"Acrescimo"_s).asFloat() / 100;
            const QString tipo = produtos.de(empresa, det.textOf(u"Codigo"_s)).tipo;
            const double t = det.fieldByName(u"Total"_s).asFloat();
            // An item of another type, or whose product is not registered, enters none of the
            // three sums, so these columns need not add up to the order's total, which comes from
            // the order itself.
            if (tipo == kServico)
                l.servicos += t;
            else if (tipo == kProduto)
                l.produtos += t;
            else if (tipo == kMateriaPrima)
                l.materiaPrima += t;
        }
        gravaLinha(hub, sangria, l, ++n);
        progride(f, n, total);
    }
    // Written only after the last order, because a payment form can gather amounts from many
    // orders.
    formas.grava(fpagar, true);
    progride(f, 0, total);

    LineForm form = formulario(hub, u"Movimentação de Serviços"_s, w.descricao);
    const std::vector<Coluna> c = {{u"Documento"_s, 0, 21},
                                   {u"N.Fiscal"_s, 22, 13},
                                   {u"Nome do Cliente"_s, 36, 35},
                                   {u"Data"_s, 72, 12, report::Align::Center},
                                   {u"Vendedor"_s, 85, 20},
                                   {u"Serviços"_s, 106, 15, report::Align::Right},
                                   {u"Peças"_s, 122, 15, report::Align::Right},
                                   {u"Mt.Pri"_s, 138, 13, report::Align::Right},
                                   {u"Desc"_s, 152, 12, report::Align::Right},
                                   {u"Acrés"_s, 165, 11, report::Align::Right},
                                   {u"Total"_s, 177, 15, report::Align::Right}};
    form.add(titulos(c));
    double s[6] = {};
    int row = 0;
    for (const LinhaLida& r : lerSangria(hub, sangria)) {
        form.add(linha(c,
                       {r.documento, r.notaFiscal, r.cliente, r.data, r.vendedor, dinheiro(r.servicos), dinheiro(r.produtos),
                        dinheiro(r.materiaPrima), dinheiro(r.descontos), dinheiro(r.acrescimo), dinheiro(r.total)},
                       false, reports::internal::rowShade(++row, true)));
        // The order of these six values must agree with the cells of the total row below, which
        // takes s[0] to s[5] in the same sequence.
        const double v[6] = {r.servicos, r.produtos, r.materiaPrima, r.descontos, r.acrescimo, r.total};
        for (int i = 0; i < 6; ++i)
            s[i] += v[i];
    }
    form.add(linha(c, {u"Total Geral:"_s, {}, {}, {}, {}, dinheiro(s[0]), dinheiro(s[1]), dinheiro(s[2]), dinheiro(s[3]),
                       dinheiro(s[4]), dinheiro(s[5])},
                   true));
    // The payment forms follow on the same form as a second table with its own columns. Its total
    // row was already written to `fpagar` and needs no sum here.
    const std::vector<Coluna> pc = {{u"Forma de Pagamento"_s, 0, 50},
                                    {u"Valor Previsto"_s, 52, 25, report::Align::Right},
                                    {u"Valor Realizado"_s, 79, 25, report::Align::Right}};
    form.add(titulos(pc));
    for (const LinhaPagamento& r : lerPagamentos(hub, fpagar))
        form.add(linha(pc, {r.forma, talvez(r.comEntrada, r.entrada), talvez(r.comSaida, r.saida)}));
    return form.build();
}

namespace {

// The two cash reports share their rows and their form.
Relatorio caixa(shell::HubContext& hub, RunTables& run, const FiltroOficina& f, bool concluido)
{
    // The concluded report picks orders by their conclusion date and keeps those with ledger
    // entries or without value. The pending report picks them by order date and keeps those
    // without ledger entries.
    const Periodo p = confere(f);
    Onde w;
    if (concluido) {
        w.add(ordens());
        if (p.inicio.isValid())
            w.add(u"ConclusaoServico>="_s + db::sqlDateTime(QDateTime(p.inicio, QTime(0, 0, 1))), u" (Data >="_s, p.textoInicio);
        // The last day runs to 23:59:59, so an order concluded at 15:00 on that day is included; a
        // bare date would stand for its midnight and leave the order out.
        if (p.fim.isValid())
            w.add(u"ConclusaoServico<="_s + db::sqlDateTime(QDateTime(p.fim, QTime(23, 59, 59))), u" (Data <="_s, p.textoFim);
    } else {
        // An order without value has nothing to be received and is not pending.
        w.add(ordens() + u" and Total>0"_s);
        if (p.inicio.isValid())
            w.add(u"Data>="_s + db::sqlDate(p.inicio), u" (Data >="_s, p.textoInicio);
        if (p.fim.isValid()) {
            w.add(u"Data<="_s + db::sqlDate(p.fim), u" (Data <="_s, p.textoFim);
            // Leaves out orders concluded after the period but keeps those still open. The null
            // test is needed because a comparison with null is not true in SQL. Having no label,
            // this clause is not shown in the subtitle.
            w.add(u"(ConclusaoServico<="_s + db::sqlDateTime(QDateTime(p.fim, QTime(23, 59, 59))) + u" or ConclusaoServico is null)"_s);
        }
    }
    if (!f.situacao.isEmpty())
        w.add(u"TipoServico like "_s + like(f.situacao), u" (Situação ="_s, f.situacao);
    if (!f.empresa.isEmpty())
        w.add(u"Empresa="_s + db::quote(f.empresa), u" (Empresa ="_s, f.empresa);
    const QString sangria = criaTabela(hub, run, u"sangriaof"_s), fpagar = criaTabela(hub, run, u"fpagar"_s);
    db::Query os(&hub.ZivaraRede), ledger(&hub.ZivaraRede), det(&hub.ZivaraRede);
    abre(hub, os, u"select * from os where "_s + w.sql() + u" order by Recno"_s);
    Produtos produtos(hub);
    FormasPagamento formas(hub);
    // Two counters, because some orders are skipped below: `lidas` moves the progress bar over
    // every order read, while `n` numbers the rows written.
    int n = 0, lidas = 0;
    const int total = os.recordCount();
    for (os.first(); !os.eof(); os.next()) {
        progride(f, ++lidas, total);
        LinhaOs l = linhaDe(os);
        l.comPlaca = true;
        const QString empresa = os.textOf(u"Empresa"_s);
        // The order's instalments ("<number>-F01"), and its invoice's when it
        // has one: an order without invoice matches no document by it.
        QString docs = u"Documento like "_s + db::quote(db::likeText(l.documento) + u"-F%"_s);
        // Instalments may stand under the invoice number instead of the order's. The pending
        // report has to find those too, or it would list an order whose instalments are already
        // posted.
        if (!concluido && !l.notaFiscal.trimmed().isEmpty())
            docs = u"("_s + docs + u" or Documento like "_s + db::quote(db::likeText(l.notaFiscal.trimmed()) + u"-F%"_s) + u")"_s;
        abre(hub, ledger, u"select * from recpag where (Empresa="_s + db::quote(empresa)
                              + u" or Empresa is null) and (tipo=2 or tipo=4) and "_s + docs + u" order by Recno"_s);
        const bool semLancamentos = ledger.isEmpty();
        if (concluido) {
            for (ledger.first(); !ledger.eof(); ledger.next())
                formas.soma(ledger.textOf(u"FormaPagamento"_s), ledger.fieldByName(u"ValorPrevisto"_s).asFloat(),
                            ledger.fieldByName(u"ValorReal"_s).asFloat(), false);
            // An order with value but no ledger entry has no recorded payment and is left out; one
            // with a total of zero stays. The sums above lose nothing by this, since there were no
            // rows to add.
            if (semLancamentos && shell::ParseFloatText(os.textOf(u"Total"_s)) != 0)
                continue;
            // A fiscal coupon number takes the place of the invoice number, and the form's column
            // is therefore headed "NF/Cup".
            const QString cupom = os.textOf(u"CupomFiscal"_s);
            if (!cupom.trimmed().isEmpty())
                l.notaFiscal = cupom;
        } else if (!semLancamentos) {
            // A single ledger row, whatever its amounts, is enough to take the order out of the
            // pending report.
            continue;
        }
        itens(hub, det, empresa, l.documento);
        for (det.first(); !det.eof(); det.next()) {
            const double preco = det.fieldByName(u"PrecoVenda"_s).asFloat();
            // The item's discount counted once: its percentage of the unit price.
            l.descontos += preco * det.fieldByName(u"Desconto"_s).asFloat() / 100;
            l.acrescimo += preco * det.fieldByName(u"Acrescimo"_s).asFloat() / 100;
            const double t = det.fieldByName(u"Total"_s).asFloat();
            // Unlike the services report, this one has only two groups: raw material and items
            // whose product is not registered count as products.
            if (produtos.de(empresa, det.textOf(u"Codigo"_s)).tipo == kServico)
                l.servicos += t;
            else
                l.produtos += t;
        }
        gravaLinha(hub, sangria, l, ++n);
    }
    // The pending report keeps only orders without ledger rows, so it has no payment forms to
    // write.
    if (concluido)
        formas.grava(fpagar, false);
    progride(f, 0, total);

    const QString m = moeda(hub);
    LineForm form = formulario(hub,
                               concluido ? u"Movimentação do Caixa Recebimento Concluído"_s
                                         : u"Movimentação do Caixa Pendente de Recebimento"_s,
                               w.descricao);
    const std::vector<Coluna> c = {{u"Documento"_s, 0, 21},
                                   {u"Abertura"_s, 22, 12, report::Align::Center},
                                   {concluido ? f.legendaPlaca : u"Placa"_s, 35, 16},
                                   {u"NF/Cup"_s, 52, 13, report::Align::Right},
                                   {u"Nome do Cliente"_s, 67, 40},
                                   {m + u" Serviços"_s, 108, 17, report::Align::Right},
                                   {m + u" Produtos"_s, 126, 17, report::Align::Right},
                                   {u"Desc"_s, 144, 14, report::Align::Right},
                                   {u"%Des"_s, 159, 12, report::Align::Right},
                                   {u"Total"_s, 172, 18, report::Align::Right}};
    // The discount is measured against the value before it was taken off: 20 off with 180 left
    // gives 100 * 20 / 200 = 10. A total of zero or less gives an empty cell, which also avoids a
    // division by zero.
    const auto percentual = [](double desc, double tot) { return tot > 0 ? dinheiro(100 * desc / (tot + desc)) : QString(); };
    form.add(titulos(c));
    const bool sombra = amarelo(hub);
    double s[4] = {};
    int row = 0;
    for (const LinhaLida& r : lerSangria(hub, sangria)) {
        form.add(linha(c,
                       {r.documento, r.data, r.placa, r.notaFiscal, r.cliente, dinheiro(r.servicos), dinheiro(r.produtos),
                        dinheiro(r.descontos), percentual(r.descontos, r.total), dinheiro(r.total)},
                       false, reports::internal::rowShade(++row, sombra)));
        s[0] += r.servicos;
        s[1] += r.produtos;
        s[2] += r.descontos;
        s[3] += r.total;
    }
    // The percentage comes from the summed amounts and is not an average of the rows. Discounts of
    // 20 on a total of 80 and 0 on 300 give 100 * 20 / 400 = 5, although the rows show 20 and 0.
    form.add(linha(c, {u"Total:"_s, {}, {}, {}, {}, dinheiro(s[0]), dinheiro(s[1]), dinheiro(s[2]), percentual(s[2], s[3]), dinheiro(s[3])},
                   true));
    if (concluido) {
        const std::vector<Coluna> pc = {{u"Forma de Pagamento"_s, 0, 50}, {u"Valor Recebido"_s, 52, 25, report::Align::Right}};
        form.add(titulos(pc));
        for (const LinhaPagamento& r : lerPagamentos(hub, fpagar))
            form.add(linha(pc, {r.forma, talvez(r.comEntrada, r.entrada)}));
    }
    return form.build();
}

} // namespace

Relatorio RelMovimentoCaixaPendente(shell::HubContext& hub, RunTables& run, const FiltroOficina& f)
{
    return caixa(hub, run, f, false);
}

Relatorio RelMovimentoCaixaConcluido(shell::HubContext& hub, RunTables& run, const FiltroOficina& f)
{
    return caixa(hub, run, f, true);
}

// ------------------------------------------------------------------ profitability and service time

Relatorio RelRentabilidade(shell::HubContext& hub, RunTables& run, const FiltroOficina& f)
{
    // Reads orders and items in one joined result and groups the rows by the order's Recno while
    // moving through it. Each order then becomes one row with its revenue, cost and profit.
    const Periodo p = confere(f);
    Onde w;
    w.add(ordens());
    w.periodo(p);
    if (!f.empresa.isEmpty())
        w.add(u"Empresa="_s + db::quote(f.empresa), u" (Empresa="_s, f.empresa);
    if (!f.situacao.isEmpty())
        w.add(u"TipoServico="_s + db::quote(f.situacao), u" (Situação ="_s, f.situacao);
    const QString sangria = criaTabela(hub, run, u"sangriaof"_s);
    // The orders with their items and each item's product, in one statement.
    db::Query os(&hub.ZivaraRede);
    // The product's type and cost come from subselects limited to one row, so a code registered
    // twice cannot double an item. The last argument asks for a left join, which keeps orders
    // without items in the report.
    abre(hub, os,
         ordensComItens(w.sql(), u"d.Recno as ItRecno,d.Codigo as ItCodigo,d.PrecoVenda as ItPrecoVenda,d.Desconto as ItDesconto,"
                                 "d.Acrescimo as ItAcrescimo,d.PrecoUnitario as ItPrecoUnitario,d.Qtde as ItQtde,d.Total as ItTotal,"
                                 "(select TipoProduto from estoque e where e.Empresa=o.Empresa and e.Codigo=d.Codigo limit 1) "
                                 "as ItTipoProduto,"
                                 "(select PrecoCusto from estoque e where e.Empresa=o.Empresa and e.Codigo=d.Codigo limit 1) "
                                 "as ItPrecoCusto"_s,
                        true));
    int n = 0;
    // This counts joined rows and not orders: an order with three items counts three, one without
    // items counts one. The progress below uses recNo() to stay on the same scale.
    const int total = os.recordCount();
    os.first();
    // There is no next() in this outer loop, because the inner one already stops on the first row
    // of the following order.
    while (!os.eof()) {
        LinhaOs l = linhaDe(os);
        // The discount on the whole order counts as a cost of the products and so lowers the
        // profit. It must be copied before the item loop, which adds the items' discounts to
        // `descontos`.
        l.custosProdutos = l.descontos;
        // Recno and total are copied now, because after the item loop the query stands on the next
        // order or past the end.
        const QString recno = os.textOf(u"Recno"_s);
        const QString totalTexto = os.textOf(u"Total"_s);
        for (; !os.eof() && os.textOf(u"Recno"_s) == recno; os.next()) {
            if (os.fieldByName(u"ItRecno"_s).isNull())
                continue;  // an order without items
            const double preco = os.fieldByName(u"ItPrecoVenda"_s).asFloat();
            l.descontos += os.fieldByName(u"ItDesconto"_s).asFloat() * preco / 100;
            l.acrescimo += os.fieldByName(u"ItAcrescimo"_s).asFloat() * preco / 100;
            // A product not found is a part costed at the line's own cost, or at nothing.
            const double unitario = os.fieldByName(u"ItPrecoUnitario"_s).asFloat();
            // The line's own unit cost comes before the product's registered one: 3 pieces at 10
            // on the line cost 30, even if the register says 8. With no cost on the line they cost
            // 24.
            const double custo =
                os.fieldByName(u"ItQtde"_s).asFloat() * (unitario > 0 ? unitario : os.fieldByName(u"ItPrecoCusto"_s).asFloat());
            const double t = os.fieldByName(u"ItTotal"_s).asFloat();
            if (os.textOf(u"ItTipoProduto"_s).trimmed() == kServico) {
                l.servicos += t;
                l.custosServicos += custo;
            } else {
                l.produtos += t;
                l.custosProdutos += custo;
            }
            progride(f, os.recNo(), total);
        }
        // Services of 200 costing 50 and products of 300 costing 200, the order's discount of 20
        // included, give 150 + 100 = 250. On a total of 480 that is a margin of 52.08%.
        l.lucro = (l.servicos - l.custosServicos) + (l.produtos - l.custosProdutos);
        // Without a positive total there is no meaningful margin and the division could be by
        // zero, so the percentage is left unset and its cell stays empty.
        if (shell::ParseFloatText(totalTexto) > 0) {
            l.temLucroPercentual = true;
            l.lucroPercentual = l.lucro * 100 / l.total;
        }
        gravaLinha(hub, sangria, l, ++n);
    }
    progride(f, 0, total);

    const QString m = moeda(hub);
    LineForm form = formulario(hub, u"Rentabilidade por O.S."_s, w.descricao);
    const std::vector<Coluna> c = {{u"Documento"_s, 0, 21},
                                   {u"Nome do Cliente"_s, 22, 40},
                                   {u"Data"_s, 63, 12, report::Align::Center},
                                   {u"Custo Serv "_s + m, 76, 16, report::Align::Right},
                                   {u"Custo Pç "_s + m, 93, 16, report::Align::Right},
                                   {u"Serviços"_s, 110, 16, report::Align::Right},
                                   {u"Peças"_s, 127, 16, report::Align::Right},
                                   {u"Lucro "_s + m, 144, 16, report::Align::Right},
                                   {u"Lc%"_s, 161, 11, report::Align::Right},
                                   {u"Total"_s, 173, 17, report::Align::Right}};
    form.add(titulos(c));
    double s[6] = {};
    int row = 0;
    for (const LinhaLida& r : lerSangria(hub, sangria)) {
        form.add(linha(c,
                       {r.documento, r.cliente, r.data, dinheiro(r.custosServicos), dinheiro(r.custosProdutos), dinheiro(r.servicos),
                        dinheiro(r.produtos), dinheiro(r.lucro),
                        r.temLucroPercentual ? shell::FormatMaskedNumber(u"0.00"_s, r.lucroPercentual) : QString(), dinheiro(r.total)},
                       false, reports::internal::rowShade(++row, true)));
        const double v[6] = {r.custosServicos, r.custosProdutos, r.servicos, r.produtos, r.lucro, r.total};
        for (int i = 0; i < 6; ++i)
            s[i] += v[i];
    }
    // The margin cell stays empty in the total row, since adding the percentages of the orders
    // would mean nothing.
    form.add(linha(c, {u"Total:"_s, {}, {}, dinheiro(s[0]), dinheiro(s[1]), dinheiro(s[2]), dinheiro(s[3]), dinheiro(s[4]), {}, dinheiro(s[5])},
                   true));
    return form.build();
}

Relatorio RelTempoAtendimento(shell::HubContext& hub, RunTables& run, const FiltroOficina& f, const QDateTime& agora)
{
    const Periodo p = confere(f);
    Onde w;
    w.add(ordens());
    w.periodo(p);
    if (!f.situacao.isEmpty())
        w.add(u"TipoServico like "_s + like(f.situacao), u" (Situação ="_s, f.situacao);
    if (!f.empresa.isEmpty())
        w.add(u"Empresa="_s + db::quote(f.empresa), u" (Empresa ="_s, f.empresa);
    const QString sangria = criaTabela(hub, run, u"sangriaof"_s);
    db::Query os(&hub.ZivaraRede);
    abre(hub, os, u"select * from os where "_s + w.sql() + u" order by Recno"_s);
    int n = 0;
    const int total = os.recordCount();
    for (os.first(); !os.eof(); os.next()) {
        LinhaOs l = linhaDe(os);
        // This form has no column for the order's total, so it is left out of the work table,
        // while the plate is included because the form prints it.
        l.comTotal = false;
        l.comPlaca = true;
        const db::Field prev = os.fieldByName(u"PrevisaoServico"_s), conc = os.fieldByName(u"ConclusaoServico"_s);
        l.previsao = prev.isNull() ? QDateTime() : prev.asDateTime();
        l.conclusao = conc.isNull() ? QDateTime() : conc.asDateTime();
        // The time runs from the forecast moment to the conclusion: a forecast of 10/03 08:00 and
        // a conclusion of 12/03 09:30 give 2 days, 1 hour and 30 minutes. An order without a
        // forecast is counted from ZeroDateTime().
        const QDateTime desde = l.previsao.isValid() ? l.previsao : shell::ZeroDateTime();
        const QDateTime ate = l.conclusao.isValid() ? l.conclusao : agora;
        // The duration text travels in the seller's column of the work table and is read back from
        // there under the heading "Duração". The seller's name is not kept in this report.
        l.vendedor = shell::SecondsToDurationText(segundosOficina(ate) - segundosOficina(desde));
        gravaLinha(hub, sangria, l, ++n);
        progride(f, n, total);
    }
    progride(f, 0, total);

    LineForm form = formulario(hub, u"Tempo de Atendimento de Ordem de Serviço"_s, w.descricao);
    const std::vector<Coluna> c = {{u"Documento"_s, 0, 21},
                                   {u"Abertura"_s, 22, 13, report::Align::Center},
                                   {f.legendaPlaca, 36, 18},
                                   {u"NF"_s, 55, 13, report::Align::Right},
                                   {u"Nome do Cliente"_s, 70, 45},
                                   {u"Previsão de Conclusão"_s, 116, 26, report::Align::Center},
                                   {u"Conclusão"_s, 143, 24, report::Align::Center},
                                   {u"Duração"_s, 168, 22, report::Align::Right}};
    form.add(titulos(c));
    const bool sombra = amarelo(hub);
    int row = 0;
    for (const LinhaLida& r : lerSangria(hub, sangria))
        form.add(linha(c, {r.documento, r.data, r.placa, r.notaFiscal, r.cliente, r.previsao, r.conclusao, r.vendedor}, false,
                       reports::internal::rowShade(++row, sombra)));
    return form.build();
}

// ------------------------------------------------------------------ vehicle history and contracts

Relatorio RelHistoricoVeiculo(shell::HubContext& hub, RunTables& run, const FiltroOficina& f)
{
    // The plate is required and checked before anything else, so the message appears before any
    // date is refused or any table created.
    if (f.placa.trimmed().isEmpty()) {
        ui::ShowMessageBox(nick(hub) + u", Você precisa definir qual ("_s + f.legendaPlaca + u") para Geração do Relatório !!!"_s,
                           u"Erro"_s, u"ERRO"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    const Periodo p = confere(f);
    Onde w;
    w.add(u"Placa="_s + db::quote(f.placa), u"(Placa = "_s, f.placa);
    w.periodo(p);
    if (!f.situacao.isEmpty())
        w.add(u"TipoServico="_s + db::quote(f.situacao), u" (Situação ="_s, f.situacao);
    if (!f.empresa.isEmpty())
        w.add(u"Empresa="_s + db::quote(f.empresa), u" (Empresa ="_s, f.empresa);
    const QString analitic = criaTabela(hub, run, u"analitic"_s);
    // Every item of the plate's orders and budgets, in one statement.
    db::Query os(&hub.ZivaraRede);
    // The plain join gives one row per item, so an order without items does not appear in the
    // history.
    abre(hub, os,
         ordensComItens(w.sql(), u"d.Numero as ItNumero,d.Descricao as ItDescricao,d.Qtde as ItQtde,d.Vendedor as ItVendedor"_s,
                        false));
    int recno = 0;
    const int total = os.recordCount();
    for (os.first(); !os.eof(); os.next()) {
        const QDate data = os.fieldByName(u"Data"_s).asDate();
        const QString vendedor = os.textOf(u"ItVendedor"_s);
        // `analitic` has no columns named for this use: the item's description goes to Referente,
        // cut to 40 characters, its quantity to Apagar and the order's date to DataVencimento. The
        // item's own seller is preferred and the order's is used when that is blank.
        db::RowValues r{{u"Recno"_s, ++recno},
                        {u"Documento"_s, os.textOf(u"ItNumero"_s)},
                        {u"Referente"_s, os.textOf(u"ItDescricao"_s).left(40)},
                        {u"Apagar"_s, os.fieldByName(u"ItQtde"_s).asFloat()},
                        {u"Vendedor"_s, vendedor.trimmed().isEmpty() ? os.textOf(u"Vendedor"_s) : vendedor}};
        if (data.isValid())
            r[u"DataVencimento"_s] = data.toString(u"yyyy-MM-dd"_s);
        grava(hub, analitic, r);
        progride(f, recno, total);
    }
    progride(f, 0, total);

    LineForm form = formulario(hub, u"Histórico de "_s + f.tipoOficina, w.descricao);
    const std::vector<Coluna> c = {{u"Data"_s, 0, 16, report::Align::Center},
                                   {u"Descrição do Produto / Serviço"_s, 18, 85},
                                   {u"Qtde"_s, 104, 16, report::Align::Right},
                                   {u"Funcionário"_s, 123, 35},
                                   {u"Documento"_s, 160, 30}};
    form.add(titulos(c));
    db::Query q(&hub.ZivaraRede);
    abre(hub, q, u"select * from "_s + analitic + u" order by Documento,DataVencimento"_s);
    for (q.first(); !q.eof(); q.next())
        form.add(linha(c, {shell::FormatDateShortYear(q.fieldByName(u"DataVencimento"_s).asDate()), q.textOf(u"Referente"_s),
                           shell::FormatGeneral(q.fieldByName(u"Apagar"_s).asFloat()), q.textOf(u"Vendedor"_s), q.textOf(u"Documento"_s)}));
    return form.build();
}

Relatorio RelContratoVencendo(shell::HubContext& hub, RunTables& run, const FiltroOficina& f)
{
    // Here the period applies to the contract's expiry date on the vehicle, not to orders. The
    // menu's other selections are not used.
    const Periodo p = confere(f);
    Onde w;
    if (p.inicio.isValid())
        w.add(u"ContratoVencimento>="_s + db::sqlDate(p.inicio), u" (Data >="_s, p.textoInicio);
    if (p.fim.isValid())
        w.add(u"ContratoVencimento<="_s + db::sqlDate(p.fim), u" (Data <="_s, p.textoFim);
    const QString analitic = criaTabela(hub, run, u"analitic"_s);
    db::Query v(&hub.ZivaraRede), cli(&hub.ZivaraRede);
    // With no bound given there is no clause, so "where" is dropped too and every vehicle is read.
    // Once a bound is given, vehicles without an expiry date drop out, as null satisfies no
    // comparison.
    abre(hub, v, u"select * from veiculos"_s + (w.partes.isEmpty() ? QString() : u" where "_s + w.sql()) + u" order by Recno"_s);
    int n = 0, recno = 0;
    const int total = v.recordCount();
    for (v.first(); !v.eof(); v.next()) {
        progride(f, ++n, total);
        const QString cliente = v.textOf(u"Cliente"_s);
        // Vehicles without a customer are skipped after being counted for the progress bar, but
        // before taking a Recno, so the written rows stay numbered without gaps.
        if (cliente.trimmed().isEmpty())
            continue;
        abre(hub, cli, u"select FoneComercial,Apelido from cliente where Fantasia="_s + db::quote(cliente) + u" limit 1"_s);
        db::RowValues r{{u"Recno"_s, ++recno}, {u"Cliente"_s, cliente}};
        const QDate vence = v.fieldByName(u"ContratoVencimento"_s).asDate();
        if (vence.isValid())
            r[u"DataVencimento"_s] = vence.toString(u"yyyy-MM-dd"_s);
        // The customer is looked up by name. When none matches, the contract is still listed, only
        // without phone and contact.
        if (!cli.isEmpty()) {
            r[u"Fone"_s] = cli.field(0).asString();
            r[u"Contato"_s] = cli.field(1).asString().left(20);
        }
        grava(hub, analitic, r);
    }
    progride(f, 0, total);

    printing::TImpGenerico01 g(hub);
    g.TituloPrincipal = cfg::text(hub.settings, cfg::NomeEmpresa);
    g.TituloSecundario = u"Contratos que estão Vencendo"_s;
    g.TituloTerciario = w.descricao;
    // Titles and fields go together by index: Lb[i] gives a column's heading, position and width,
    // and Db[i] names the field printed under it.
    g.Lb[0] = {u"Cliente"_s, 4, 250};
    g.Lb[1] = {u"Data Vencimento"_s, 260, 100};
    g.Lb[2] = {u"Nome de Contato"_s, 375, 125};
    g.Lb[3] = {u"Telefone"_s, 520, 100};
    g.Db[0] = u"Cliente"_s;
    g.Db[1] = u"DataVencimento"_s;
    g.Db[2] = u"Contato"_s;
    g.Db[3] = u"Fone"_s;
    db::Query rows(&hub.ZivaraRede);
    abre(hub, rows, u"select * from "_s + analitic + u" order by Recno"_s);
    return g.PrImpGenerico01(rows);
}

// ------------------------------------------------------------------ missing invoice numbers

Relatorio RelNotasAusentes(shell::HubContext& hub, const FiltroOficina& f)
{
    // An empty or non-numeric text leaves its flag false. Numbers start at 1 and the range must
    // not run backwards, so 10 to 9 is refused while 10 to 10 asks about a single invoice.
    bool okDe = false, okAte = false;
    const qint64 de = f.de.trimmed().toLongLong(&okDe), ate = f.ate.trimmed().toLongLong(&okAte);
    if (!okDe || !okAte || de < 1 || ate < de) {
        ui::ShowMessageBox(nick(hub) + u", Informe o intervalo de Notas Fiscais (de / até) para Geração do Relatório !!!"_s,
                           u"Erro"_s, u"ERRO"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    // Missing numbers are held in memory one by one, so the range is limited: 1 to 100001 still
    // passes, 1 to 100002 does not.
    if (ate - de > 100000)
        falha(hub, u"o intervalo de Notas Fiscais é grande demais para o Relatório !!!"_s);
    const QString empresa = f.empresa.isEmpty() ? cfg::get(hub.settings, cfg::EmpresaPadrao) : f.empresa;
    db::Query q(&hub.ZivaraRede);
    abre(hub, q, u"select NF from os where Empresa="_s + db::quote(empresa) + u" and NF<>''"_s);
    // The numbers are compared as integers, so "000123" and "123" are the same invoice. An invoice
    // text that is not a whole number is ignored.
    std::set<qint64> usadas;
    for (q.first(); !q.eof(); q.next()) {
        bool ok = false;
        const qint64 nf = q.field(0).asString().trimmed().toLongLong(&ok);
        if (ok)
            usadas.insert(nf);
    }
    std::vector<db::Row> linhas;
    // Both ends are included: with 10 and 12 used, the range 10 to 13 gives 11 and 13.
    for (qint64 nf = de; nf <= ate; ++nf)
        if (!usadas.count(nf))
            linhas.push_back({db::Value{QString::number(nf).toUtf8(), false}});
    // This query is filled from the rows in memory instead of a statement, so the generic form can
    // print them without a work table. That is why this builder takes no RunTables.
    db::Query rows;
    rows.openRows({db::FieldDef{.name = u"NotaFiscal"_s, .kind = db::FieldKind::String, .size = 20}}, std::move(linhas));
    printing::TImpGenerico01 g(hub);
    g.TituloPrincipal = cfg::text(hub.settings, cfg::NomeEmpresa);
    g.TituloSecundario = u"Notas Fiscais Faltantes"_s;
    g.TituloTerciario = u" (Empresa ="_s + empresa + u") (de "_s + QString::number(de) + u" até "_s + QString::number(ate) + u")"_s;
    g.Lb[0] = {u"Nota Fiscal"_s, 4, 120};
    g.Db[0] = u"NotaFiscal"_s;
    return g.PrImpGenerico01(rows);
}

// ------------------------------------------------------------------ preventive orders

int RelGerarPreventiva(shell::HubContext& hub, const FiltroOficina& f)
{
    const Periodo p = confere(f);
    // The new dates are counted from the working date kept in the settings, not from the
    // computer's clock or the start of the period.
    const QDate trabalho = shell::ParseDateText(cfg::text(hub.settings, cfg::DataDisplay));
    const QString empresa = f.empresa.trimmed().isEmpty() ? cfg::get(hub.settings, cfg::EmpresaPadrao) : f.empresa;
    // The period decides how many orders each vehicle gets, one more than its months: two months
    // give three orders, and zero months still give one.
    const int meses = int(shell::ParseIntegerText(shell::CountMonthsBetween(p.inicio, p.fim)));
    db::Query v(&hub.ZivaraRede), ja(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(v, hub.ZivaraRede,
                                     u"select * from veiculos where cliente<>'' and contratonumero<>'' order by Recno"_s, true))
        ui::quietAbort();
    data::TGenericoDb& dm = data::moduleOf(hub);
    int gravadas = 0, n = 0;
    const int total = v.recordCount();
    for (v.first(); !v.eof(); v.next()) {
        progride(f, ++n, total);
        const QString placa = v.textOf(u"Placa"_s);
        bool ok = false;
        // A blank or non-numeric interval converts to 0 and is raised to 1, so the orders of a
        // vehicle do not all fall on the same date.
        const int intervalo = std::max(1, v.textOf(u"Preventiva"_s).trimmed().toInt(&ok));
        QStringList datas;
        // The interval counts in steps of 30 days. Working on 01/01/2024 with meses = 2 and an
        // interval of 3, the dates are 31/03, 29/06 and 27/09/2024. Since the spacing comes from
        // the vehicle, they may pass the end of the period.
        for (int k = 1; k <= meses + 1; ++k)
            datas << db::sqlDate(trabalho.addDays(qint64(k) * 30 * intervalo));
        // A preventive order already dated in the period, or on a date this
        // run would give, leaves the vehicle alone.
        QStringList quando{u"data in ("_s + datas.join(u',') + u")"_s};
        // The period takes part in the check only when both ends are given; otherwise just the
        // exact dates above are compared.
        if (p.inicio.isValid() && p.fim.isValid())
            quando << u"(data>="_s + db::sqlDate(p.inicio) + u" and data<="_s + db::sqlDate(p.fim) + u")"_s;
        // The search is limited to orders under one fixed operator name, so an order entered for
        // the same plate by someone else does not hold the vehicle back.
        if (!hub.sql().OpenQueryRetrying(ja, hub.ZivaraRede,
                                         u"select recno,data from os where placa="_s + db::quote(placa)
                                             + u" and operador='DEVEZI' and ("_s + quando.join(u" or "_s) + u") limit 1"_s,
                                         true))
            ui::quietAbort();
        // One match skips the whole vehicle, not only the date that was found.
        if (!ja.isEmpty())
            continue;
        // The numbers first, then the vehicle's orders in one write.
        std::vector<db::RowValues> ordens;
        // This loop must use the same count and the same date formula as the one that filled
        // `datas`; otherwise the check above would look for dates other than those written.
        for (int k = 1; k <= meses + 1; ++k) {
            const QString numero = dm.GeraNumero(empresa, data::kind::ServiceOrder, u"os"_s);
            // Stops before anything is written for this vehicle, so it is not left with only some
            // of its orders. Vehicles handled earlier keep theirs.
            if (numero.isEmpty())
                falha(hub, u"não foi possível numerar a Ordem de Serviço Preventiva !!!"_s);
            ordens.push_back({{u"Numero"_s, numero},
                              {u"Data"_s, trabalho.addDays(qint64(k) * 30 * intervalo).toString(u"yyyy-MM-dd"_s)},
                              {u"Tipo"_s, data::documentKind(data::MovementKind::OS).tipo.toString()},
                              {u"Empresa"_s, empresa},
                              {u"Operador"_s, u"Devezi"_s},
                              {u"Cliente"_s, v.textOf(u"Cliente"_s)},
                              {u"TipoServico"_s, u"Preventiva"_s},
                              {u"Placa"_s, placa}});
        }
        // Each vehicle has a write of its own. When one fails, falha leaves the function without
        // returning a number, and the orders of the vehicles before it remain.
        if (!data::run(dm, u"Preventiva"_s, [&](db::WriteStatements& w) { w.insertRows(u"os"_s, ordens); }, placa))
            falha(hub, u"não foi possível gravar a Preventiva de "_s + placa + u": "_s + dm.lastWriteError);
        // Counts orders and not vehicles: two vehicles with three orders each add up to 6.
        gravadas += int(ordens.size());
    }
    progride(f, 0, total);
    // Appears even when every vehicle was skipped; how many orders were written is told only by
    // the return value.
    ui::ShowMessageBox(nick(hub) + u", Geração de Preventiva realizada com Sucesso !!!"_s, u"Atenção"_s, u"ERRO"_s, 0, ui::clGreen);
    return gravadas;
}

} // namespace workshop::internal
