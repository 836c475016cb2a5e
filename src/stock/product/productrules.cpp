// The product register's shared rules: its columns, the names of the
// selling prices, the code suggestion, the checks before a save and the
// register screen's rules.
#include "stock/api/product.h"
#include "stock/product/productrules.h"
#include "stock/product/estoquearquivos.h"
#include "platform/ui/messagebox.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"

using namespace Qt::Literals::StringLiterals;

namespace stock {

const QStringList& productColumns()
{
    // The list is built on the first call and shared afterwards. The names are split at single
    // spaces, so each piece of the literal but the last must end in one space: without it two
    // names would fuse, and a doubled space would give an empty name.
    static const QStringList columns = QStringLiteral(
        "EMPRESA EMPRESABAIXA CODIGO DESCRICAO CODIGOFORNECEDOR MINIMO PESAVEL ATIVO SALDO LOCALIZACAO UNIDADE "
        "PRECOCOMPRA PRECOVENDA PRECOCUSTO CUSTOMEDIO PRECOREVENDA PRECOPROMOCAO PRECOPROMOCAOREVENDA PRECOMINIMO "
        "precocustoantigo precovendaantigo MARGEMLUCRO MARGEMLUCROREVENDA IPI COMISSAOPRODUTO COMISSAOVALORPRODUTO "
        "ATUALIZADO FORNECEDOR GRUPO SUBGRUPO COBRARICMS COBRARICMSSUBSTITUICAO TRIBUTARIA CLASSIFICACAOFISCAL "
        "reducaobase natureza basecalculoicmsfixa icms pis cofins mva codigoimpfiscal ncm DETALHADA resumo descritiva "
        "VALIDADE ESTOQUEEXTRA1 ESTOQUEEXTRA2 ESTOQUEEXTRA3 CODBARRA TIPOPRODUTO PESO CUSTOOPERACIONAL CUSTOFRETE "
        "CREDITOICMS DEBITOICMS IMPOSTOS VALORADICIONAL observacao categoria titulooriginal pais idioma midia atores "
        "legenda anoproducao duracao descricaoetiqueta impressoraruzavir impressoraruzavirrede impressoraruzavirpapel "
        "tempopreparo imfast embalagem indic_producao indic_arredondamento RECNO")
                                             .split(u' ');
    return columns;
}

// The name set in the configuration wins; otherwise the name is the currency text followed by the
// fallback, so a currency of "R$" gives "R$ Venda". The fallbacks begin with a space for that
// reason.
QString priceDisplayName(const shell::HubContext& hub, SellingPrice price)
{
    static const struct {
        shell::cfg::TextSetting setting;
        const char* fallback;
    } names[] = {{shell::cfg::NomePrecoVenda, " Venda"},
                 {shell::cfg::NomePrecoPromocao, " Promoção"},
                 {shell::cfg::NomePrecoRevenda, " Revenda"},
                 {shell::cfg::NomePrecoPromocaoRevenda, " Prom Revenda"}};
    // The enum value is the index, so the rows of the table must stay in the order of
    // SellingPrice, and a new price needs its row here.
    const auto& n = names[int(price)];
    const QString named = shell::cfg::text(hub.settings, n.setting);
    return named.isEmpty() ? shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda) + QString::fromUtf8(n.fallback) : named;
}

// Looks for another row of the same company with this code. The row's own number is excluded, so
// that an edited product does not collide with itself; a new product has no number and passes "0"
// instead. A query that fails answers false, the same as a free code. Gravar repeats the test
// under a lock inside its transaction, and that later test is the one that decides.
bool productCodeTaken(shell::HubContext& hub, const QString& company, const QString& code, const QString& recno)
{
    db::Query q;
    const QString sql = u"select recno from estoque where empresa="_s + db::quote(company) + u" and codigo="_s
        + db::quote(code) + u" and recno<>"_s + db::quote(recno.isEmpty() ? u"0"_s : recno) + u" limit 1"_s;
    return hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql, false) && !q.isEmpty();
}

namespace {

bool digitsOnly(const QString& text)
{
    // An empty text counts as not numeric, so that suggestProductCode does not read a blank code
    // as a number.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

// The highest code made only of digits of every company, by its number,
// plus one.
qint64 nextAfterHighestCode(shell::HubContext& hub)
{
    // The codes are stored as text, so the cast is what makes 100 rank above 99; the pattern first
    // drops codes holding anything but digits. The company is not part of the condition, so the
    // answer is above the numeric codes of all companies. A query that fails or returns no row
    // gives 1.
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     u"select max(cast(codigo as unsigned)) from estoque where codigo regexp '^[0-9]+$'"_s, false)
        || q.isEmpty())
        return 1;
    return q.field(0).asInteger() + 1;
}

} // namespace

// Proposes a code for a new product. `where` must be blank or begin with its own "where", as it is
// placed straight after the table name and may be followed by an "and". `width` is both input and
// output: the caller's value pads the suggestion unless a code found in the list replaces it with
// its own length.
QString suggestProductCode(shell::HubContext& hub, const QString& company, const QString& where, int& width)
{
    // With the counter switched on the number comes from GeraNumero alone: the list is not read
    // and `width` stays as the caller passed it.
    if (shell::ParseIntegerText(shell::cfg::text(hub.settings, shell::cfg::ContadorEstoque)) > 0)
        return data::moduleOf(hub).GeraNumero(company, u"ES"_s, u"estoque"_s);

    hub.panels().ShowStatusPanel(u"Tentando Sugerir Código"_s);
    const bool multi = shell::cfg::text(hub.settings, shell::cfg::MultiEmpresa) == u"S"_s;
    QString sql = u"select codigo from estoque "_s;
    if (!where.trimmed().isEmpty())
        sql += where + (multi ? u" and empresa="_s + db::quote(company) : QString());
    else if (multi)
        sql += u"where empresa="_s + db::quote(company);
    // Only the last codes are looked at: the first made of digits among the
    // last 51, else the 51st from the end.
    sql += u" order by codigo desc limit 51"_s;
    // A width of zero means none is known yet. Five is used until a code found below gives its own
    // length.
    if (width == 0)
        width = 5;
    qint64 next = 1;
    db::Query list;
    if (hub.sql().OpenQueryRetrying(list, hub.ZivaraRede, sql, false) && !list.isEmpty()) {
        list.first();
        // The loop stops at the first numeric code or at the last row, so the row it ends on may
        // still hold letters; that is why the code is tested again below.
        while (!digitsOnly(list.field(0).asString()) && list.recNo() < list.recordCount())
            list.next();
        const QString reached = list.field(0).asString();
        // From "00123" the number is 123 and the suggestion 124, padded back to "00124". A code
        // with letters gives 0, which sends the search to the highest numeric code instead.
        next = digitsOnly(reached) ? reached.toLongLong() : 0;
        if (next > 0)
            ++next;
        // The length is taken from the code reached even when it is not numeric: stopping at
        // "ABC-10" sets the width to 6.
        if (!reached.isEmpty())
            width = int(reached.size());
    }
    // Text order is not number order, which this test makes up for. With the codes 99 and 100 the
    // descending list starts at 99, so 100 is proposed and found taken; the highest number plus
    // one then gives 101.
    if (next <= 0 || productCodeTaken(hub, company, shell::FormatZeroPadded(next, width), QString()))
        next = nextAfterHighestCode(hub);
    hub.panels().ShowStatusPanel(QString());
    return shell::FormatZeroPadded(next, width);
}

// ------------------------------------------------------------ the checks before a save

namespace {

bool hasApostrophe(const db::Query& row, const QString& field) { return row.textOf(field).contains(u'\''); }

// The list behind the row may be opened without some columns, so the field is looked for before it
// is written.
void setIfPresent(db::Query& row, const QString& field, const QString& text)
{
    if (row.hasField(field))
        row.fieldByName(field).setAsString(text);
}

ProductFocus column(const QString& field) { return {ProductFocus::GridColumn, field, {}}; }
ProductFocus edit(const QString& control, const QString& tab = {}) { return {ProductFocus::Edit, control, tab}; }

} // namespace

// Checks a row and also completes it: a blank ATIVO, a zero cost and a NULL balance are filled in
// on the way, even when a refusal is returned. An apostrophe refuses at once. The other checks all
// run and each failure replaces the one before, so the user sees the last one found. Moving a
// check therefore changes which message appears when several fail.
std::optional<ProductRefusal> checkProduct(shell::HubContext& hub, db::Query& row, const ProductCheckScreen& screen)
{
    const QString nick = shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario);
    for (const QString& field : {u"DESCRICAO"_s, u"DETALHADA"_s, u"CODIGO"_s, u"CODIGOFORNECEDOR"_s})
        if (hasApostrophe(row, field))
            return ProductRefusal{nick + u" não é permitido usar ' por favor verifique !!!"_s, u"Atenção"_s, u"OK"_s,
                                  unsigned(ui::clYellow),
                                  field == u"DETALHADA"_s ? edit(u"DbDetalhada"_s) : column(field)};
    // Filled before the ATIVO check further down, which accepts only S and N and would otherwise
    // refuse a blank value.
    if (row.textOf(u"ATIVO"_s).trimmed().isEmpty())
        setIfPresent(row, u"ATIVO"_s, u"S"_s);

    std::optional<ProductRefusal> pending;
    // Overwrites an earlier refusal instead of keeping it: with both the description and the code
    // blank, the message about the code is the one returned.
    auto fail = [&](const QString& message, ProductFocus focus) {
        pending = ProductRefusal{message, u"Atenção"_s, u"OK"_s, unsigned(ui::clRed), std::move(focus)};
    };
    const QString company = row.textOf(u"EMPRESA"_s);
    const QString lower = row.textOf(u"EMPRESABAIXA"_s);
    // A blank company is refused only in a multi-company setup, and a filled one must be in the
    // screen's list. Both tests need the column to be shown, so a caller without a screen, whose
    // flags stay false, skips them.
    if (screen.companyShown && company.isEmpty() && shell::cfg::text(hub.settings, shell::cfg::MultiEmpresa) == u"S"_s)
        fail(u"Empresa não Pode Ficar em branco, você está em ambiente Multi-Empresa: preencha a coluna \"Empresa\" da "_s
             u"lista do Cadastro de Estoque com uma empresa da Tabela de Empresas (3 Tabelas Gerais › Empresa) !!!"_s,
             column(u"EMPRESA"_s));
    if (screen.companyShown && !company.isEmpty() && !screen.companies.contains(company))
        fail(u"Empresa ["_s + company + u"] não Cadastrado na Tabela de Empresas !!!"_s, column(u"EMPRESA"_s));
    if (screen.lowerCompanyShown && !lower.isEmpty() && !screen.companies.contains(lower))
        fail(u"Empresa para Baixa de Produtos ["_s + lower + u"] não Cadastrado na Tabela de Empresas !!!"_s,
             column(u"EMPRESABAIXA"_s));
    if (row.numberOf(u"MINIMO"_s) < 0)
        fail(u"Valor Negativo não é Permitido !!!"_s, column(u"MINIMO"_s));
    const double minimum = row.numberOf(u"PRECOMINIMO"_s);
    // A minimum of zero switches the comparison off, and a price of zero counts as not set. With a
    // minimum of 10, a sale price of 12 passes, a promotion price of 8 is refused, and the loop
    // ends there, so one message names the first price at fault in table order.
    if (minimum > 0) {
        const struct {
            const char16_t* field;
            SellingPrice price;
        } prices[] = {{u"PRECOVENDA", SellingPrice::Venda},
                      {u"PRECOPROMOCAO", SellingPrice::Promocao},
                      {u"PRECOREVENDA", SellingPrice::Revenda},
                      {u"PRECOPROMOCAOREVENDA", SellingPrice::PromocaoRevenda}};
        for (const auto& p : prices) {
            const double value = row.numberOf(QString::fromUtf16(p.field));
            if (value > 0 && value < minimum) {
                fail(u"Preço de "_s + priceDisplayName(hub, p.price) + u" não Pode ser menor que o Menor Preço !!!"_s,
                     edit(u"PrecoMinimo"_s));
                break;
            }
        }
    }
    const QString tax = row.textOf(u"TRIBUTARIA"_s);
    // A blank tax code is allowed. A lookup that fails is treated like a code that was not found,
    // so the row is refused rather than saved unchecked.
    if (!tax.isEmpty()) {
        db::Query q;
        if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, u"select 1 from tributo where codigo="_s + db::quote(tax) + u" limit 1"_s,
                                         false)
            || q.isEmpty())
            fail(u"Situação Tributaria não Cadastrada !!!"_s, edit(u"DbCodigoTributario"_s));
    }
    if (row.numberOf(u"PRECOCOMPRA"_s) < 0)
        fail(u"Valor Negativo não é Permitido !!!"_s, edit(u"PrecoCompra"_s));
    // A price of zero is refused only for the type "Produto"; other types may be saved without a
    // sale price.
    if (row.numberOf(u"PRECOVENDA"_s) <= 0 && row.textOf(u"TIPOPRODUTO"_s) == u"Produto"_s)
        fail(u"Valor Menor ou igual a Zero não é Permitido !!!"_s, edit(u"PrecoVenda"_s));
    const QString weighed = row.textOf(u"PESAVEL"_s).trimmed();
    if (!weighed.isEmpty() && weighed != u"S"_s && weighed != u"N"_s)
        fail(u"Pesável só pode Ser (S) Sim ou (N) Não !!!"_s, column(u"PESAVEL"_s));
    const QString active = row.textOf(u"ATIVO"_s);
    if (active != u"S"_s && active != u"N"_s)
        fail(u"Ativo só pode Ser (S) Sim ou (N) Não !!!"_s, column(u"ATIVO"_s));
    // A cost left at zero takes the purchase price. Both columns must be in the row, as the value
    // is read from one and written to the other.
    if (row.numberOf(u"PRECOCUSTO"_s) == 0 && row.hasField(u"PRECOCUSTO"_s) && row.hasField(u"PRECOCOMPRA"_s))
        row.fieldByName(u"PRECOCUSTO"_s).setAsFloat(row.numberOf(u"PRECOCOMPRA"_s));
    const QString printer = row.textOf(u"impressoraruzavir"_s);
    // Two blank printers are equal as well, so the first must be filled before the comparison
    // counts.
    if (screen.restaurantTabShown && !printer.isEmpty() && printer == row.textOf(u"impressoraruzavirrede"_s))
        fail(u"Impressoras não podem ser iguais !!!"_s, edit(u"DbImpressoraRede"_s, u"7 - Ruzavir"_s));
    const QString details = u"1 - Dados Complementares"_s;
    if (row.textOf(u"TIPOPRODUTO"_s).isEmpty())
        fail(u"Tipo de Produto não pode ficar em Branco !!!"_s, edit(u"CbTipo"_s, details));
    if (shell::cfg::isOn(hub, shell::cfg::networkOption::EstoqueGrupoObrigatorio) && row.textOf(u"GRUPO"_s).isEmpty())
        fail(u"Grupo não pode ficar em Branco, você pode definir na Configuração se este campo deve ser Obrigatório !!!"_s,
             edit(u"DbGrupo"_s, details));
    if (shell::cfg::isOn(hub, shell::cfg::networkOption::EstoqueSubGrupoObrigatorio) && row.textOf(u"SUBGRUPO"_s).isEmpty())
        fail(u"Sub-Grupo não pode ficar em Branco, você pode definir na Configuração se este campo deve ser "
             u"Obrigatório !!!"_s,
             edit(u"DbSubGrupo"_s, details));
    // Only NULL is replaced; an existing balance, zero or negative, is left as it is.
    if (row.hasField(u"SALDO"_s) && row.fieldByName(u"SALDO"_s).isNull())
        row.fieldByName(u"SALDO"_s).setAsFloat(0);
    if (row.textOf(u"DESCRICAO"_s).isEmpty())
        fail(u"Descricão do Produto em Branco !!!"_s, column(u"DESCRICAO"_s));
    const QString code = row.textOf(u"CODIGO"_s);
    if (code.isEmpty())
        fail(u"Código do Produto em Branco."_s, column(u"CODIGO"_s));
    if (row.textOf(u"UNIDADE"_s).isEmpty())
        fail(u"Unidade não pode ficar em Branco: preencha a \"Unidade\" da página \"0 - Cinelar\" com uma unidade da "_s
             u"Tabela de Unidades (Estoque Tabelas › Unidade) !!!"_s,
             edit(u"DbUnidade"_s));
    // A blank code was refused just above, so it is not looked up. As the last check, a duplicate
    // code wins over every other pending refusal, and it names no field to go to.
    if (!code.isEmpty() && productCodeTaken(hub, company, code, row.textOf(u"RECNO"_s)))
        fail(u"Código do Produto já existe !!!"_s, {});
    return pending;
}

} // namespace stock

// ------------------------------------------------------------ the screen's rules

namespace stock::internal {

QString ProductRules::nick() const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario); }

std::optional<ProductRefusal> ProductRules::checkBeforeSave(db::Query& row, const ProductCheckScreen& screen) const
{
    return checkProduct(hub_, row, screen);
}

std::optional<ProductRefusal> ProductRules::checkPhotoTab(const db::Query& row) const
{
    // The row must be stored already: an insert under way is refused, while a stored row being
    // edited passes.
    if (row.isOpen() && !row.isEmpty() && row.state() != db::DatasetState::Insert && !row.textOf(u"RECNO"_s).isEmpty())
        return std::nullopt;
    // The focus carries a tab but no control, which showRefusal reads as a request to show the tab
    // alone.
    return ProductRefusal{nick() + u", Necessário Incluir ou Gravar o Registro antes Acessar essa Aba !!!"_s, u"Atenção"_s,
                          u"ERRO"_s, unsigned(ui::clRed), {ProductFocus::Edit, {}, firstTab()}};
}

std::optional<ProductRefusal> ProductRules::checkClone(const db::Query& list) const
{
    if (list.isOpen() && !list.isEmpty())
        return std::nullopt;
    return ProductRefusal{nick() + u", não existem Produtos Para Clonar !!!"_s, u"Atenção"_s, u"OK"_s, unsigned(ui::clRed), {}};
}

std::optional<ProductRefusal> ProductRules::checkListingCompany(const QString& listing, bool companiesShown,
                                                                const QString& company) const
{
    // Only the first seven characters of the listing's name are compared, so any title beginning
    // with "Tipo 03" is exempt whatever follows. Without the company choice on screen there is
    // nothing to demand.
    if (!companiesShown || listing.left(7) == u"Tipo 03"_s || !company.trimmed().isEmpty())
        return std::nullopt;
    return ProductRefusal{nick() + u", você esta usando o Sistema como Multi Empresa, Portanto é necessario definir "
                                   "primeiro qual a empresa que você quer imprimir no Filtro !!!"_s,
                          u"Atenção"_s, u"OK"_s, unsigned(ui::clRed), {ProductFocus::Edit, u"CbEmpresaPreview"_s, {}}};
}

// Two different names are in play: the caption inside `prices` goes into the message, while the
// argument completes the control's name after "CalcularPreco". The caption alone decides whether
// there is a refusal.
std::optional<ProductRefusal> ProductRules::checkCalculatedPrices(const CalculatedPrices& prices, const QString& refusedField) const
{
    if (prices.refusedField.isEmpty())
        return std::nullopt;
    return ProductRefusal{nick() + u", O Campo ("_s + prices.refusedField + u") deve ser Menor que 100 !!!"_s, u"Atenção"_s,
                          u"OK"_s, unsigned(ui::clRed), {ProductFocus::Edit, u"CalcularPreco"_s + refusedField, calculatorTab()}};
}

// The message comes first and the focus moves once the call returns. Without a screen only the
// message is shown. A target of a grid column goes to the grid, a named edit goes to its tab and
// control, and an edit without a name only switches the tab.
void showRefusal(const ProductRefusal& r, ProductScreen* screen)
{
    ui::ShowMessageBox(r.message, r.caption, r.kind, 0, ui::TColor(r.colour), 0);
    if (!screen)
        return;
    if (r.focus.kind == ProductFocus::GridColumn)
        screen->focusGridColumn(r.focus.target, true);
    else if (r.focus.kind == ProductFocus::Edit && !r.focus.target.isEmpty())
        screen->focusEdit(r.focus.tab, r.focus.target);
    else if (r.focus.kind == ProductFocus::Edit)
        screen->showTab(r.focus.tab);
}

} // namespace stock::internal
