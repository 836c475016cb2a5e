// Start-up: version text, the splash film, one copy per folder, the hub's
// folders, settings, country profile and screen scaling.
#include "fixtures.h"
#include "platform/os/files.h"
#include "realhub.h"
#include "shell/hub/singleinstance.h"
#include "spawnself.h"
#include "shell/components/films.h"
#include "shell/components/marketing.h"
#include "waitfor.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using shell::TMarketing;

namespace {

// The media players below `window` (Qt Multimedia's, made by the films' module).
int mediaPlayers(const QObject& window)
{
    const QList<QObject*> all = window.findChildren<QObject*>();
    return int(std::count_if(all.begin(), all.end(), [](const QObject* o) { return o->inherits("QMediaPlayer"); }));
}

TEST(VersionText, FromTheProgramVersion)
{
    EXPECT_EQ(TMarketing::versionText(QStringLiteral("4.50.0.110")), QStringLiteral("4.50.000-110"));
    EXPECT_EQ(TMarketing::versionText(QStringLiteral("4.50.12.7")), QStringLiteral("4.50.012-7"));
    EXPECT_EQ(TMarketing::PegaVersao(), QStringLiteral("4.50.000-110"));
    struct Case { qint64 n; int width; const char* text; };
    for (const Case& c : {Case{7, 3, "007"}, Case{-5, 3, "-05"}, Case{1234, 3, "1234"}, Case{0, 2, "00"}})
        EXPECT_EQ(TMarketing::StrZero(c.n, c.width), QLatin1String(c.text)) << c.n;
    EXPECT_EQ(TMarketing::StringParaInteiro(QStringLiteral(" 1.234 ")), 1234);
    EXPECT_EQ(TMarketing::StringParaInteiro(QStringLiteral("12/5")), 125);
    EXPECT_EQ(TMarketing::StringParaInteiro(QStringLiteral("abc")), 0);
    EXPECT_EQ(TMarketing::Replicate(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(TMarketing::Replicate(QStringLiteral("ab"), 0), QString());
}

TEST(Splash, PlaysAFilmOfTheFolderOrKeepsItsPicture)
{
    QTemporaryDir folder;
    auto write = [&](const char* name) {
        QFile f(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("");
    };
    {
        // No film: the picture at its size, and no player made at all.
        TMarketing splash(folder.path());
        splash.show();
        EXPECT_EQ(splash.Media, nullptr);
        EXPECT_EQ(mediaPlayers(splash), 0);
        EXPECT_TRUE(splash.Imagem->isVisible());
        EXPECT_EQ(splash.size(), QSize(664, 364));
    }
    // Only number 3 is a film of the program (in any letter case).
    for (const char* name : {"Sinalo3.AVI", "sinalo19.avi", "sinalo0.avi", "sinalo.avi", "xsinalo1.avi", "sinalo4.mp4"})
        write(name);
    const QString film = folder.filePath(QStringLiteral("Sinalo3.AVI"));
    EXPECT_EQ(shell::presentFilms(folder.path()), QStringList{film});
    {
        TMarketing splash(folder.path());
        splash.show();
        ASSERT_NE(splash.Media, nullptr);
        EXPECT_EQ(splash.Media->source(), QUrl::fromLocalFile(film));
        EXPECT_EQ(mediaPlayers(splash), 1) << "the films' module was not loaded";
        // An empty file is no film: the player refuses it and the picture
        // returns.
        EXPECT_TRUE(testing_support::waitFor([&] { return splash.Imagem->isVisible(); }, 10000));
    }

    // Several films: by number, each drawn as often as the others.
    for (const char* name : {"sinalo18.avi", "sinalo10.avi"})
        write(name);
    const QStringList films = shell::presentFilms(folder.path());
    EXPECT_EQ(films, QStringList({film, folder.filePath(QStringLiteral("sinalo10.avi")), folder.filePath(QStringLiteral("sinalo18.avi"))}));
    QMap<QString, int> drawn;
    for (int i = 0; i < 600; ++i)
        ++drawn[shell::randomFilm(films)];
    EXPECT_EQ(drawn.size(), 3);
    for (int n : drawn)
        EXPECT_GT(n, 120);
    EXPECT_EQ(shell::randomFilm({}), QString());
}

// Without the films' module (a copy of the program that lost it), a film
// cannot be played: the splash keeps its picture, as for a bad film.
TEST(Splash, WithoutTheFilmsModuleThePictureStays)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("ZIVARA_FILMS_MODULE"), QStringLiteral("/nonexistent/films.so"));
    const std::unique_ptr<QProcess> child = spawnSelf(QStringLiteral("Splash.DISABLED_ChildWithoutTheFilmsModule"), env);
    ASSERT_TRUE(child->waitForFinished(60000));
    EXPECT_EQ(child->exitCode(), 0);
}

TEST(Splash, DISABLED_ChildWithoutTheFilmsModule)
{
    QTemporaryDir folder;
    QFile film(folder.filePath(QStringLiteral("sinalo1.avi")));
    ASSERT_TRUE(film.open(QIODevice::WriteOnly));
    film.close();
    TMarketing splash(folder.path());
    splash.show();
    ASSERT_NE(splash.Media, nullptr);
    EXPECT_TRUE(testing_support::waitFor([&] { return splash.Imagem->isVisible(); }, 10000));
    EXPECT_EQ(splash.Media->video(), nullptr);
    EXPECT_EQ(mediaPlayers(splash), 0);
}

TEST(OneCopyPerFolder, ASecondStartAsksTheFirstAndEnds)
{
    TestProgramFolder folder;
    folder.writeLocation(QStringLiteral("LOCAL IP"));
    shell::SingleInstance first(folder.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy asked(&first, &shell::SingleInstance::activationRequested);

    QString program = qEnvironmentVariable("ZIVARA_PROGRAM");
    if (program.isEmpty())
        program = QCoreApplication::applicationDirPath() + QStringLiteral("/../zivara");
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZIVARA_PASTA"), folder.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(asked.wait(5000) || asked.count() > 0);
    // It said so, on its own screen and its error output.
    EXPECT_TRUE(QString::fromLocal8Bit(second.readAllStandardError()).contains(shell::SingleInstance::secondCopyText(folder.path())));
    EXPECT_LT(t.elapsed(), 15000);
    // It started nothing: no databases for that folder.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from information_schema.schemata where schema_name = '%1'").arg(folder.base())),
              QStringLiteral("0"));
}

TEST(HubCreation, WorkingFoldersProfileAndIdentification)
{
    TestHub hub(QStringLiteral("cr"), false);
    for (const char* sub : {"banco", "txt", "txt/ponto", "htm", "pdf", "xls", "bmp", "som", "swf", "nfe", "foto", "curso",
                            "som/PlvPendente", "som/PlvConcluido", "internet", "internet/enviar", "internet/recebido",
                            "internet/local", "imagem"})
        EXPECT_TRUE(QDir(hub.folder().file(QLatin1String(sub))).exists()) << sub;
    EXPECT_EQ(os::readFirstLine(hub.folder().file(QStringLiteral("Perfil.ini"))).value_or(QString()), QStringLiteral("Pais=(BRASIL)"));
    EXPECT_EQ(hub->setting(QStringLiteral("GlobalMoeda")), QStringLiteral("R$"));
    EXPECT_EQ(hub->setting(QStringLiteral("MoedaPlural")), QStringLiteral("REAIS"));
    const QString id = hub->setting(QStringLiteral("InfoMaquina"));
    EXPECT_FALSE(id.isEmpty());
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](QChar c) { return c.isDigit(); })) << qPrintable(id);
    EXPECT_EQ(hub->setting(QStringLiteral("DataBase")), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));

    struct Case { const char* country; const char* money; const char* plural; };
    for (const Case& c : {Case{"JAPÃO", "\u00a5", "YENS"}, Case{"ANGOLA", "Kz", "KANZAS"}, Case{"CHILE", "Kz", ""}}) {
        hub->WriteCountryProfile(QString::fromUtf8(c.country));
        hub->LoadCountryProfile();
        EXPECT_EQ(hub->setting(QStringLiteral("GlobalPais")), QString::fromUtf8(c.country));
        EXPECT_EQ(hub->setting(QStringLiteral("GlobalMoeda")), QString::fromUtf8(c.money)) << "an unknown country keeps the money";
        EXPECT_EQ(hub->setting(QStringLiteral("MoedaPlural")), QString::fromUtf8(c.plural));
    }
}

TEST(HubCreation, SessionMarkerGoesWithTheHub)
{
    TestProgramFolder folder;
    folder.writeLocation(QStringLiteral("LOCAL IP"));
    QString marker;
    {
        shell::TFormDazivid hub(folder.path());
        ASSERT_TRUE(hub.FormCreate());
        marker = hub.sessionMarkerPath();
        EXPECT_EQ(marker, folder.file(QStringLiteral("ZIVARAFISCAL.txt")));
        folder.writeFile(QStringLiteral("ZIVARAFISCAL.txt"), "x");
    }
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(Settings, EveryNamedSettingWithItsDefault)
{
    // Written from the table of the hub's global settings.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"PlataformaNome", "WINDOWS"}, {"InfoMaquina", "InfoMaquina"}, {"DataBase", ""}, {"NomeModulo", ""},
        {"NomeModuloResumido", ""}, {"VersaoModulo", ""}, {"VersaoResumida", ""}, {"TipoMicro", "UNICO"},
        {"CaixaOffAtivado", ""}, {"UltimaCarga", ""}, {"IpRemoto", ""}, {"ServidorZivara", "N"},
        {"UsuarioRede", "root"}, {"UsuarioLocal", "root"}, {"ConexaoAtiva", "NAO"}, {"Altura", "0"},
        {"ApelidoUsuario", ""}, {"NomeUsuarioCompleto", ""}, {"TipoUsuario", ""}, {"SenhaUsuario", ""}, {"Setor", ""},
        {"SexoUsuario", ""}, {"EmailUsuario", ""}, {"EmailSenha", ""}, {"EmailAssinatura", ""},
        {"UsuarioLiberadorSenha", ""}, {"DesligadoAnormal", ""}, {"DataDisplay", ""}, {"DataHoraDisplay", ""},
        {"HoraDisplay", ""}, {"HoraBackup", ""}, {"HoraHint", ""}, {"DataHoraUltimoBackup", ""}, {"RestauraBackup", ""},
        {"EmpresaPadrao", ""}, {"NomeEmpresa", "Nome Completo de sua Empresa"}, {"EnderecoEmpresa1", "Endereço Empresa 1"},
        {"EnderecoEmpresa2", "Endereço Empresa 2"}, {"MultiEmpresa", "N"}, {"Decimais", "2"},
        {"DisplayFinanceiro", "#,##0.00"}, {"FormatoData", "dd/mm/yyyy"}, {"Juros", "0"}, {"GlobalPais", "BRASIL"},
        {"GlobalMoeda", "R$"}, {"FuncionarioVirtual", "DEVEZI"}, {"ImpressoraNotaFiscal", ""}, {"EnderecoFtp", ""},
        {"UsuarioFtp", ""}, {"SenhaFTP", ""}, {"FilialFTP", ""}, {"MatrizFtp", ""}, {"ExibirTipoCliente", ""},
        {"VersaoEspecial", ""}, {"TempoRefreshPocket", ""}, {"AlturaCodigoBarra", "100"}, {"LarguraCodigoBarra", "100"},
        {"ImpressoraAtual", "0"}, {"ImpressoraNova", "0"}, {"NomeImpressoraPadrao", ""}, {"DefaultImpressao", "SIM"},
        {"ComprimentoPapelImpressora", "210"}, {"AlturaPapelImpressora", "297"}, {"PaginaInicial", ""},
        {"PaginaFinal", ""}, {"SaidaRelato", ""}, {"TituloNotaA4", ""}, {"SistemaAtivo", ""}, {"SistemaStatus", ""},
        {"LastBuy", ""}, {"Documento", ""}, {"NumeroDocumento", ""}, {"NumeroNota", "0"}, {"NotaInicio", "0"},
        {"NotaFim", "0"}, {"NumeroOrcamento", ""}, {"Placa", ""}, {"Produto", "Produto"}, {"PrecoVenda", ""},
        {"PrecoEscolhido", ""}, {"PrecoCliente", ""}, {"NomeCliente", ""}, {"ClienteCodigo", ""}, {"Contato", ""},
        {"Telefone", ""}, {"ClienteEmail", ""}, {"VendedorEmail", ""}, {"ClienteLiberado", "F"}, {"LimiteCredito", ""},
        {"LimiteDisponivel", ""}, {"LimiteRestante", ""}, {"VidaCliente", ""}, {"AtividadeCliente", ""},
        {"FormaPagamento", ""}, {"FormaPagamentoCliente", ""}, {"PagamentoLancado", "N"}, {"DiasContarFidelidade", ""},
        {"FormaPagFidelidade", ""}, {"VencimentoFidelidade", ""}, {"CampoSenhaLiberacao", ""}, {"EmpresaBaixa", ""},
        {"EmpresaCaptura", ""}, {"Filtro", ""}, {"RecnoRuzavir", ""}, {"EntradaManha", ""}, {"SaidaManha", ""},
        {"EntradaTarde", ""}, {"SaidaTarde", ""}, {"UsuarioMensagemSinalo", ""}};
    shell::Settings s;
    for (const auto& [name, value] : expected) {
        EXPECT_TRUE(s.contains(QLatin1String(name))) << name;
        EXPECT_EQ(s.value(QLatin1String(name)), QString::fromUtf8(value)) << name;
    }
    s.setValue(QStringLiteral("decimais"), QStringLiteral("3"));
    EXPECT_EQ(s.value(QStringLiteral("DECIMAIS")), QStringLiteral("3")) << "names ignore letter case";
    EXPECT_EQ(s.integer(QStringLiteral("Decimais")), 3);
    s.reset();
    EXPECT_EQ(s.value(QStringLiteral("Decimais")), QStringLiteral("2"));
}

TEST(ScreenScaling, FactorByDisplay)
{
    struct Case { int w, h; double factor; };
    for (const Case& c : {Case{1280, 720, 100.0 / 90}, Case{1366, 768, 62.0 / 70}, Case{1920, 1080, 62.0 / 70},
                          Case{1440, 1010, 62.0 / 70}, Case{800, 600, 1.0}, Case{1024, 768, 1.28},
                          Case{1280, 1024, 1.28}, Case{640, 480, 1.0}})
        EXPECT_NEAR(shell::TipoVideoFactor(QSize(c.w, c.h)), c.factor, 1e-9) << c.w << "x" << c.h;
}

TEST(ModuleNames, PositionsAndFamilyFolders)
{
    EXPECT_EQ(shell::ModuleNumber(QStringLiteral("zivara fiscal")), 0);
    EXPECT_EQ(shell::ModuleNumber(QStringLiteral("ZIVARA/FISCAL 2")), 23) << "the slash and digits go, the blank stays";
    EXPECT_EQ(shell::ModuleNumber(QStringLiteral("nada")), 23);
    EXPECT_EQ(shell::ModuleNumber(QString()), 22);
    EXPECT_EQ(shell::AdjustProgramFolder(QStringLiteral("/home/a/Dove50/fiscal")), QStringLiteral("/home/a/Dove50"));
    EXPECT_EQ(shell::AdjustProgramFolder(QStringLiteral("/home/a/loja")), QStringLiteral("/home/a/loja"));
}

} // namespace
