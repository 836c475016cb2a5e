// The roll documents of the workshop's print panel written to a file
// printer, byte for byte as the receipt printer takes them (58 columns,
// Windows-1252, each line ended by LF CR), against the golden files of
// tests/workshop/golden.
#include "tela_fixture.h"
#include "fixtures.h"
#include "sourcedir.h"
#include <QDir>
#include <QTemporaryDir>

namespace testing_support {

class TelaBobina : public TelaOficina {
public:
    static void SetUpTestSuite()
    {
        TelaOficina::SetUpTestSuite();
        dm().runBuilder(u"intervencao"_s, false);
    }

protected:
    QTemporaryDir pasta;
    QString arquivo;

    void SetUp() override
    {
        TelaOficina::SetUp();
        arquivo = pasta.filePath(u"bobina.prn"_s);
        impressoraEmArquivo(u"Bobina"_s, arquivo);
        hub().setSetting(u"NomeEmpresa"_s, u"OFICINA DO ZÉ"_s);
        hub().setSetting(u"EnderecoEmpresa1"_s, u"RUA DAS FLORES, 100"_s);
        hub().setSetting(u"EnderecoEmpresa2"_s, u"SÃO PAULO - SP"_s);
        hub().setSetting(u"ApelidoUsuario"_s, u"ANA"_s);
        hub().ListaDireitos << u"oficinaorcamentoincluiritens"_s;
        hub().setSetting(u"ServicoMemo"_s, u"GARANTIA DE 90 DIAS\r\nPEÇAS SOB CONSULTA"_s);
        hub().setSetting(u"OrcamentoMemo"_s, u"ORÇAMENTO VÁLIDO POR 10 DIAS"_s);
        clear({u"intervencao"_s});
        run(u"update configgr set NomeLabelMarca='Marca',NomeLabelModelo='Modelo',NomeLabelAno='Ano',NomeLabelCor='Cor',"
            "NomeLabelChassi='Chassi',NomeLabelDescricao='Descrição'"_s);
        run(u"insert into estoque (empresa,codigo,descricao,unidade,saldo,precovenda,tipoproduto) values "
            "('LOJA','S1','MÃO DE OBRA DE REVISÃO GERAL COMPLETA','UN',0,1250.5,'Serviço'),"
            "('LOJA','M1','GRAXA','UN',10,4,'Matéria Prima')"_s);
        run(u"update cliente set nome='CLIENTE A COMÉRCIO LTDA',apelido='ZÉ',cidade='SÃO PAULO',uf='SP',fonecomercial='1133334444',"
            "foneresidencial='1155556666',endereco='RUA B, 2',bairro='CENTRO',referencia='FUNDOS' where fantasia='CLIENTE A'"_s);
        run(u"insert into veiculos (placa,cliente,marca,modelo,ano,cor,chassi,descricao) values "
            "('ABC1234','CLIENTE A','VW','GOL','2019','PRATA','9BW123','PORTA TRASEIRA AMASSADA')"_s);
    }
    void TearDown() override
    {
        TelaOficina::TearDown();
        semImpressoras();
    }

    // An order (or budget) of CLIENTE A on ABC1234 with a service, a part
    // and a raw material, the header as given.
    QString documento(bool orcamento, const QString& cabecalho = {})
    {
        abrir();
        const QString n = novo(orcamento);
        EXPECT_TRUE(linha(u"S1"_s, u"1"_s));
        EXPECT_TRUE(linha(u"P1"_s, u"2"_s));
        EXPECT_TRUE(linha(u"M1"_s, u"1"_s));
        run(u"update os set placa='ABC1234',defeitoreclamado='NÃO LIGA, FAZ BARULHO',previsaoservico='2026-03-12 10:00:00'"_s
            + (cabecalho.isEmpty() ? QString() : u","_s + cabecalho));
        tela->setNumero(n);
        EXPECT_TRUE(ok([&] { tela->OsNumeroEnter(); }));
        return n;
    }
    // The roll type chosen and "&Imprimir" pressed: the bytes the printer took.
    QByteArray imprime(const QString& tipo)
    {
        QFile::remove(arquivo);
        tela->TipoImpressao->clearSelection();
        tela->TipoImpressaoBobina->setCurrentItem(tela->TipoImpressaoBobina->findItems(tipo, Qt::MatchExactly).value(0));
        tela->ImprimirNotaClick();
        tela->Imprimir->click();
        return readFileBytes(arquivo);
    }
    // The paper against its golden file; a missing or different one leaves
    // what was printed beside it, as NAME.actual.
    ::testing::AssertionResult confere(const QByteArray& papel, const QString& nome)
    {
        const QString golden = testSourceDir() + u"/workshop/golden/"_s + nome;
        const QByteArray esperado = readFileBytes(golden);
        if (!esperado.isEmpty() && papel == esperado)
            return ::testing::AssertionSuccess();
        QFile f(golden + u".actual"_s);
        if (f.open(QIODevice::WriteOnly))
            f.write(papel);
        return ::testing::AssertionFailure() << nome.toStdString() << " differs; printed:\n" << papel.toStdString();
    }
    static QStringList linhas(const QByteArray& papel) { return QString::fromLatin1(papel).split(u"\n\r"_s); }
};

TEST_F(TelaBobina, EachRollDocumentPrintsItsGoldenPaper)
{
    hub().ListaConfigRede = {u"oficinaimprimelivreconfiguracao"_s, u"oficinaimprimelivrechamado"_s};
    run(u"insert into intervencao (placa,eprometiqueta,epromversao) values ('ABC1234','ETQ1','V2.0')"_s);
    // 120 characters of observation: pieces 1-58, 59-116 and the rest.
    const QString observacao = u"TROCAR O ÓLEO "_s + QString(106, u'X');
    documento(false, u"descontototal=10,total=1260.5,vendedor='JOÃO',observacao='"_s + observacao + u"'"_s);
    EXPECT_TRUE(confere(imprime(u"Ordem de Serviço ( Bobina )"_s), u"ordem.txt"_s));
    EXPECT_TRUE(confere(imprime(u"Recebimento de Equipamento ( Bobina )"_s), u"recebimento.txt"_s));
    EXPECT_TRUE(confere(imprime(u"Recibo de Chamado Técnico ( Bobina )"_s), u"chamado.txt"_s));
    // A budget's external order, the options off: its own text written
    // (the order text has two lines), no observation block.
    hub().ListaConfigRede.clear();
    documento(true, u"vendedor='JOÃO'"_s);
    EXPECT_TRUE(confere(imprime(u"Ordem de Serviço Externa ( Bobina )"_s), u"externa.txt"_s));
}

TEST_F(TelaBobina, HeadingObjectLinesAndTextBlocksFollowTheirSettings)
{
    const QString setenta = u"  "_s + QString(68, u'A');
    hub().setSetting(u"NomeEmpresa"_s, setenta);
    hub().setSetting(u"ServicoMemo"_s, u"UMA LINHA SÓ"_s);
    run(u"update configgr set NomeLabelCor=''"_s);
    documento(false);
    QStringList l = linhas(imprime(u"Recebimento de Equipamento ( Bobina )"_s));
    ASSERT_GT(l.size(), 5);
    // Centred by its first 58 characters, the accent-free text cut to 58 (its blanks gone).
    EXPECT_EQ(l[4], u"\x0F"_s + QString(58, u'A'));
    const QString papel = l.join(u'\n');
    // No colour caption: neither the colour nor the year line.
    EXPECT_FALSE(papel.contains(u"Cor :"_s));
    EXPECT_FALSE(papel.contains(u"Ano :"_s));
    // A one-line order text writes no text block.
    EXPECT_FALSE(papel.contains(u"UMA LINHA SO"_s));
    hub().ListaConfigRede = {u"oficinaimprimeorcamentoconfiguracao"_s};
    EXPECT_TRUE(QString::fromLatin1(imprime(u"Recebimento de Equipamento ( Bobina )"_s)).contains(u"UMA LINHA SO\n\r"_s));

    hub().setSetting(u"NomeEmpresa"_s, QString(18, u'B'));
    l = linhas(imprime(u"Ordem de Serviço ( Bobina )"_s));
    ASSERT_GT(l.size(), 5);
    EXPECT_EQ(l[4], u"\x0F"_s + QString(20, u' ') + QString(18, u'B'));
}

// The technical call prints for any record; the other three for orders and budgets only.
TEST_F(TelaBobina, OnlyTheCallPrintsForOtherKindsOfRecord)
{
    documento(false, u"tipo='5'"_s);
    for (const char* tipo : {"Ordem de Serviço ( Bobina )", "Recebimento de Equipamento ( Bobina )", "Ordem de Serviço Externa ( Bobina )"})
        EXPECT_TRUE(imprime(QString::fromUtf8(tipo)).isEmpty()) << tipo;
    EXPECT_FALSE(imprime(u"Recibo de Chamado Técnico ( Bobina )"_s).isEmpty());
}

} // namespace testing_support
