// The declared settings: the defaults the store starts from, the typed
// reads of the store, the workstation row and the option lists.
#include "fixtures.h"
#include "shell/cfg.h"
#include "shell/settings.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <gtest/gtest.h>

using namespace testing_support;
using namespace shell;
using namespace Qt::StringLiterals;

namespace {

// The store's defaults as the program kept them by hand before they were
// declared: the declaration must give the same names, defaults and order.
const SettingDefault kHandTable[] = {
    // program and machine
    {"DriveLocal", "C:"},
    {"DorozerevAdazede", ""},
    {"PlataformaNome", "WINDOWS"},
    {"InfoMaquina", "InfoMaquina"},
    {"DataBase", ""},
    {"NomeModulo", ""},
    {"NomeModuloResumido", ""},
    {"VersaoModulo", ""},
    {"VersaoResumida", ""},
    {"TipoMicro", "UNICO"},
    {"CaixaOffAtivado", ""},
    {"UltimaCarga", ""},
    {"IpRemoto", ""},
    {"ServidorZivara", "N"},
    {"UsuarioRede", "root"},
    {"UsuarioLocal", "root"},
    {"ConexaoAtiva", "NAO"},
    {"Altura", "0"},
    {"IpServidor", ""},
    {"IpLocal", ""},
    {"NomeMicro", ""},
    {"MaquinaAutoriaHelp", "495051525354555657484950"},
    // logged user
    {"ApelidoUsuario", ""},
    {"NomeUsuarioCompleto", ""},
    {"TipoUsuario", ""},
    {"SenhaUsuario", ""},
    {"Setor", ""},
    {"SexoUsuario", ""},
    {"EmailUsuario", ""},
    {"EmailSenha", ""},
    {"EmailAssinatura", ""},
    {"UsuarioLiberadorSenha", ""},
    {"DesligadoAnormal", ""},
    // working date and time
    {"DataDisplay", ""},
    {"DataHoraDisplay", ""},
    {"HoraDisplay", ""},
    // backup
    {"HoraBackup", ""},
    {"HoraHint", ""},
    {"DataHoraUltimoBackup", ""},
    {"RestauraBackup", ""},
    // company and configuration
    {"EmpresaPadrao", ""},
    {"NomeEmpresa", "Nome Completo de sua Empresa"},
    {"EnderecoEmpresa1", "Endereço Empresa 1"},
    {"EnderecoEmpresa2", "Endereço Empresa 2"},
    {"CidadePadrao", "SÃO PAULO"},
    {"EstadoEmpresa", "SP"},
    {"MultiEmpresa", "N"},
    {"Decimais", "2"},
    {"DisplayFinanceiro", "#,##0.00"},
    {"FormatoData", "dd/mm/yyyy"},
    {"Juros", "0"},
    {"GlobalPais", "BRASIL"},
    {"GlobalMoeda", "R$"},
    {"MoedaSingular", ""},
    {"MoedaPlural", ""},
    {"FuncionarioVirtual", "DEVEZI"},
    {"ImpressoraNotaFiscal", ""},
    {"EnderecoFtp", ""},
    {"UsuarioFtp", ""},
    {"SenhaFTP", ""},
    {"FilialFTP", ""},
    {"MatrizFtp", ""},
    {"ExibirTipoCliente", ""},
    {"VersaoEspecial", ""},
    {"TempoRefreshPocket", ""},
    {"ResponsavelOrcamentoPocket", ""},
    {"AlturaCodigoBarra", "100"},
    {"LarguraCodigoBarra", "100"},
    // printing
    {"ImpressoraAtual", "0"},
    {"ImpressoraNova", "0"},
    {"NomeImpressoraPadrao", ""},
    {"DefaultImpressao", "SIM"},
    {"ComprimentoPapelImpressora", "210"},
    {"AlturaPapelImpressora", "297"},
    {"PaginaInicial", ""},
    {"PaginaFinal", ""},
    {"SaidaRelato", ""},
    {"TituloNotaA4", ""},
    // counter and documents
    {"SistemaAtivo", ""},
    {"SistemaStatus", ""},
    {"LastBuy", ""},
    {"Documento", ""},
    {"NumeroDocumento", ""},
    {"NumeroNota", "0"},
    {"NotaInicio", "0"},
    {"NotaFim", "0"},
    {"NumeroOrcamento", ""},
    {"Placa", ""},
    {"Produto", "Produto"},
    {"PrecoVenda", ""},
    {"PrecoEscolhido", ""},
    {"PrecoCliente", ""},
    {"NomeCliente", ""},
    {"ClienteCodigo", ""},
    {"Contato", ""},
    {"Telefone", ""},
    {"ClienteEmail", ""},
    {"VendedorEmail", ""},
    {"ClienteLiberado", "F"},
    {"LimiteCredito", ""},
    {"LimiteDisponivel", ""},
    {"LimiteRestante", ""},
    {"VidaCliente", ""},
    {"AtividadeCliente", ""},
    {"FormaPagamento", ""},
    {"FormaPagamentoCliente", ""},
    {"PagamentoLancado", "N"},
    {"DiasContarFidelidade", ""},
    {"FormaPagFidelidade", ""},
    {"VencimentoFidelidade", ""},
    {"CampoSenhaLiberacao", ""},
    {"EmpresaBaixa", ""},
    {"EmpresaCaptura", ""},
    {"Filtro", ""},
    {"RecnoRuzavir", ""},
    // time clock
    {"EntradaManha", ""},
    {"SaidaManha", ""},
    {"EntradaTarde", ""},
    {"SaidaTarde", ""},
    // messenger
    {"UsuarioMensagemSinalo", ""},
};

// The two tables are compared row by row, so order counts as much as content: a setting declared
// in the middle of the list shifts each later row and makes their names mismatch. A new default
// therefore has to go into kHandTable at the same position.
TEST(DeclaredSettings, DefaultsAreTheOnesTheStoreAlwaysHad)
{
    const std::vector<SettingDefault>& table = hubSettingDefaults();
    // The sizes must match before the loop, which indexes kHandTable by the length of the declared
    // table. ASSERT stops the test here; with EXPECT a longer declaration would read past the end
    // of the array.
    ASSERT_EQ(table.size(), std::size(kHandTable));
    for (size_t i = 0; i < table.size(); ++i) {
        // EXPECT_STREQ compares the characters; a plain equality would compare the addresses of
        // the two literals. The index is printed because, after a shift, the names alone don't
        // show where the lists first part.
        EXPECT_STREQ(table[i].name, kHandTable[i].name) << i;
        EXPECT_STREQ(table[i].defaultValue, kHandTable[i].defaultValue) << kHandTable[i].name;
    }
    // A freshly constructed store already holds the defaults, with no load or reset call before
    // the reads.
    const Settings store;
    EXPECT_EQ(cfg::get(store, cfg::NomeEmpresa), QStringLiteral("Nome Completo de sua Empresa"));
    // An accented default has to survive the way from the narrow literal in the table to the
    // QString that is read back.
    EXPECT_EQ(cfg::get(store, cfg::CidadePadrao), QStringLiteral("SÃO PAULO"));
    // A loaded setting has no default of the store's and is not in it until
    // the login writes it.
    EXPECT_FALSE(store.contains(QStringLiteral("NomePrecoVenda")));
}

// The store holds text, and the typed accessors convert on the way in and out. The raw calls,
// value and setValue, are mixed in to check which text a typed write leaves and how a typed read
// takes text it did not write.
TEST(DeclaredSettings, StoreReadsAndWritesByType)
{
    Settings s;
    // The default is the text "2", read here as a number; the "N" of MultiEmpresa reads as false
    // in the same way.
    EXPECT_EQ(cfg::get(s, cfg::Decimais), 2);
    EXPECT_FALSE(cfg::get(s, cfg::MultiEmpresa));
    cfg::set(s, cfg::MultiEmpresa, true);
    // A typed true is stored as the letter S, and the name in lower case reaches the same entry.
    EXPECT_EQ(s.value(QStringLiteral("multiempresa")), QStringLiteral("S"));
    EXPECT_TRUE(cfg::get(s, cfg::MultiEmpresa));
    // A yes/no that holds neither letter reads no, and its text stays as it is.
    cfg::setText(s, cfg::MultiEmpresa, QString());
    EXPECT_FALSE(cfg::get(s, cfg::MultiEmpresa));
    EXPECT_EQ(cfg::text(s, cfg::MultiEmpresa), QString());
    // Yes is T for this setting, whose default is "F", while MultiEmpresa writes S: the letter
    // depends on the setting, so code that reads the raw text can't assume one pair for both.
    cfg::set(s, cfg::ClienteLiberado, true);
    EXPECT_EQ(s.value(QStringLiteral("ClienteLiberado")), QStringLiteral("T"));
    // Text that is no number reads as 0 and does not fall back to the default of 2. The name in
    // capitals overwrites the same entry.
    s.setValue(QStringLiteral("DECIMAIS"), QStringLiteral(" x"));
    EXPECT_EQ(cfg::get(s, cfg::Decimais), 0);
    // This setting has no row in the defaults, so the write creates its entry.
    cfg::set(s, cfg::NomePrecoVenda, QStringLiteral("Varejo"));
    EXPECT_EQ(s.value(QStringLiteral("nomeprecovenda")), QStringLiteral("Varejo"));
    s.setValue(QStringLiteral("sinaloativo"), QStringLiteral("T"));
    EXPECT_TRUE(cfg::get(s, cfg::sinaloativo));
    // Reset brings the defaults back over what was written: Decimais held " x" and read 0, and now
    // reads 2 again.
    s.reset();
    EXPECT_EQ(cfg::get(s, cfg::Decimais), 2);
    // A setting is held by its key, in whatever case its name was written.
    EXPECT_TRUE(cfg::holds(s, cfg::Decimais));
    // Being held depends on an entry in the store, not on the setting being declared: Decimais has
    // one from the defaults, this one gets its entry only from the write below.
    EXPECT_FALSE(cfg::holds(s, cfg::ImpressoraFiscal));
    s.setValue(u"IMPRESSORAFISCAL"_s, u"ECF"_s);
    EXPECT_TRUE(cfg::holds(s, cfg::ImpressoraFiscal));
    EXPECT_EQ(cfg::get(s, cfg::ImpressoraFiscal), u"ECF"_s);
}

// A name is found in any case, as the lower case QString gives it: ASCII
// folded in place, any other name lowered whole.
TEST(DeclaredSettings, NamesAreFoundInAnyCase)
{
    for (const QString& name : {u"DriveLocal"_s, u"decimais"_s, u""_s, u"Z9_x"_s, u"Pre\u00C7o"_s, u"\u212Aey"_s,
                               u"\u0130tem"_s, u"\u00DF"_s})
        EXPECT_EQ(SettingKey(name).key(), name.toLower()) << name.toStdString();
    Settings s;
    // Written with a small ç and read with a capital Ç: folding only the ASCII letters would give
    // two different keys.
    s.setValue(u"Pre\u00E7oCusto"_s, u"1"_s);
    EXPECT_EQ(s.value(u"PRE\u00C7OCUSTO"_s), u"1"_s);
    s.setValue(u"\u212Aelvin"_s, u"2"_s);
    EXPECT_EQ(s.value(u"kELVIN"_s), u"2"_s) << "the Kelvin sign lowers to k";
    EXPECT_TRUE(s.contains(u"DECIMAIS"_s));
    EXPECT_EQ(s.defaultOf(u"decimais"_s), u"2"_s);
    // One letter short of Decimais: a name has to match whole, a prefix finds nothing.
    EXPECT_FALSE(s.contains(u"Decimai"_s));
}

TEST(DeclaredSettings, WorkstationRowAndOptionLines)
{
    TestHub hub(QStringLiteral("sd"), false);
    const QString base = hub.folder().base();
    // The table has no CodigoToledo column, which the read of a column that was not selected
    // relies on. Its columns are all text, so the numbers below come from the typed reads.
    ASSERT_TRUE(serverExec(QStringLiteral("create table %1.linha_estacao (codigosangria varchar(4), codigosuprimento "
                                          "varchar(4), caixaviasvenda varchar(4), PerLiberacaoLimiteCredito varchar(8))")
                               .arg(base)));
    // The values give one empty text, one code with a leading zero, one whole number and one
    // number with a decimal comma.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.linha_estacao values ('', '07', '3', '12,5')").arg(base)));
    db::Query row(&hub->ZivaraRede);
    ASSERT_TRUE(row.open(QStringLiteral("select * from %1.linha_estacao").arg(base)));
    namespace wc = cfg::workstation;
    EXPECT_EQ(cfg::read(row, wc::codigosangria), QStringLiteral("01")); // empty: the declared stand-in
    // The code stays text: read as a number, "07" would lose its zero.
    EXPECT_EQ(cfg::read(row, wc::codigosuprimento), QStringLiteral("07"));
    EXPECT_EQ(cfg::read(row, wc::caixaviasvenda), 3);
    // The comma is taken as the decimal sign, so "12,5" gives 12.5.
    EXPECT_DOUBLE_EQ(cfg::read(row, wc::PerLiberacaoLimiteCredito), 12.5);
    EXPECT_EQ(cfg::read(row, wc::CodigoToledo), QString()); // not selected
    db::Query none;
    EXPECT_EQ(cfg::read(none, wc::codigosuprimento), QStringLiteral("00"));

    // Each list answers for its own lines only.
    hub->ListaConfigLocal = {QStringLiteral("caixaoff")};
    // The line is in lower case although the option's identifier has capitals.
    hub->ListaConfigRede = {QStringLiteral("imprimerazaosocial")};
    EXPECT_TRUE(cfg::isOn(*hub, cfg::localOption::caixaoff));
    EXPECT_FALSE(cfg::isOn(*hub, cfg::localOption::Delivery));
    EXPECT_TRUE(cfg::isOn(*hub, cfg::networkOption::ImprimeRazaoSocial));
    // An option with no line in its list is off.
    EXPECT_FALSE(cfg::isOn(*hub, cfg::networkOption::caixavendasemserial));
}

} // namespace
