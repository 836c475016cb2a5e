/*
 * Turns the state of the stock filter boxes into SQL conditions over the documents, the lines, the
 * customers and the stock register, with a caption describing them. buildStockFilter gathers bare
 * clauses in one pass and adds the where keyword, for the texts that carry it, only once they are
 * complete. The order of the steps matters: or groups are bracketed before more is added, the
 * profit condition is copied before the period, and the register condition before its ordering.
 * The title switches single clauses on or off. A company list with nothing checked gives a refusal
 * instead of conditions.
 */
#include "reports/stock/stockfilter.h"
#include "data/documentkinds.h"
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// Appends a clause joined by `joint` when the text already holds one.
void appendJoined(QString& target, const QString& clause, const QString& joint)
{
    if (!target.isEmpty())
        target += joint;
    target += clause;
}

// Neither side is bracketed here, so a clause that contains an or has to bring its own brackets.
void appendAnd(QString& target, const QString& clause) { appendJoined(target, clause, u" and "_s); }

// The first item with this text decides, ignoring case. A missing item answers false just like an
// unchecked one; `present` tells the two apart.
bool isChecked(const QList<CheckItem>& items, const QString& text, bool* present = nullptr)
{
    for (const CheckItem& i : items)
        if (i.text.compare(text, Qt::CaseInsensitive) == 0) {
            if (present)
                *present = true;
            return i.checked;
        }
    if (present)
        *present = false;
    return false;
}

// The SQL literal of a typed date, or empty when the date is blank.
QString dateBound(const QString& text)
{
    // FormatSqlDate answers the word null for a blank date. A comparison with null would select no
    // rows, so it becomes an empty text that the caller skips.
    const QString literal = shell::FormatSqlDate(text);
    return literal == QLatin1String("null") ? QString() : literal;
}

const QStringList& curveTitles()
{
    static const QStringList titles = {
        u"Curva ABC Cliente Percentual"_s, u"Curva ABC Cliente Valor"_s,  u"Curva ABC Produto Percentual"_s,
        u"Curva ABCD Cliente Percentual"_s, u"Produtos Mais e Menos Vendido"_s, u"Análise de Giro"_s,
        u"Projeção de Venda"_s,            u"Sugestão de Compra"_s,       u"Análise de Giro por Cliente"_s,
    };
    return titles;
}

} // namespace

// Each entry holds the check list's text, the value of `tipo` and the caption piece. The first
// must match the list's text apart from case, or checking the item has no effect. The order here
// is the order of the clauses and of the caption.
const QList<MovementType>& movementTypes()
{
    static const QList<MovementType> types = {
        {"Venda", "1", "(Venda)"},
        {"Ordem de Serviço", "0", "(O.S.)"},
        {"Compra", "2", "(Compra)"},
        {"Compra Consignada", "F", "(Compra Consignada)"},
        {"Orçamento", "3", "(Orcamento)"},
        {"Entrada Interna", "4", "(Ent Int)"},
        {"Saída Interna", "5", "(Saí Int)"},
        {"Frete Remessa", "S", "(Frete)"},
        {"Pedido Cliente", "6", "(Ped.Cli.)"},
        {"Pedido Fornecedor", "9", "(Ped.Forn.)"},
        {"Devolução Cliente", "7", "(Dev Cli)"},
        {"Devolução Fornecedor", "8", "(Dev Forn)"},
        {"Venda Consignada", "A", "(Consignação)"},
        {"Dev. Venda Consignada", "B", "(Devolução Consignação)"},
        {"Venda Cancelada", "C", "(Venda Cancelada)"},
        {"Pré-Pedido", "D", "(Pré-Pedido)"},
        {"Expedição", "E", "(Expedição)"},
        {"Ordem de Produção", "Z", "(O.Produção)"},
    };
    return types;
}

// Matches these exact titles only. The register clauses further down test whether the title
// contains the word Inventário, which is a wider test.
bool isInventoryTitle(const QString& title)
{
    return title == u"Inventário Gerencial"_s || title == u"Inventário Fiscal"_s
           || title == u"Inventário Gerencial em Arquivo"_s || title == u"Inventário Fiscal em Arquivo"_s;
}

StockFilter buildStockFilter(const StockFilterInput& in)
{
    StockFilter out;
    out.inicioRelatorio = QDateTime::currentDateTime();
    const QString prefix = in.prefix.isEmpty() ? QString() : in.prefix + u"."_s;
    const QString& title = in.title;
    const bool inventory = isInventoryTitle(title);
    QString acc;             // the document clauses
    QString productCompany;  // the product table's company clause

    // Kinds of movement.
    if (in.typesVisible) {
        // With Venda and Compra checked, acc and filtroDetalhe both become (tipo='1') or
        // (tipo='2'), and listaTiposMovimento becomes '1','2'.
        for (const MovementType& t : movementTypes()) {
            const QString item = QString::fromUtf8(t.item);
            if (!isChecked(in.types, item))
                continue;
            const QString code = db::quote(QString::fromUtf8(t.code));
            appendJoined(acc, u"(tipo="_s + code + u")"_s, u" or "_s);
            appendJoined(out.listaTiposMovimento, code, u","_s);
            appendJoined(out.filtroDetalhe, u"(tipo="_s + code + u")"_s, u" or "_s);
            out.textoFiltro += QString::fromUtf8(t.caption);
        }
    }
    if (title == u"Relação de Expedição e Custódia"_s) {
        // This title rebuilds the document clauses and the caption, while the line condition and
        // the list of kinds keep what the loop gave them. Both choices select documents of the
        // kind Expedicao and differ in the kind of number looked for in Placa: Venda for the
        // first, Expedicao for the second.
        acc.clear();
        out.textoFiltro.clear();
        if (isChecked(in.types, u"Expedição"_s)) {
            acc += u"("_s + data::kindIn({data::MovementKind::Expedicao}, prefix + u"tipo"_s) + u" and "_s
                   + data::numberKindIn({data::MovementKind::Venda}, u"Placa") + u")"_s;
            out.textoFiltro += u"(Expedição)"_s;
        }
        if (isChecked(in.types, u"Custódia"_s)) {
            appendJoined(acc,
                         u"("_s + data::kindIn({data::MovementKind::Expedicao}, prefix + u"tipo"_s) + u" and "_s
                             + data::numberKindIn({data::MovementKind::Expedicao}, u"Placa") + u")"_s,
                         u" or "_s);
            out.textoFiltro += u"(Custódia)"_s;
        }
    }
    // One clause such as (tipo='1') has 10 characters and two joined have 24, so a length over 12
    // means an or may be present. The brackets keep the clauses joined later by and from applying
    // to the last kind alone.
    if (acc.size() > 12)
        acc = u"("_s + acc + u")"_s;
    if (!out.listaTiposMovimento.trimmed().isEmpty())
        out.listaTiposMovimento = u"("_s + out.listaTiposMovimento + u")"_s;
    if (out.filtroDetalhe.size() > 12)
        out.filtroDetalhe = u"("_s + out.filtroDetalhe + u")"_s;

    if (title == u"Venda Estoque Externo"_s) {
        appendAnd(acc, u" "_s + data::numberKindIn({data::MovementKind::SaidaInterno}, u"destinatario"));
        out.textoFiltro += u"(Venda Externa)"_s;
    }

    // Companies: a list that holds every registered company, all checked,
    // filters nothing.
    if (in.companiesVisible) {
        bool anyUnchecked = false;
        for (const CheckItem& c : in.companies)
            anyUnchecked = anyUnchecked || !c.checked;
        // The count is compared too, so a list shorter than the register still filters when
        // everything in it is checked.
        if (in.companies.size() != in.registeredCompanies || anyUnchecked) {
            QString detail;
            bool first = true;
            for (const CheckItem& c : in.companies) {
                if (!c.checked)
                    continue;
                const QString x = db::quote(c.text);
                // A line matches a company by Empresa or EmpresaBaixa, a document by Empresa
                // alone. For companies A and B without a prefix, detail ends as ((Empresa='A' or
                // EmpresaBaixa='A') or (Empresa='B' or EmpresaBaixa='B')) and filtroEmpresa as
                // (Empresa='A' or Empresa='B').
                const QString pair = prefix + u"Empresa="_s + x + u" or "_s + prefix + u"EmpresaBaixa="_s + x + u")"_s;
                if (first) {
                    out.filtroEmpresa = u"("_s + prefix + u"Empresa="_s + x;
                    detail = u"(("_s + pair;
                    productCompany = u"(estoque.Empresa="_s + x;
                    out.textoFiltro += u" (Empresa="_s + c.text.left(3);
                    first = false;
                } else {
                    out.filtroEmpresa += u" or "_s + prefix + u"Empresa="_s + x;
                    detail += u" or ("_s + pair;
                    productCompany += u" or estoque.Empresa="_s + x;
                    out.textoFiltro += u","_s + c.text.left(3);
                }
            }
            if (first) {
                // No company checked: the run would read every company's
                // documents under a caption that names none.
                StockFilter refused;
                // A fresh object drops the clauses gathered so far. Only the start time and the
                // message go back, so a caller has to look at `refusal` before using the
                // conditions.
                refused.inicioRelatorio = out.inicioRelatorio;
                refused.refusal = u"Defina primeiro a Empresa a processar, Operação Abortada !!!"_s;
                return refused;
            }
            out.textoFiltro += u")"_s;
            productCompany += u")"_s;
            out.filtroEmpresa += u")"_s;
            detail += u")"_s;
            out.filtroEmpresaDetalhe = detail;
            appendAnd(out.filtroDetalhe, detail);
            out.whereEstoque = productCompany;
            appendAnd(acc, out.filtroEmpresa);
        }
    }

    if (in.fornecedorCompra.filled() && !curveTitles().contains(title) && !inventory) {
        // The purchase supplier is compared with Cliente, the same document column the customer
        // box uses.
        appendAnd(acc, u" Cliente="_s + db::quote(in.fornecedorCompra.text));
        out.textoFiltro += u" (Fornec.Compra="_s + in.fornecedorCompra.text + u")"_s;
    }
    if (in.cliente.filled() && !inventory) {
        appendAnd(acc, u" Cliente="_s + db::quote(in.cliente.text));
        out.textoFiltro += u" (Cliente="_s + in.cliente.text + u")"_s;
    }
    if (title != u"Produtos Mais e Menos Vendido"_s && in.funcionario.filled()) {
        // For these three titles the seller appears in the caption but adds no clause here; the
        // selections for customer turnover, customer lists and sales by city have a seller field
        // of their own.
        if (title != u"Análise de Giro por Cliente"_s && title != u"Clientes que não estão Comprando"_s
            && title != u"Vendas por Cidade"_s) {
            appendAnd(acc, u" Vendedor="_s + db::quote(in.funcionario.text));
            if (title != u"Movimentação por Vendedor no Total"_s)
                appendAnd(out.filtroDetalhe, u"(Vendedor="_s + db::quote(in.funcionario.text) + u")"_s);
        }
        out.textoFiltro += u" (Funcionário="_s + in.funcionario.text + u")"_s;
    }
    // A document qualifies by a filled NF or CupomFiscal; the outer brackets keep the or from
    // splitting the clauses around it.
    if (title == u"Inventário Fiscal"_s || title == u"Inventário Fiscal em Arquivo"_s)
        appendAnd(acc, u"((NF<>'' and NF is not null) or (CupomFiscal<>'' and cupomfiscal is not null))"_s);
    // The box changes its meaning with its caption, so its text counts as a product code only
    // under this one. The register clause below relies on the same flag.
    const bool productCode = in.codigo.filled() && in.codigoCaption == u"Código do Produto"_s;
    if (productCode) {
        appendAnd(out.filtroDetalhe, u"(Codigo="_s + db::quote(in.codigo.text) + u")"_s);
        out.textoFiltro += u" (Código="_s + in.codigo.text + u")"_s;
    }
    if (in.codigoFabrica.filled()) {
        appendAnd(out.filtroDetalhe, u"(CodigoFornecedor="_s + db::quote(in.codigoFabrica.text) + u")"_s);
        out.textoFiltro += u" (Código Fábrica="_s + in.codigoFabrica.text + u")"_s;
    }
    if (in.produto.filled()) {
        appendAnd(out.filtroDetalhe, u"Descricao="_s + db::quote(in.produto.text));
        out.textoFiltro += u" (Produto="_s + in.produto.text + u")"_s;
    }
    // The lines' dates: a blank date bounds nothing.
    const QString start = dateBound(in.start);
    const QString end = dateBound(in.end);
    if (!start.isEmpty())
        appendAnd(out.filtroDetalhe, u" Data>="_s + start);
    if (!end.isEmpty())
        appendAnd(out.filtroDetalhe, u" Data<="_s + end);
    if (out.filtroDetalhe.isEmpty())
        out.filtroDetalhe = u"1=1"_s;  // read by reports as " where " + the condition

    // Copied before the period goes in, so filtroLucro holds the document clauses without dates
    // and without the where keyword. Moving this below the period block would add the dates to it.
    if (title == u"Lucro de Venda Analítico"_s || title == u"Lucro de Venda Sintético"_s)
        out.filtroLucro = acc;

    if (in.periodVisible) {
        if (!start.isEmpty()) {
            appendAnd(acc, u" Data>="_s + start);
            if (title != u"Inventário Gerencial em Arquivo"_s && title != u"Inventário Fiscal"_s
                && title != u"Inventário Fiscal em Arquivo"_s)
                out.textoFiltro += u" (Data>="_s + in.start + u")"_s;
        }
        if (!end.isEmpty()) {
            appendAnd(acc, u" Data<="_s + end);
            out.textoFiltro += (inventory ? u" (Data="_s : u" (Data<="_s) + in.end + u")"_s;
        }
    }
    if (out.textoFiltro.isEmpty())
        out.textoFiltro = u"Todo o Arquivo"_s;
    if (!acc.isEmpty())
        out.whereMovimento = u" where "_s + acc;

    // The customers.
    QString customer;
    auto customerClause = [&](const FilterField& f, const QString& column) {
        if (!f.filled())
            return;
        appendAnd(customer, column + u"="_s + db::quote(f.text));
        out.textoFiltro += u"("_s + column + u"="_s + f.text + u")"_s;
    };
    customerClause(in.uf, u"UF"_s);
    customerClause(in.cidade, u"Cidade"_s);
    customerClause(in.bairro, u"Bairro"_s);
    customerClause(in.atividade, u"Atividade"_s);
    if (in.open)
        out.clienteSql = customer.isEmpty() ? u"Select * from cliente"_s : u"Select * from cliente where "_s + customer;

    // The products.
    auto stockClause = [&](const QString& clause, const QString& caption) {
        appendAnd(out.whereEstoque, clause);
        out.textoFiltro += caption;
    };
    if (in.fornecedorEstoque.filled())
        stockClause(u" estoque.fornecedor="_s + db::quote(in.fornecedorEstoque.text),
                    u"(Fornec Estoque="_s + in.fornecedorEstoque.text + u")"_s);
    if (productCode)
        stockClause(u" estoque.codigo="_s + db::quote(in.codigo.text), u"(Codigo="_s + in.codigo.text + u")"_s);
    if (title == u"Produtos sem Saída"_s && isChecked(in.estilo, u"Não mostrar com saldo zerado"_s))
        stockClause(u" estoque.saldo>0"_s, u"(Saldo positivo)"_s);
    // The % is added after likeText has handled the typed text, so it acts as the wildcard: CABO
    // finds the descriptions that begin with CABO.
    if (in.produto.filled())
        stockClause(u" estoque.descricao like "_s + db::quote(db::likeText(in.produto.text) + u"%"_s),
                    u"(Produto="_s + in.produto.text + u")"_s);
    if (in.extra1.filled())
        stockClause(u" estoque.estoqueextra1="_s + db::quote(in.extra1.text),
                    u"("_s + in.extra1Caption + u"="_s + in.extra1.text + u")"_s);
    if (in.grupo.filled())
        stockClause(u" estoque.grupo="_s + db::quote(in.grupo.text), u"(Grupo="_s + in.grupo.text + u")"_s);
    if (!title.contains(u"Inventário"_s)) {
        // Joined without a caption, so the printed filter does not show it. In SQL a null
        // TipoProduto is not <> anything, so such rows drop out together with Patrimônio.
        appendAnd(out.whereEstoque, u" estoque.TipoProduto<>"_s + db::quote(u"Patrimônio"_s));
        bool hasP = false, hasS = false, hasM = false;
        const bool p = isChecked(in.estilo, u"Produto"_s, &hasP);
        const bool s = isChecked(in.estilo, u"Serviço"_s, &hasS);
        const bool m = isChecked(in.estilo, u"Matéria Prima"_s, &hasM);
        // Applies only when the list offers all three items. All checked or none checked adds no
        // clause; the chain covers the six remaining combinations.
        if (hasP && hasS && hasM) {
            const QString P = db::quote(u"Produto"_s), S = db::quote(u"Serviço"_s), M = db::quote(u"Matéria Prima"_s);
            if (p && !s && !m)
                stockClause(u" estoque.TipoProduto="_s + P, u" (Tipo=Produto)"_s);
            else if (s && !p && !m)
                stockClause(u" estoque.TipoProduto="_s + S, u" (Tipo=Serviço)"_s);
            else if (m && !p && !s)
                stockClause(u" estoque.TipoProduto="_s + M, u" (Tipo=Mat.Prima)"_s);
            else if (p && s && !m)
                stockClause(u" (TipoProduto="_s + P + u" or TipoProduto="_s + S + u")"_s, u" (Tipo=Produto+Serviço)"_s);
            else if (p && m && !s)
                stockClause(u" (TipoProduto="_s + P + u" or TipoProduto="_s + M + u")"_s, u" (Tipo=Produto+Mat.Prima)"_s);
            else if (s && m && !p)
                stockClause(u" (TipoProduto="_s + S + u" or TipoProduto="_s + M + u")"_s, u" (Tipo=Serviço+Mat.Prima)"_s);
        }
    }
    if (in.subGrupo.filled())
        stockClause(u" estoque.SubGrupo="_s + db::quote(in.subGrupo.text), u"(SubGrupo="_s + in.subGrupo.text + u")"_s);
    // Products marked N stay in for the inventories and for turnover by customer. Elsewhere a row
    // whose `ativo` is null drops out with them.
    if (!title.contains(u"Inventário"_s) && title != u"Análise de Giro por Cliente"_s)
        appendAnd(out.whereEstoque, u" estoque.ativo<>"_s + db::quote(u"N"_s));

    // The keyword goes on after the last clause, because appendAnd would put an and straight
    // behind a text that held only the where.
    if (!out.whereEstoque.isEmpty())
        out.whereEstoque = u" where "_s + out.whereEstoque;
    if (!customer.isEmpty())
        out.whereCliente = u" where "_s + customer;
    // Cut before the ordering this routine adds, never at a value's "order".
    out.whereEstoqueSemOrdem = out.whereEstoque;
    if (in.open) {
        // The ordering goes into whereEstoque itself, so no condition can be appended to it
        // afterwards; whereEstoqueSemOrdem is the one to narrow further. When `open` is false, the
        // two selects stay empty and whereEstoque stays unordered.
        if (!title.contains(u"Inventário"_s) && !out.whereEstoque.isEmpty())
            out.whereEstoque += u" order by codigo"_s;
        out.estoqueSql = u"select * from estoque "_s + out.whereEstoque;
    }
    return out;
}

} // namespace reports::internal
