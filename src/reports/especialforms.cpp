/*
 * Lays out three printed reports as BandedReport objects and hands a finished one to the report
 * output. The builders start from secondForm, which gives the title, logo, number and date
 * formatters and a page header, then add their own columns or bands, totals and labels. Loading
 * the rows is the last step of each builder, once the layout is complete. Positions are absolute,
 * and the tables are fitted to a width of 190, so widening one column means moving those to its
 * right. The inventory's stripe flag is the one state that outlives a call.
 */
#include "reports/especialforms.h"
#include "reports/output.h"
#include "platform/db/query.h"
#include "printing/api/preview.h"
#include "shell/routines/conversions.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// The alternation of the inventory's rows, kept for the whole run.
bool inventoryStripe = false;

// The header is a block of four lines, 4.5 apart, at the right edge: labels at 150, values at 164
// and 26 wide, ending at 190. A builder that wants another header replaces headerItems afterwards,
// as livroFiscal does.
std::shared_ptr<report::BandedReport> secondForm(const QString& title, const SecondFormHeader& header)
{
    auto r = std::make_shared<report::BandedReport>();
    r->title = title;
    r->picture = header.logo;
    r->masks = {shell::FormatMaskedNumber, shell::FormatMaskedDate};
    r->headerHeightMm = 26;
    using HV = report::BandedReport::HeaderValue;
    // Page number, date and time carry no text of their own, since their kind says what to print;
    // the labels and the version are plain text.
    r->headerItems = {{u"Página:"_s, HV::Text, 150, 0, 14},  {{}, HV::PageNumber, 164, 0, 26},
                      {u"Data:"_s, HV::Text, 150, 4.5, 14},  {{}, HV::Date, 164, 4.5, 26},
                      {u"Hora:"_s, HV::Text, 150, 9, 14},    {{}, HV::Time, 164, 9, 26},
                      {u"Versão:"_s, HV::Text, 150, 13.5, 14}, {header.version, HV::Text, 164, 13.5, 26}};
    return r;
}

// Alignment comes before the mask here, while bandText takes the mask first. An empty {} fits
// either place, so check the order when adding arguments.
report::Column column(const QString& caption, const QString& field, double left, double width,
                      report::Align align = report::Align::Left, const QString& mask = {}, bool multiLine = false)
{
    report::Column c;
    c.caption = caption;
    c.field = field;
    c.left = left;
    c.width = width;
    c.align = align;
    c.mask = mask;
    c.multiLine = multiLine;
    return c;
}

// A field prints either a fixed text or a column of the row; callers fill one of the two and leave
// the other empty.
report::BandField bandText(const QString& text, const QString& field, double left, double top, double width,
                           const QString& mask = {}, report::Align align = report::Align::Left)
{
    report::BandField f;
    f.text = text;
    f.field = field;
    f.left = left;
    f.top = top;
    f.width = width;
    f.mask = mask;
    f.align = align;
    return f;
}

} // namespace

// Each column starts 1 after the end of the one before: 0 + 25 gives 26, 26 + 74 gives 101, and so
// on up to 164 + 26 = 190.
std::shared_ptr<report::BandedReport> inventarioFiscal(db::Query& rows, const SecondFormHeader& header, bool shaded)
{
    auto r = secondForm(u"Inventário Fiscal"_s, header);
    const auto R = report::Align::Right;
    r->columns = {column(u"Código"_s, u"CODIGO"_s, 0, 25, report::Align::Left, {}, true),
                  column(u"Descrição do Produto"_s, u"DESCRICAO"_s, 26, 74, report::Align::Left, {}, true),
                  column(u"Unidade"_s, u"UNIDADE"_s, 101, 14, report::Align::Left, {}, true),
                  column(u"Quantidade"_s, u"SALDO"_s, 116, 22, R, {}, true),
                  column(u"R$ Unitário"_s, u"PRECOCUSTO"_s, 139, 24, R, u",0.00"_s),
                  column(u"Total R$"_s, u"TOTALCUSTO"_s, 164, 26, R, u",0.00"_s)};
    // The label takes the place of the unit cost column and the sum that of the total column, so
    // the sum stands right under the amounts it adds. Move them together with those columns.
    r->sumLabels = {{u"Total:"_s, 139, 24}};
    r->sums = {{.field = u"TOTALCUSTO"_s, .left = 164, .width = 26}};
    // The report gets the address of the flag, not a copy, so the alternation carries on from one
    // inventory to the next. The flag has static lifetime, so the pointer stays valid after this
    // call; without shading there is none.
    r->stripeState = shaded ? &inventoryStripe : nullptr;
    r->load(rows);
    return r;
}

// A two-level report: each row of documents prints a heading band, and the rows of products follow
// it, opened by openProducts with the document query and the product query as its arguments.
std::shared_ptr<report::BandedReport> relAtualizaPreco(
    db::Query& documents, db::Query& products, const std::function<void(const db::Query&, db::Query&)>& openProducts,
    const QString& company, const SecondFormHeader& header)
{
    auto r = secondForm(company.isEmpty() ? u"Nome da Empresa"_s : company, header);
    r->subtitle = u"Relátorio de Atualização de Preços"_s;
    // The band holds two lines: the document's own data at 0, and at 7 the captions for the
    // products that follow. The captions share their left positions with the product fields below,
    // so both sets must move together.
    r->detailBand.height = 14;
    r->detailBand.fields = {
        bandText(u"Documento:"_s, {}, 0, 0, 20),       bandText({}, u"DOCUMENTO"_s, 21, 0, 30),
        bandText(u"Fornecedor:"_s, {}, 55, 0, 20),     bandText({}, u"CLIENTE"_s, 76, 0, 70),
        bandText(u"Data:"_s, {}, 150, 0, 10),          bandText({}, u"DATA"_s, 161, 0, 29),
        bandText(u"Código"_s, {}, 0, 7, 20),           bandText(u"Descrição do Produto"_s, {}, 21, 7, 50),
        bandText(u"Und"_s, {}, 72, 7, 8),              bandText(u"CustoF"_s, {}, 81, 7, 20),
        bandText(u"CustoA"_s, {}, 102, 7, 20),         bandText(u"R$ Venda"_s, {}, 123, 7, 20),
        bandText(u"R$ Revenda"_s, {}, 144, 7, 20),     bandText(u"Lucro %"_s, {}, 165, 7, 20)};
    const QString m = u",0.00"_s;
    const auto R = report::Align::Right;
    report::SubDetail items;
    // The address of the caller's query is kept, so products must stay alive for as long as the
    // report reads it.
    items.rows = &products;
    items.open = openProducts;
    // Each product takes two lines of 4.5, which makes the height 9. From 72 on, the second line
    // repeats the left positions of the first, so its figures stand in the same columns without
    // captions of their own. The caption "Qt." belongs to INSCRICAOESTADUAL: the query decides
    // what these columns hold, not their names.
    items.detail.height = 9;
    items.detail.fields = {
        bandText({}, u"codigo"_s, 0, 0, 20),           bandText({}, u"descricao"_s, 21, 0, 50),
        bandText({}, u"UNIDADE"_s, 72, 0, 8),          bandText({}, u"PRECOCUSTO"_s, 81, 0, 20, m, R),
        bandText({}, u"TOTALCUSTO"_s, 102, 0, 20, m, R), bandText({}, u"PRECOVENDA"_s, 123, 0, 20, m, R),
        bandText({}, u"TOTALVENDA"_s, 144, 0, 20, m, R), bandText({}, u"LUCRO"_s, 165, 0, 20, m, R),
        bandText({}, u"CODIGOFORNECEDOR"_s, 0, 4.5, 20), bandText({}, u"CGC"_s, 21, 4.5, 30),
        bandText(u"Qt."_s, {}, 52, 4.5, 6),            bandText({}, u"INSCRICAOESTADUAL"_s, 58, 4.5, 13),
        bandText({}, u"GRUPO"_s, 72, 4.5, 8),          bandText({}, u"CP"_s, 81, 4.5, 20, m, R),
        bandText({}, u"OS"_s, 102, 4.5, 20, m, R),     bandText({}, u"VN"_s, 123, 4.5, 20, m, R),
        bandText({}, u"PD"_s, 144, 4.5, 20, m, R)};
    // The sub-detail must be in place before load, and items is not to be used after the move.
    r->subDetails.push_back(std::move(items));
    r->load(documents);
    return r;
}

std::shared_ptr<report::BandedReport> livroFiscal(db::Query& rows, const LivroFiscalHeader& header)
{
    // The version is left empty because the header lines that would print it are replaced below;
    // the title, logo and formatters of the common form remain.
    auto r = secondForm(header.title, {header.logo, {}});
    r->headerItems.clear();
    using HV = report::BandedReport::HeaderValue;
    r->headerItems = {{u"Empresa "_s + header.company, HV::Text, 0, 8, 120},
                      {u"Período: "_s + header.start + u" A "_s + header.end, HV::Text, 0, 12, 120},
                      {u"Insc. Est.: "_s + header.stateRegistration, HV::Text, 120, 8, 70},
                      {u"CNPJ "_s + header.cnpj, HV::Text, 120, 12, 70},
                      {u"Pag:"_s, HV::Text, 160, 0, 10},
                      {{}, HV::PageNumber, 170, 0, 20},
                      {u"1=Operações com crédito do Imposto  2=Operações sem crédito do Imposto  "
                       u"3=Outras Operações do crédito de Imposto"_s,
                       HV::Text, 0, 17, 190}};
    // Two more than the common form's 26, since the legend of the codes 1 to 3 takes a line of its
    // own at 17.
    r->headerHeightMm = 28;
    const QString m = u"#,##0.00"_s;
    const auto R = report::Align::Right;
    // Several captions stand over work columns with other names: "Emisão" prints tipo, "Isento"
    // totalcompra, "Imp. Cred" totalcusto. The query behind rows has to fill them in that sense.
    // The columns run on to 172 + 18 = 190.
    r->columns = {column(u"Entrada"_s, u"data"_s, 0, 17),      column(u"Esp."_s, u"unidade"_s, 17, 6),
                  column(u"Serie"_s, u"grupo"_s, 23, 6),       column(u"NF"_s, u"nf"_s, 29, 12),
                  column(u"Emisão"_s, u"tipo"_s, 41, 8),       column(u"Cod. Emi."_s, u"cgc"_s, 49, 22),
                  column(u"UF"_s, u"uf"_s, 71, 5),             column(u"Total"_s, u"totalvenda"_s, 76, 18, R, m),
                  column(u"CFOP"_s, u"natureza"_s, 95, 9),     column(u"Cod."_s, u"empresa2"_s, 104, 6),
                  column(u"B. Calculo"_s, u"baseicms"_s, 110, 18, R, m), column(u"Aliq"_s, u"aliquota"_s, 128, 8, R),
                  column(u"Imp. Cred"_s, u"totalcusto"_s, 136, 18, R, m),
                  column(u"Isento"_s, u"totalcompra"_s, 154, 18, R, m), column(u"Obs."_s, u"tipoproduto"_s, 172, 18)};
    // Found by position: a column put before "Entrada" would take the short date format in its
    // place.
    r->columns[0].format = report::Format::ShortDate;
    // Each label is 34 wide and its sum starts where it ends: 0 + 34 = 34, 60 + 34 = 94, 120 + 34
    // = 154. The fourth pair goes on a second line, 5 lower, so the label and the sum both carry
    // that offset.
    r->sumLabels = {{u"Total Contabil :"_s, 0, 34},
                    {u"Total Base Icms :"_s, 60, 34},
                    {u"Total Isento:"_s, 120, 34},
                    {u"Total Imp.Cred :"_s, 0, 34, 5}};
    r->sums = {{.field = u"precocusto"_s, .left = 34, .width = 24},
               {.field = u"baseicms"_s, .left = 94, .width = 24},
               {.field = u"totalcompra"_s, .left = 154, .width = 24},
               {.field = u"totalcusto"_s, .left = 34, .width = 24, .top = 5}};
    r->load(rows);
    return r;
}

void previewSecondForm(QWidget* owner, std::shared_ptr<report::BandedReport> form, shell::HubContext& hub)
{
    showReport(owner, std::move(form), u"V"_s, &hub);
}

} // namespace reports::internal
