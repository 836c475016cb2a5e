// The five designers: what each form shows, where its boxes stand and how
// its test print fills the work tables before the real layout prints them.
#include "printing/designer/forms.h"
#include "printing/api/carne.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/print/pages.h"
#include "platform/ui/cursor.h"
#include "printing/api/fatura.h"
#include "printing/api/notaservico.h"
#include "printing/api/preview.h"
#include "printing/notafiscalvenda.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace printing::internal::designer {

using namespace Qt::StringLiterals;

namespace {

// ------------------------------------------------------------ goods invoice

const std::vector<FieldText> kGoodsTexts = {
    {"Obs1Cab", "Observação Superior 1", "Observação Superior 1", "obs1cab"},
    {"Obs2Cab", "Observação Superior 2", "Observação Superior 2", "obs2cab"},
    {"Obs3Cab", "Observação Superior 3", "Observação Superior 3", "obs3cab"},
    {"Obs4Cab", "Observação Superior 4", "Observação Superior 4", "obs4cab"},
    {"Obs5Cab", "Observação Superior 5", "Observação Superior 5", "obs5cab"},
    {"Obs6Cab", "Observação Superior 6", "Observação Superior 6", "obs6cab"},
    {"Ent", "Entrada", "X", "entrada"},
    {"Sai", "Saída", "X", "saida"},
    {"Num", "Número da Nota Fiscal", "012345678"},
    {"Nat", "Natureza da Operação", "VENDA", "natureza"},
    {"CFO", "CFOP", "5102", "cfop"},
    {"Cli", "Nome do Cliente", "CLIENTE DE TESTE LTDA", "cliente"},
    {"CPF", "CPF / CGC", "12.345.678/0001-90", "cpfcgc"},
    {"Emt", "Data de Emissão", "01/03/2006", "emissao"},
    {"DtSE", "Data de Saída / Entrada", "01/03/2006", "dataes"},
    {"HrSE", "Hora de Saída / Entrada", "10:30", "horaes"},
    {"End", "Endereço", "RUA DAS FLORES, 100", "endereco"},
    {"Bai", "Bairro", "CENTRO", "bairro"},
    {"CEP", "CEP", "01001-000", "cep"},
    {"Mun", "Cidade do Cliente", "SÃO PAULO", "municipio"},
    {"Fax", "Telefone", "(11) 3333-4444", "fonefax"},
    {"UF", "UF - Estado", "SP", "uf"},
    {"Ins", "Inscrição Estadual", "123.456.789.110", "inscricaoestadual"},
    {"FT1", "Fatura 1", "VN-00000001/98-1/6", "fatura1"},
    {"FT2", "Fatura 2", "VN-00000001/98-2/6", "fatura2"},
    {"FT3", "Fatura 3", "VN-00000001/98-3/6", "fatura3"},
    {"FT4", "Fatura 4", "VN-00000001/98-4/6", "fatura4"},
    {"FT5", "Fatura 5", "VN-00000001/98-5/6", "fatura5"},
    {"FT6", "Fatura 6", "VN-00000001/98-6/6", "fatura6"},
    {"VF1", "Valor Fatura 1", "548,52", "valorfatura1"},
    {"VF2", "Valor Fatura 2", "548,52", "valorfatura2"},
    {"VF3", "Valor Fatura 3", "548,52", "valorfatura3"},
    {"VF4", "Valor Fatura 4", "548,52", "valorfatura4"},
    {"VF5", "Valor Fatura 5", "548,52", "valorfatura5"},
    {"VF6", "Valor Fatura 6", "548,52", "valorfatura6"},
    {"PF1", "Vencimento Fatura 1", "01/04/2006", "vencimentofatura1"},
    {"PF2", "Vencimento Fatura 2", "01/05/2006", "vencimentofatura2"},
    {"PF3", "Vencimento Fatura 3", "01/06/2006", "vencimentofatura3"},
    {"PF4", "Vencimento Fatura 4", "01/07/2006", "vencimentofatura4"},
    {"PF5", "Vencimento Fatura 5", "01/08/2006", "vencimentofatura5"},
    {"PF6", "Vencimento Fatura 6", "01/09/2006", "vencimentofatura6"},
    {"CCD", "Código do Produto", "00000000"},
    {"CDE", "Descrição do Produto", "Descrição do Produto"},
    {"CST", "Situação Tributária", "Trib"},
    {"CUN", "Unidade", "CX"},
    {"CQT", "Quantidade", "10"},
    {"CUT", "Valor Unitário", "20,00"},
    {"CF", "Classificação Fiscal", "1,2"},
    {"CVT", "Valor Total", "190,00"},
    {"CIC", "Alíquota ICMS", "12"},
    {"IPIP", "Alíquota IPI", "10"},
    {"IPIV", "Valor IPI", "19,00"},
    {"BIc", "Base de Cálculo ICMS", "1.900,00", "baseicms"},
    {"Icm", "Valor do ICMS", "228,00", "valoricms"},
    {"BIS", "Base de Cálculo Substituição", "0,00", "baseicmssubs"},
    {"VIS", "Valor ICMS Substituição", "0,00", "valoricmssubs"},
    {"VLP", "Valor Total dos Produtos", "1.900,00", "valorprodutos"},
    {"VLF", "Valor do Frete", "10,00", "valorfrete"},
    {"VLS", "Valor do Seguro", "5,00", "valorseguro"},
    {"OUT", "Outras Despesas", "0,00", "outrasdespesas"},
    {"IPI", "Valor Total do IPI", "190,00", "valoripi"},
    {"VLT", "Valor Total da Nota", "2.105,00", "valortotal"},
    {"TNM", "Nome da Transportadora", "TRANSPORTADORA DE TESTE", "transnome"},
    {"TEM", "Frete por Conta", "1", "frete"},
    {"TPL", "Placa do Veículo", "ABC-1234", "placa"},
    {"TUA", "UF da Placa", "SP", "uf1"},
    {"TCG", "CNPJ da Transportadora", "98.765.432/0001-10", "transcgc"},
    {"TEN", "Endereço da Transportadora", "AV. DO PORTO, 50", "transend"},
    {"TMN", "Cidade da Transportadora", "SANTOS", "transmun"},
    {"TUB", "UF da Transportadora", "SP", "uf2"},
    {"TIN", "Inscrição da Transportadora", "987.654.321.000", "transinsc"},
    {"TQT", "Quantidade de Volumes", "10", "transqtde"},
    {"TES", "Espécie", "CAIXA", "transespecie"},
    {"TMA", "Marca", "MARCA", "transmarca"},
    {"TNU", "Número", "1", "transnumero"},
    {"TPB", "Peso Bruto", "100", "transpesobruto"},
    {"TPS", "Peso Líquido", "90", "transpesoliquido"},
    {"NNB", "Número da Nota no Rodapé", "012345678"},
    {"Ob1", "Observação 1", "Observação 1", "obs1"},
    {"Ob2", "Observação 2", "Observação 2", "obs2"},
    {"Ob3", "Observação 3", "Observação 3", "obs3"},
    {"Ob4", "Observação 4", "Observação 4", "obs4"},
    {"Ob5", "Observação 5", "Observação 5", "obs5"},
    {"Ob6", "Observação 6", "Observação 6", "obs6"},
    {"RodEmi", "Data de Emissão no Rodapé", "01/03/2006"},
    {"CodSer1", "Código do Serviço", "00001"},
    {"DescSer1", "Descrição do Serviço", "Serviço de Teste"},
    {"ValSer1", "Valor Unitário do Serviço", "50,00"},
    {"TotSer1", "Valor Total do Serviço", "50,00"},
    {"QtdSer1", "Quantidade do Serviço", "1"},
    {"UndSer1", "Unidade do Serviço", "UND"},
    {"CodSer2", "Altura da Linha 2 dos Serviços", "00002"},
    {"CodSer3", "Altura da Linha 3 dos Serviços", "00003"},
    {"CodSer4", "Altura da Linha 4 dos Serviços", "00004"},
    {"BaseIss", "Base de Cálculo ISS", "50,00"},
    {"AliqIss", "Alíquota ISS", "5,00"},
    {"Iss", "Valor do ISS", "25,00"},
    {"TotalServico", "Valor Total dos Serviços", "200,00"},
};

// FT, VF and PF 1 to 6 (service invoice: FT, PF, VF, FPF in the header, DP,
// VD, PD, FPD in the footer).
int billSlotOf(const QString& group, bool* footer)
{
    // Anchored at both ends with one digit from 1 to 6: "VF3" is slot 3 and "FPD2" slot 2, while
    // "FT7", "FT12" and plain "FT" are no bill slot. The digit is its own capture so that it can
    // be returned without cutting the prefix off by hand. Being static, the pattern is compiled on
    // the first call only.
    static const QRegularExpression slot(u"^(FT|VF|PF|FPF|DP|VD|PD|FPD)([1-6])$"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = slot.match(group);
    if (!m.hasMatch())
        return 0;
    // Runs only on groups that already matched a slot, so any digit will do here. "PD2" is a
    // footer duplicate and "PF2" a header bill.
    static const QRegularExpression duplicate(u"^(DP|VD|PD|FPD)\\d$"_s, QRegularExpression::CaseInsensitiveOption);
    // `footer` may be null when the caller wants the slot alone. On a return of 0 it has not been
    // written, so a caller that reads it then needs its own starting value.
    if (footer)
        *footer = duplicate.match(group).hasMatch();
    return m.captured(2).toInt();
}

// Leaves `table` with exactly one row, the one a layout is to print. Table and column names go
// into the SQL as they are, so they have to come from the constants of this code; only the values
// are quoted. `row` must hold at least one pair, or both lists of the insert come out empty.
void clearAndInsert(shell::HubContext& hub, db::Connection& c, const QString& table,
                    const std::vector<std::pair<QString, QString>>& row)
{
    db::Query q(&c);
    // The old row goes first: a row left by the previous test would otherwise stand beside the new
    // one and the layout could print it.
    q.exec(u"delete from "_s + table);
    QStringList columns, values;
    // Names and values are appended in the same turn, so the n-th name always belongs to the n-th
    // value once both lists are joined.
    for (const auto& [column, value] : row) {
        columns << column;
        values << db::quote(value);
    }
    // The values were quoted in the loop, amounts included, so the commas that join them are the
    // only separators.
    q.exec(u"insert into "_s + table + u" ("_s + columns.join(u',') + u") values ("_s + values.join(u',') + u")"_s);
    (void)hub;
}

// The sample item lines, in the scratch table the layouts read.
void sampleItems(shell::HubContext& hub, int count, const QString& code, const QString& unit, double qtde, double price,
                 double total, const QString& description)
{
    // The items live on the `Tmp` connection, not on the workstation database that holds the work
    // row; a layout needs both filled before it is built.
    db::Query q(&hub.Tmp);
    q.exec(u"delete from detalhe"_s);
    QStringList rows;
    // The first arg() puts in the three texts together, the chained ones then fill %4, %5 and %6
    // in turn. %2 appears twice, so the description lands in both Detalhada and Descricao. The
    // numbers are written with a decimal point whatever the locale, as SQL needs: 92.91 stays
    // 92.91. Tax rates, IPI value and discount are the same fixed samples on every line.
    for (int i = 0; i < count; ++i)
        rows << u"(%1,%2,'Trib',%3,%4,%5,%6,12,10,19,'1,2',2,%2)"_s.arg(db::quote(code), db::quote(description), db::quote(unit))
                    .arg(qtde)
                    .arg(price)
                    .arg(total);
    // With a count of 0 the table is just emptied, since an insert without any tuple is not valid
    // SQL. Otherwise all lines go in one statement, whose column order must match the tuple built
    // above.
    if (!rows.isEmpty())
        q.exec(u"insert into detalhe (Codigo,Detalhada,SitTrib,Unidade,Qtde,PrecoVenda,Total,ICMS,IPI,VLIPI,"
               "ClassificacaoFiscal,Desconto,Descricao) values "_s
               + rows.join(u','));
}

// Common end of the tests that build their own form: keeps it on the designer and hands it to the
// preview window.
void showTest(FormDesigner& d, std::shared_ptr<print::PageReport> form, bool preview)
{
    // Has to come before the next statement, which moves `form` away and leaves it null. Both then
    // share the report, so it outlives whichever lets go first.
    d.lastTest = form;
    PreVisualizaNovo(&d, std::move(form), preview ? u"V"_s : u"P"_s, {}, {}, nullptr, &d.hub());
}

// Reads what the box shows now, which for a caption column can be the row's own text rather than
// the sample. A group the form does not have gives an empty string. A field that is found must
// already have its box, so this is for use after the boxes are built.
QString boxText(FormDesigner& d, const QString& group)
{
    const DesignerField* f = d.field(group);
    return f ? f->box->text() : QString();
}

// Fills three tables, the work row, the item lines and the service lines, and then builds the real
// invoice layout over them. The sheet's numbers come from mixed sources: boxes that name a column
// go through the work row, the item lines are constants, and the note number and ISS rate travel
// in the captions.
void goodsTest(FormDesigner& d, bool preview)
{
    shell::HubContext& hub = d.hub();
    const ui::WaitCursor wait;
    // Decides two things that must agree: whether service lines are written and which of the two
    // layouts is built further down.
    const bool services = d.stored(u"ImprimeServico"_s) == u"T"_s;
    auto row = d.sampleRow();
    // Without the upper notes the columns obs1cab to obs6cab are left out of the insert. The test
    // is on the lower-case ending "cab", so a new work column with that ending would be dropped
    // along with them.
    if (d.stored(u"ImprimeObservacaoSuperior"_s) != u"T"_s)
        std::erase_if(row, [](const auto& c) { return c.first.endsWith(u"cab"_s); });
    clearAndInsert(hub, hub.ZivaraLocal, u"impnf"_s, row);
    // At least two lines are printed so that the distance between lines shows: an empty edit reads
    // as 0 and gives 2, "1" gives 2, "8" gives 8. The texts are constants here and do not follow
    // the captions of the boxes.
    sampleItems(hub, std::max(2, d.QtdeProdutos->text().trimmed().toInt()), u"00000000"_s, u"CX"_s, 10, 20, 190,
                u"Descrição do Produto"_s);
    db::Query servico(&hub.Tmp);
    // Emptied even when services are off, so that lines of an earlier test do not stay behind.
    servico.exec(u"delete from servico"_s);
    if (services) {
        // An empty or non-numeric edit reads as 0, and then no service line is written. Unlike the
        // products there is no lower limit.
        const int n = d.QtdeServicos->text().trimmed().toInt();
        // Goes into the SQL without quotes, so the box's "50,00" cannot be used as it stands: its
        // comma would split it into two values. It is parsed to a number and written back with a
        // point, here as 50.
        const QString price = QString::number(shell::ParseFloatText(boxText(d, u"ValSer1"_s)));
        const QString total = QString::number(shell::ParseFloatText(boxText(d, u"TotSer1"_s)));
        for (int i = 1; i <= n; ++i)
            servico.exec(u"insert into servico (CODIGO,PRECOVENDA,QTDE,TOTAL,DESCRICAO,unidade) values (%1,%2,1,%3,%4,'UND')"_s
                             .arg(db::quote(QString::number(i).rightJustified(5, u'0')), price, total,
                                  db::quote(boxText(d, u"DescSer1"_s))));
    }
    // Carries what the boxes cannot pass on through the work row: the groups Num and AliqIss name
    // no work column, so number and rate are given here with the same text as their samples.
    InvoiceCaptions c;
    c.number = u"012345678"_s;
    c.aliqIss = u"5,00"_s;
    c.dataES = boxText(d, u"DtSE"_s);
    // The current time, not the 10:30 of the box, so the printed hour differs from the one seen on
    // the designer.
    c.horaES = QTime::currentTime().toString(u"hh:mm"_s);
    c.decimals = shell::cfg::get(hub.settings, shell::cfg::Decimais);
    db::Query gr(&hub.ZivaraRede);
    // The row is asked for only once the query has opened. When it fails or the table is empty,
    // `linesPerForm` keeps the value it was constructed with and the test goes on.
    if (gr.open(u"select NotaFiscalQtdeItens from configgr"_s) && !gr.isEmpty())
        c.linesPerForm = int(gr.field(0).asInteger());
    // Built last, after the work row and both line tables have been written and the captions
    // completed.
    std::unique_ptr<report::FormPages> layout = services ? TQrNotaFiscalServico(hub, c) : TQrNotaFiscal(hub, c);
    // With no layout nothing is shown and `lastTest` still holds the form of the test before.
    // Otherwise ownership passes from the unique to the shared pointer, as the designer and the
    // preview both keep the form.
    if (layout)
        showTest(d, std::shared_ptr<print::PageReport>(std::move(layout)), preview);
}

// ------------------------------------------------------------ bill

const std::vector<FieldText> kBillTexts = {
    {"FTV", "Valor da Fatura", "1.250,50", "valorfatura"},
    {"FTN", "Número da Fatura", "VN-00000001", "fatura"},
    {"DPV", "Valor da Duplicata", "1.250,50", "valorduplicata"},
    {"DPN", "Número da Duplicata", "VN-00000001-F01", "duplicata"},
    {"FTD", "Vencimento", "01/04/2006", "vencimentofatura"},
    {"Cli", "Nome do Cliente", "CLIENTE DE TESTE LTDA", "cliente"},
    {"CPF", "CPF / CGC", "12.345.678/0001-90", "cpfcgc"},
    {"Emt", "Data de Emissão", "01/03/2006", "emissao"},
    {"End", "Endereço", "RUA DAS FLORES, 100", "endereco"},
    {"Bai", "Bairro", "CENTRO", "bairro"},
    {"CEP", "CEP", "01001-000", "cep"},
    {"Mun", "Cidade do Cliente", "SÃO PAULO", "municipio"},
    {"UF", "UF - Estado", "SP", "uf"},
    {"Ins", "Inscrição Estadual", "123.456.789.110", "inscricaoestadual"},
    {"Ext", "Valor por Extenso", "MIL DUZENTOS E CINQUENTA REAIS E CINQUENTA CENTAVOS", "extenso"},
    {"Fone", "Telefone", "(11) 3333-4444", "fonefax"},
};

// The preview flag is ignored because this form has one button only, its print button captioned
// "&Preview", so the test goes to the screen whichever way it is called.
void billTest(FormDesigner& d, bool)
{
    shell::HubContext& hub = d.hub();
    const ui::WaitCursor wait;
    // Every box of this form names a work column, so the sample row alone describes the whole bill
    // and no extra captions are needed.
    clearAndInsert(hub, hub.ZivaraLocal, u"impdup"_s, d.sampleRow());
    auto form = std::make_shared<TQrNotaFatura>();
    db::Query impDup(&hub.ZivaraLocal);
    // Reads back the row just inserted, so the form is loaded from the table and not straight from
    // the boxes.
    hub.sql().OpenQueryRetrying(impDup, hub.ZivaraLocal, u"select * from impdup"_s, true);
    // The order matters: the row is loaded first, then the layout is configured from the
    // workstation database, and only then is the page put together and handed on.
    form->load(impDup);
    form->ConfigNota(hub.ZivaraLocal);
    form->Monta();
    showTest(d, form, true);
}

// ------------------------------------------------------------ service invoice

// The boxes the service invoice and the service invoice-bill share, each
// form's own texts joined after them (a box finds its text by its group).
const std::vector<FieldText> kServiceSharedTexts = {
    {"Num", "Número da Nota Fiscal", "12345678"},
    {"End", "Endereço", "RUA DAS FLORES, 100", "endereco"},
    {"Bai", "Bairro", "CENTRO", "bairro"},
    {"UF", "UF - Estado", "SP", "uf"},
    {"Mun", "Cidade do Cliente", "SÃO PAULO", "municipio"},
    {"CEP", "CEP", "01001-000", "cep"},
    {"CUN", "Unidade", "TON"},
    {"CQT", "Quantidade", "100"},
    {"CUT", "Valor Unitário", "92,91"},
    {"CVT", "Valor Total", "9291,12"},
    {"Iss", "Valor do ISS", "1579,49", "iss"},
    {"VLS", "Valor Total Serviços", "9291,12", "totalservicos"},
    {"VLT", "Valor Total da Nota", "9891,12", "totalnota"},
};

// Returns a new list with the shared texts first and the extras behind them; `shared` is not
// changed. Nothing removes duplicates, so the extras should not name a group that is already
// shared. The entries hold pointers to string literals, which stay valid for the whole run, so
// copying them is enough.
std::vector<FieldText> withExtras(const std::vector<FieldText>& shared, std::initializer_list<FieldText> extras)
{
    std::vector<FieldText> texts = shared;
    texts.insert(texts.end(), extras);
    return texts;
}

// Built at start-up from kServiceSharedTexts, which must stay above it in this file: constants of
// one file are initialised in the order they are written. An entry without a column never reaches
// the work row by itself; Cod, CUN and CDE, for example, are read by serviceWorkRow as box texts
// for the item line.
const std::vector<FieldText> kServiceTexts = withExtras(kServiceSharedTexts, {
    {"Ven", "Nome do Vendedor", "Vendedor", "vendedor"},
    {"Emt", "Data de Emisssão", "01/03/2006", "emissao"},
    {"FPF1", "Forma de Pagamento", "Forma", "formapagamento"},
    {"Cli", "Nome do CLiente", "CLIENTE DE TESTE LTDA", "cliente"},
    {"CPF", "CPF / CGC", "12.345.678/0001-90", "cpfcgc"},
    {"Ins", "Inscrição Estadual", "123.456.789.110", "inscricaoestadual"},
    {"Inm", "Inscrição Municipal", "9.876.543-2", "inscricaomunicipal"},
    {"Ret", "Imposto Retido na Fonte", "54,10", "impostoretido"},
    {"Liq", "Valor Líquido", "5,10", "valorliquido"},
    {"Ext", "Valor por Extenso", "NOVE MIL OITOCENTOS E NOVENTA E UM REAIS E DOZE CENTAVOS", "extenso"},
    {"FT1", "Fatura 1", "VN-00000001/98-1/4", "fatura1"},
    {"FT2", "Fatura 2", "VN-00000001/98-2/4", "fatura2"},
    {"FT3", "Fatura 3", "VN-00000001/98-3/4", "fatura3"},
    {"FT4", "Fatura 4", "VN-00000001/98-4/4", "fatura4"},
    {"VF1", "Valor Fatura 1", "548,52", "valorfatura1"},
    {"VF2", "Valor Fatura 2", "548,52", "valorfatura2"},
    {"VF3", "Valor Fatura 3", "548,52", "valorfatura3"},
    {"VF4", "Valor Fatura 4", "548,52", "valorfatura4"},
    {"PF1", "Vencimento Fatura 1", "01/03/2006", "vencimentofatura1"},
    {"PF2", "Vencimento Fatura 2", "01/03/2006", "vencimentofatura2"},
    {"PF3", "Vencimento Fatura 3", "01/03/2006", "vencimentofatura3"},
    {"PF4", "Vencimento Fatura 4", "01/03/2006", "vencimentofatura4"},
    {"Cod", "Código do Produto", "0001"},
    {"CDE", "Descrição do Produto", "Serviço de manutenção de teste"},
    {"Issbase", "Base de Cálculo ISS", "11,00", "baseiss"},
    {"Irrfal", "Aliquota do Imposto de Renda", "11,00", "irrfaliquota"},
    {"issal", "Aliquota ISS", "11,00", "issaliquota"},
    {"IrrfNome", "Nome Imposto Renda Retido na Fonte", "IRRF"},
    {"Irrf", "Imposto de Renda ", "150,00", "irrf"},
    {"Desc", "Desconto Total", "10,00", "descontototal"},
    {"inssal", "Aliquota Inss", "11,00", "inssaliquota"},
    {"inssvl", "Valor Inss", "1,10", "inssvalor"},
    {"Pisal", "Aliquota Pis", "0,65", "pisaliquota"},
    {"Pisvl", "Valor Pis", "65,00", "pisvalor"},
    {"Cofinsal", "Aliquota Cofins", "3,00", "cofinsaliquota"},
    {"Cofinsvl", "Valor Cofins", "30,00", "cofinsvalor"},
    {"Csllal", "Aliquota CSLL", "1,00", "csllaliquota"},
    {"Csllvl", "Valor CSLL", "10,00", "csllvalor"},
    {"FPD1", "Forma de Pagamento", "Forma"},
    {"Num1", "Número da Nota Fiscal", "Número da Nota"},
    {"Obs", "Observação", "Observação ( Campo livre da Nota de Serviço )", "observacao"},
    {"Tot", "Total Canhoto", "584,50"},
    {"DP1", "Duplicata 1", "VN-00000001/98-1/4"},
    {"DP2", "Duplicata 2", "VN-00000001/98-2/4"},
    {"DP3", "Duplicata 3", "VN-00000001/98-3/4"},
    {"DP4", "Duplicata 4", "VN-00000001/98-4/4"},
    {"VD1", "Valor Duplicata 1", "58,42"},
    {"VD2", "Valor Duplicata 2", "58,42"},
    {"VD3", "Valor Duplicata 3", "58,42"},
    {"VD4", "Valor Duplicata 4", "58,42"},
    {"PD1", "Vencimento Duplicata 1", "01/03/2006"},
    {"PD2", "Vencimento Duplicata 2", "01/03/2006"},
    {"PD3", "Vencimento Duplicata 3", "01/03/2006"},
    {"PD4", "Vencimento Duplicata 4", "01/03/2006"},
});

// Has to agree with billSlotOf, which calls DP, VD, PD and FPD footer duplicates; FT, VF, PF and
// FPF are therefore absent. DP, VD and FPD stand without their number, PD1 to PD4 are written out.
// Total boxes such as Iss and VLT are listed although their texts come from the shared list.
const QStringList kServiceFooter = {u"Iss"_s,     u"IrrfNome"_s, u"Irrf"_s,    u"VLS"_s,      u"Desc"_s,    u"VLT"_s,
                                    u"Num1"_s,    u"DP"_s,       u"VD"_s,      u"FPD"_s,      u"PD1"_s,     u"PD2"_s,     u"PD3"_s,     u"PD4"_s,      u"Obs"_s,
                                    u"Tot"_s,     u"Issbase"_s,  u"Irrfal"_s,  u"issal"_s,    u"inssvl"_s,  u"inssal"_s,
                                    u"Pisvl"_s,   u"Pisal"_s,    u"Cofinsvl"_s, u"Cofinsal"_s, u"Csllvl"_s, u"Csllal"_s};

// The service layouts' work row: the boxes' samples that name an impnfs column.
void serviceWorkRow(FormDesigner& d)
{
    shell::HubContext& hub = d.hub();
    db::Query columns(&hub.ZivaraLocal);
    // "limit 0" brings no rows but still the column list, which is all that is wanted here.
    columns.open(u"select * from impnfs limit 0"_s);
    auto row = d.sampleRow();
    // One column unknown to impnfs would make the whole insert fail, so such samples are dropped
    // one by one and the rest still print.
    std::erase_if(row, [&](const auto& c) { return !columns.hasField(c.first); });
    // Added after the filter, so it is written unconditionally. It cannot clash with a sample,
    // because the Num box names no column in either of the two forms that come through here.
    row.emplace_back(u"NumeroNota"_s, u"12345678"_s);
    clearAndInsert(hub, hub.ZivaraLocal, u"impnfs"_s, row);
    // A single item line. Code, unit and description follow the boxes, but quantity, price and
    // total are constants that repeat the samples of CQT, CUT and CVT: 100, 92,91 and 9291,12.
    sampleItems(hub, 1, boxText(d, u"Cod"_s), boxText(d, u"CUN"_s), 100, 92.91, 9291.12, boxText(d, u"CDE"_s));
}

// Prints through the real service layout; here the preview flag is honoured, as this form has both
// buttons.
void serviceTest(FormDesigner& d, bool preview)
{
    const ui::WaitCursor wait;
    // Must come before the form is built and put together, since the form prints from the tables
    // this fills.
    serviceWorkRow(d);
    auto form = std::make_shared<TQrNotaServico>(d.hub());
    // The note number is set on the form twice, for its two places on the sheet, and the seller is
    // taken from its box. All three are set before Monta() so that they are there when the page is
    // put together.
    form->QrNumeroNota = u"12345678"_s;
    form->QrNumeroNota2 = u"12345678"_s;
    form->QrVendedor = boxText(d, u"Ven"_s);
    form->Monta();
    showTest(d, form, preview);
}

// ------------------------------------------------------------ service invoice-bill

const std::vector<FieldText> kServiceBillTexts = withExtras(kServiceSharedTexts, {
    {"CFO", "CFOP", "5933"},
    {"Nom", "Nome do Serviço", "Prestação de Serviço"},
    {"Obs1Cab", "Observação 1", "Obs1"},
    {"Obs2Cab", "Observação 2", "Obs2"},
    {"Obs3Cab", "Observação 3", "Obs3"},
    {"Obs4Cab", "Observação 4", "Obs4"},
    {"Obs5Cab", "Observação 5", "Obs5"},
    {"Obs6Cab", "Observação 6", "Obs6"},
    {"Cli", "Nome do Cliente", "CLIENTE DE TESTE LTDA", "cliente"},
    {"Emt", "Data de Emissão", "01/03/2006", "emissao"},
    {"Cod", "Código do Serviço", "0001"},
    {"CDE", "Descrição do Serviço", "Serviço de manutenção de teste"},
    {"Ali", "Alíquota ISS", "5,00"},
    {"Jur", "Juros de Atraso", "0,33"},
    {"NumRod", "Número da Nota no Rodapé", "12345678"},
    {"FTN", "Número da Fatura", "VN-00000001"},
    {"DPV", "Valor da Duplicata", "9891,12"},
    {"DPN", "Número da Duplicata", "VN-00000001-F01"},
    {"FTD", "Vencimento", "01/04/2006"},
    {"ExtFat", "Valor por Extenso", "NOVE MIL OITOCENTOS E NOVENTA E UM REAIS E DOZE CENTAVOS", "extenso"},
    {"InsFat", "Inscrição Estadual", "123.456.789.110"},
    {"CPFFat", "CPF / CGC", "12.345.678/0001-90", "cpfcgc"},
    {"CEPFat", "CEP", "01001-000"},
    {"MunFat", "Cidade", "SÃO PAULO"},
    {"UFFat", "UF", "SP"},
    {"BaiFat", "Bairro", "CENTRO"},
    {"EndFat", "Endereço de Cobrança", "RUA DAS FLORES, 100"},
    {"CliFat", "Razão Social", "CLIENTE DE TESTE LTDA"},
    {"Irrf", "Imposto de Renda", "150,00", "irrf"},
});

// The names ending in Fat are boxes of their own, apart from the header's: Cli and CliFat both
// show the client, each with its own place in the row. No group here carries a bill number, which
// is why this form is given no bill slots.
const QStringList kServiceBillFooter = {u"Ali"_s,    u"Jur"_s,    u"NumRod"_s, u"FTN"_s,    u"DPV"_s,    u"DPN"_s,
                                        u"FTD"_s,    u"ExtFat"_s, u"InsFat"_s, u"CPFFat"_s, u"CEPFat"_s, u"MunFat"_s,
                                        u"UFFat"_s,  u"BaiFat"_s, u"EndFat"_s, u"CliFat"_s, u"Iss"_s,    u"Irrf"_s,
                                        u"VLS"_s,    u"VLT"_s};

// Shares the work row with serviceTest but builds the invoice-bill layout. The preview flag is
// ignored, as the form's only test button is the one captioned "&Preview".
void serviceBillTest(FormDesigner& d, bool)
{
    const ui::WaitCursor wait;
    serviceWorkRow(d);
    auto form = std::make_shared<TQrServicoFatura>(d.hub());
    // Both numbers, the one at the top and the one in the footer, are set before ConfigNota(), the
    // last call before the form is shown.
    form->QrNumeroNota = u"12345678"_s;
    form->QrNotaRodape = u"12345678"_s;
    form->ConfigNota();
    showTest(d, form, true);
}

// ------------------------------------------------------------ booklet

const std::vector<FieldText> kBookletTexts = {
    {"cli", "Nome do Cliente", "Nome do Cliente"},
    {"End", "Endereço do cliente", "Endereço do cliente"},
    {"Emi", "Data Emissão / Compra", "Data Emissão / Compra"},
    {"Ven", "Data Vencimento", "Data Vencimento"},
    {"Doc", "Número do Documento", "Número do Documento"},
    {"Tot", "Total da Compra", "Total da Compra"},
    {"Val", "Valor Parcela", "Valor Parcela"},
};

// Two rows of four identical test slips, the work table emptied first;
// the layout is not saved, so the preview shows the last saved one.
void bookletTest(FormDesigner& d, bool)
{
    shell::HubContext& hub = d.hub();
    const ui::WaitCursor wait;
    db::Query q(&hub.ZivaraLocal);
    q.exec(u"delete from impcarne"_s);
    // Formatted once and used for both issue and due date of every slip. It joins the values
    // without db::quote, unlike the texts, so FormatSqlDate has to return a finished SQL literal.
    const QString date = shell::FormatSqlDate(shell::cfg::get(hub.settings, shell::cfg::DataDisplay));
    QStringList columns, values;
    // Each turn adds seven columns and seven values in the same order, for example Cli1, end1,
    // emi1, ven1, doc1, tot1, val1. After four turns both lists hold 28 entries; a column added to
    // one list needs its value at the same position in the other.
    for (int slot = 1; slot <= 4; ++slot) {
        const QString n = QString::number(slot);
        columns << u"Cli"_s + n << u"end"_s + n << u"emi"_s + n << u"ven"_s + n << u"doc"_s + n << u"tot"_s + n
                << u"val"_s + n;
        values << db::quote(u"CLIENTE TESTE DO CARNÊ"_s) << db::quote(u"RUA DO TESTE, 123 - CENTRO"_s) << date << date
               << db::quote(u"Numero Venda"_s) << db::quote(u"123.45"_s) << db::quote(u"23.67"_s);
    }
    // Both lists are put in by one arg() call, so a percent sign inside a value is not taken for a
    // placeholder.
    const QString insert =
        u"insert into impcarne (%1) values (%2)"_s.arg(columns.join(u','), values.join(u','));
    // The same statement runs twice, which gives two rows and eight slips in all.
    for (int i = 0; i < 2; ++i)
        q.exec(insert);
    // The preview builds its own report from the work table, so this test does not pass through
    // showTest and leaves `lastTest` as it was.
    TQrCarnePreview(hub, &d);
    // Gives the keyboard focus back to the designer once the preview call has returned.
    d.setFocus();
}

// Registers how a designer is opened under `key`; no window is made until the screen is requested.
// `T` must be a widget that can be built from a hub and a parent, as the five classes below are.
template <class T>
void publish(const QLatin1String& key)
{
    shell::Screens::registerOpener(key, [](const shell::ScreenRequest& r) {
        // Covers the whole opening, since building a designer can take a moment; it ends with the
        // lambda.
        const ui::WaitCursor wait;
        // Starts as false so that show() runs only for a designer built by this very request. One
        // that was already open is left to openSingle.
        bool created = false;
        T* designer = shell::Screens::openSingle<T>([&] { return new T(r.hub, r.parent); }, &created);
        if (created)
            designer->show();
    });
}

} // namespace

// The form's description is written with designated initialisers, which must follow the order of
// the members in DesignerForm. What is not named keeps its default: here bands, paper list and the
// Preview button are on. Six bills match the six numbered texts of FT, VF and PF.
TDefineFiscal::TDefineFiscal(shell::HubContext& hub, QWidget* parent)
    : FormDesigner(hub,
                   {.className = u"TDefineFiscal"_s,
                    .title = u"Definição do Formato da Nota Fiscal"_s,
                    .table = u"confignf"_s,
                    .services = true,
                    .billColumn = u"QtdeFaturas"_s,
                    .maxBills = 6,
                    .footerGroups = {u"BIc"_s, u"Icm"_s, u"BIS"_s, u"VIS"_s, u"VLP"_s, u"VLF"_s, u"VLS"_s, u"OUT"_s,
                                     u"IPI"_s, u"VLT"_s, u"TNM"_s, u"TEM"_s, u"TPL"_s, u"TUA"_s, u"TCG"_s, u"TEN"_s,
                                     u"TMN"_s, u"TUB"_s, u"TIN"_s, u"TQT"_s, u"TES"_s, u"TMA"_s, u"TNU"_s, u"TPB"_s,
                                     u"TPS"_s, u"NNB"_s, u"Ob"_s, u"RodEmi"_s},
                    .servicesGroups = {u"CodSer"_s, u"DescSer"_s, u"ValSer"_s, u"TotSer"_s, u"QtdSer"_s, u"UndSer"_s,
                                       u"BaseIss"_s, u"AliqIss"_s, u"Iss"_s, u"TotalServico"_s},
                    .lineLead = u"CodSer"_s,
                    .options = {{"DBCheckBox6", "Imprima Doc do pagamento na Nota", "ImprimeDocumentoNFiscal"},
                                {"DBCheckBox1", "Use Observação Superior na Nota", "ImprimeObservacaoSuperior"},
                                {"DBCheckBox2", "Imprima Serviços", "ImprimeServico"}},
                    .fonts = {u"Arial"_s, u"MS Sans Serif"_s, u"MS Serif"_s},
                    .upperNotes = {u"Obs1Cab"_s, u"Obs2Cab"_s, u"Obs3Cab"_s, u"Obs4Cab"_s, u"Obs5Cab"_s, u"Obs6Cab"_s},
                    .texts = kGoodsTexts,
                    .billSlot = billSlotOf,
                    .saveBeforeTest = true,
                    .testPrint = goodsTest},
                   parent)
{
}

// One flat sheet sized in millimetres. With no bill column and no `billSlot` its boxes belong to
// no numbered bill. `saveBeforeTest` keeps its default of true, so the test runs on a saved
// layout.
TDefineFatura::TDefineFatura(shell::HubContext& hub, QWidget* parent)
    : FormDesigner(hub,
                   {.className = u"TDefineFatura"_s,
                    .title = u"Definição do Formato de Fatura / Duplicata"_s,
                    .table = u"configdp"_s,
                    .bands = false,
                    .paperList = false,
                    .texts = kBillTexts,
                    .previewButton = false,
                    .printCaption = u"&Preview"_s,
                    .testPrint = billTest},
                   parent)
{
}

// Four bills, to match the texts FT1 to FT4 and DP1 to DP4, although billSlotOf would accept up to
// 6. Fax is skipped because kServiceTexts has no text for it. There is no services band:
// `services` keeps its default of false.
TDefineServico::TDefineServico(shell::HubContext& hub, QWidget* parent)
    : FormDesigner(hub,
                   {.className = u"TDefineServico"_s,
                    .title = u"Definição do Formato da Nota Fiscal de Serviços"_s,
                    .table = u"configns"_s,
                    .billColumn = u"QtdeFaturas"_s,
                    .maxBills = 4,
                    .firstDuplicateOnZero = true,
                    .footerGroups = kServiceFooter,
                    .skippedGroups = {u"Fax"_s},
                    .texts = kServiceTexts,
                    .billSlot = billSlotOf,
                    .testPrint = serviceTest},
                   parent)
{
}

// The caption columns let the row's own wording replace the sample: with "Obs1Cab=Obs1" the box
// shows column Obs1 when it is filled and the sample "Obs1" when it is empty.
TDefineServicoFatura::TDefineServicoFatura(shell::HubContext& hub, QWidget* parent)
    : FormDesigner(hub,
                   {.className = u"TDefineServicoFatura"_s,
                    .title = u"Definição do Formato da Nota Fiscal de Serviço e Fatura"_s,
                    .table = u"confignsf"_s,
                    .footerGroups = kServiceBillFooter,
                    .captionColumns = {u"Obs1Cab=Obs1"_s, u"Obs2Cab=Obs2"_s, u"Obs3Cab=Obs3"_s, u"Obs4Cab=Obs4"_s,
                                       u"Obs5Cab=Obs5"_s, u"Obs6Cab=Obs6"_s, u"Nom=NomeServico"_s},
                    .texts = kServiceBillTexts,
                    .previewButton = false,
                    .printCaption = u"&Preview"_s,
                    .testPrint = serviceBillTest},
                   parent)
{
}

// None of the texts names a work column, so bookletTest writes its own values instead of taking a
// sample row. `saveBeforeTest` is off, hence a box that was moved but not saved shows at its old
// place in the preview.
TDefineCarne::TDefineCarne(shell::HubContext& hub, QWidget* parent)
    : FormDesigner(hub,
                   {.className = u"TDefineCarne"_s,
                    .title = u"Definição do Formato do Carnê Pré-Impresso"_s,
                    .table = u"configcarne"_s,
                    .bands = false,
                    .paperList = false,
                    .texts = kBookletTexts,
                    .previewButton = false,
                    .printCaption = u"&Preview"_s,
                    .saveBeforeTest = false,
                    .testPrint = bookletTest},
                   parent)
{
}

// A plain pass-through to the module's public booklet preview; bookletTest does not use the
// result.
bool TQrCarnePreview(shell::HubContext& hub, QWidget* owner) { return printing::previewQrCarne(hub, owner); }

// Only fills the register of screens, so it has to run before any of the five keys is requested.
void registerDesignerScreens()
{
    // The same name stands for two things: the template argument is the designer class, the
    // qualified one the screen key. Without the printing::screens prefix the name would find the
    // class.
    publish<TDefineFiscal>(printing::screens::TDefineFiscal);
    publish<TDefineFatura>(printing::screens::TDefineFatura);
    publish<TDefineServico>(printing::screens::TDefineServico);
    publish<TDefineServicoFatura>(printing::screens::TDefineServicoFatura);
    publish<TDefineCarne>(printing::screens::TDefineCarne);
}

} // namespace printing::internal::designer
