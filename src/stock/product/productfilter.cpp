/*
 * Turns the filled-in fields of a product filter into SQL conditions and, beside them, a readable
 * legend. Each field passes through one local helper that appends its condition and its legend
 * piece together, so the two texts describe the same filter. Text fields mostly go through a
 * comparison object built once from the chosen method; lists, amounts, balances and dates build
 * their own conditions. Blank fields add nothing, and the collected conditions are joined with
 * "and" at the end. The order of the calls sets the order of both texts.
 */
#include "stock/product/productfilter.h"
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"
#include <algorithm>

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// Cuts whitespace at the end only, since a leading space may belong to the value: " AB  " becomes
// " AB". A text of blanks becomes empty, which the callers read as a field left out.
QString trimmedEnd(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

// A condition on a column by the chosen method: the text quoted, and in a
// "like" its own wildcards escaped.
class ByMethod {
public:
    explicit ByMethod(const QString& method)
    {
        if (method == u"Em Qualquer Parte"_s) {
            like_ = true;
            prefix_ = u"%"_s;
        } else if (method == u"Exatamente Igual"_s) {
            op_ = u"="_s;
        } else if (method == u"Diferente"_s) {
            op_ = u"<>"_s;
        } else {
            // An empty or unknown method lands here too and means "begins with": a "like" with no
            // leading wildcard.
            like_ = true;
        }
    }
    QString operator()(const QString& column, const QString& text) const
    {
        // For the column Codigo and the text 12 the methods give Codigo='12', Codigo<>'12', Codigo
        // like '12%' and Codigo like '%12%'.
        if (!like_)
            return column + op_ + db::quote(text);
        return column + u" like '"_s + prefix_ + db::likeEscape(text) + u"%'"_s;
    }

private:
    bool like_ = false;
    QString op_;
    QString prefix_;
};

QString sqlAmount(double v) { return u"'"_s + db::sqlNumber(v) + u"'"_s; }

} // namespace

ProductFilterCondition buildProductFilter(const ProductFilterFields& f)
{
    const ByMethod by(f.method);
    QStringList conditions;
    QString legend;
    // The one place that grows both results. An empty description still adds the condition, so a
    // filter can apply without showing in the legend.
    const auto add = [&](const QString& condition, const QString& description) {
        conditions << condition;
        legend += description;
    };
    // An empty text adds no condition at all, so "Diferente" on a blank field does not turn into a
    // comparison with an empty string.
    const auto byMethod = [&](const QString& text, const QString& column, const QString& caption) {
        if (!text.isEmpty())
            add(by(column, text), caption.isEmpty() ? QString() : u" ("_s + caption + text + u")"_s);
    };

    byMethod(trimmedEnd(f.codigo), u"Codigo"_s, u"Código: "_s);
    // The suppliers of the list are alternatives, so they are joined with "or" inside brackets;
    // without the brackets the "and" of the other conditions would bind tighter. The legend says
    // only "Varios", however many are chosen.
    if (!f.fornecedores.isEmpty()) {
        QStringList names;
        for (const QString& name : f.fornecedores)
            names << u"Fornecedor="_s + db::quote(name);
        add(u"("_s + names.join(u" or "_s) + u")"_s, u" (Fornecedor=Varios)"_s);
    } else if (!f.fornecedor.isEmpty()) {
        add(u"Fornecedor="_s + db::quote(f.fornecedor), u" (Fornecedor: "_s + f.fornecedor + u")"_s);
    }
    // Trimming only decides whether the field counts as filled; the value is compared as it was
    // given.
    if (!f.tipoProduto.trimmed().isEmpty())
        add(u"TipoProduto="_s + db::quote(f.tipoProduto), u" ("_s + f.tipoProduto + u")"_s);
    byMethod(f.tituloOriginal, u"TituloOriginal"_s, u"Tit Ori="_s);
    byMethod(f.categoria, u"Categoria"_s, u"Categoria="_s);
    byMethod(f.anoProducao, u"AnoProducao"_s, u"Ano="_s);
    byMethod(f.midia, u"midia"_s, u"Midia="_s);
    byMethod(f.localizacao, u"localizacao"_s, u"Local="_s);
    byMethod(f.legenda, u"legenda"_s, u"Legenda="_s);
    byMethod(f.localCinelar, u"localizacao"_s, u"Local="_s);
    byMethod(f.codigoFabrica, u"CodigoFornecedor"_s, u"Código Fabrica="_s);
    byMethod(trimmedEnd(f.extra[0]), u"EstoqueExtra1"_s, f.extraCaption[0] + u": "_s);
    byMethod(trimmedEnd(f.extra[1]), u"EstoqueExtra2"_s, f.extraCaption[1] + u": "_s);
    if (!f.pesavel.isEmpty())
        add(u"Pesavel="_s + db::quote(f.pesavel), u" (Pesável="_s + f.pesavel + u")"_s);
    // Unlike the first two extra fields, this one is matched by its beginning whatever method is
    // chosen.
    if (const QString extra3 = trimmedEnd(f.extra[2]); !extra3.isEmpty())
        add(u"EstoqueExtra3 like '"_s + db::likeEscape(extra3) + u"%'"_s,
            u" ("_s + f.extraCaption[2] + u": "_s + extra3 + u")"_s);
    byMethod(trimmedEnd(f.descricao), u"Descricao"_s, u"Produto: "_s);
    if (f.compraMenor)
        add(u"PrecoCompra>="_s + sqlAmount(*f.compraMenor), u" (Preço de Compra >= "_s + shell::FormatNumberText(*f.compraMenor, 2) + u")"_s);
    if (f.promocao)
        add(u"PrecoPromocao>0"_s, u" (Promoção)"_s);
    // Other values, such as "Ambos", filter nothing. The condition gets no legend text.
    if (f.ativo == u"S"_s || f.ativo == u"N"_s)
        add(u"Ativo="_s + db::quote(f.ativo), QString());
    if (f.compraMaior)
        add(u"PrecoCompra<="_s + sqlAmount(*f.compraMaior), u" (Preço de Compra <= "_s + shell::FormatNumberText(*f.compraMaior, 2) + u")"_s);
    if (f.vendaMenor)
        add(u"PrecoVenda>="_s + sqlAmount(*f.vendaMenor), u" (Preço de Venda >= "_s + shell::FormatNumberText(*f.vendaMenor, 2) + u")"_s);
    if (f.vendaMaior)
        add(u"PrecoVenda<="_s + sqlAmount(*f.vendaMaior), u" (Preço de Venda <= "_s + shell::FormatNumberText(*f.vendaMaior, 2) + u")"_s);
    const std::pair<const char*, std::pair<const char*, const char*>> balances[] = {
        {"Saldo Negativo", {"Saldo<0", " (Saldo Negativo)"}},
        {"Saldo Zerado", {"Saldo=0", " (Saldo Zerado)"}},
        {"Diferente de Zero", {"Saldo<>0", " (Saldo <> 0)"}},
        {"Abaixo do Mínimo", {"Saldo<minimo", " (Saldo Abaixo do Mínimo)"}},
        {"Saldo = Mínimo", {"Saldo=Minimo", " (Saldo = Mínimo)"}},
    };
    for (const auto& [choice, c] : balances)
        if (f.saldo == QString::fromUtf8(choice))
            add(QString::fromUtf8(c.first), QString::fromUtf8(c.second));
    // None checked and all checked both mean no restriction. With two of three companies checked,
    // the condition names the two, joined with "or" in brackets, and the legend shows the first
    // three letters of each.
    if (f.companiesShown && !f.checkedCompanies.isEmpty() && f.checkedCompanies.size() < f.companies.size()) {
        QStringList names, shortNames;
        for (const QString& company : f.checkedCompanies) {
            names << u"Empresa="_s + db::quote(company);
            shortNames << company.left(3);
        }
        add(u"("_s + names.join(u" or "_s) + u")"_s, u"(Emp="_s + shortNames.join(u","_s) + u")"_s);
    }
    byMethod(f.grupo.trimmed(), u"Grupo"_s, u"Grupo="_s);
    byMethod(f.subgrupo.trimmed(), u"SubGrupo"_s, u"Sub-Grupo: "_s);
    const std::tuple<const QString*, const char*, const char*> dates[] = {
        {&f.atualizadoInicio, "Atualizado>=", " (Atualizado>= "}, {&f.atualizadoFim, "Atualizado<=", " (Atualizado<= "},
        {&f.compraInicio, "Validade>=", " (Últ Compra>= "}, {&f.compraFim, "Validade<=", " (Últ Compra<= "}};
    for (const auto& [text, condition, description] : dates) {
        // The legend repeats the trimmed text as typed, while the condition takes it through
        // FormatSqlDate. A field holding only "  /  /    " has no digit and is skipped.
        const QString typed = text->trimmed();
        // A masked field left blank holds only its separators.
        if (typed.startsWith(u' ') || !std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); }))
            continue;
        add(QString::fromUtf8(condition) + shell::FormatSqlDate(typed), QString::fromUtf8(description) + typed + u")"_s);
    }
    if (f.saldo == u"Saldo Positivo"_s)
        add(u"Saldo>'0'"_s, u" (Saldo Positivo)"_s);

    ProductFilterCondition out;
    out.legend = legend;
    // The keyword is added only when there is something to filter, so the result can be appended
    // to a select as it is, even when empty.
    if (!conditions.isEmpty())
        out.where = u" where "_s + conditions.join(u" and "_s);
    return out;
}

} // namespace stock::internal
