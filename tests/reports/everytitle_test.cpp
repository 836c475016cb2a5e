// Every title of every tab of the report centre, and every chart, run as a
// user runs it on one fixture month: two companies, three sellers, two
// cities and a customer without one, two payment forms. Each title is
// chosen with the mouse and run by "Siga", and its print is read back: no
// error box, no statement the server refused, its rows and each group's
// total as the fixture holds them, and its audit line with the filter.
#include "boxanswers.h"
#include "hubtest.h"
#include "platform/db/sqltext.h"
#include "reportshots.h"
#include "platform/report/bandedreport.h"
#include "printing/api/preview.h"
#include "reports/commission/comissaotab.h"
#include "reports/especial/especialtab.h"
#include "reports/finance/financetab.h"
#include "reports/charts/graficos.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/output.h"
#include "reports/prices/precostab.h"
#include "reports/reports_api.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using reports::internal::TMenuRelatorio;

namespace {
// The names of this file stay its own when the test files are compiled in
// one batch.
namespace everytitle {

// What a case does to its tab after its title and model are chosen.
using Panel = std::function<void(QWidget& screen)>;

// One row of the table in cases(), filled by position in braces, so the order of the fields is
// part of the format: a field put in the middle shifts the values of the rows behind it, and a new
// one belongs at the end with a default. The first three have no default and must not be null,
// since they are turned into strings or dereferenced.
struct TitleCase {
    // Compared as UTF-8 with the text of the centre's tabs and with the slice's tab. "Gráficos"
    // names no tab of the centre: PrintsItsRows sends those rows to runChart.
    const char* tab;
    // Must equal one entry of the tab's list to the letter, as clickTitle looks for an exact
    // match; the same text goes into the set of covered titles. Several rows may share a title,
    // one for each model.
    const char* title;
    // The object name of the radio button clicked after the title, or an empty string when none is
    // to be clicked. For a chart it chooses the page instead: "Estoque" the second one, another
    // value the first.
    const char* model;
    // Patterns the print's lines match, each on a line after the one before
    // (a group's heading, its rows, its total, the next group ...).
    QStringList lines;
    // These are regular expressions searched in the whole print at once, unlike the patterns
    // above. Here ^ and $ stand for the ends of the whole text, not of a line, and special
    // characters need their escape.
    QStringList absent = {};   // texts the print does not hold
    // Plain text looked for with contains(), so the brackets and quotes of a filter are written as
    // they are, without escapes.
    QString audit = {};        // a text the run's audit line holds
    Panel panel = {};
    // Only the beginning is compared, so a message that goes on with a directory can be given up
    // to the part that varies. When it is empty, the run may show no message apart from a question
    // it asks.
    QString box = {};          // the one message the run shows, when it ends in one
    // What a run that prints nothing leaves: the rows of this select (one
    // column `x`), in text order, read as its print.
    QString result = {};
    // Queued before the click. A row with an answer expects one box more: with "SIM" and a closing
    // message the run must show exactly two.
    const char* answer = nullptr;  // to the question the run asks first
    // Zero leaves the page count unchecked. The customer print with a page for each customer asks
    // for 3, since JOAO, MARIA and PEDRO have documents in the month and LUCIA has none.
    int pages = 0;                 // the pages the print takes at least
};

// Finds a widget by object name at any depth. A miss is recorded as a failure but does not stop
// the test, and null is returned, which is why typeInto and tick test the pointer before they use
// it.
template <class T>
T* child(QWidget& screen, const char* name)
{
    T* w = screen.findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
}

// Fills a field by name, whether it is a line edit or a combo box, so a case need not know which.
// The first lookup is silent because a miss there may just mean a combo; the second goes through
// child(), which reports a name that fits neither.
void typeInto(QWidget& screen, const char* name, const QString& text)
{
    if (auto* e = screen.findChild<QLineEdit*>(QString::fromLatin1(name))) {
        // The old content is selected so that the typed keys replace it instead of being added to
        // it. Keys are sent rather than setText, so that the field's own key handling and mask
        // take part as they do for a user.
        e->setFocus();
        e->selectAll();
        // Under an input mask typing starts at the cursor, so it goes to the first place. The mask
        // puts in its separators itself: under one shaped like 99/99/9999 the keys 01032026 read
        // 01/03/2026.
        if (!e->inputMask().isEmpty())
            e->setCursorPosition(0);
        QTest::keyClicks(e, text);
        return;
    }
    // A combo box is set directly, without keys. findText wants the whole entry in its exact case,
    // so a text that is only part of an entry counts as not found.
    if (auto* combo = child<QComboBox>(screen, name)) {
        const int i = combo->findText(text);
        // An entry found is chosen by index. In a combo that cannot be edited, a text not found
        // gives index -1, which clears the choice; in an editable one the text is written into its
        // edit field.
        if (i >= 0 || !combo->isEditable())
            combo->setCurrentIndex(i);
        else
            combo->setEditText(text);
    }
}

// Ticks exactly the named entries of a check list.
void tick(QWidget& screen, const char* list, const QStringList& entries)
{
    // Entries not named are unticked as well, so the result does not hang on what the screen ticks
    // by default. A name the list does not hold changes nothing and is not reported.
    if (auto* l = child<QListWidget>(screen, list))
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setCheckState(entries.contains(l->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

// Makes the panel step that picks a seller. The returned function keeps the pointer, not a copy of
// the text, and runs much later from runTitle, so the name has to be a string literal or something
// that lives as long.
Panel seller(const char* name)
{
    return [name](QWidget& s) { typeInto(s, "CbFuncionarioEstoque", QString::fromLatin1(name)); };
}

// The first pattern the text's lines do not match in order, or empty.
QString unmatched(const QString& text, const QStringList& patterns)
{
    // One pass without going back: `at` moves on through the lines and never returns. For the
    // lines A, B, A the patterns A, B, A match, while B, B gives back the second B. Lines between
    // two matches are passed over, so a case names just the rows it cares about, and an empty list
    // of patterns fits any text.
    const QStringList lines = text.split(u'\n');
    qsizetype at = 0;
    for (const QString& p : patterns) {
        // Matched against one line at a time, so ^ and $ in a case's patterns bind to the ends of
        // that line.
        const QRegularExpression re(p);
        while (at < lines.size() && !re.match(lines[at]).hasMatch())
            ++at;
        // The lines ran out before this pattern was found. It is returned as it was written, so
        // the failure message can quote it.
        if (at == lines.size())
            return p;
        // A matched line is used up. Two patterns can thus not be met by the same row, which is
        // what makes two AGUA rows under one customer prove two rows.
        ++at;
    }
    return {};
}

// What the Especial tab's checks say when they are done.
const QString kChecked = u"Relatório Concluído com Sucesso !!!"_s;

// The prices of the register, as a price calculation leaves them.
const QString kPrices = u"select concat_ws('|',Codigo,Empresa,round(PrecoCompra,2),round(PrecoCusto,2),round(CustoMedio,2),"
                        u"round(PrecoVenda,2),round(coalesce(PrecoRevenda,0),2),round(coalesce(PrecoPromocao,0),2),"
                        u"round(coalesce(PrecoPromocaoRevenda,0),2)) x from %1.estoque where Codigo like 'P%'"_s;

// The finance tab's data kinds of most cases.
const QStringList kLedgerKinds = {u"A Receber"_s, u"Recebido"_s, u"A Pagar"_s, u"Pago"_s};

// The table that drives the test. Rows are dealt out to the slices by their place among the rows
// of their tab, so a row put in or moved changes which part runs the ones behind it. Texts are
// compared with the screen, so they keep its accents and spacing.
const QList<TitleCase>& cases()
{
    // The figures follow from fixtureMonth. Sales are 100 + 60 + 30 + 45 and the service order 20,
    // together 255,00: MARIA 145, JOAO 80, PEDRO 30. At purchase price the goods are 13 x 5 + 4 x
    // 8 + 3 x 7 = 118, which leaves a profit of 137, or 53,73 % of 255. Changing one quantity or
    // price in the fixture moves many rows here.
    static const QList<TitleCase> all = {
        // ---------------------------------------------------------------- Estoque
        {"Estoque", "Análise de Giro", "", {u"P1 +AGUA .* 13,00 +13,00"_s, u"Total.* 20,00 +20,00"_s}},
        {"Estoque", "Análise de Giro por Cliente", "", {u"ANA +MARIA .* 14 +14,00"_s, u"CARLA +PEDRO .* 2 "_s}},
        {"Estoque", "Análise de Vendas entre Empresas", "", {u"^BEBIDAS"_s, u"P1 +AGUA"_s, u"^LIMPEZA"_s, u"P2 +SABAO"_s}},
        {"Estoque", "Apuração de Tributos a Pagar", "", {u"05/03/26 .* 100,00"_s, u"Total.*:.* 255,00"_s}},
        {"Estoque", "Apuração de Tributos por Cupom Fiscal", "", {u"20/03/26 .*000456 .* 45,00"_s, u"Total.* 45,00"_s}},
        {"Estoque", "Apuração de Tributos por Nota Fiscal", "", {u"05/03/26 .*NF000101 .* 100,00"_s}},
        {"Estoque", "Apuração de Tributos por Produto", "",
         {u"Produto : +P1"_s, u"AGUA +000101 "_s, u"AGUA +000104 "_s, u"Tot +130,00"_s, u"Produto : +P2"_s, u"SABAO +000102 "_s,
          u"SABAO +000301 "_s, u"Tot +80,00"_s, u"Produto : +P3"_s, u"Tot +45,00"_s}},
        {"Estoque", "Clientes que estão com o produto acabando", "", {u"MARIA .*P1 +AGUA"_s}},
        {"Estoque", "Clientes que não estão Comprando", "", {u"^LUCIA "_s}, {u"MARIA"_s, u"JOAO"_s},
         u"(Vendedor='ANA')"_s, seller("ANA")},
        {"Estoque", "Clientes que não estão Comprando X Vendedor", "", {u"^LUCIA "_s}, {u"MARIA"_s},
         u"(Vendedor='ANA' or VendedorAdicional like 'ANA')"_s, seller("ANA")},
        {"Estoque", "Comparativo de Venda por Grupo", "RdEstoqueSintetico",
         {u"Grupo +BEBIDAS"_s, u"AGUA +13 UN +130,00 +78,00"_s, u"Total: +175,00"_s, u"Grupo +LIMPEZA"_s,
          u"SABAO +4 UN +80,00"_s, u"Total: +80,00"_s}},
        {"Estoque", "Comparativo de Venda por Grupo", "RdEstoqueAnalitico",
         {u"Grupo +BEBIDAS"_s, u"NF000101 +MARIA +\\(000101\\)AGUA"_s, u"Total: +175,00"_s, u"Grupo +LIMPEZA"_s, u"NF000301 +JOAO +\\(000301\\)SABAO"_s,
          u"Total: +80,00"_s},
         {}},
        {"Estoque", "Comparativo de Venda por Grupo", "RdSuperSintetico",
         {u"BEBIDAS +16 +175,00"_s, u"LIMPEZA +4 +80,00"_s}},
        {"Estoque", "Curva ABC Cliente Percentual", "",
         {u"\\(A=80%\\) \\(B=15%\\) \\(C=5%\\)"_s, u"^MARIA .* 145,00 +A$"_s, u"^JOAO .* 80,00 +B$"_s,
          u"^PEDRO .* 30,00 +C$"_s, u"Total.* 255,00"_s}},
        {"Estoque", "Curva ABCD Cliente Percentual", "",
         {u"^MARIA .* 145,00 +A$"_s, u"^JOAO .* 80,00 +B$"_s, u"^PEDRO .* 30,00 +C$"_s, u"^LUCIA .* D$"_s}},
        {"Estoque", "Curva ABC Cliente Valor", "",
         {u"\\(A>=100\\) \\(B entre 50 e 100\\) \\(C<=50\\)"_s, u"^MARIA .* 145,00 +A$"_s, u"^JOAO .* 80,00 +B$"_s,
          u"^PEDRO .* 30,00 +C$"_s},
         {},
         {},
         [](QWidget& s) {
             // The limits the heading must repeat, chosen so that each class gets one customer:
             // MARIA's 145,00 lies above 100, JOAO's 80,00 between 50 and 100, PEDRO's 30,00 below
             // 50.
             typeInto(s, "A", u"100"_s);
             typeInto(s, "C", u"50"_s);
         }},
        {"Estoque", "Curva ABC Produto Percentual", "",
         {u"\\(A=80%\\) \\(B=15%\\) \\(C=5%\\)"_s, u"^AGUA +13 +130,00 +A +A$"_s, u"^SABAO +4 +80,00 +B +B$"_s,
          u"^SUCO +3 +45,00 +C +C$"_s, u"Total.* 20,00 +255,00"_s}},
        {"Estoque", "Entrada de Produto Sintética", "", {u"000201 .*DISTRIB .* 180,00"_s}},
        {"Estoque", "Fatura Cartão Fidelidade", "", {u"JOAO"_s, u"PEDRO"_s}, {}, {},
         [](QWidget& s) { typeInto(s, "EdFaturaVencimento", u"10/04/2026"_s); }},
        {"Estoque", "Inventário Fiscal", "", {u"P1 +AGUA +UN +50 +6,00 +300,00"_s, u"P4 +VELA"_s}},
        {"Estoque", "Inventário Gerencial", "", {u"P1 .*AGUA"_s, u"P4 .*VELA"_s}},
        {"Estoque", "Inventário Fiscal em Arquivo", "", {}, {}, {}, {}, u"Arquivo ( INVFISC.txt ) Gerado no Diretório"_s},
        {"Estoque", "Inventário Gerencial em Arquivo", "", {}, {}, {}, {}, u"Arquivo ( INVGEREN.txt ) Gerado no Diretório"_s},
        {"Estoque", "Listagem Para Atualização de Preços", "", {u"000201"_s, u"AGUA"_s}},
        {"Estoque", "Lucro de Venda Analítico", "",
         {u"Produto: AGUA"_s, u"000101 .*MARIA .*100,00"_s, u"Total Parcial +13 AGUA +65,00 +130,00 +65,00 +50,00"_s}},
        {"Estoque", "Lucro de Venda Sintético", "",
         {u"P3 +SUCO +3 +21,00 +45,00 +24,00 +53,33$"_s, u"Total\\.\\.\\.: +118,00 +255,00 +137,00 +53,73%$"_s}},
        {"Estoque", "Lucro por Empresa", "RdEstoqueSintetico", {u"LOJA .* 800,00 .* 100,00 .* -700,00"_s}},
        {"Estoque", "Lucro por Empresa", "RdEstoqueAnalitico", {u"Empresa : +LOJA"_s, u"AL1 "_s}},
        {"Estoque", "Mapa de Vendas", "RdEstoqueSintetico", {u"FILIAL .* 75,00"_s, u"LOJA .* 180,00 .* 160,00"_s}},
        {"Estoque", "Mapa de Vendas", "RdEstoqueAnalitico", {u"LOJA +P1 +AGUA"_s}},
        {"Estoque", "Margem de Lucro por Cliente", "",
         {u"MARIA .* 72,00 +145,00 +73,00 +50,34$"_s, u"Total\\.\\.\\.: +118,00 +255,00 +137,00 +53,73$"_s}},
        {"Estoque", "Margem de Lucro por Fornecedor", "", {u"DISTRIB .* 118,00 +255,00 +137,00 +53,73$"_s}},
        {"Estoque", "Movimentação Geral", "RdEstoqueSintetico",
         {u"000101 +NF000101 +MARIA"_s, u"000104 +NF000104 +MARIA .* 45,00"_s, u"CARTAO +90,00"_s, u"DINHEIRO +145,00 +100,00"_s}},
        {"Estoque", "Movimentação Geral", "RdEstoqueAnalitico", {u"000101"_s, u"AGUA"_s}},
        {"Estoque", "Movimentação Geral", "RdSuperSintetico", {u"000101 .*MARIA .*AGUA"_s}},
        {"Estoque", "Movimentação de Produtos", "RdEstoqueSintetico", {u"P1 +AGUA"_s, u"P2 +SABAO"_s}},
        {"Estoque", "Movimentação de Produtos", "RdEstoqueAnalitico", {u"P1"_s, u"000101"_s, u"P2"_s, u"000102"_s}},
        {"Estoque", "Movimentação de Produtos", "RdSuperSintetico", {u"000101 .*P1 +AGUA"_s}},
        {"Estoque", "Movimentação diária por produto", "",
         {u"05/03/26 .* 10 "_s, u"20/03/26 .* 3 "_s}, {}, {},
         [](QWidget& s) { typeInto(s, "CbCodigo", u"P1"_s); }},
        {"Estoque", "Movimentação por Cliente", "RdEstoqueSintetico",
         {u"Cliente +JOAO"_s, u"P2 +SABAO +4 +80,00"_s, u"Total: +4 +80,00"_s, u"Cliente +MARIA"_s, u"P1 +AGUA +10 +100,00"_s, u"P1 +AGUA +3 +30,00"_s,
          u"Total: +14 +145,00"_s},
         {u"Documento"_s}},
        {"Estoque", "Movimentação por Cliente", "RdEstoqueAnalitico",
         {u"Cliente +JOAO"_s, u"Código +Cód Fábrica"_s, u"P2 .*000102 +NF000102 .* 3 +60,00"_s, u"Total: +4 +80,00"_s,
          u"Cliente +MARIA"_s, u"Total: +14 +145,00"_s}},
        // With the purchase price the code columns hold the validity (by the
        // line's lot) and the lot; each customer on a page of its own.
        {"Estoque", "Movimentação por Cliente", "RdEstoqueAnalitico",
         {u"Cliente +JOAO"_s, u"Validade +Serial .* R\\$ Compra"_s, u"Cliente +MARIA"_s, u"28/03/26 +L1 +AGUA .*000101 .* 100,00"_s},
         {u"Cód Fábrica"_s, u"Total R\\$"_s},
         {},
         [](QWidget& s) { tick(s, "CbEstilo", {u"Produto"_s, u"Serviço"_s, u"Matéria Prima"_s, u"Preço de Compra"_s,
                                               u"Pular Pagina por Cliente"_s}); },
         {},
         {},
         nullptr,
         3},
        {"Estoque", "Movimentação por Cliente", "RdSuperSintetico", {u"MARIA .* 145,00"_s}},
        {"Estoque", "Movimentação por Fornecedor", "", {u"DISTRIB"_s, u"P1 .* 20 +100,00"_s}},
        {"Estoque", "Movimentação por Fornecedor", "RdSuperSintetico", {u"DISTRIB .* 180,00"_s}},
        {"Estoque", "Movimentação por Grupo", "", {u"BEBIDAS"_s, u"TOTAL +BEBIDAS +175,00 +100,00"_s}},
        {"Estoque", "Movimentação por Vendedor no Produto", "RdEstoqueAnalitico", {u"ANA"_s, u"AGUA"_s}},
        {"Estoque", "Movimentação por Vendedor no Produto", "RdSuperSintetico", {u"ANA +145,00 +14,00"_s}},
        {"Estoque", "Movimentação por Vendedor no Total", "RdEstoqueAnalitico", {u"ANA"_s, u"AGUA"_s}},
        {"Estoque", "Movimentação por Vendedor no Total", "RdSuperSintetico", {u"ANA +145,00 +2,00"_s}},
        {"Estoque", "Movimentação sem Financeiro", "", {u"000301 +NF000301 +JOAO"_s}, {u"000101 "_s}},
        {"Estoque", "Participação do Produto na Empresa", "RdEstoqueSintetico", {u"P1 +AGUA +13 .*130,00"_s}},
        {"Estoque", "Participação do Produto na Empresa", "RdEstoqueAnalitico", {u"P1 +AGUA +13 .*130,00"_s}},
        {"Estoque", "Produtos Mais e Menos Vendido", "",
         {u"P1 .*AGUA .* 13 +130,00"_s, u"P2 .*SABAO .* 4 +80,00"_s, u"Total.* 20,00 +255,00"_s}},
        // The balance at its sale price, and headed so.
        {"Estoque", "Produtos sem Saída", "", {u"Saldo Estoque +Valor Venda"_s, u"P4 .*VELA .* 5,00 +20,00"_s}, {u"Valor Custo"_s}},
        {"Estoque", "Projeção de Venda", "", {u"P1 +AGUA"_s}, {}, {}, [](QWidget& s) { typeInto(s, "A", u"10"_s); }},
        {"Estoque", "Relação de Expedição e Custódia", "RdEstoqueSintetico", {u"Relação de Expedição e Custódia"_s}},
        {"Estoque", "Relação de Expedição e Custódia", "RdEstoqueAnalitico", {u"Cust"_s}},
        {"Estoque", "Relação de Expedição e Custódia", "RdSuperSintetico", {u"Cust"_s}},
        {"Estoque", "Relação de Produtos por Serial", "", {u"Produtos por Serial"_s}},
        {"Estoque", "Romaneio de Entrega", "", {u"000101 +NF000101 +MARIA"_s}},
        {"Estoque", "Romaneio de Entrega por Bairro", "", {u"000101 .*MARIA +CENTRO +DINHEIRO"_s}},
        {"Estoque", "Sugestão de Compra", "RdEstoqueSintetico", {u"P1 +AGUA"_s}, {}, {},
         [](QWidget& s) { typeInto(s, "A", u"30"_s); }},
        {"Estoque", "Sugestão de Compra", "RdEstoqueAnalitico", {u"P1"_s}},
        {"Estoque", "Validade de Produtos", "", {u"P1 .*AGUA .*L1 .*S1 .*28/03/"_s}},
        {"Estoque", "Venda Estoque Externo", "", {u"Estoque Externo"_s}},
        {"Estoque", "Vendas por Cidade", "", {u"CAMPINAS .* 80,00"_s, u"SANTOS .* 145,00"_s}},
        {"Estoque", "Vendedor em Função do Fornecedor", "", {u"DISTRIB .* 255,00"_s}},
        {"Estoque", "Última compra de Clientes", "", {u"JOAO .*BRUNO +10/03/26 0001"_s, u"MARIA .*ANA +20/03/26 0001"_s}},

        // ---------------------------------------------------------------- Financeiro
        {"Financeiro", "% de Clientes por Indicação", "", {u"JOAO"_s}},
        {"Financeiro", "% de Clientes Potenciais por Indicação", "", {u"Indicação"_s}},
        {"Financeiro", "Cliente", "CprSintetico", {u"JOAO .* 60,00"_s, u"MARIA .* 145,00 +100,00"_s}},
        {"Financeiro", "Cliente", "CprAnalitico", {u"Cliente: JOAO"_s, u"000102-F1 "_s, u"Cliente: MARIA"_s, u"000101-F1 "_s}},
        {"Financeiro", "Data de Pagamento", "", {u"000101-F1 "_s}},
        {"Financeiro", "Data de Vencimento", "", {u"Dt Venc: 05/03/2026"_s, u"000101-F1 .*MARIA"_s}},
        {"Financeiro", "Extrato de Limite por Cliente", "", {u"MARIA .* 500,00"_s}},
        {"Financeiro", "Extrato por Cliente", "", {u"000101-F1 "_s}},
        {"Financeiro", "Faixa de Data", "CprSintetico", {u"JOAO .* 60,00"_s}},
        {"Financeiro", "Faixa de Data", "CprAnalitico", {u"Cliente: JOAO"_s, u"000102-F1 "_s}},
        {"Financeiro", "Fatura Cartão Fidelidade", "", {u"JOAO"_s}, {}, {},
         [](QWidget& s) { typeInto(s, "EdVencimentoFatura", u"10042026"_s); }},
        {"Financeiro", "Fluxo de Caixa", "CprSintetico", {u"05/03/26 .* 100,00"_s}},
        {"Financeiro", "Fluxo de Caixa", "CprAnalitico", {u"Dt Venc: 05/03/2026"_s}},
        {"Financeiro", "Fluxo de Caixa por Emissão", "", {u"100,00"_s}},
        {"Financeiro", "Forma de Pagamento", "CprSintetico", {u"CARTAO +90,00 +0,00"_s, u"DINHEIRO"_s}},
        {"Financeiro", "Forma de Pagamento", "CprAnalitico",
         {u"Forma Pagame.* CARTAO"_s, u"000102-F1 +JOAO"_s, u"000103-F1 +PEDRO"_s, u"Tot.* +90,00"_s,
          u"Forma Pagame.* DINHEIRO"_s, u"000101-F1 +MARIA"_s}},
        {"Financeiro", "Fornecedor", "CprSintetico", {u"DISTRIB .* 180,00"_s, u"IMOBILIARIA .* 500,00 +500,00"_s}},
        {"Financeiro", "Fornecedor", "CprAnalitico", {u"Cliente: DISTRIB"_s, u"000201-F1 "_s}},
        {"Financeiro", "Gerar Arquivo para EQUIFAX", "", {}, {}, {}, {}, u"Arquivo (EQUIFAX.txt) Gerado no Diretório"_s},
        {"Financeiro", "Inadimplência por Cidade", "",
         {u"Vendedor +CAMPINAS"_s, u"JOAO .*000102-F1"_s, u"Vendedor +SANTOS"_s, u"MARIA .*000104-F1"_s, u"Vendedor +SEM CIDADE"_s,
          u"PEDRO .*000103-F1"_s}},
        {"Financeiro", "Inadimplência por Vendedor", "",
         {u"Vend/Func.*ANA"_s, u"MARIA .*000104-F1"_s, u"Vend/Func.*BRUNO"_s, u"JOAO .*000102-F1"_s}},
        // The administration's master carries its whole name.
        {"Financeiro", "Master + Principal + Secundário", "",
         {u"^ADMINISTRATIVO$"_s, u"ALUGUEL +-500,00 +-500,00"_s, u"TOTAL +ADMINISTRATIVO +-500,00 +-500,00"_s,
          u"^OPERACIONAL$"_s, u"VENDA DE PRODUTOS +235,00 +100,00"_s, u"TOTAL +OPERACIONAL +-399,50 +-200,00"_s}},
        {"Financeiro", "Pagamento de Funcionário", "CprSintetico",
         {u"ANA .*1\\.000,00 +150,00 +-300,00 +-55,50 +800,00 .*94,50$"_s,
          u"BRUNO .*800,00 +80,00 +0,00 +-20,00 +860,00 .*60,00$"_s}},
        {"Financeiro", "Pagamento de Funcionário", "CprAnalitico",
         {u"Funcion.* ANA"_s, u"Salário"_s, u"A Rece.* 800,00"_s, u"Funcion.* BRUNO"_s, u"A Rece.* 860,00"_s},
         {u"A Rece.* 1.660,00"_s}},
        {"Financeiro", "Principal / Secundário", "CprSintetico",
         {u"PRINCIPAL ADMINISTRATIVO"_s, u"ALUGUEL +-500,00 +-500,00"_s, u"PRINCIPAL VENDAS"_s, u"VENDA DE PRODUTOS"_s}},
        {"Financeiro", "Principal / Secundário", "CprAnalitico", {u"^ADMINISTRATIVO"_s, u"AL1 .*IMOBILIARIA"_s}},

        // ---------------------------------------------------------------- Comissão
        {"Comissão", "Baseado nas Vendas / O.S. / Pedido / Ordem de Produção", "CkComissaoSintetica", {u"ANA .* 145,00"_s}},
        {"Comissão", "Baseado nas Vendas / O.S. / Pedido / Ordem de Produção", "CkComissaoAnalitica",
         {u"ANA"_s, u"000101 "_s}},
        {"Comissão", "Em Função da Lucratividade da Ordem de Produção", "CkComissaoSintetica", {u"Total"_s}},
        {"Comissão", "Em Função da Lucratividade da Ordem de Produção", "CkComissaoAnalitica", {u"Lucratividade"_s}},
        {"Comissão", "Em Função da Margem de Lucro das Vendas", "CkComissaoSintetica", {u"ANA"_s}},
        {"Comissão", "Em Função da Margem de Lucro das Vendas", "CkComissaoAnalitica", {u"ANA"_s}},
        {"Comissão", "Em Função do Pagamento do Cliente e Margem de Lucro das Vendas", "CkComissaoSintetica", {u"Total"_s}},
        {"Comissão", "Em Função do Pagamento do Cliente e Margem de Lucro das Vendas", "CkComissaoAnalitica",
         {u"Margem"_s}},
        {"Comissão", "Em Função do Pagamento dos Clientes", "CkComissaoSintetica", {u"ANA"_s}},
        {"Comissão", "Em Função do Pagamento dos Clientes", "CkComissaoAnalitica", {u"ANA"_s}},
        {"Comissão", "Taxa de Serviço das Vendas do Ruzavir", "CkComissaoSintetica", {u"Total"_s}},
        {"Comissão", "Taxa de Serviço das Vendas do Ruzavir", "CkComissaoAnalitica", {u"Comiss"_s}},

        // ---------------------------------------------------------------- Cálculo de Preços: the register it leaves
        // Sale prices 10 % up (the question answered "SIM"); the products of the
        // month's register cost 5, 8, 7 and 2, with a margin of 50 %.
        {"Cálculo de Preços", "Cálculo Geral", "",
         {u"P1\\|LOJA\\|5.00\\|6.00\\|6.00\\|11.00\\|"_s, u"P4\\|LOJA\\|2.00\\|2.00\\|2.00\\|4.40\\|"_s}, {}, {},
         [](QWidget& s) {
             // Set directly, which emits toggled but not clicked. With 10 typed as the percentage,
             // the sale price of P1 goes from 10 to 11.00 and that of P4 from 4 to 4.40, while the
             // purchase, cost and average prices in the expected rows stay as the fixture has
             // them.
             child<QAbstractButton>(s, "AjusteVenda")->setChecked(true);
             typeInto(s, "PercentualVenda", u"10"_s);
         },
         u"ZE, Ajuste de Preço realizado com Sucesso. Foram ajustados 8 Produto(s)"_s, kPrices, "SIM"},
        // The average cost of the shop's purchase: 100,00 for 20 of P1.
        {"Cálculo de Preços", "Cálculo de Custo Médio ( Compra / Qtde de Compras )", "",
         {u"P1\\|FILIAL\\|5.00\\|6.00\\|6.00\\|"_s, u"P1\\|LOJA\\|5.00\\|6.00\\|5.00\\|"_s}, {}, {}, {},
         u"ZE, Cálculo de Custo Médio Realizado !!!"_s, kPrices},
        {"Cálculo de Preços", "Cálculo de Custo Médio ( Total Geral / Qtde )", "", {u"P1\\|LOJA\\|5.00\\|6.00\\|5.00\\|"_s},
         {}, {}, {}, u"ZE, Cálculo de Custo Médio Total Realizado !!!"_s, kPrices},
        {"Cálculo de Preços", "Cálculo de Custo Médio ( Empresa Enquadramento Normal )", "",
         {u"P1\\|LOJA\\|5.00\\|6.00\\|5.00\\|"_s}, {}, {}, {}, u"ZE, Cálculo de Custo Médio Total Realizado !!!"_s,
         kPrices},
        {"Cálculo de Preços", "Cálculo de Preço de Custo", "", {u"P1\\|LOJA\\|5.00\\|5.00\\|"_s}, {}, {}, {},
         u"ZE, Cálculo de Preço de Custo Realizado !!!"_s, kPrices},
        {"Cálculo de Preços", "Cálculo de Preço de Venda pelo Custo Médio", "",
         {u"P1\\|LOJA\\|5.00\\|6.00\\|6.00\\|9.00\\|"_s}, {}, {}, {},
         u"ZE, Cálculo de Preço de Venda pelo Custo Médio Realizado."_s, kPrices},
        // Narrowed to the products of one Extra 1 on the stock tab: the
        // imported candle alone is priced.
        {"Cálculo de Preços", "Cálculo de Preço de Venda pelo Preço de Compra", "",
         {u"P1\\|LOJA\\|5.00\\|6.00\\|6.00\\|10.00\\|"_s, u"P4\\|LOJA\\|2.00\\|2.00\\|2.00\\|3.00\\|"_s}, {}, {},
         [](QWidget& s) { typeInto(s, "CbExtra1", u"IMPORTADO"_s); },
         u"ZE, Cálculo de Preço de Venda pelo Preço de Compra."_s, kPrices},
        {"Cálculo de Preços", "Cálculo de Preço de Venda pelo Preço de Custo + % Lucro + Valor Adicional", "",
         {u"P1\\|LOJA\\|5.00\\|6.00\\|6.00\\|9.00\\|"_s}, {}, {}, {}, u"ZE, Cálculo de Preço de Venda pelo Preço de Custo."_s,
         kPrices},
        {"Cálculo de Preços", "Cálculo de Preço de Revenda em Função do Preço de Venda", "",
         {u"P1\\|LOJA\\|5.00\\|6.00\\|6.00\\|10.00\\|11.00\\|"_s}, {}, {},
         [](QWidget& s) { typeInto(s, "PercentualVenda", u"10"_s); },
         u"ZE, Cálculo de Preço de Revenda realizado com Sucesso."_s, kPrices},
        {"Cálculo de Preços", "Cálculo de Preço de Prom Revenda em Função do Preço de Venda", "",
         {u"P1\\|LOJA\\|5.00\\|6.00\\|6.00\\|10.00\\|0.00\\|0.00\\|11.00$"_s}, {}, {},
         [](QWidget& s) { typeInto(s, "PercentualVenda", u"10"_s); },
         u"ZE, Cálculo de Preço de Promoção de Revenda realizado com Sucesso."_s, kPrices},
        {"Cálculo de Preços", "Cálculo de Preço de Promoção em Função do Preço de Venda", "",
         {u"P1\\|LOJA\\|5.00\\|6.00\\|6.00\\|10.00\\|0.00\\|11.00\\|"_s}, {}, {},
         [](QWidget& s) { typeInto(s, "PercentualVenda", u"10"_s); },
         u"ZE, Cálculo de Preço de Promoção realizado com Sucesso."_s, kPrices},

        // ---------------------------------------------------------------- the chart screen, printed
        // (the model names the page; the month's payments or documents)
        {"Gráficos", "Saldo Líquido", "Financeiro", {u"Série Receita Bruta: 03/2026=100,00"_s}},
        {"Gráficos", "Comparativo Anual", "Financeiro", {u"Série Receita Bruta: \\(2026\\)=100,00"_s}},
        {"Gráficos", "Comparativo de Saldo Líquido entre Empresas", "Financeiro", {u"Série Receita Bruta: LOJA=100,00"_s}},
        {"Gráficos", "Distribuíção de Entradas", "Financeiro", {u"Série Entrada: VENDAS=100,00$"_s}},
        {"Gráficos", "Distribuíção de Saídas", "Financeiro", {u"Série Saída: ADMINISTRATIVO=500,00; PESSOAL=300,00$"_s}},
        {"Gráficos", "Previsão de Lucro", "Financeiro", {u"Série Receita Bruta: 03=310,50$"_s}, {}, {},
         [](QWidget& s) {
             // runChart fills the movement and payment periods; this chart also needs the period
             // of the due dates. The expected 310,50 is the sum of the ledger's receivables and
             // the staff's debts due in March: 100 + 60 + 30 + 45 + 55,50 + 20.
             typeInto(s, "InicioVencimento", u"01032026"_s);
             typeInto(s, "FimVencimento", u"31032026"_s);
         }},
        {"Gráficos", "Movimento por Dia", "Estoque", {u"Série Receita Bruta: 05=100,00; 10=60,00; 12=30,00; 15=20,00; 20=45,00$"_s}},
        {"Gráficos", "Movimento no Ano por Mês", "Estoque", {u"Série Receita Bruta: Março=255,00$"_s}},
        {"Gráficos", "Comparativo entre Entrada e Saída", "Estoque",
         {u"Série Saída: FILIAL=75,00; LOJA=180,00$"_s, u"Série Entrada: FILIAL=0,00; LOJA=180,00$"_s}},
        {"Gráficos", "Comparativo entre mês a mês linear", "Estoque", {u"Série Receita Bruta: Março=255,00$"_s}},
        {"Gráficos", "Melhor Vendedor", "Estoque", {u"Série 1: ANA=145,00; BRUNO=80,00; CARLA=30,00$"_s}},
        {"Gráficos", "Movimento por Mídia", "Estoque", {u"Série 1: SEM INFORMAÇÃO=110,00; JOAO=145,00$"_s}},
        {"Gráficos", "Venda / Pedido / O.S. por Atividade do Cliente", "Estoque", {u"Série 1: COMERCIO=175,00; INDUSTRIA=80,00$"_s}},
        {"Gráficos", "Venda / Pedido / Ordem Serviço / Ordem Produção", "Estoque", {u"Série 1: BEBIDAS=175,00; LIMPEZA=80,00$"_s}},

        // ---------------------------------------------------------------- Especial: the checks listed in its memo
        {"Especial", "Texto de Movimentação sem Produtos", "", {u"000401"_s}, {}, {}, {}, kChecked},
        {"Especial", "Texto de Movimento duplicado no Histórico e no Ativo", "", {}, {}, {}, {}, kChecked},
        {"Especial", "Texto de Produto sem Movimentação", "", {}, {}, {}, {}, kChecked},
        {"Especial", "Verificação de Código Interno e Fabrica Duplicado", "", {}, {}, {},
         [](QWidget& s) { typeInto(s, "CbEmpresaTxt", u"LOJA"_s); }, u"ZE, Operação Concluída !!!"_s},
    };
    // The list is built at the first call and shared afterwards, so references to its rows stay
    // valid to the end of the program.
    return all;
}

// The cases of one tab, or one part of them.
struct Slice {
    // The tab is matched with TitleCase::tab. A row with index i among its tab's rows runs where i
    // % parts equals part: with three parts, row 4 belongs to part 1. Parts count from 0, and the
    // defaults run the whole tab in one piece.
    const char* tab;
    int part = 0;
    int parts = 1;
};

// Holds the fixture month and the two ways to run a case, runTitle for the report centre and
// runChart for the chart screen. Both run their click inside outcomeOf and hand an Outcome to
// check(). The database is filled once for the suite and shared by its tests, so a case that
// writes to it has to put it back.
class EveryTitle : public HubTest, public ::testing::WithParamInterface<Slice> {
protected:
    static void SetUpTestSuite()
    {
        // Comes first: the table rebuild, the registration and the inserts below work through this
        // hub and its database.
        createHub(u"everytitle"_s);
        // The tables are rebuilt before fixtureMonth inserts into them. A new title that reads a
        // further table may need its name here; if the server refuses the statement, the run shows
        // it among its failed statements.
        for (const char* t : {"empresa", "formapag", "vendedor", "revenda", "cliente", "fornec", "estoque", "grupo",
                              "subgrupo", "extra1", "tipocli", "venda", "vendadet", "os", "osdet", "movihst", "dethst",
                              "oshst", "osdethst", "producao", "produtos", "prodhst", "prodthst", "matprima", "recpag",
                              "ccustop", "ccustos", "prisec", "conta", "serie", "seriecp", "validade", "senhagr",
                              "contador", "margem", "hstconta", "tributo", "funcao", "configgr", "clipot", "kitprima",
                              "tmp\\grafico", "tmp\\extrate"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
        // Needed before a case opens the chart screen by its name through shell::Screens.
        reports::registerScreens();
        fixtureMonth();
    }
    // Runs before each slice and sets afresh the settings and rights the titles work under, so
    // that a value changed by an earlier slice in the same process does not carry over.
    void SetUp() override
    {
        shell::cfg::set(hub().settings, shell::cfg::IpLocal, u"10.0.0.8"_s);
        // The last day of the fixture month, so that what reads this setting sees March 2026 and
        // not the day on which the test happens to run.
        shell::cfg::set(hub().settings, shell::cfg::DataDisplay, u"31/03/2026"_s);
        shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, true);
        shell::cfg::set(hub().settings, shell::cfg::EmpresaPadrao, u"LOJA"_s);
        // The closing messages begin with this name, as in "ZE, Operação Concluída !!!", so a
        // change here means changing the expected boxes too.
        shell::cfg::set(hub().settings, shell::cfg::ApelidoUsuario, u"ZE"_s);
        // The payment form of the loyalty card titles. In the ledger it is the open entries of
        // JOAO and PEDRO that are paid by CARTAO, and these are the customers the stock tab's card
        // bill expects.
        shell::cfg::set(hub().settings, shell::cfg::FormaPagFidelidade, u"CARTAO"_s);
        hub().ListaDireitos = {u"relatoriofinanceirover"_s, u"relatorioestoquever"_s, u"relatoriocomissaover"_s,
                               u"relatoriocalculoprecover"_s, u"relatorioespecialver"_s};
    }
    // outcomeOf already closes the previews of its run. This takes care of those still open when a
    // test ends by another way, so the next test does not start with a foreign window on the
    // screen.
    void TearDown() override
    {
        for (QDialog* preview : printing::openPreviews())
            delete preview;
    }

    // Puts the database's name in for %1 at each place it occurs, so one statement may name it
    // twice. The assertion returns from this helper alone: after a refused statement the test is
    // marked as failed, but the caller goes on with its next step.
    static void exec(const QString& sql) { ASSERT_TRUE(serverExec(sql.arg(base()))) << sql.toStdString(); }

    // March 2026 at two companies.
    static void fixtureMonth()
    {
        // The companies come first, since the rows that follow name them. They lie in different
        // cities, and sales are split between them: LOJA has 100 + 60 + 20 = 180,00 and FILIAL 30
        // + 45 = 75,00.
        exec(u"insert into %1.empresa (Descricao,Fantasia,Cidade) values ('LOJA','LOJA','SANTOS'),"
             u"('FILIAL','FILIAL','CAMPINAS')"_s);
        dm().EmpresaAcesso();
        exec(u"insert into %1.formapag (Descricao) values ('DINHEIRO'),('CARTAO')"_s);
        // The salaries 1000 and 800 open the rows of ANA and BRUNO in "Pagamento de Funcionário".
        // CARLA is of another company and another type, and runTitle leaves her unticked there.
        exec(u"insert into %1.vendedor (Nome,Empresa,Salario,Tipo,FoneResidencial,Percentual) values "
             u"('ANA','LOJA',1000,'VENDEDOR','1111',5),('BRUNO','LOJA',800,'VENDEDOR','2222',5),"
             u"('CARLA','FILIAL',900,'CAIXA','3333',5)"_s);
        // Each customer covers a case of its own. MARIA is indicated by JOAO and has a credit
        // limit; PEDRO has no city and must appear under SEM CIDADE; LUCIA buys nothing, so she is
        // the one listed as not buying and the one with class D. By activity the sales come to
        // COMERCIO 145 + 30 = 175 and INDUSTRIA 80.
        exec(u"insert into %1.cliente (Fantasia,Nome,Cidade,UF,Bairro,Atividade,Vendedor,FoneComercial,Apelido,"
             u"Indicacao,LimiteCredito,Vencimento,ClienteDesde) values "
             u"('MARIA','MARIA SILVA','SANTOS','SP','CENTRO','COMERCIO','ANA','1234','MARIA','JOAO',500,'','2026-03-02'),"
             u"('JOAO','JOAO SOUZA','CAMPINAS','SP','TAQUARAL','INDUSTRIA','BRUNO','5678','JOAO','',300,'10','2026-03-02'),"
             u"('PEDRO','PEDRO LIMA','','SP','','COMERCIO','CARLA','9012','PEDRO','',0,'10','2026-03-02'),"
             u"('LUCIA','LUCIA REIS','SANTOS','SP','CENTRO','COMERCIO','ANA','3456','LUCIA','',0,'','2026-03-02')"_s);
        exec(u"insert into %1.fornec (Fantasia,Nome,Cidade) values ('DISTRIB','DISTRIBUIDORA','SANTOS')"_s);
        exec(u"insert into %1.grupo (Descricao) values ('BEBIDAS'),('LIMPEZA')"_s);
        exec(u"insert into %1.subgrupo (Descricao) values ('GERAL')"_s);
        // Puts the value in its own table as well as on P4, so that the price case that picks
        // IMPORTADO has an entry to choose.
        exec(u"insert into %1.extra1 (Descricao) values ('IMPORTADO')"_s);
        // Both companies get the same three products at the same prices, since document() reads a
        // line's description from the register of the document's own company. The numbers after
        // the supplier's code are balance, purchase price, cost, average cost and sale price: 50,
        // 5, 6, 6, 10 for P1. A margin of 50 on its cost of 6 gives the 9.00 some price cases
        // expect.
        for (const char* company : {"LOJA", "FILIAL"})
            exec(u"insert into %1.estoque (Codigo,Empresa,Descricao,Unidade,Grupo,SubGrupo,Fornecedor,CodigoFornecedor,"
                 u"Saldo,PrecoCompra,PrecoCusto,CustoMedio,PrecoVenda,TipoProduto,Ativo,Duracao,MargemLucro) values "
                 u"('P1','"_s + QString::fromLatin1(company)
                 + u"','AGUA','UN','BEBIDAS','GERAL','DISTRIB','F1',50,5,6,6,10,'Mercadoria','S',20,50),"
                   u"('P2','"_s + QString::fromLatin1(company)
                 + u"','SABAO','UN','LIMPEZA','GERAL','DISTRIB','F2',30,8,9,9,20,'Mercadoria','S',0,50),"
                   u"('P3','"_s + QString::fromLatin1(company)
                 + u"','SUCO','UN','BEBIDAS','GERAL','DISTRIB','F3',20,7,8,8,15,'Mercadoria','S',0,50)"_s);
        // A product of the shop alone that never moved.
        exec(u"insert into %1.estoque (Codigo,Empresa,Descricao,Unidade,Grupo,Fornecedor,Saldo,PrecoCompra,PrecoCusto,"
             u"CustoMedio,PrecoVenda,TipoProduto,Ativo,EstoqueExtra1,MargemLucro) values "
             u"('P4','LOJA','VELA','UN','LIMPEZA','DISTRIB',5,2,2,2,4,'Mercadoria','S','IMPORTADO',50)"_s);
        // The lot and serial number that the validity title prints. The lines of document 000101
        // are given the same lot further down, so a print can find the date 28/03/26 from a sold
        // line.
        exec(u"insert into %1.validade (Empresa,Codigo,NumeroSerie,Lote,Validade,Saldo) values "
             u"('LOJA','P1','S1','L1','2026-03-28',10)"_s);
        // The month's documents: four sales (one on a coupon), a purchase,
        // a service order and a quote without lines.
        document(u"venda"_s, u"000101"_s, u"LOJA"_s, u"1"_s, u"2026-03-05"_s, u"MARIA"_s, u"ANA"_s, {{u"P1"_s, 10, 10}});
        // For this and the other sales the amount follows from the lines: 3 x 20 = 60. Each also
        // has a ledger entry of the same amount, so the two must be changed together.
        document(u"venda"_s, u"000102"_s, u"LOJA"_s, u"1"_s, u"2026-03-10"_s, u"JOAO"_s, u"BRUNO"_s, {{u"P2"_s, 3, 20}});
        document(u"venda"_s, u"000103"_s, u"FILIAL"_s, u"1"_s, u"2026-03-12"_s, u"PEDRO"_s, u"CARLA"_s, {{u"P3"_s, 2, 15}});
        // The one sale with two lines: 3 x 10 + 1 x 15 = 45. It brings AGUA to 13 sold and SUCO to
        // 3, and makes MARIA a customer of both companies.
        document(u"venda"_s, u"000104"_s, u"FILIAL"_s, u"1"_s, u"2026-03-20"_s, u"MARIA"_s, u"ANA"_s,
                 {{u"P1"_s, 3, 10}, {u"P3"_s, 1, 15}});
        // Coupon and commission are set by updates because document() does not write these
        // columns. They must follow the inserts, or they would find no rows to change.
        exec(u"update %1.venda set CupomFiscal='000456' where Numero='000104'"_s);
        // Touches the documents of tipo 1, which are the four sales; the purchase and the quote in
        // the same table keep what they have.
        exec(u"update %1.venda set Comissao=5 where tipo='1'"_s);
        // Ties MARIA's first purchase to the lot in the validity table. document() leaves the lot
        // empty, so the other lines have none.
        exec(u"update %1.vendadet set Lote='L1' where Numero='000101'"_s);
        // A purchase names the supplier as its party, has no seller and carries purchase prices:
        // 20 x 5 + 10 x 8 = 180. The 100,00 for 20 of P1 is also what the average cost of 5.00 is
        // worked out from.
        document(u"venda"_s, u"000201"_s, u"LOJA"_s, u"2"_s, u"2026-03-02"_s, u"DISTRIB"_s, {}, {{u"P1"_s, 20, 5}, {u"P2"_s, 10, 8}});
        // Goes into the tables of the service orders and has no entry in the ledger, which makes
        // it the row expected in "Movimentação sem Financeiro". In "Mapa de Vendas" LOJA shows
        // 180,00 with this order and 160,00 for the sales alone.
        document(u"os"_s, u"000301"_s, u"LOJA"_s, u"0"_s, u"2026-03-15"_s, u"JOAO"_s, u"BRUNO"_s, {{u"P2"_s, 1, 20}});
        // An empty list writes the header with a total of 0 and no lines. This is the document
        // that "Texto de Movimentação sem Produtos" has to find.
        document(u"venda"_s, u"000401"_s, u"LOJA"_s, u"3"_s, u"2026-03-25"_s, u"MARIA"_s, u"ANA"_s, {});
        // The ledger: the sales' receivables, the purchase's payable, the
        // rent, and the staff's commissions, advances and debts.
        ledger(u"000101-F1"_s, u"LOJA"_s, u"4"_s, u"MARIA"_s, 100, 100, u"2026-03-05"_s, u"2026-03-05"_s, u"DINHEIRO"_s,
               u"VENDAS"_s, u"VENDA DE PRODUTOS"_s);
        // Still open: nothing received and no payment date. With PEDRO's 30 it gives CARTAO 90,00
        // expected and 0,00 received, while DINHEIRO has 100 + 45 = 145,00 expected and 100,00
        // received.
        ledger(u"000102-F1"_s, u"LOJA"_s, u"2"_s, u"JOAO"_s, 60, 0, u"2026-03-10"_s, {}, u"CARTAO"_s, u"VENDAS"_s,
               u"VENDA DE PRODUTOS"_s);
        ledger(u"000103-F1"_s, u"FILIAL"_s, u"2"_s, u"PEDRO"_s, 30, 0, u"2026-03-12"_s, {}, u"CARTAO"_s, u"VENDAS"_s,
               u"VENDA DE PRODUTOS"_s);
        // Falls due on the 25th although the sale is of the 20th, so a print that takes one date
        // for the other places this row differently.
        ledger(u"000104-F1"_s, u"FILIAL"_s, u"2"_s, u"MARIA"_s, 45, 0, u"2026-03-25"_s, {}, u"DINHEIRO"_s, u"VENDAS"_s,
               u"VENDA DE PRODUTOS"_s);
        ledger(u"000201-F1"_s, u"LOJA"_s, u"1"_s, u"DISTRIB"_s, 180, 0, u"2026-03-20"_s, {}, u"DINHEIRO"_s, u"COMPRAS"_s,
               u"COMPRA"_s);
        ledger(u"AL1"_s, u"LOJA"_s, u"3"_s, u"IMOBILIARIA"_s, 500, 500, u"2026-03-08"_s, u"2026-03-08"_s, u"DINHEIRO"_s,
               u"ADMINISTRATIVO"_s, u"ALUGUEL"_s);
        // The staff rows give the last figure of "Pagamento de Funcionário", the commission less
        // the debt: 150 - 55,50 = 94,50 for ANA and 80 - 20 = 60,00 for BRUNO.
        ledger(u"CM1"_s, u"LOJA"_s, u"5"_s, u"ANA"_s, 150, 0, u"2026-03-30"_s, {}, u"DINHEIRO"_s, u"PESSOAL"_s, u"SALARIO"_s);
        // Paid, like the rent, so the two make up the month's outgoings: 500 + 300 = 800,00.
        // Against the 100,00 received this is the -700,00 of LOJA in "Lucro por Empresa".
        ledger(u"AD1"_s, u"LOJA"_s, u"3"_s, u"ANA"_s, 300, 300, u"2026-03-15"_s, u"2026-03-15"_s, u"DINHEIRO"_s,
               u"PESSOAL"_s, u"SALARIO"_s);
        // The one amount in the ledger with cents. It reappears in the 310,50 of the profit
        // forecast and the -399,50 of the operational master.
        ledger(u"DB1"_s, u"LOJA"_s, u"2"_s, u"ANA"_s, 55.5, 0, u"2026-03-18"_s, {}, u"DINHEIRO"_s, u"PESSOAL"_s, u"SALARIO"_s);
        ledger(u"CM2"_s, u"LOJA"_s, u"5"_s, u"BRUNO"_s, 80, 0, u"2026-03-30"_s, {}, u"DINHEIRO"_s, u"PESSOAL"_s, u"SALARIO"_s);
        ledger(u"DB2"_s, u"LOJA"_s, u"2"_s, u"BRUNO"_s, 20, 0, u"2026-03-18"_s, {}, u"DINHEIRO"_s, u"PESSOAL"_s, u"SALARIO"_s);
        // The administration's centre belongs to a master of its own name.
        exec(u"update %1.ccustop set Master='ADMINISTRATIVO' where Descricao='ADMINISTRATIVO'"_s);
        // The remaining centres share one master, so its total takes in sales, purchase and staff:
        // 235 + 55,50 + 20 - 180 - 150 - 300 - 80 = -399,50 expected, and 100 - 300 = -200,00
        // paid. The rent stays outside it, under its own master.
        exec(u"update %1.ccustop set Master='OPERACIONAL' where Descricao<>'ADMINISTRATIVO'"_s);
        // The register as it stands, for the price calculations to start from.
        exec(u"create table %1.estoque_mes select * from %1.estoque"_s);
    }
    // A line of a document. The price is that of the document and not of the register, so P1
    // stands at 10 in a sale and at 5 in the purchase.
    struct Item {
        QString code;
        double qty, price;
    };
    // Writes a document as detail lines and one header. The lines go in first because the header's
    // total is summed up from them on the way, so header and lines agree without the caller giving
    // an amount.
    static void document(const QString& header, const QString& numero, const QString& empresa, const QString& tipo,
                         const QString& date, const QString& party, const QString& seller, const std::vector<Item>& items)
    {
        // The detail table goes by the header's name: venda has vendadet and os has osdet.
        const QString lines = header == u"os"_s ? u"osdet"_s : header + u"det"_s;
        double total = 0;
        for (const Item& i : items) {
            total += i.qty * i.price;
            // An insert from a select on the register, which supplies the description. A code the
            // company does not have selects no row: nothing is inserted and no error comes, though
            // its amount still counts in the header's total. Products must therefore be in the
            // register before their documents.
            exec(u"insert into %1."_s + lines
                 + u" (Numero,Empresa,Codigo,Descricao,tipo,Data,Qtde,PrecoVenda,Total,Vendedor,Unidade,Lote) select "_s
                 + db::quote(numero) + u","_s + db::quote(empresa) + u",Codigo,Descricao,"_s + db::quote(tipo) + u","_s
                 + db::quote(date) + u","_s + QString::number(i.qty) + u","_s + QString::number(i.price) + u","_s
                 + QString::number(i.qty * i.price) + u","_s + db::quote(seller)
                 + u",'UN','' from %1.estoque where Codigo="_s + db::quote(i.code) + u" and Empresa="_s + db::quote(empresa));
        }
        // The invoice number is the document number with NF before it, as in NF000101, and the
        // prints are expected to show both.
        exec(u"insert into %1."_s + header + u" (Numero,Empresa,tipo,Data,Cliente,Vendedor,Total,NF) values ("_s
             + db::quote(numero) + u","_s + db::quote(empresa) + u","_s + db::quote(tipo) + u","_s + db::quote(date)
             + u","_s + db::quote(party) + u","_s + db::quote(seller) + u","_s + QString::number(total) + u",'NF"_s
             + numero + u"')"_s);
    }
    // Writes one entry of the ledger with its expected and its paid amount. All entries share the
    // document date 2026-03-01, so prints are told apart by the due and payment dates given here.
    // The tipo follows the state: in the fixture, 3 and 4 are the entries with a payment date,
    // while 1, 2 and 5 are open.
    static void ledger(const QString& documento, const QString& empresa, const QString& tipo, const QString& party,
                       double previsto, double real, const QString& due, const QString& paid, const QString& forma,
                       const QString& principal, const QString& secundario)
    {
        // An empty payment date becomes a bare null, not a quoted empty text, so that the entry
        // counts as having no date. QString::number writes a decimal point whatever the locale, so
        // 55.5 reaches the server as a number.
        exec(u"insert into %1.recpag (Documento,Empresa,Tipo,Cliente,ValorPrevisto,ValorReal,DataDocumento,"
             u"DataVencimento,DataPagamento,FormaPagamento,CustoPrincipal,CustoSecundario,TipoLancamento,Conciliado,"
             u"Historico,ClienteConta) values ("_s
             + db::quote(documento) + u","_s + db::quote(empresa) + u","_s + db::quote(tipo) + u","_s + db::quote(party)
             + u","_s + QString::number(previsto) + u","_s + QString::number(real) + u",'2026-03-01',"_s + db::quote(due)
             + u","_s + (paid.isEmpty() ? u"null"_s : db::quote(paid)) + u","_s + db::quote(forma) + u","_s
             + db::quote(principal) + u","_s + db::quote(secundario) + u",'NORMAL','NÃO','hist "_s + documento
             + u"','CAIXA')"_s);
    }

    // The list of titles of a tab.
    static QString listOf(const QString& tab)
    {
        // Titles are not looked for over the whole window, since each tab has a list of its own,
        // and the object names do not follow the tabs' names: TipoRelatorioEspecial belongs to the
        // prices and TipoEspecial to "Especial".
        static const QHash<QString, QString> lists = {{u"Estoque"_s, u"TipoRelatorioEstoque"_s},
                                                      {u"Financeiro"_s, u"TipoRelatorio"_s},
                                                      {u"Comissão"_s, u"TipoComissao"_s},
                                                      {u"Cálculo de Preços"_s, u"TipoRelatorioEspecial"_s},
                                                      {u"Especial"_s, u"TipoEspecial"_s}};
        // A tab not in the table gives an empty name. The charts have none here, as their lists
        // are on another screen and are named in runChart.
        return lists.value(tab);
    }

    // All that check() looks at, gathered so that it no longer needs the screen, which is gone by
    // the time the checks are made.
    struct Outcome {
        // Empty when the run printed nothing new. Holding a share keeps the report alive after its
        // preview is deleted, for the page count and the picture of its first page.
        std::shared_ptr<report::BandedReport> report;
        // In the order shown, so after a question the closing message is the last one.
        QStringList boxes;
        // The text of the print, or what stands in for it: the sorted rows of the case's select,
        // or the contents of the memo fields of the "Especial" tab.
        QString text;
        QString audit;
        // Log lines whose beginning marks a refused statement or table. They are kept apart from
        // the audit text because one of them is enough to fail a case, even if the print looks
        // right.
        QStringList failedStatements;
        // Titles the run's dispatcher found no routine for; the routines
        // the Especial tab ran.
        QStringList unrouted, ran;
    };

    // Clicks a title of a list, as a user picks it.
    static bool clickTitle(QListWidget* list, const QString& title)
    {
        // Exactly one entry has to match. None means the title is not offered, and two would leave
        // it open which of them is run, so both count as a failure.
        const QList<QListWidgetItem*> found = list->findItems(title, Qt::MatchExactly);
        if (found.size() != 1)
            return false;
        // An entry below the visible part has its rectangle outside the viewport, and a click
        // there would miss it. The click goes to the viewport because visualItemRect is given in
        // its coordinates.
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        return true;
    }

    // Runs `action` as the program does, and reads back what it printed,
    // the boxes it showed and what the audit log received.
    static Outcome outcomeOf(const std::function<void()>& action, const char* answer = nullptr)
    {
        // The log's table is asked for by name from the hub and joined to the test's database.
        const QString audit = u"%1.%2"_s.arg(base(), hub().auditLog().auditTableName());
        // Emptied first, so that the lines read after the run come from this run and an audit line
        // left by the case before cannot satisfy the check.
        serverExec(u"delete from "_s + audit);
        // The last shown report outlives its run. It is remembered here to tell a new print from
        // that of an earlier case; since it is held, its address cannot be taken by the new report
        // in the meantime.
        const auto shownBefore = reports::internal::lastShownReport();
        // The list of unrouted titles only grows here, so its length before the run marks where
        // this run's entries begin.
        const qsizetype unroutedBefore = reports::internal::unroutedTitles().size();
        Outcome out;
        {
            // The answers are in force just for this block. An answer is queued before the action
            // starts, because a box opened by the click has to be answered before the click
            // returns.
            BoxAnswers boxes;
            if (answer)
                boxes.queue(answer);
            action();
            // Copied out while the object still exists; it ends with the block.
            out.boxes = boxes.texts;
        }
        // A run that showed no new report leaves text and report empty. The expected lines then
        // fail, instead of being matched against the print of the case before.
        if (auto r = reports::internal::lastShownReport(); r && r != shownBefore) {
            out.text = r->text();
            out.report = r;
        }
        // The detail is read as one line: line breaks are taken out or turned into blanks, so that
        // a filter spread over several lines can be found as one text.
        const QStringList logged = serverRows(
            u"select concat(Operacao,'|',replace(replace(convert(Detalhe using utf8mb4),'\\r',''),'\\n',' ')) x from "_s
            + audit);
        // The log's lines are told apart by how they begin. Those with the report's running time
        // hold the audit text with the filter, and beginnings that are not known here are passed
        // over.
        for (const QString& l : logged) {
            if (l.startsWith(u"Tempo Relat"_s))
                out.audit += l;
            // A statement or a table the server refused.
            else if (l.startsWith(u"System Open"_s) || l.startsWith(u"Executa Sql"_s) || l.startsWith(u"Reestrutura"_s)
                     || l.startsWith(u"ERRO"_s))
                out.failedStatements << l;
        }
        out.unrouted = reports::internal::unroutedTitles().mid(unroutedBefore);
        // An open preview would stand in the way of the next case, which waits for its own window
        // to become active.
        for (QDialog* preview : printing::openPreviews())
            delete preview;
        return out;
    }

    // Runs one title in a fresh centre, so that no choice of an earlier case is left in its
    // fields. The order is that of a user: tab, title, model, period, the tab's own fields, then
    // the button. Choosing the title comes before the fields because it decides which of them are
    // shown.
    Outcome runTitle(const TitleCase& t)
    {
        TMenuRelatorio centre(hub());
        // The centre is a local object. Were it to delete itself on closing, it would be destroyed
        // a second time at the end of this function.
        centre.setAttribute(Qt::WA_DeleteOnClose, false);
        centre.show();
        centre.activateWindow();
        // Focus and typed keys need an active window, so nothing is entered before the window
        // system has made it one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&centre));
        auto* tabs = centre.findChild<QTabWidget*>(u"Rel"_s);
        // The tab is brought to the front before its list is clicked, since the list of a hidden
        // page cannot be hit with the mouse.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QString::fromUtf8(t.tab))
                tabs->setCurrentIndex(i);
        auto* list = centre.findChild<QListWidget*>(listOf(QString::fromUtf8(t.tab)));
        EXPECT_TRUE(clickTitle(list, QString::fromUtf8(t.title))) << t.title;
        // An empty model leaves the radio buttons as the title set them.
        if (*t.model) {
            auto* r = child<QRadioButton>(centre, t.model);
            // The button has to be on offer for this title, not just exist in the window. A model
            // the screen hides for the title is a mistake in the row or in the screen.
            EXPECT_TRUE(r && r->isVisibleTo(&centre)) << t.model;
            if (r)
                QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
        }
        // The month, wherever the tab asks for a period.
        for (const char* edit : {"InicioMovimento", "DocumentoInicio", "VencimentoInicio", "InicioGerarVendas",
                                 "InicioGerarFinanceiro", "InicioEspecial"})
            if (auto* e = centre.findChild<QLineEdit*>(QString::fromLatin1(edit)); e && e->isVisibleTo(&centre))
                e->setText(u"01/03/2026"_s);
        // Just the fields that show for the chosen title are filled, as a user could do no more.
        // The last day of the month goes in as inclusive end, and VencimentoGerar, a single date,
        // gets the same day.
        for (const char* edit : {"FimMovimento", "DocumentoFim", "VencimentoFim", "FimGerarVendas", "FimGerarFinanceiro",
                                 "VencimentoGerar", "FimEspecial"})
            if (auto* e = centre.findChild<QLineEdit*>(QString::fromLatin1(edit)); e && e->isVisibleTo(&centre))
                e->setText(u"31/03/2026"_s);
        if (QString::fromUtf8(t.tab) == u"Financeiro"_s) {
            // Sets the kinds of entries, where the title asks for them. The commissions to pay are
            // added to the usual four because the staff's payment needs the 150,00 and 80,00 of
            // CM1 and CM2.
            if (auto* kinds = centre.findChild<QListWidget*>(u"CbTipo"_s); kinds && kinds->isVisibleTo(&centre))
                tick(centre, "CbTipo", kLedgerKinds + QStringList{u"Comissão a Pagar"_s});
            // CARLA stays unticked, so the staff titles have two people to print.
            tick(centre, "CbVendedorPagamento", {u"ANA"_s, u"BRUNO"_s});
        }
        // Comes after the common fields, so that a case can replace what was filled in for it,
        // such as the ticks of a list.
        if (t.panel)
            t.panel(centre);
        // The button is looked up and clicked inside outcomeOf, after the log was emptied and the
        // answer queued; whatever the click sets off is counted for this run.
        Outcome out = outcomeOf([&] { QTest::mouseClick(child<QPushButton>(centre, "SigaRelatorio"), Qt::LeftButton); },
                                t.answer);
        // A price calculation changes the register and prints nothing, so its effect is read with
        // the case's select and takes the place of the print.
        if (!t.result.isEmpty()) {
            QStringList rows = serverRows(t.result.arg(base()));
            // The server may return the rows in any order. Sorted, P1 of FILIAL comes before P1 of
            // LOJA, which is the order the cases name them in.
            rows.sort();
            out.text = rows.join(u'\n');
            // The next case starts from the month's register.
            exec(u"delete from %1.estoque"_s);
            // Put back from the copy that fixtureMonth made, once the rows have been read. Without
            // it the next calculation would start from changed prices, and P1 would no longer
            // stand at 5, 6, 6 and 10.
            exec(u"insert into %1.estoque select * from %1.estoque_mes"_s);
        }
        // Asked while the centre still exists. The pointer is tested because the tab may not be
        // there for the other titles.
        if (centre.especialTab())
            out.ran = centre.especialTab()->ran();
        // The checks of the Especial tab list what they found in its memo.
        if (out.text.isEmpty() && QString::fromUtf8(t.tab) == u"Especial"_s)
            for (const QPlainTextEdit* memo : centre.findChildren<QPlainTextEdit*>())
                out.text += memo->toPlainText() + u'\n';
        return out;
    }

    // A chart of the chart screen, drawn on the month by "Siga" and printed
    // by "&Preview".
    Outcome runChart(const TitleCase& t)
    {
        // The row's model decides three things together: the page, the list in which the title
        // stands and, through the page, the data that is drawn.
        const bool stock = QString::fromUtf8(t.model) == u"Estoque"_s;
        // Opened through the program's list of screens and fetched by its type afterwards. The
        // guarded pointer turns null if the screen is deleted in between.
        shell::Screens::open(hub(), reports::screens::TGraficos);
        QPointer<reports::internal::TGraficos> screen = shell::Screens::openOf<reports::internal::TGraficos>();
        EXPECT_TRUE(screen);
        if (!screen)
            return {};
        // The screen must outlast the run, as it is deleted by hand at the end; closing must not
        // do it before.
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen));
        child<QTabWidget>(*screen, "PageGrafico")->setCurrentIndex(stock ? 1 : 0);
        EXPECT_TRUE(clickTitle(child<QListWidget>(*screen, stock ? "CbGrafico" : "CbTipo"), QString::fromUtf8(t.title)))
            << t.title;
        // Both pages' periods are typed, whichever is in front, so the row need not say which
        // field belongs to its chart. Digits alone are typed, as the fields put in the separators.
        for (const char* edit : {"InicioEstoque", "InicioPagamento"})
            typeInto(*screen, edit, u"01032026"_s);
        for (const char* edit : {"FimEstoque", "FimPagamento"})
            typeInto(*screen, edit, u"31032026"_s);
        if (t.panel)
            t.panel(*screen);
        // Drawing and printing count as one run: a box or a refused statement of either step shows
        // in the same outcome. The chart has to be drawn first, since it is what the second button
        // prints.
        const Outcome out = outcomeOf([&] {
            QTest::mouseClick(child<QPushButton>(*screen, "Siga"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(*screen, "Imprimir"), Qt::LeftButton);
        });
        // Each chart gets a new screen, so the periods typed for one are not left for the next.
        delete screen.data();
        return out;
    }

    // Compares an outcome with its row. The expectations do not stop at the first miss, so one run
    // reports the boxes, statements, rows and audit line that are wrong together.
    static void check(const char* what, const TitleCase& t, const Outcome& out)
    {
        SCOPED_TRACE(std::string(what) + " | " + t.title + " | " + t.model);
        // No box but the one the run ends in (after the question it asks).
        const qsizetype expectedBoxes = (t.box.isEmpty() ? 0 : 1) + (t.answer ? 1 : 0);
        // The number of boxes has to fit exactly, which also catches an error box the row does not
        // expect; the texts are printed to show which it was.
        EXPECT_EQ(out.boxes.size(), expectedBoxes) << out.boxes.join(u" // "_s).toStdString();
        if (!t.box.isEmpty() && !out.boxes.isEmpty())
            EXPECT_TRUE(out.boxes.last().startsWith(t.box)) << out.boxes.last().toStdString();
        EXPECT_TRUE(out.failedStatements.isEmpty()) << out.failedStatements.join(u"\n"_s).toStdString();
        EXPECT_TRUE(out.unrouted.isEmpty()) << out.unrouted.join(u"\n"_s).toStdString();
        const QString missing = unmatched(out.text, t.lines);
        EXPECT_TRUE(missing.isEmpty()) << "no line matches " << missing.toStdString() << " in\n" << out.text.toStdString();
        // Unlike the expected lines, an absent text may stand nowhere in the print, neither before
        // nor between the rows that match.
        for (const QString& a : t.absent)
            EXPECT_FALSE(out.text.contains(QRegularExpression(a))) << a.toStdString() << " in\n" << out.text.toStdString();
        // A title that prints has to leave its running time in the log. Rows that end in a message
        // or change the register are left out, as are the checks of "Especial" and the charts.
        if (t.box.isEmpty() && t.result.isEmpty() && QString::fromUtf8(t.tab) != u"Especial"_s
            && QString::fromUtf8(t.tab) != u"Gráficos"_s)
            EXPECT_FALSE(out.audit.isEmpty()) << "no audit line";
        // A run without a report counts as 0 pages, so it fails here instead of reading through an
        // empty pointer.
        if (t.pages > 0)
            EXPECT_GE(out.report ? out.report->pageCount() : 0, t.pages);
        if (!t.audit.isEmpty())
            EXPECT_TRUE(out.audit.contains(t.audit)) << t.audit.toStdString() << " not in " << out.audit.toStdString();
    }
};

// Every entry of a tab's list, as the user sees it there.
QStringList listedTitles(QWidget& screen, const char* list)
{
    // Blank entries are left out: they are no titles and could not be covered by a row.
    QStringList titles;
    if (auto* l = child<QListWidget>(screen, list))
        for (int i = 0; i < l->count(); ++i)
            if (!l->item(i)->text().isEmpty())
                titles << l->item(i)->text();
    return titles;
}

// Runs the slice's rows, then lets the first part of each tab check that the table covers the
// tab's list. For "Especial" it also runs the titles that have no row. It stays one test for a
// slice, so the trace names the title that failed.
TEST_P(EveryTitle, PrintsItsRows)
{
    const Slice slice = GetParam();
    const QString tab = QString::fromUtf8(slice.tab);
    // The index counts the tab's rows whether this slice runs them or not, which makes the parts
    // agree on the division.
    int ran = 0, index = 0;
    QSet<QString> covered;
    for (const TitleCase& t : cases()) {
        if (QString::fromUtf8(t.tab) != tab)
            continue;
        // Noted before the slice is tested, so that part 0 also knows the titles that the other
        // parts run and can check the whole list.
        covered.insert(QString::fromUtf8(t.title));
        if (index++ % slice.parts != slice.part)
            continue;
        // A chart is run on its own screen; the other tabs are run in the report centre.
        const Outcome out = tab == u"Gráficos"_s ? runChart(t) : runTitle(t);
        check("title", t, out);
        // Each print's first page, when pictures are asked for.
        if (out.report)
            saveFirstPage(*out.report, u"titulo-"_s + QString::fromUtf8(t.title).left(40).replace(u'/', u'-') + u"-"_s
                                           + QString::fromLatin1(t.model));
        ++ran;
    }
    // A tab name that fits no row, or more parts than rows, would otherwise pass without having
    // run anything.
    EXPECT_GT(ran, 0);
    // The steps below concern the tab as a whole, so one part does them and the others stop here.
    if (slice.part != 0)
        return;
    if (tab == u"Especial"_s) {
        // Beside the checks it prints, the tab's files and corrections: each
        // reaches its routine (a question is answered "Não", a file dialog
        // cancelled), and the accounting files each of their kinds.
        TMenuRelatorio centre(hub());
        // Some titles run below change the customers. The copy is made before the first of them
        // and put back when the last is done.
        exec(u"create table %1.cliente_antes select * from %1.cliente"_s);
        // This centre is never shown; it is there to read the list. Titles come from the screen
        // itself, so one added there is run without a change to the table.
        for (const QString& title : listedTitles(centre, "TipoEspecial")) {
            if (covered.contains(title))
                continue;
            covered.insert(title);
            // Marked as covered but not run here: what it does depends on a page and a choice, and
            // the loop below runs it for each of them.
            if (title == u"Gerar Arquivo TXT para Contabilidade"_s)
                continue;
            SCOPED_TRACE(title.toStdString());
            // The row keeps a bare pointer to the title, so the bytes need a name of their own
            // that lives until the run is over.
            const QByteArray name = title.toUtf8();
            const Outcome out = runTitle({"Especial", name.constData(), ""});
            EXPECT_TRUE(out.unrouted.isEmpty()) << out.unrouted.join(u"\n"_s).toStdString();
            EXPECT_TRUE(out.failedStatements.isEmpty()) << out.failedStatements.join(u"\n"_s).toStdString();
            // The routine run last must be the one that belongs to the title. If none ran,
            // value(-1) gives an empty default, so the comparison fails instead of reading outside
            // the list.
            EXPECT_EQ(out.ran.value(out.ran.size() - 1), reports::internal::especialRoutine(title));
        }
        // The seven files, each as the page it stands on and the caption of its radio button.
        // "Clientes" stands on both pages, so a caption alone would not tell which file is meant.
        const QList<std::pair<const char*, const char*>> accounting = {
            {"Conttroller", "Clientes"}, {"Conttroller", "Pagas / Recebidas"}, {"Conttroller", "Ordem de Serviço"},
            {"ProSoft", "Clientes"},     {"ProSoft", "Fornecedores"},         {"ProSoft", "Compras"},
            {"ProSoft", "Vendas"}};
        for (const auto& [page, choice] : accounting) {
            SCOPED_TRACE(std::string(page) + " " + choice);
            // Passed as the row's panel, so it runs after the title was clicked. The page is
            // chosen first, because the radio buttons are then searched on that page alone.
            const Panel pick = [page, choice](QWidget& screen) {
                auto* sub = child<QTabWidget>(screen, "SubPaginaContabilidade");
                for (int i = 0; sub && i < sub->count(); ++i)
                    if (sub->tabText(i) == QLatin1String(page))
                        sub->setCurrentIndex(i);
                for (QRadioButton* r : sub->currentWidget()->findChildren<QRadioButton*>())
                    if (r->text() == QString::fromUtf8(choice))
                        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
            };
            // The pattern, absent and audit places are left empty to reach the panel, the seventh
            // field. The outcome is checked here and not by check(), as these runs have no rows to
            // compare.
            const Outcome out = runTitle({"Especial", "Gerar Arquivo TXT para Contabilidade", "", {}, {}, {}, pick});
            EXPECT_TRUE(out.unrouted.isEmpty()) << out.unrouted.join(u"\n"_s).toStdString();
            EXPECT_TRUE(out.failedStatements.isEmpty()) << out.failedStatements.join(u"\n"_s).toStdString();
            // The expected routine is looked up with page and choice, so a file that ended in
            // another kind's routine fails although the title was the right one.
            EXPECT_EQ(out.ran.value(out.ran.size() - 1),
                      reports::internal::especialRoutine(u"Gerar Arquivo TXT para Contabilidade"_s,
                                                         QString::fromLatin1(page), QString::fromUtf8(choice)));
        }
        // The corrections leave the month as it was for the other tabs
        // (the customers' codes made uniform, the register).
        exec(u"delete from %1.cliente"_s);
        exec(u"insert into %1.cliente select * from %1.cliente_antes"_s);
        // Dropped after use, since creating it again under the same name would be refused if the
        // test were repeated on this database.
        exec(u"drop table %1.cliente_antes"_s);
        exec(u"delete from %1.estoque"_s);
        // The register goes back to the same copy that the price cases use, so both kinds of case
        // leave the same starting point.
        exec(u"insert into %1.estoque select * from %1.estoque_mes"_s);
    }
    // The table leaves no title of the tab's list out.
    QStringList listed;
    // The charts have two lists, one on each page of their screen, and both are joined here. The
    // screen is opened just to read them.
    if (tab == u"Gráficos"_s) {
        shell::Screens::open(hub(), reports::screens::TGraficos);
        QPointer<reports::internal::TGraficos> screen = shell::Screens::openOf<reports::internal::TGraficos>();
        ASSERT_TRUE(screen);
        listed = listedTitles(*screen, "CbTipo") + listedTitles(*screen, "CbGrafico");
        delete screen.data();
    } else {
        // Built but not shown, as the entries can be read without a window on the screen.
        TMenuRelatorio centre(hub());
        listed = listedTitles(centre, qPrintable(listOf(tab)));
    }
    // An empty list would let the loop below pass without comparing a title, so it is a failure by
    // itself.
    ASSERT_FALSE(listed.isEmpty());
    for (const QString& title : listed)
        EXPECT_TRUE(covered.contains(title)) << tab.toStdString() << ": " << title.toStdString() << " is never run";
}

// The test's name for a slice. It has to be unique and made of letters and digits, as gtest
// accepts no accents or blanks. The part is counted from 1 and added only where there is more than
// one: "Estoque1" to "Estoque3", but "Financeiro".
std::string sliceName(const ::testing::TestParamInfo<Slice>& info)
{
    // Form D splits an accented letter into the letter and its mark, and the expression then
    // removes the mark with the blanks. "Cálculo de Preços" becomes CalculodePrecos; without the
    // split the accented letters themselves would be lost.
    const QString tab = QString::fromUtf8(info.param.tab).normalized(QString::NormalizationForm_D);
    return (QString(tab).remove(QRegularExpression(u"[^A-Za-z]"_s))
            + (info.param.parts > 1 ? QString::number(info.param.part + 1) : QString()))
        .toStdString();
}

// The stock tab's titles run in three parts side by side.
INSTANTIATE_TEST_SUITE_P(Tabs, EveryTitle,
                         ::testing::Values(Slice{"Estoque", 0, 3}, Slice{"Estoque", 1, 3}, Slice{"Estoque", 2, 3},
                                           Slice{"Financeiro"}, Slice{"Comissão"}, Slice{"Cálculo de Preços"},
                                           Slice{"Especial"}, Slice{"Gráficos"}),
                         sliceName);

} // namespace everytitle
} // namespace
