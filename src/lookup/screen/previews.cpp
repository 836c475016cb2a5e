// The Preview of the lookup-table screen: each printable table has one
// listing. Short code tables print four entries, or two pairs of entries,
// per line through the scratch table `imptab`; the others print one row
// per line in the generic portrait or landscape template.
#include "lookup/screen/tabelasadmin.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/quietabort.h"
#include "printing/printing_api.h"
#include "platform/ui/color.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/panels.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QToolButton>
#include <array>
#include <functional>
#include <string_view>
#include "shell/cfg.h"

namespace lookup::internal {

namespace {

// Report units of the layouts (screen points of 1/96 inch) in millimetres.
constexpr double kUnit = 25.4 / 96.0;

// One printed column of a row layout. The position in the layout matters: listing() puts column i
// into the template's Lb[i] and Db[i], and columnExtras() refers to columns by their place in the
// list.
struct LayoutColumn {
    // A caption that starts with "$" gets the configured currency in place of that sign, so "$
    // Venda" prints as "R$ Venda" when the currency is "R$".
    const char* caption;
    const char* field;  // a leading "=" names a formula
    // In report units, turned into millimetres by kUnit: 96 units are 25.4 mm, so a width of 160
    // gives about 42.3 mm.
    int width;
    char align = 'L';   // 'L', 'R' or 'C'
    // Adds the mask "#,##0.00" to the value. It does not move the text, so a column that should
    // stand at the right needs align 'R' as well.
    bool number = false;
};

// A listing that prints one dataset row per line. The name is the key that listing() receives and
// that columnExtras() repeats, so a renamed layout must be renamed in those places too.
struct RowLayout {
    const char* name;
    // Chooses the template: TGenerico05 when true, TGenerico01 otherwise.
    bool landscape;
    std::vector<LayoutColumn> columns;
    const char* detail = nullptr;  // the long text under each row
    // Says which template member gets the detail field: MbRich when true, MbDetalhada when false.
    // It has no effect without a detail.
    bool rich = true;
};

// Built once, at the first call, and constant from then on, so pointers to its elements stay
// valid. A layout may have at most 14 columns, the number listing() copies; Sint60A uses all 14.
// Inserting a column in the middle shifts the numbers that columnExtras() keeps for the same
// layout.
const std::vector<RowLayout>& rowLayouts()
{
    static const std::vector<RowLayout> layouts = {
        {"Unidade", false, {{"Descrição", "descricao", 160}, {"Relação", "relacao", 36, 'R'}, {"Unidade Relacionada", "unidade", 100}}},
        {"Kit", false, {{"Kit Código", "kitcodigo", 100}, {"Código Produto", "CodigoProduto", 100}, {"Qtde", "KitQtde", 80, 'R'},
                        {"Descrição", "Descricao", 350}, {"Valor", "Valor", 100, 'R'}}},
        {"ContaBancaria", false, {{"Nome da Conta", "ClienteConta", 170}, {"Nome do Banco", "NomeBanco", 206},
                                  {"Número da Conta", "NumeroConta", 90}, {"Agência", "Agencia", 103}, {"Limite", "Limite", 113, 'R'}}},
        {"KitPrima", false, {{"Empresa", "Empresa", 80}, {"Código do Produto", "CodigoProduto", 100}, {"Empresa Baixa", "EmpresaBaixa", 100},
                             {"Cod Mat Prima", "Codigo", 100}, {"Qtde", "Qtde", 50, 'R'}, {"Descrição", "Descricao", 180},
                             {"Preço Custo", "precocusto", 80, 'R'}}},
        {"Indica", false, {{"Nome", "Indicacao", 160}, {"% Com", "Comissao", 36, 'R'}, {"Conta Depósito", "ContaDeposito", 100},
                           {"Telefone", "Telefone", 100}, {"Aniversário", "Aniversario", 100}, {"Email", "Email", 180}}},
        {"Precos", false, {{"Codigo", "Codigo", 60}, {"Cod Fornecedor", "CodigoFornecedor", 90}, {"Descrição", "descricao", 300},
                           {"Und", "unidade", 40}, {"$ Venda", "precovenda", 60, 'R', true}, {"$ Revenda", "precorevenda", 60, 'R'},
                           {"$ Promoção", "precopromocao", 66, 'R'}}},
        {"Saldo", false, {{"Conta Corrente", "ClienteConta", 100}, {"Entrada", "Entrada", 50, 'R'}, {"Saída", "Saida", 50, 'R', true},
                          {"Ent.Conc", "EntradaConciliada", 60, 'R'}, {"Saí.Conc", "SaidaConciliada", 60, 'R'},
                          {"Realizado", "SaldoRealizado", 60, 'R'}, {"Conciliado", "Saldo", 60, 'R'},
                          {"Conci+Limite", "SaldoRealComLimite", 70, 'R', true}, {"Futuro", "SaldoNaoConciliado", 60, 'R'},
                          {"Fut + Lim", "SaldoFuturoComLimite", 70, 'R'}}},
        {"Sint60A", false, {{"Data", "Emissao", 44, 'C'}, {"7 %", "Imp7", 56, 'R'}, {"12 %", "Imp12", 56, 'R', true},
                            {"17 %", "Imp17", 56, 'R'}, {"Substit", "ImpSubs", 56, 'R'}, {"Isento", "ImpIsento", 36, 'R'},
                            {"N.Incid", "ImpNaoIncidente", 36, 'R'}, {"Desc", "ImpDesconto", 36, 'R', true},
                            {"Cancel", "ImpCancelamento", 38, 'R'}, {"Pri Cup", "PrimeiroCupom", 48, 'R'},
                            {"Ult Cup", "UltimoCupom", 48, 'R'}, {"Bruto", "VendaBruta", 60},
                            {"Líquido", "=liquido", 60, 'R', true}, {"Total", "TotalizadorGeral", 60, 'R'}}},
        {"SindicatoProcesso", false, {{"Número", "numero", 100, 'R'}, {"Sede", "sede", 70}, {"Autor", "Autor", 120},
                                      {"Empresa", "empresa", 120}, {"advogado", "advogado", 70}, {"Andamento", "andamento", 60},
                                      {"Data Hora", "datahora", 70}, {"Local", "local", 90}}, "pauta"},
        {"SindicatoJuridico", false, {{"Número", "recno", 30, 'R'}, {"Sede", "sede", 70}, {"Trabalhador", "Trabalhador", 150},
                                      {"Empresa", "empresa", 140}, {"advogado", "advogado", 80}, {"Situação", "situacao", 70},
                                      {"Data Hora", "datahora", 70}, {"Local", "local", 100}}, "observacao"},
        {"SindicatoTriagem", false, {{"Número", "recno", 30, 'R'}, {"Sede", "sede", 70}, {"Trabalhador", "trabalhador", 150},
                                     {"Atendente", "atendente", 100}, {"Tipo", "tipo", 80}, {"Situação", "situacao", 70},
                                     {"Data Hora", "datahora", 70}, {"Local", "local", 100}}, "texto"},
        {"SindicatoDocumentoSintetico", false, {{"Número", "numero", 60, 'R'}, {"Sede", "sede", 100}, {"Pauta", "pauta", 150},
                                                {"Empresa", "empresa", 150}, {"Prazo", "prazo", 50}, {"Tipo", "tipo", 50},
                                                {"Data", "data", 50}, {"Status", "status", 100}}},
        {"SindicatoDocumentoAnalitico", false, {{"Número", "numero", 60, 'R'}, {"Sede", "sede", 100}, {"Pauta", "pauta", 150},
                                                {"Empresa", "empresa", 150}, {"Prazo", "prazo", 50}, {"Tipo", "tipo", 50},
                                                {"Data", "data", 50}, {"Status", "status", 100}}, "texto"},
        {"SindicatoDsstSintetico", false, {{"Núm", "recno", 30, 'R'}, {"Sede", "sede", 70}, {"Data", "data", 50},
                                           {"Empresa", "empresa", 100}, {"Local da Obra", "local", 100},
                                           {"Responsável", "responsavel", 70}, {"Trabalhador", "funcionario", 70}}, "solicitacao"},
        {"SindicatoDsstAnalitico", false, {{"Núm", "recno", 30, 'R'}, {"Sede", "sede", 70}, {"Data", "data", 50},
                                           {"Empresa", "empresa", 100}, {"Local da Obra", "local", 100},
                                           {"Responsável", "responsavel", 70}, {"Trabalhador", "funcionario", 70}}},
        {"SindicatoBase", false, {{"Sede", "sede", 70}, {"Cidade", "cidade", 70}, {"rodovia", "rodovia", 150},
                                  {"Ditância em Km", "km", 100}, {"Observacao", "observacao", 150}}},
        {"SindicatoViagem", false, {{"Sede", "sede", 80}, {"Funcionário", "funcionario", 100}, {"Origem", "origem", 80},
                                    {"Destino", "destino", 80}, {"Data", "data", 50, 'C'}, {"Km", "km", 50}, {"Ticket", "ticket", 80, 'R'},
                                    {"R$ Ticket", "valorticket", 60, 'R', true}, {"Veículo", "veiculo", 60}, {"Placa", "placa", 50}}},
        {"SindicatoCipa", false, {{"Sede", "sede", 100}, {"Cargo", "cargo", 100}, {"Trabalhador", "Trabalhador", 230},
                                  {"Empresa", "empresa", 150}, {"Mandato", "mandato", 70, 'C'}, {"Fim Mandato", "fimmandato", 70, 'C'}},
         "livre"},
        {"SindicatoBeneficio", false, {{"Sede", "sede", 80}, {"Trabalhador", "Trabalhador", 180}, {"Empresa", "Empresa", 150},
                                       {"Dependente", "Dependente", 180}, {"Parentesco", "Parentesco", 60},
                                       {"Núm Dep", "numerodependente", 50}}, "motivo"},
        {"SindicatoDespesa", false, {{"Sede", "sede", 80}, {"Nome", "nome", 180}, {"Empresa", "Empresa", 150}, {"Data", "data", 40, 'C'},
                                     {"Tipo", "tipo", 60}, {"Situação", "situacao", 60}, {"Descrição", "descricao", 130}}},
        {"SindicatoTrabalhador", true, {{"Sede", "sede", 100}, {"Trabalhador", "nome", 150}, {"Empresa", "companhia", 150},
                                        {"Identidade", "identidade", 60}, {"Função", "funcao", 80}, {"Fone. Res.", "foneresidencial", 70},
                                        {"Demissão", "demissao", 70}, {"Email", "email", 200}, {"Salário", "salario", 80}}},
        {"SindicatoHomologacao", true, {{"Sede", "sede", 100}, {"Trabalhador", "trabalhador", 190}, {"Função", "funcao", 60},
                                        {"Situação", "situacao", 120}, {"Empresa", "empresa", 160}, {"Tipo", "tipo", 60},
                                        {"Data", "data", 80, 'C'}, {"Local", "local", 100}, {"Assistente", "atendente", 80},
                                        {"Valor", "valor", 80, 'R'}}, "observacao", false},
        {"SindicatoLicitacao", true, {{"Edital", "edital", 100}, {"Sede", "subsede", 100}, {"Categoria", "categoria", 100},
                                      {"Empresa", "empresa", 200}, {"Data", "data", 50}, {"Tipo Obra", "tipoobra", 100},
                                      {"Local Obra", "localobra", 150}, {"Orgão", "orgao", 100}, {"Valor", "valor", 70, 'R', true},
                                      {"Valor Adit", "valoraditivo", 50, 'R', true}}, "enderecoobra"},
    };
    return layouts;
}

// The columns (numbered from 1) that grow to their text, and those printed
// at font size 7, of each row layout.
struct ColumnExtras {
    // Must equal the name of a RowLayout letter for letter; an entry that matches none is passed
    // over silently.
    const char* layout;
    std::vector<int> autoSized;
    std::vector<int> small;
};

// Looked up by listing() after the columns are filled. For SindicatoProcesso the numbers 2, 3, 4,
// 5 and 8 let sede, Autor, empresa, advogado and local grow, and 7 prints datahora small. The
// numbers start at 1 because listing() subtracts 1 before indexing, so a 0 here would index
// outside the template. A layout without an entry keeps the template's own sizes.
const std::vector<ColumnExtras>& columnExtras()
{
    static const std::vector<ColumnExtras> extras = {
        {"SindicatoProcesso", {2, 3, 4, 5, 8}, {7}},
        {"SindicatoJuridico", {2, 3, 4, 5, 8}, {7}},
        {"SindicatoTriagem", {2, 3, 4, 5, 8}, {7}},
        {"SindicatoDocumentoSintetico", {2, 3, 4, 8}, {7}},
        {"SindicatoDocumentoAnalitico", {2, 3, 4, 8}, {7}},
        {"SindicatoDsstSintetico", {2, 3, 4, 5}, {7}},
        {"SindicatoDsstAnalitico", {2, 3, 4, 5}, {7}},
        {"SindicatoBase", {2, 3, 4, 5}, {}},
        {"SindicatoViagem", {3, 4}, {}},
        {"SindicatoCipa", {2, 3, 4, 5}, {}},
        {"SindicatoBeneficio", {2, 3, 4}, {}},
        {"SindicatoDespesa", {1, 2, 3, 5, 6, 7}, {}},
        {"SindicatoTrabalhador", {2, 3, 4, 5, 8, 9}, {}},
        {"SindicatoHomologacao", {2, 4, 5, 8}, {}},
        {"SindicatoLicitacao", {2, 3, 4, 6, 8}, {}},
        // The data band of the Sintegra listing prints small.
        {"Sint60A", {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    };
    return extras;
}

// Finds a layout by its exact name, upper and lower case included. A null result is not an error:
// listing() takes it as the sign that the name belongs to an `imptab` layout and asks
// shortLayout() instead. For that reason a short layout must not share its name with a row layout.
const RowLayout* rowLayout(const QString& name)
{
    for (const RowLayout& l : rowLayouts())
        if (name == QLatin1String(l.name))
            return &l;
    return nullptr;
}

using CellText = std::function<QString(const db::Query&)>;

QString text(const db::Query& q, const char* field) { return q.textOf(QLatin1String(field)); }

// Formats a field in the Brazilian manner, whatever the system's locale: 1234.5 with two decimals
// becomes "1.234,50". A column the query does not have counts as 0 and prints "0,00" rather than
// failing.
QString number(const db::Query& q, const char* field, int decimals)
{
    const int i = q.fieldIndex(QLatin1String(field));
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(i < 0 ? 0.0 : q.field(i).asFloat(), 'f', decimals);
}

// How a short code table fills `imptab`: four entries a line, or two pairs.
struct ShortListing {
    // The dataset's name as tabela_->nameOf() gives it, compared with case, so "CcustoS" and
    // "Ccustop" must keep their spelling.
    const char* dataset;
    // The name handed to shortLayout() through listing(). Several datasets may share one: Extra1,
    // Extra2 and Extra3 print under "Extra1".
    const char* layout;
    bool pairs;
    // Gives the texts of one dataset row. fillImpTab() strings these together and cuts them into
    // lines of four, so the function must return one text or two for each row, the same number
    // every time; with three, a row would be split over two lines.
    std::function<QStringList(const db::Query&, int decimals, const QString& currency)> cells;
};

// The tables printed through `imptab`. The list is built once, and the functions in it keep bare
// pointers to the column names, which is sound because they are string literals and live as long
// as the program.
const std::vector<ShortListing>& shortListings()
{
    const auto one = [](const char* f) {
        return [f](const db::Query& q, int, const QString&) { return QStringList{text(q, f)}; };
    };
    // Two columns made into one entry: a code 001 and a description Centro give "001 - Centro".
    const auto joined = [](const char* a, const char* b) {
        return [a, b](const db::Query& q, int, const QString&) {
            return QStringList{text(q, a) + QStringLiteral(" - ") + text(q, b)};
        };
    };
    static const std::vector<ShortListing> list = {
        {"Extra1", "Extra1", false, one("Descricao")},
        {"Extra2", "Extra1", false, one("Descricao")},
        {"Extra3", "Extra1", false, one("Descricao")},
        {"Grupo", "Grupo", false, one("Descricao")},
        {"SubGrupo", "SubGrupo", false, one("Descricao")},
        {"Civil", "EstadoCivil", false, one("descricao")},
        {"Funcao", "Funcao", false, one("DESCRICAO")},
        {"TipoCli", "TipoCliente", false, one("TIPO")},
        {"Atividad", "Atividade", false, one("ATIVIDADE")},
        {"CcustoS", "CustoSecundario", false, joined("DESCRICAO", "TIPOX")},
        {"Ccustop", "CustoPrincipal", false, joined("DESCRICAO", "TIPOX")},
        {"Banco", "Banco", false, joined("CODIGO", "DESCRICAO")},
        {"FormaPag", "FormaPag", true,
         [](const db::Query& q, int d, const QString&) {
             // The rate and the days of a payment form in one text: 2.5 and 30 with two decimals
             // give "2,50%  +  30 dias".
             return QStringList{text(q, "descricao"),
                                number(q, "administracao", d) + QStringLiteral("%  +  ") + text(q, "dias") + QStringLiteral(" dias")};
         }},
        {"Dolar", "Dolar", true,
         [](const db::Query& q, int d, const QString& currency) {
             // The currency follows the amount: 5.25 prints as "5,25 R$" when the configured
             // currency is "R$".
             return QStringList{text(q, "DATA"), number(q, "VALOR", d) + QLatin1Char(' ') + currency};
         }},
        {"ProdAtiv", "ProdAtiv", true,
         [](const db::Query& q, int, const QString&) {
             // The duration is read as a whole number and written back, so the cell shows a plain
             // integer to match its caption in minutes.
             return QStringList{text(q, "atividade"), QString::number(shell::ParseIntegerText(text(q, "duracao")))};
         }},
        {"PriSec", "PrincipalSecundario", true,
         [](const db::Query& q, int, const QString&) { return QStringList{text(q, "PRINCIPAL"), text(q, "SECUNDARIO")}; }},
        {"Estado", "Estado", true,
         [](const db::Query& q, int d, const QString&) {
             // The second text sets the length limit to watch: "Icms Compra 12,00 Icms Venda
             // 18,00" has 34 characters, and fillImpTab() keeps 35.
             return QStringList{text(q, "CODIGO") + QStringLiteral(" - ") + text(q, "DESCRICAO"),
                                QStringLiteral("Icms Compra ") + number(q, "ICMSCOMPRA", d) + QStringLiteral(" Icms Venda ")
                                    + number(q, "ICMSVENDA", d)};
         }},
        {"Natureza", "Natureza", true,
         [](const db::Query& q, int, const QString&) { return QStringList{text(q, "codigo"), text(q, "descricao")}; }},
    };
    return list;
}

// Row listings: the dataset and its layout.
const char* rowListingLayout(const QString& dataset)
{
    // Datasets whose layout has the same name. A name added here needs an entry in rowLayouts();
    // otherwise listing() would treat it as an `imptab` layout and print the four CustoSecundario
    // columns.
    static const char* const same[] = {"Unidade", "Kit", "KitPrima", "Indica", "Precos", "Sint60A", "Saldo",
                                       "SindicatoProcesso", "SindicatoJuridico", "SindicatoCipa", "SindicatoViagem",
                                       "SindicatoBeneficio", "SindicatoDespesa", "SindicatoBase", "SindicatoLicitacao",
                                       "SindicatoHomologacao"};
    for (const char* s : same)
        if (dataset == QLatin1String(s))
            return s;
    // The two datasets below print under a layout name that differs from their own.
    if (dataset == QLatin1String("Conta"))
        return "ContaBancaria";
    if (dataset == QLatin1String("Trabalhador"))
        return "SindicatoTrabalhador";
    return nullptr;
}

// Captions and widths of the `imptab` layouts.
struct ShortLayout {
    QStringList captions;
    // In the same report units as LayoutColumn::width. 174 and three times 170 make 684 units,
    // about 181 mm across the page.
    std::array<int, 4> widths;
};

// The name is the layout's, not the dataset's: the dataset PriSec arrives as
// "PrincipalSecundario". Layouts that print pairs repeat their two captions, because columns 3 and
// 4 hold the next entry of the same kind.
ShortLayout shortLayout(const QString& name, const QString& currency)
{
    const QString d = QStringLiteral("Descrição");
    if (name == QLatin1String("PrincipalSecundario"))
        return {{QStringLiteral("Centro Resultado"), QStringLiteral("Plano de Contas"), QStringLiteral("Centro Resultado"),
                 QStringLiteral("Plano de Contas")}, {174, 170, 170, 170}};
    if (name == QLatin1String("ProdAtiv"))
        return {{QStringLiteral("Atividade"), QStringLiteral("Duração(min)"), QStringLiteral("Atividade"), QStringLiteral("Duração(min)")},
                {174, 170, 170, 170}};
    if (name == QLatin1String("Dolar"))
        return {{QStringLiteral("Data"), QStringLiteral("Valor ") + currency, QStringLiteral("Data"), QStringLiteral("Valor ") + currency},
                {174, 170, 170, 170}};
    if (name == QLatin1String("Estado"))
        return {{QStringLiteral("Estado"), QStringLiteral("Imposto"), QStringLiteral("Estado"), QStringLiteral("Imposto")},
                {174, 170, 170, 170}};
    if (name == QLatin1String("FormaPag"))
        return {{d, QStringLiteral("Tx Serviço + Dias Pagamento"), d, QStringLiteral("Tx Serviço + Dias Pagamento")}, {176, 170, 170, 170}};
    // A short code beside a long description, hence the uneven widths: 60 and 250 units, twice.
    if (name == QLatin1String("Natureza"))
        return {{QStringLiteral("Código"), d, QStringLiteral("Código"), d}, {60, 250, 60, 250}};
    // The remaining layouts print four independent entries a line, each under the same caption. An
    // unknown name ends here too, without a warning.
    return {{d, d, d, d}, {174, 170, 170, 170}};
}

} // namespace

// Four entries, or two pairs, a line into `imptab`, in the order of the
// table's rows; a cell keeps at most 35 characters.
static void fillImpTab(shell::HubContext& hub, db::Query& rows, const ShortListing& listing)
{
    const int decimals = int(shell::ParseIntegerText(shell::cfg::text(hub.settings, shell::cfg::Decimais)));
    const QString currency = shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda);
    QStringList cells;
    for (rows.first(); !rows.eof(); rows.next())
        cells << listing.cells(rows, decimals, currency);
    int recno = 0;
    // Steps through the texts four at a time. Five single entries give two lines: the first holds
    // texts 0 to 3, the second text 4 and three nulls. Three rows of pairs give six texts, so the
    // second line holds one pair and two nulls. An empty dataset inserts nothing.
    for (int i = 0; i < cells.size(); i += 4) {
        QStringList values{QString::number(++recno)};
        for (int c = i; c < i + 4; ++c)
            values << (c < cells.size() ? db::quote(cells[c].left(35)) : QStringLiteral("null"));
        hub.sql().ExecTmpSql(QStringLiteral("insert into imptab (recno,custosecundario1,custosecundario2,custosecundario3,"
                                            "custosecundario4) values (")
                             + values.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    // The loop above left the dataset past its last row.
    rows.first();
}

// Builds the report for a layout name. It fills a template form with titles, columns and sums, and
// PrGenerico() turns the form and the rows into the report. The form is destroyed on return, so
// the report must not rely on it. For `imptab` layouts the rows are the scratch table's, for the
// others the dataset on screen.
std::shared_ptr<report::BandedReport> TTabelasAdmin::listing(const QString& layout, db::Query& rows)
{
    const RowLayout* row = rowLayout(layout);
    std::unique_ptr<printing::TGenerico01> form;
    // The type is chosen here and the rest of the method works through the common base, so both
    // templates are filled in the same way.
    if (row && row->landscape)
        form = std::make_unique<printing::TGenerico05>(hub_);
    else
        form = std::make_unique<printing::TGenerico01>(hub_);
    form->TituloSecundario = shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa);
    // The title of the table on screen is the default; Saldo and Sint60A replace it further down.
    form->TituloPrincipal = tituloTabela_;
    form->Imagem = QImage(shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa));
    form->TituloTerciario.clear();
    const QString currency = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
    // An `imptab` layout: four columns bound to CustoSecundario1 to CustoSecundario4, the columns
    // fillImpTab() writes.
    if (!row) {
        const ShortLayout s = shortLayout(layout, currency);
        for (int i = 0; i < 4; ++i) {
            form->Lb[size_t(i)].caption = s.captions[i];
            form->Lb[size_t(i)].width = s.widths[size_t(i)] * kUnit;
            form->Db[size_t(i)].field = form->Db[size_t(i)].hint = QStringLiteral("CustoSecundario%1").arg(i + 1);
        }
    } else {
        // The bound of 14 keeps the index within the columns the layouts are planned for.
        for (size_t i = 0; i < row->columns.size() && i < 14; ++i) {
            const LayoutColumn& c = row->columns[i];
            QString caption = QString::fromUtf8(c.caption);
            if (caption.startsWith(QLatin1Char('$')))
                caption = currency + caption.mid(1);
            form->Lb[i].caption = caption;
            form->Lb[i].width = c.width * kUnit;
            printing::TemplateValue& v = form->Db[i];
            v.align = c.align == 'R' ? report::Align::Right : c.align == 'C' ? report::Align::Center : report::Align::Left;
            if (c.number)
                v.helpKeyword = QStringLiteral("#,##0.00");
            // The one formula the layouts name. It has no column of its own in the dataset and is
            // worked out for each row: gross 1000, discount 50 and cancellations 20 give 930.00.
            if (QByteArray(c.field) == "=liquido")
                v.formula = [](const db::Query& q) {
                    const double net = (q.fieldByName(QStringLiteral("VendaBruta")).asFloat()
                                        - q.fieldByName(QStringLiteral("ImpDesconto")).asFloat())
                        - q.fieldByName(QStringLiteral("ImpCancelamento")).asFloat();
                    return QString::number(net, 'f', 2);
                };
            else
                v.field = v.hint = QString::fromUtf8(c.field);
        }
        // The conditional picks the member to assign to, not the value: the detail field's name
        // goes into MbRich or MbDetalhada.
        if (row->detail)
            (row->rich ? form->MbRich : form->MbDetalhada) = QString::fromUtf8(row->detail);
        for (const ColumnExtras& e : columnExtras())
            if (layout == QLatin1String(e.layout)) {
                // The numbers count from 1, the template's columns from 0, so number 2 sets Db[1].
                for (int c : e.autoSized)
                    form->Db[size_t(c - 1)].autoSize = true;
                for (int c : e.small)
                    form->Db[size_t(c - 1)].fontSize = 7;
            }
    }
    const int decimals = int(shell::ParseIntegerText(shell::cfg::text(hub_.settings, shell::cfg::Decimais)));
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Passed as the condition of the sums below. They are selected from the database apart from
    // the rows printed, so totals and rows agree only while this is the filter the rows were read
    // with.
    const QString filter = filtroTabela_;
    // The heading repeats the choices of the period panel. Its controls are tested for null, and a
    // missing one leaves its text empty or counts as unchecked.
    if (layout == QLatin1String("Saldo")) {
        form->TituloPrincipal = QStringLiteral("Acompanhamento de Conta Corrente");
        QString third = QStringLiteral("Período de ") + (InicioSaldo ? InicioSaldo->text() : QString()) + QStringLiteral(" até ")
            + (FimSaldo ? FimSaldo->text() : QString());
        third += CkInvestimento && CkInvestimento->isChecked() ? QStringLiteral("(Investimento)") : QStringLiteral("(Conta Comun)");
        if (CkContaZerada && CkContaZerada->isChecked())
            third += QStringLiteral("(Zerada)");
        form->TituloTerciario = third;
    } else if (layout == QLatin1String("Sint60A")) {
        form->TituloPrincipal = QStringLiteral("Arquivo Sintegra Tipo 60 A");
        form->TituloSecundario = EdEmpresa->text();
        form->TituloTerciario = QStringLiteral("Período de ") + EdInicio->text() + QStringLiteral(" até ") + EdFim->text();
        form->Soma[0].field = QStringLiteral("Imp17");
        form->Soma[1].field = QStringLiteral("ImpSubs");
        form->Soma[2].field = QStringLiteral("VendaBruta");
        // The net total follows the same rule as the net column: gross less discounts less
        // cancellations, each summed over the filtered rows. It goes into a label because no
        // single field could be summed for it.
        const double net = hub_.sql().SumField(QStringLiteral("sint60a"), QStringLiteral("vendabruta"), filter, QString())
            - hub_.sql().SumField(QStringLiteral("sint60a"), QStringLiteral("ImpDesconto"), filter, QString())
            - hub_.sql().SumField(QStringLiteral("sint60a"), QStringLiteral("ImpCancelamento"), filter, QString());
        form->SomaLabel[1] = br.toString(net, 'f', decimals);
    } else if (layout == QLatin1String("KitPrima")) {
        form->Soma[0].field = QStringLiteral("precocusto");
    } else if (layout == QLatin1String("SindicatoViagem")) {
        form->Soma[0].field = QStringLiteral("km");
        form->Soma[1].field = QStringLiteral("ticket");
        form->Soma[2].field = QStringLiteral("valorticket");
    } else if (layout == QLatin1String("SindicatoHomologacao")) {
        form->Soma[0].field = QStringLiteral("valor");
        // Count and amount in one label, such as "Qtde= 12 Total = 3.450,00". The amount has two
        // decimals here whatever the Decimais setting says.
        form->SomaLabel[0] = QStringLiteral("Qtde= ") + QString::number(rows.recordCount()) + QStringLiteral(" Total = ")
            + br.toString(hub_.sql().SumField(QStringLiteral("SindicatoHomologacao"), QStringLiteral("valor"), filter, QString()), 'f', 2);
    }
    // This layout names no detail field, so the text under each row comes from this formula
    // instead.
    if (layout == QLatin1String("SindicatoDsstAnalitico"))
        // The report of the follow-up under each row and the union's opinion.
        form->MbFormula = [](const db::Query& q) {
            QStringList parts;
            // The order of the names is the order of printing. A blank field adds no line, and
            // with both blank the result is empty.
            for (const char* f : {"conformidade", "parecer"}) {
                const QString t = text(q, f).trimmed();
                // The comparison below goes through string_view so that it compares the
                // characters, not the addresses of the two literals.
                if (!t.isEmpty())
                    parts << QString::fromUtf8(f == std::string_view("parecer") ? "Parecer: " : "Laudo: ") + t;
            }
            return parts.join(QLatin1Char('\n'));
        };
    if (layout == QLatin1String("KitPrima") || layout == QLatin1String("SindicatoViagem"))
        form->SomaLabel[0] = QStringLiteral("Total...:");
    return form->PrGenerico(rows);
}

// The fiscal-printer intervention certificate of the current row, with the
// customer (by trade name) and the equipment (by serial number) it names.
void TTabelasAdmin::imprimirIntervencao(db::Query& row)
{
    // Unlike the listings, this path never disables the button; ImprimirClick() branches here
    // before it does so.
    Imprimir->setEnabled(true);
    // A row still being edited is saved first, so that the certificate matches what is stored.
    if (row.state() != db::DatasetState::Browse)
        tabela_->post(row);
    auto form = std::make_shared<printing::TImpressaoIntervencao>();
    form->Imagem = QImage(shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa));
    form->QrMensagem = shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa1);
    form->QrDados = shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa2);
    form->EmpresaVenda = shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa);
    // A column the dataset lacks reads as an empty text instead of failing.
    const auto value = [&row](const char* f) {
        const int i = row.fieldIndex(QLatin1String(f));
        return i < 0 ? QString() : row.field(i).asString();
    };
    form->QrNumero = value("numero");
    // One query object serves both lookups. The fields are read by position, so the numbers below
    // must follow the order of the columns in each select. When a lookup fails or finds no row,
    // its form fields are left as they were.
    db::Query look(&hub_.ZivaraRede);
    if (look.open(QStringLiteral("select nome,InscricaoEstadual,Endereco,cgc,cidade,bairro from cliente where fantasia=")
                  + db::quote(value("cliente")) + QStringLiteral(" limit 0,1"))
        && !look.isEmpty()) {
        form->QrRazaoSocial = look.field(0).asString();
        form->QrCnpj = look.field(3).asString();
        form->QrEndereco = look.field(2).asString() + QLatin1Char(' ') + look.field(5).asString();
        form->QrMunicipio = look.field(4).asString();
        form->QrInscricaoEstadual = look.field(1).asString();
    }
    // Kept aside rather than written to the form, because the row's own values come first.
    QString year, chassis;
    // The customer's result is closed before the same object is opened for the equipment.
    look.close();
    if (look.open(QStringLiteral("select placa,modelo,ano,cor,chassi,marca from veiculos where placa=") + db::quote(value("placa"))
                  + QStringLiteral(" limit 0,1"))
        && !look.isEmpty()) {
        form->QrPlaca = look.field(0).asString();
        form->QrModelo = look.field(1).asString();
        form->QrMarca = look.field(5).asString();
        form->QrCor = look.field(3).asString();
        year = look.field(2).asString();
        chassis = look.field(4).asString();
    }
    // The row's own entry wins and the equipment's record fills in when that entry is blank: a
    // year of 2010 on record prints only if epromversao is empty or just spaces. The line below
    // does the same with eprometiqueta and the chassis.
    form->QrAno = value("epromversao").trimmed().isEmpty() ? year : value("epromversao");
    form->QrChassi = value("eprometiqueta").trimmed().isEmpty() ? chassis : value("eprometiqueta");
    form->QrMotivo = value("motivo");
    form->setIntervencao(hub_, row);
    // A shared hold on the form, which keeps it alive after this method returns.
    lastPrint_ = form;
    printing::PreVisualizaNovo(this, form, QStringLiteral("V"), QStringLiteral("S"), QString(), &row);
}

// The union tables whose Preview opens the print-options panel.
static bool printedByPanel(const QString& dataset)
{
    // SigaImprimirClick() uses this test as well, to choose the field for the letterhead, so a
    // table added here also prints its "texto" field on letterhead unless it gets a case of its
    // own there.
    return dataset == QLatin1String("SindicatoDocumento") || dataset == QLatin1String("SindicatoTriagem")
        || dataset == QLatin1String("SindicatoDsst");
}

// Builds the panel hidden; ImprimirClick() shows it. The list of listing kinds starts empty here,
// and while it is empty ImprimirClick() does not open the panel.
void TTabelasAdmin::buildPrintPanel()
{
    PnImprimir = new QFrame(this);
    PnImprimir->setObjectName(QStringLiteral("PnImprimir"));
    PnImprimir->setFrameShape(QFrame::Panel);
    PnImprimir->setFrameShadow(QFrame::Raised);
    PnImprimir->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(PnImprimir);
    l->setContentsMargins(4, 4, 4, 4);
    auto* caption = new QLabel(QStringLiteral("Preview"), PnImprimir);
    caption->setObjectName(QStringLiteral("Panel24"));
    caption->setAlignment(Qt::AlignCenter);
    caption->setAutoFillBackground(true);
    QPalette pal = caption->palette();
    pal.setColor(QPalette::Window, ui::toQColor(hub_.panels().CorSolidaColor));
    pal.setColor(QPalette::WindowText, ui::toQColor(hub_.panels().CorSolidaFontColor));
    caption->setPalette(pal);
    l->addWidget(caption);
    CbTipoListagem = new QListWidget(PnImprimir);
    CbTipoListagem->setObjectName(QStringLiteral("CbTipoListagem"));
    CbTipoListagem->setFixedHeight(70);
    l->addWidget(CbTipoListagem);
    auto* buttons = new QHBoxLayout;
    // Makes a button as a child of the panel and adds it to the row, so the order of the calls
    // below is the order on screen. The texts pass through fromUtf8 because they hold accented
    // letters.
    const auto button = [this, buttons](const char* name, const char* text, const char* hint) {
        auto* b = new QToolButton(PnImprimir);
        b->setObjectName(QLatin1String(name));
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(hint));
        buttons->addWidget(b);
        return b;
    };
    SigaImprimir = button("SigaImprimir", "Preview", "Impressão em Tela");
    DefineImpressora = button("DefineImpressora", "Impressora", "Escolher Impressora");
    SaidaImprimir = button("SaidaImprimir", "Esc", "Saída");
    l->addLayout(buttons);
    PnImprimir->setFixedSize(260, 150);
    PnImprimir->hide();
    connect(SigaImprimir, &QToolButton::clicked, this, ui::guarded([this] { SigaImprimirClick(); }));
    connect(DefineImpressora, &QToolButton::clicked, this, ui::guarded([this] { DefineImpressoraClick(); }));
    connect(SaidaImprimir, &QToolButton::clicked, this, ui::guarded([this] { SaidaImprimirClick(); }));
    // Activating an entry of the list does the same as the Preview button.
    connect(CbTipoListagem, &QListWidget::itemActivated, this, ui::guarded([this] { SigaImprimirClick(); }));
}

// Prints the kind chosen in the panel. Table and kind together lead either to a letterhead field
// or to a layout name, and a pair that leads to neither, such as "Listagem Analítica" for
// SindicatoTriagem, ends without printing.
void TTabelasAdmin::SigaImprimirClick()
{
    db::Query* current = tabelaAtual_;
    if (!current || !current->isOpen() || !CbTipoListagem->currentItem())
        return;
    const QString dataset = tabela_->nameOf(*current);
    // The entry's visible text is the key, so the texts put into the list must match the literals
    // below exactly, accents included.
    const QString kind = CbTipoListagem->currentItem()->text();
    printing::ControleRetornoFoco = CbTipoListagem;
    // At most one of the two gets a value; the letterhead is tested first.
    QString layout, letterhead;
    // The letterhead prints one field of the current row: oficio for SindicatoDsst, texto for the
    // other two tables.
    if (kind == QLatin1String("Papel Timbrado")) {
        if (dataset == QLatin1String("SindicatoDsst"))
            letterhead = QStringLiteral("oficio");
        else if (printedByPanel(dataset))
            letterhead = QStringLiteral("texto");
    } else if (kind == QStringLiteral("Listagem Sintética")) {
        if (dataset == QLatin1String("SindicatoDocumento"))
            layout = QStringLiteral("SindicatoDocumentoSintetico");
        else if (dataset == QLatin1String("SindicatoTriagem"))
            layout = QStringLiteral("SindicatoTriagem");
        else if (dataset == QLatin1String("SindicatoDsst"))
            layout = QStringLiteral("SindicatoDsstSintetico");
    } else if (kind == QStringLiteral("Listagem Analítica") && dataset == QLatin1String("SindicatoDocumento")) {
        layout = QStringLiteral("SindicatoDocumentoAnalitico");
    } else if (kind == QStringLiteral("Listagem Analítico") && dataset == QLatin1String("SindicatoDsst")) {
        layout = QStringLiteral("SindicatoDsstAnalitico");
    }
    if (!letterhead.isEmpty()) {
        // The row's text between the union's two letterhead pictures.
        auto form = std::make_shared<printing::TPapelTimbrado>();
        // A dataset without the field gives an empty text, and the letterhead is printed all the
        // same.
        form->RlTexto = current->hasField(letterhead) ? current->fieldByName(letterhead).asString() : QString();
        db::Query pictures;
        // Without the pictures the form is still shown, with the text alone.
        if (hub_.sql().OpenQueryRetrying(pictures, hub_.ZivaraRede,
                                         QStringLiteral("select sindicatologotop,sindicatologobot from configgr"), false)
            && !pictures.isEmpty()) {
            form->QrTopo.loadFromData(pictures.field(0).asBytes());
            form->QrRodape.loadFromData(pictures.field(1).asBytes());
        }
        lastPrint_ = form;
        printing::PreVisualizaNovo(this, form, QStringLiteral("V"), QString(), QStringLiteral("N"), current);
        return;
    }
    if (layout.isEmpty())
        return;
    // Noted before the report is built, since listing() is given the dataset on screen and may
    // leave it on another row.
    const int row = current->recNo();
    auto report = listing(layout, *current);
    lastListing_ = report;
    lastPrint_ = report;
    // Returns to the row the user was on. An empty dataset has no such row, so the number is
    // checked against the record count first.
    if (row > 0 && row <= current->recordCount())
        current->moveTo(row);
    printing::PreVisualizaNovo(this, report, QStringLiteral("V"), QString(), QStringLiteral("N"), current);
}

void TTabelasAdmin::DefineImpressoraClick() { hub_.printers().ShowPrinterChoice(); }

// Leaves the panel and turns Preview on again, which ImprimirClick() left off when it opened the
// panel. Another way of closing the panel would have to do the same, or the button would stay
// disabled.
void TTabelasAdmin::SaidaImprimirClick()
{
    PnImprimir->hide();
    Imprimir->setEnabled(true);
    Grid1->setFocus();
    afterChange();
}

// Decides how the table on screen is printed. The intervention certificate goes first, then the
// tables with a print panel, then the short listings through `imptab`, and last the row layouts. A
// table that fits none of these prints nothing.
void TTabelasAdmin::ImprimirClick()
{
    db::Query* current = tabelaAtual_;
    if (!current || !current->isOpen())
        return;
    printing::ControleRetornoFoco = Grid1;
    if (tabela_->nameOf(*current) == QLatin1String("Intervencao")) {
        imprimirIntervencao(*current);
        return;
    }
    Imprimir->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Puts cursor and button back on each way out, the early returns and exceptions included.
    // Setting s to null turns this off, for the panel's case, where the button has to stay
    // disabled.
    struct Restore {
        TTabelasAdmin* s;
        ~Restore()
        {
            if (!s)
                return;
            QApplication::restoreOverrideCursor();
            s->Imprimir->setEnabled(true);
        }
    } restore{this};
    {
        // Selects no rows and ignores the outcome. The inner block ends the query before the table
        // is cleared.
        db::Query probe;
        hub_.sql().OpenQueryRetrying(probe, hub_.Tmp, QStringLiteral("select * from imptab limit 0"), false);
    }
    // Lines left from an earlier listing would otherwise be printed among the new ones, because
    // the select further down reads the whole table.
    hub_.sql().ClearWorkTable(QStringLiteral("ImpTab"), QStringLiteral("Tmp"));

    const QString dataset = tabela_->nameOf(*current);
    // With no kinds in the list there is nothing to choose, and the method goes on to look for an
    // ordinary listing.
    if (printedByPanel(dataset) && CbTipoListagem->count() > 0) {
        // The kind of listing is chosen in the panel; Preview stays off
        // until the panel is left.
        printing::ControleRetornoFoco = CbTipoListagem;
        // From here SaidaImprimirClick() is responsible for the button, while the wait cursor has
        // to be taken off by hand before the panel is shown.
        restore.s = nullptr;
        QApplication::restoreOverrideCursor();
        shell::ShowCenteredPanel(PnImprimir, CbTipoListagem, width(), height(), true);
        return;
    }
    std::shared_ptr<report::BandedReport> report;
    // Declared outside the loop because the report made from it is still used after the loop.
    db::Query impTab(&hub_.Tmp);
    // The dataset names in the list are all different, so the body runs at most once although the
    // loop does not stop at a match.
    for (const ShortListing& s : shortListings())
        if (dataset == QLatin1String(s.dataset)) {
            fillImpTab(hub_, *current, s);
            // If the scratch table cannot be read, nothing is previewed, and restore puts the
            // button and cursor back.
            if (!hub_.sql().OpenQueryRetrying(impTab, hub_.Tmp, QStringLiteral("select * from imptab order by recno"), false))
                return;
            report = listing(QLatin1String(s.layout), impTab);
        }
    if (!report)
        if (const char* layout = rowListingLayout(dataset))
            report = listing(QLatin1String(layout), *current);
    if (!report)
        return;  // a table without a listing
    lastListing_ = report;
    lastPrint_ = report;
    // Building the listing may have moved the dataset. It goes back to its first row before the
    // model is reloaded, so that the grid, the selected cell and the dataset agree; an empty table
    // has no cell to select.
    current->first();
    model_->reload();
    if (current->recordCount() > 0)
        selectCell(0, 0);
    printing::PreVisualizaNovo(this, report, QStringLiteral("V"), QStringLiteral("S"), QString(), current);
}

} // namespace lookup::internal
