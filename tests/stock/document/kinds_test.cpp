// The document screen set up for each kind, and opened for the user's rights.
#include "document_fixture.h"
#include "data/genericodb.h"
#include "stock/movement/screen/kinds.h"
#include "shell/cfg.h"
#include <QComboBox>
#include <QLabel>
#include <QSet>

namespace document_test {

namespace {

// Each row of the table below states what the screen must show for one kind, and the tests open
// the screen, choose kinds through the fixture and compare its public state, labels and buttons
// with that row. Rights come from the hub's list and settings from the hub, so the tests prepare
// them before opening the screen or choosing the kind that reads them. One screen is reused across
// kinds, which also exposes values left over from the kind before. The remaining tests cover the
// layouts and conversions offered, the kind a user starts on, and the catalogue of rights.
struct KindCase {
    Kind kind;
    const char* code;
    // Header and item tables go in pairs: service orders and quotes live in os/osdet, the other
    // rows in venda/vendadet.
    const char* header;
    const char* items;
    // Written here as a plain word; the screen shows it one letter per line, so the test passes it
    // through vertical() first.
    const char* side;
    // Ends right after "Itens=", since the test appends the line count and the closing
    // parenthesis.
    const char* title;
    const char* customer;
    // The rule name the module returns when CLIENTE is validated; empty means that the kind checks
    // nothing there.
    const char* validation;
    // Compared with the exact letter case, so "OsExcluir" and "prepedidoexcluir" must stay spelled
    // as the screen sets them.
    const char* deleteKey;
    // An empty key means the kind cannot be cancelled: the cancel button must then be hidden, and
    // DireitoCancelar is not compared.
    const char* cancelKey;
    // Object names of the widgets. An empty string makes no check, so a button missing from both
    // lists is simply not covered for that kind.
    const char* shown;   // buttons shown, ";" between
    const char* hidden;  // buttons hidden
};

// clang-format off
const KindCase kKinds[] = {
    {Kind::Venda, "1", "venda", "vendadet", "VENDAS", "Venda de Produtos (Qtde Itens=", "Cliente [ F3 ]", "VendaClienteValidate", "VendaExcluir", "vendacancelar", "BtSerie;BtValidade;Historico", "BtClientePotencial"},
    {Kind::Compra, "2", "venda", "vendadet", "COMPRAS", "Compra de Produtos (Qtde Itens=", "Fornecedor [ F3 ]", "CompraFornecedorValidate", "CompraExcluir", "", "BtEtiqueta;CalcularPreco;Transfere;Kit", "PnRecibo"},
    {Kind::OS, "0", "os", "osdet", "SERVIÇO", "Ordem de Serviço (Qtde Itens=", "Cliente [ F3 ]", "VendaClienteValidate", "OsExcluir", "oscancelar", "BtClonar;Historico", "BtSerie"},
    {Kind::Orcamento, "3", "os", "osdet", "ORÇAR", "Orçamento para Cliente (Qtde Itens=", "Cliente [ F3 ] Potencial [ F4 ]", "VendaClienteValidate", "OrcamentoExcluir", "", "BtClientePotencial;BtClonar", "Historico"},
    {Kind::Expedicao, "E", "venda", "vendadet", "EXPEDIR", "Expedição (Qtde Itens=", "Cliente", "", "ExpedicaoExcluir", "", "Historico", "PnRecibo"},
    {Kind::VendaCancelada, "C", "venda", "vendadet", "CANCEL", "Vendas Canceladas (Qtde Itens=", "Cliente [ F3 ]", "VendaClienteValidate", "VendaExcluir", "", "", "BtValidade"},
    {Kind::Pedido, "6", "venda", "vendadet", "PEDIDO", "Pedido de Cliente (Qtde Itens=", "Cliente [ F3 ]", "VendaClienteValidate", "PedidoExcluir", "pedidocancelar", "BtValidade", ""},
    {Kind::PedidoFornecedor, "9", "venda", "vendadet", "PED.FORN", "Pedido para Fornecedor (Qtde Itens=", "Fornecedor [ F3 ]", "CompraFornecedorValidate", "PedidoFornExcluir", "", "BtClonar;Converter", ""},
    {Kind::PrePedido, "D", "venda", "vendadet", "PRÉ-PEDIDO", "Pré-Pedido para Cliente (Qtde Itens=", "Cliente [ F3 ]", "VendaClienteValidate", "prepedidoexcluir", "prepedidocancelar", "Converter", "Historico"},
    {Kind::EntradaInterno, "4", "venda", "vendadet", "INTERNO", "Entrada Interna (Qtde Itens=", "Fornecedor [ F3 ]", "CompraFornecedorValidate", "InternoEntExcluir", "", "BtSerie;Transfere", "Kit"},
    {Kind::SaidaInterno, "5", "venda", "vendadet", "INTERNO", "Saída Interna (Qtde Itens=", "Cliente [ F3 ] Destino", "VendaClienteValidate", "InternoSaiExcluir", "InternaSaiCancelar", "BtSerie;Transfere", ""},
    {Kind::DevolucaoFornecedor, "8", "venda", "vendadet", "DEVOLVE", "Devolução pro Fornecedor (Qtde Itens=", "Fornecedor [ F3 ]", "CompraFornecedorValidate", "DevFornecedorExcluir", "devfornecedorcancelar", "BtValidade", ""},
    {Kind::CompraConsignada, "F", "venda", "vendadet", "CONSIGNA", "Compra Consignada de Produtos (Qtde Itens=", "Fornecedor [ F3 ]", "CompraFornecedorValidate", "compraconsignadaexcluir", "", "BtValidade", "Kit"},
    {Kind::DevolucaoConsignada, "B", "venda", "vendadet", "DEVOLVE", "Devolução de Consignação (Qtde Itens=", "Cliente", "VendaEmpresaValidate", "devconsignacaoexcluir", "", "Converter", ""},
    {Kind::DevolucaoCliente, "7", "venda", "vendadet", "DEVOLVE", "Devolução do Cliente (Qtde Itens=", "Cliente [ F3 ]", "VendaClienteValidate", "DevClienteExcluir", "devclientecancelar", "BtSerie;BtValidade", ""},
    {Kind::VendaConsignada, "A", "venda", "vendadet", "CONSIGNA", "Venda Consignada de Produtos (Qtde Itens=", "Cliente [ F3 ]", "VendaClienteValidate", "VendaExcluir", "consignacaocancelar", "BtValidade;BtClonar;Converter", "Historico"},
    {Kind::Frete, "S", "venda", "vendadet", "FRETE", "Frete Sintegra (Qtde Itens=", "Fornecedor [ F3 ]", "CompraFornecedorValidate", "freteexcluir", "", "", "Kit"},
    {Kind::Transporte, "T", "venda", "vendadet", "TRANSPORTE", "Transportes (Qtde Itens=", "Cliente [ F3 ]", "VendaClienteValidate", "transportesexcluir", "transportescancelar", "", "Kit"},
    {Kind::Consumo, "U", "venda", "vendadet", "CONSUMO", "Consumo (Qtde Itens=", "Cliente [ F3 ] Destino", "VendaClienteValidate", "consumoexcluir", "", "", ""},
};
// clang-format on

QString vertical(const char* text)
{
    // Puts a line feed between the letters and none at the end, so "VENDAS" becomes V, E, N, D, A,
    // S on six lines. Decoding the UTF-8 first matters for words such as "SERVIÇO": walking the
    // bytes would split the Ç in two.
    QStringList letters;
    for (QChar c : QString::fromUtf8(text))
        letters << QString(c);
    return letters.join(u'\n');
}


}  // namespace

// Walks through the whole table on a single open screen, so a kind that fails to set one of the
// compared values is caught holding that of the row above it.
TEST_F(DocumentTest, EachKindSetsItsCodeTablesLabelsRulesAndButtons)
{
    // Every option enabled, every optional button granted.
    for (const stock::internal::KindRow& r : stock::internal::kindTable())
        hub().ListaDireitos << QString::fromLatin1(r.viewRight).toLower();
    // The list holds its keys in lower case, while a kind may name its right in mixed case, as
    // "InternaSaiCancelar" does.
    hub().ListaDireitos << u"vendacancelar"_s << u"oscancelar"_s << u"pedidocancelar"_s << u"prepedidocancelar"_s
                        << u"internasaicancelar"_s << u"devfornecedorcancelar"_s << u"devclientecancelar"_s
                        << u"consignacaocancelar"_s << u"transportescancelar"_s << u"orcamentoconverter"_s;
    // Opened after the rights are granted, so the first showing of the screen already works with
    // them.
    TEstoqueSaida& s = open();
    for (const KindCase& c : kKinds) {
        // Names the kind in each failure message, as the same expectations run for every row.
        SCOPED_TRACE(c.title);
        choose(c.kind);
        EXPECT_EQ(s.kind(), c.kind);
        EXPECT_EQ(s.TipoMovimento, QLatin1String(c.code));
        EXPECT_EQ(s.TabelaMovimento, QLatin1String(c.header));
        EXPECT_EQ(s.TabelaDetalhe, QLatin1String(c.items));
        EXPECT_EQ(s.findChild<QLabel*>(u"Memo3"_s)->text(), vertical(c.side));
        // No document is created in this test, so the count in the title is 0.
        EXPECT_EQ(s.windowTitle(), QString::fromUtf8(c.title) + u"0)"_s);
        const int customer = listModel(s)->columnOf(u"CLIENTE"_s);
        // A missing column would give -1 and make the header check below meaningless, so the test
        // stops here.
        ASSERT_GE(customer, 0);
        EXPECT_EQ(listModel(s)->headerData(customer, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8(c.customer));
        EXPECT_EQ(s.documentModule().onValidate(s.documentModule().Venda(), u"CLIENTE"_s), QLatin1String(c.validation));
        EXPECT_EQ(s.DireitoExcluir, QLatin1String(c.deleteKey));
        // A kind without a cancel key may keep whatever DireitoCancelar held before; what counts
        // for it is the hidden button checked next.
        if (*c.cancelKey) {
            EXPECT_EQ(s.DireitoCancelar, QLatin1String(c.cancelKey));
        }
        EXPECT_EQ(shown(u"BtCancelaVenda"_s), *c.cancelKey != 0);
        // Splitting an empty string would otherwise give one empty name, and the test would look
        // for a button called "".
        for (const QString& b : QString::fromLatin1(c.shown).split(u';', Qt::SkipEmptyParts))
            EXPECT_TRUE(shown(b)) << qPrintable(b);
        for (const QString& b : QString::fromLatin1(c.hidden).split(u';', Qt::SkipEmptyParts))
            EXPECT_FALSE(shown(b)) << qPrintable(b);
        // Compares addresses: DetalheAtual must point at the module's own dataset, OsDet for the
        // osdet kinds and VendaDet for the others, not at a copy.
        EXPECT_EQ(s.documentModule().state.DetalheAtual,
                  &s.documentModule().dataset(QLatin1String(c.items) == u"osdet"_s ? u"OsDet"_s : u"VendaDet"_s));
    }
}

// Choosing a kind does not reset every flag. The steps go back and forth between two kinds to tell
// a flag that is set from one that is merely inherited.
TEST_F(DocumentTest, FlagsAKindLeavesUnsetCarryOverButExpeditionChecksNoCustomer)
{
    // Compra leaves the retroactive right as the kind before set it.
    TEstoqueSaida& s = open();
    ASSERT_TRUE(s.PodeRetroativo);  // "vendaretroativo"
    choose(Kind::Compra);
    EXPECT_TRUE(s.PodeRetroativo);
    // Taking the right away changes nothing by itself; the flag follows only when Venda is chosen
    // and reads the list again.
    hub().ListaDireitos.removeAll(u"vendaretroativo"_s);
    choose(Kind::Venda);
    EXPECT_FALSE(s.PodeRetroativo);
    choose(Kind::Compra);
    // Still false after Compra. Together with the true result above, this shows that Compra keeps
    // the flag rather than setting it to a fixed value.
    EXPECT_FALSE(s.PodeRetroativo);
    // Consumo always lets the date change.
    hub().ListaDireitos << u"consumover"_s << u"expedicaover"_s;
    // The two view rights were granted after the screen opened, so it is shown again before those
    // kinds are chosen.
    s.FormShow();
    choose(Kind::Consumo);
    EXPECT_TRUE(s.PodeMudarAntigo);
    // Expedição after Compra: no supplier check left on the customer.
    choose(Kind::Compra);
    // Compra comes first on purpose, because it installs CompraFornecedorValidate, which Expedição
    // must clear.
    choose(Kind::Expedicao);
    // QString() also equals an empty string, so either a null or an empty rule name passes.
    EXPECT_EQ(s.documentModule().onValidate(s.documentModule().Venda(), u"CLIENTE"_s), QString());
}

// Goes through three sources of the combo's contents: the full catalogue, the lines configured for
// the kind, and the catalogue narrowed for a fiscal workstation.
TEST_F(DocumentTest, LayoutsAndConversionsComeFromTheConfigurationElseTheCatalogue)
{
    TEstoqueSaida& s = open();
    // Nothing configured: every layout of the kind in the catalogue.
    const int all = named<QComboBox>(s, u"CbTipoListagem"_s)->count();
    // More than one layout is needed here, or the later drop to a single configured one would
    // prove nothing.
    EXPECT_GT(all, 1);
    EXPECT_GT(conversionOf(s).choices().count(), 0);
    // Entries are offered without the bracketed kind they are filed under.
    for (int i = 0; i < conversionOf(s).choices().count(); ++i)
        EXPECT_FALSE(conversionOf(s).choices().itemText(i).startsWith(u'['));
    // One entry per line, each led by its kind in brackets. For a sale only the "[Venda]" line
    // counts, so one of the two layouts remains, shown without its prefix.
    exec(u"update configgr set TipoImpressao='[Venda] Nota Simples A4\n[Compra] Nota Simples A4', "
         "TipoConversao='[Venda] Venda -> Simples Remessa'"_s);
    // The configuration is read when a kind is chosen, so Venda is chosen again although it is
    // already the current one.
    choose(Kind::Venda);
    EXPECT_EQ(named<QComboBox>(s, u"CbTipoListagem"_s)->count(), 1);
    EXPECT_EQ(named<QComboBox>(s, u"CbTipoListagem"_s)->itemText(0), u"Nota Simples A4"_s);
    EXPECT_EQ(conversionOf(s).choices().count(), 1);
    EXPECT_EQ(conversionOf(s).choices().itemText(0), u"Venda -> Simples Remessa"_s);
    // A fiscal workstation's sale offers of the catalogue only the fiscal layouts.
    exec(u"update configgr set TipoImpressao=null"_s);
    // Destroys the screen, so the reference s must not be used from here on; the new screen gets
    // its own.
    screen.reset();
    hub().setSetting(u"ImpressoraFiscal"_s, u"SIMULADA"_s);
    TEstoqueSaida& f = open();
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_GT(named<QComboBox>(f, u"CbTipoListagem"_s)->count(), 0);
    EXPECT_LT(named<QComboBox>(f, u"CbTipoListagem"_s)->count(), all);
    for (int i = 0; i < named<QComboBox>(f, u"CbTipoListagem"_s)->count(); ++i)
        EXPECT_TRUE(named<QComboBox>(f, u"CbTipoListagem"_s)->itemText(i).contains(u"Fiscal"_s)) << qPrintable(named<QComboBox>(f, u"CbTipoListagem"_s)->itemText(i));
}

// Opens a new screen for each set of rights and looks at which kind it starts on and whether the
// sale button is enabled.
TEST_F(DocumentTest, TheFirstKindFollowsTheViewRights)
{
    // One document with two lines, so the "2" expected in the title can only be the count of
    // lines, not of documents.
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s);
    line(u"VN-1"_s, u"P1"_s);
    line(u"VN-1"_s, u"P2"_s);
    // Sale comes before quote, and quote before purchase. With none of these three rights, as with
    // only "consumover", the screen still starts on Venda but its button is disabled.
    const struct {
        QStringList rights;
        Kind kind;
        bool saleEnabled;
    } cases[] = {
        {{u"vendaver"_s, u"orcamentover"_s}, Kind::Venda, true},
        {{u"orcamentover"_s, u"compraver"_s}, Kind::Orcamento, false},
        {{u"compraver"_s}, Kind::Compra, false},
        {{u"consumover"_s}, Kind::Venda, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.rights.join(u',')));
        // The assignment replaces the whole list, dropping what the fixture granted, so the
        // retroactive right is added back on the next line.
        hub().ListaDireitos = c.rights;
        hub().ListaDireitos << u"vendaretroativo"_s;
        TEstoqueSaida& s = open();
        EXPECT_EQ(s.kind(), c.kind);
        EXPECT_EQ(kindButton(s, Kind::Venda)->isEnabled(), c.saleEnabled);
        // The title is checked only where the user may see sales.
        if (c.kind == Kind::Venda && c.saleEnabled) {
            EXPECT_EQ(s.windowTitle(), u"Venda de Produtos (Qtde Itens=2)"_s);
        }
        // The screen must be gone before the next pass, so that open() builds one under the new
        // rights.
        screen.reset();
    }
    // A fiscal workstation never consigns.
    hub().ListaDireitos = {u"vendaver"_s, u"consignacaover"_s};
    // The rights stay the same for both openings below and only this setting changes, so it alone
    // accounts for the button going from disabled to enabled.
    hub().setSetting(u"ImpressoraFiscal"_s, u"SIMULADA"_s);
    EXPECT_FALSE(kindButton(open(), Kind::VendaConsignada)->isEnabled());
    screen.reset();
    hub().setSetting(u"ImpressoraFiscal"_s, QString());
    EXPECT_TRUE(kindButton(open(), Kind::VendaConsignada)->isEnabled());
}

// A right that is checked but has no catalogue line could not be found there by whoever grants
// rights, so each key is looked up.
TEST_F(DocumentTest, EveryRightTheKindsCheckHasItsCatalogueLine)
{
    QSet<QString> catalogue;
    // Takes the text between the first "{" and the next "}" in lower case: a line ending in
    // "{VendaVer}" gives "vendaver". A line without braces gives an empty key, which matches none
    // of the named rights.
    for (const QString& line : dm().catalogueLines(shell::cfg::SenhaBase))
        catalogue.insert(line.section(u'{', 1).section(u'}', 0, 0).toLower());
    // If the catalogue could not be read, the test stops at this known key instead of reporting
    // every key as missing.
    ASSERT_TRUE(catalogue.contains(u"movimentover"_s));
    // These keys must already be in lower case, since the set was lowered and the comparison is
    // exact.
    QStringList keys = stock::internal::kindRightKeys();
    // Three more keys, added by hand to those the kinds supply.
    keys << u"emitirrecibo"_s << u"vendaexpedicao"_s << u"movimentooutrosver"_s;
    for (const QString& key : keys)
        EXPECT_TRUE(catalogue.contains(key)) << qPrintable(key);
}

}  // namespace document_test
