// The workshop's page notes and invoices, chosen in the print panel of the
// screen: the notes read back from their PDF as the customer reads them,
// their controls as the fillers left them; the invoices' scratch lines and
// the dialog they open.
#include "tela_fixture.h"
#include "statementlog.h"
#include "workshop/oficinanotas.h"
#include "workshop/osfrenteverso.h"
#include "platform/print/pages.h"
#include "platform/report/bandedreport.h"
#include <QHeaderView>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace testing_support {

class TelaNotas : public TelaOficina {
public:
    static void SetUpTestSuite()
    {
        TelaOficina::SetUpTestSuite();
        for (const char* t : {"tmp\\detalhe", "tmp\\servico", "loc\\confignsf"})
            dm().runBuilder(QString::fromLatin1(t), true);
        dm().runBuilder(u"clipot"_s, false);
    }

protected:
    void SetUp() override
    {
        TelaOficina::SetUp();
        run(u"insert into estoque (empresa,codigo,descricao,detalhada,unidade,saldo,precovenda,tipoproduto) values "
            "('LOJA','S1','MAO DE OBRA','MAO DE OBRA','UN',0,100,'Serviço'), ('LOJA','300','PASTILHA','PASTILHA','UN',10,25,'Produto'), "
            "('LOJA','M1','GRAXA','GRAXA','UN',10,4,'Matéria Prima')"_s);
        run(u"update cliente set endereco='RUA B, 2',bairro='CENTRO',cidade='SAO PAULO',fonecomercial='1133334444',"
            "foneresidencial='1155556666',apelido='ZE',cpf='',cgc='11.222.333/0001-81',referencia='FUNDOS' where fantasia='CLIENTE A'"_s);
        run(u"insert into veiculos (placa,cliente,modelo,marca,descricao) values ('ABC1234','CLIENTE A','GOL','VW','PRATA 4 PORTAS')"_s);
        hub().setSetting(u"NomeEmpresa"_s, u"OFICINA DO ZE"_s);
        hub().setSetting(u"ServicoMemo"_s, u"GARANTIA DE 90 DIAS"_s);
        hub().setSetting(u"OrcamentoMemo"_s, u"ORCAMENTO VALIDO POR 10 DIAS"_s);
        // The notes' printing options as a shop's configuration starts them.
        hub().ListaConfigRede = {u"ServicoImprimeCodFab"_s, u"servicoimprimeendereco"_s, u"orcamentoimprimeendereco"_s,
                                 u"imprimeobsosaberta"_s};
        hub().ListaDireitos << u"oficinaordemservicoimprimir"_s << u"oficinaorcamentoimprimir"_s << u"oficinaorcamentoincluiritens"_s;
    }
    // An order (or budget) of CLIENTE A on ABC1234: the service, two parts
    // and a raw material; then the header as given, loaded again.
    QString ordem(bool orcamento, const QString& cabecalho = {})
    {
        abrir();
        const QString n = novo(orcamento);
        EXPECT_TRUE(linha(u"S1"_s, u"1"_s));
        EXPECT_TRUE(linha(u"300"_s, u"2"_s));
        EXPECT_TRUE(linha(u"M1"_s, u"1"_s));
        run(u"update os set placa='ABC1234',defeitoreclamado='BARULHO NO FREIO'"_s + (cabecalho.isEmpty() ? QString() : u","_s + cabecalho));
        recarregar(n);
        return n;
    }
    void recarregar(const QString& n)
    {
        tela->setNumero(n);
        EXPECT_TRUE(ok([&] { tela->OsNumeroEnter(); }));
    }
    // The page type chosen and "&Preview" pressed (a type the list lacks is added).
    void imprime(const QString& tipo)
    {
        tela->ultimaNota.reset();
        tela->TipoImpressaoBobina->clearSelection();
        auto achados = tela->TipoImpressao->findItems(tipo, Qt::MatchExactly);
        if (achados.isEmpty()) {
            tela->TipoImpressao->addItem(tipo);
            achados = tela->TipoImpressao->findItems(tipo, Qt::MatchExactly);
        }
        tela->TipoImpressao->setCurrentItem(achados.first());
        achados.first()->setSelected(true);
        tela->ImprimirNotaClick();
        tela->Preview->click();
    }
    report::BandField* campo(const QString& nome) const
    {
        report::BandedReport& r = *tela->ultimaNota;
        for (report::Band* b : {&r.pageChild, &r.detailBand, &r.summary, &r.summaryChild})
            if (report::BandField* f = b->field(nome))
                return f;
        return nullptr;
    }
    QString texto(const QString& nome) const
    {
        const report::BandField* f = campo(nome);
        return f ? (f->visible ? f->text : u"<oculto>"_s) : u"<nenhum>"_s;
    }
    // The note's PDF read back, blanks run together.
    QString papel() const
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"nota.pdf"_s);
        EXPECT_TRUE(tela->ultimaNota->exportPdf(pdf));
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }
};

// The closed order's note: its sold lines (no raw material) with prices
// and totals, the sums by kind, the customer's address, the order's payment
// and the totals box; the value-less variants hide what they leave out.
TEST_F(TelaNotas, TheClosedNotePrintsLinesPaymentsAndTotals)
{
    const QString n = ordem(false, u"descontototal=10,total=140,observacao='TROCAR PASTILHAS'"_s);
    run(u"insert into recpag (empresa,documento,cliente,tipo,datavencimento,valorprevisto,valorreal,formapagamento,numerodocumento) "
        "values ('LOJA','"_s + n + u"-F01','CLIENTE A','2','2026-04-10',140,0,'BOLETO','77'), "
                                 "('OUTRA','"_s + n + u"-F02','CLIENTE A','2','2026-05-10',1,0,'BOLETO','78')"_s);
    recarregar(n);
    imprime(u"Serviço Concluído"_s);
    ASSERT_TRUE(tela->ultimaNota);
    EXPECT_EQ(texto(u"SomaServicos"_s), u"100,00"_s);
    EXPECT_EQ(texto(u"SomaProdutos"_s), u"50,00"_s);
    EXPECT_EQ(texto(u"QrNome"_s), u"Ordem de Serviço Nova"_s);
    EXPECT_EQ(texto(u"LbPlaca"_s), u"Placa: ABC1234"_s);
    EXPECT_EQ(texto(u"LbCpf"_s), u"Cnpj:"_s);
    const QString p = papel();
    for (const QString& esperado :
         {u"OFICINA DO ZE"_s, n, u"Nome: CLIENTE A"_s, u"RUA B, 2 - CENTRO - SAO PAULO"_s, u"1133334444/1155556666"_s, u"PRATA 4 PORTAS"_s,
          u"BARULHO NO FREIO"_s, u"MAO DE OBRA"_s, u"PASTILHA"_s, u"TROCAR PASTILHAS"_s,
          u"Pag Doc:"_s + n + u"-F01 Venc:10/04/26 R$:140,00 BOLETO Doc.:77"_s, u"Total da Nota : 150,00"_s,
          u"Descontos Valor : 10,00"_s, u"Total a Pagar : 140,00"_s, u"GARANTIA DE 90 DIAS"_s})
        EXPECT_TRUE(p.contains(esperado)) << esperado.toStdString() << "\n" << p.toStdString();
    // The raw material is on no line; the other company's row ends the payments.
    EXPECT_FALSE(p.contains(u"GRAXA"_s));
    EXPECT_FALSE(p.contains(u"-F02"_s));

    // Without values: neither prices, line totals, sums nor the amount to pay.
    imprime(u"Nota serviço concluído sem valores"_s);
    ASSERT_TRUE(tela->ultimaNota);
    const QString sem = papel();
    for (const QString& fora : {u"25,00"_s, u"Valor Pagar"_s, u"Serviços:"_s, u"Total a Pagar"_s})
        EXPECT_FALSE(sem.contains(fora)) << fora.toStdString();
    EXPECT_TRUE(sem.contains(u"PASTILHA"_s));

    // No discount: only the amount to pay.
    run(u"update os set descontototal=0,total=150"_s);
    recarregar(n);
    imprime(u"Serviço Concluído"_s);
    EXPECT_EQ(texto(u"QrTotalNota"_s), QString());
    EXPECT_EQ(texto(u"Liquido"_s), u"150,00"_s);
}

// A click on an item title lists the lines in that column's order, on the
// screen and on the note printed from it.
TEST_F(TelaNotas, TheItemsFollowTheClickedTitle)
{
    ordem(false);
    QHeaderView* titulos = tela->DbgVenda->horizontalHeader();
    const int codigo = tela->itens_->columnOf(u"CODIGO"_s);
    ASSERT_GE(codigo, 0);
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, QPoint(titulos->sectionViewportPosition(codigo) + 3, 3));
    QStringList codigos;
    for (int i = 0; i < tela->itens_->rowCount(); ++i)
        codigos << tela->itens_->text(i, codigo);
    EXPECT_EQ(codigos, (QStringList{u"300"_s, u"M1"_s, u"S1"_s}));
    imprime(u"Serviço Concluído"_s);
    ASSERT_TRUE(tela->ultimaNota);
    const QString p = papel();
    EXPECT_LT(p.indexOf(u"PASTILHA"_s), p.indexOf(u"MAO DE OBRA"_s)) << p.toStdString();
}

// The open-order notes: the kind's title, text and address option, the
// object's captions bare when the plate is not registered, the vehicle
// check-list, and the delivery receipt without values.
TEST_F(TelaNotas, TheOpenNotesFollowTheKindTheObjectAndTheOptions)
{
    run(u"update configgr set OrcamentoTitulo='ORCAMENTO',ServicoTitulo='ORDEM'"_s);
    const QString orc = ordem(true);
    imprime(u"Serviço Aberto"_s);
    ASSERT_TRUE(tela->ultimaNota);
    EXPECT_EQ(texto(u"QrNome"_s), u"ORCAMENTO"_s);
    EXPECT_EQ(texto(u"QRMemo2"_s), u"ORCAMENTO VALIDO POR 10 DIAS"_s);
    EXPECT_EQ(texto(u"QrEndereco"_s), u"RUA B, 2 - CENTRO - SAO PAULO"_s);
    EXPECT_EQ(texto(u"QrContato"_s), u"ZE"_s);
    EXPECT_EQ(texto(u"Lb1"_s), u"(   ) Manchado"_s);
    // The four views of the vehicle and the fuel gauge print under it.
    for (const char* foto : {"FotoCarro1", "FotoCarro2", "FotoCarro3", "FotoCarro4", "FotoMedidor"})
        EXPECT_EQ(texto(QLatin1String(foto)), QString()) << foto;
    // Total without discount: only the amount to pay.
    EXPECT_EQ(texto(u"Liquido"_s), u"150,00"_s);
    EXPECT_EQ(texto(u"QrTotalNota"_s), QString());
    const QString p = papel();
    EXPECT_TRUE(p.contains(u"Placa: ABC1234"_s)) << p.toStdString();
    EXPECT_TRUE(p.contains(u"Defeito Encontrado:"_s));
    // Turned off, the budget's address and the open order's ruled lines go.
    hub().ListaConfigRede.removeAll(u"orcamentoimprimeendereco"_s);
    hub().ListaConfigRede.removeAll(u"imprimeobsosaberta"_s);
    imprime(u"Serviço Aberto"_s);
    ASSERT_TRUE(tela->ultimaNota);
    EXPECT_EQ(texto(u"QrEndereco"_s), u"<oculto>"_s);
    EXPECT_FALSE(papel().contains(u"Defeito Encontrado:"_s));
    hub().ListaConfigRede << u"orcamentoimprimeendereco"_s << u"imprimeobsosaberta"_s;

    // The order on the two-copy note: the order's title on both copies,
    // the address on the upper copy; an unregistered plate: bare captions.
    run(u"delete from veiculos"_s);
    const QString os = ordem(false);
    imprime(u"Serviço Aberto com via pro Cliente"_s);
    ASSERT_TRUE(tela->ultimaNota);
    EXPECT_EQ(texto(u"QrNome1"_s), u"ORDEM"_s);
    EXPECT_EQ(texto(u"LbPlaca"_s), u"Placa"_s);
    EXPECT_EQ(texto(u"QrDescri1"_s), u"<oculto>"_s);
    EXPECT_EQ(texto(u"QrEndereco"_s), u"RUA B, 2 - CENTRO - SAO PAULO"_s);
    EXPECT_EQ(texto(u"QRMemo1"_s), u"GARANTIA DE 90 DIAS"_s);

    // The delivery receipt: the budget's text and no values, whatever the kind.
    imprime(u"Recibo de Entrega"_s);
    ASSERT_TRUE(tela->ultimaNota);
    EXPECT_EQ(texto(u"QrNome"_s), u"Recibo de Entrega"_s);
    EXPECT_EQ(texto(u"QRMemo2"_s), u"ORCAMENTO VALIDO POR 10 DIAS"_s);
    EXPECT_EQ(texto(u"Liquido"_s), QString());
    EXPECT_TRUE(texto(u"QrDefeito"_s).startsWith(u"   Atesto para os devidos fins"_s));
    EXPECT_EQ(texto(u"Lb1"_s), u"<oculto>"_s);
}

// A certificate whose guarantee wording is empty is told before it prints,
// with the page of the configuration where the wording is written.
TEST_F(TelaNotas, ACertificateWithoutItsGuaranteeTextSaysWhereItIsWritten)
{
    hub().setSetting(u"ServicoMemo"_s, QString());
    ordem(false);
    ui::MessageBoxScript::clear();
    imprime(u"Certificado de Garantia"_s);
    EXPECT_TRUE(tela->ultimaNota);
    EXPECT_EQ(boxTexts(), QStringList{u"ana, o Certificado de Garantia sai sem o texto da garantia: escreva-o em Configuração Global, "
                                      "página Ordem de Serviço, campo \"Dados sobre Forma de Pagamento e Garantia que deve aparecer "
                                      "no Corpo da Ordem de Serviço\", e abra a Oficina de novo."_s});
    // With the wording, nothing is said.
    hub().setSetting(u"ServicoMemo"_s, u"GARANTIA DE 90 DIAS"_s);
    ordem(false);
    ui::MessageBoxScript::clear();
    imprime(u"Certificado de Garantia"_s);
    EXPECT_EQ(boxTexts(), QStringList());
}

// The guarantee certificate (captions run into their values), the
// warranty order's customer rows, and the raw-material note: its profit and
// share, and no page without lines.
TEST_F(TelaNotas, CertificatesAndTheRawMaterialNote)
{
    const QString n = ordem(false, u"descontototal=10,total=140"_s);
    imprime(u"Certificado de Garantia"_s);
    ASSERT_TRUE(tela->ultimaNota);
    EXPECT_EQ(texto(u"LbPlaca1"_s), u"Placa:ABC1234"_s);
    EXPECT_EQ(texto(u"QrObs"_s), u"GARANTIA DE 90 DIAS"_s);
    EXPECT_EQ(texto(u"QrEndereco"_s), u"RUA B, 2,FUNDOS - CENTRO - SAO PAULO"_s);
    const QString g = papel();
    for (const QString& esperado : {u"MAO DE OBRA"_s, u"Total a Pagar : 140,00"_s, u"Descontos 10,00"_s})
        EXPECT_TRUE(g.contains(esperado)) << esperado.toStdString() << "\n" << g.toStdString();
    EXPECT_FALSE(g.contains(u"GRAXA"_s));

    imprime(u"Certificado de Garantia CCE"_s);
    ASSERT_TRUE(tela->ultimaNota);
    EXPECT_EQ(texto(u"QrCidade"_s), u"SAO PAULO"_s);
    EXPECT_EQ(texto(u"LbModelo1"_s), u"Modelo:GOL"_s);

    // Cost 20 on the part: profit (25 - 20) x 2; the raw material's share of
    // the rest after the discount.
    run(u"update osdet set precounitario=20 where codigo='300'"_s);
    recarregar(n);
    imprime(u"Nota Simples com Matéria Prima"_s);
    ASSERT_TRUE(tela->ultimaNota);
    EXPECT_EQ(texto(u"LucroTotal"_s), u"10,00"_s);
    EXPECT_EQ(texto(u"MateriaPrima"_s), u"4,00"_s);
    EXPECT_EQ(texto(u"Soma"_s), u"150,00"_s);
    EXPECT_EQ(texto(u"PercentualMateriaPrima"_s), u"2,86"_s);
    const QString mp = papel();
    EXPECT_TRUE(mp.contains(u"GRAXA"_s) && mp.contains(u"Nome: CLIENTE A"_s)) << mp.toStdString();
    EXPECT_EQ(texto(u"Liquido"_s), u"140,00"_s);
    // With a surcharge the figures add up to what the order is paid.
    run(u"update os set acrescimototal=20,total=160"_s);
    recarregar(n);
    imprime(u"Nota Simples com Matéria Prima"_s);
    EXPECT_EQ(texto(u"Soma"_s) + u"|"_s + texto(u"Desconto"_s) + u"|"_s + texto(u"Liquido"_s), u"170,00|10,00|160,00"_s);
    // Nothing but the discount left to share: no share shown.
    run(u"update os set descontototal=150"_s);
    recarregar(n);
    imprime(u"Nota Simples com Matéria Prima"_s);
    EXPECT_EQ(texto(u"PercentualMateriaPrima"_s), QString());

    run(u"delete from osdet"_s);
    recarregar(n);
    imprime(u"Nota Simples com Matéria Prima"_s);
    EXPECT_FALSE(tela->ultimaNota);
}

// The invoices of an order: the number proposed from its NF, the total
// refused at 0, the lines by the product's kind into the scratch tables
// with the discount line, and the dialog opened with the order's origin.
TEST_F(TelaNotas, TheInvoicesStageTheOrdersLinesByKind)
{
    QStringList aberto;
    const auto captura = [&](const shell::ScreenRequest& r) { aberto = QStringList{r.key} + r.args; };
    shell::ScopedOpener goods(QString(printing::screens::MostrarNotaFiscal), captura);
    shell::ScopedOpener services(QString(printing::screens::NotaServicoShow), captura);
    const QString n = ordem(false, u"descontototal=10,total=140,nf='123-A'"_s);
    run(u"update osdet set vldesconto=5,reducaobase=3 where codigo='300'"_s);
    recarregar(n);
    const auto tmp = [&](const QString& sql) {
        QStringList linhas;
        db::Query q(&hub().Tmp);
        q.open(sql);
        for (q.first(); !q.eof(); q.next())
            linhas << QStringList{q.textOf(u"recno"_s), q.textOf(u"codigo"_s), q.textOf(u"detalhada"_s), q.textOf(u"desconto"_s)}.join(u'|');
        return linhas;
    };

    imprime(u"Nota Fiscal de Produtos e Serviços"_s);
    ASSERT_GE(aberto.size(), 12);
    EXPECT_EQ(aberto.mid(0, 4), (QStringList{QString(printing::screens::MostrarNotaFiscal), u"00000123-A"_s, u"LOJA"_s,
                                             u"Oficina Produto Servico"_s}));
    EXPECT_EQ(aberto.value(11), n);
    EXPECT_EQ(tmp(u"select recno,codigo,detalhada,desconto from detalhe order by recno"_s),
              (QStringList{u"1|300|PASTILHA|5"_s, u"2||Desconto Especial...:  R$ 20,00|"_s}));
    EXPECT_EQ(tmp(u"select recno,codigo,descricao as detalhada,'' as desconto from servico order by recno"_s),
              QStringList{u"1|S1|MAO DE OBRA|"_s});

    imprime(u"Nota Fiscal de Serviços e Produtos"_s);
    EXPECT_EQ(aberto.value(3), u"Oficina Servico Produto"_s);
    EXPECT_EQ(tmp(u"select recno,codigo,detalhada,'' as desconto from detalhe order by recno"_s).size(), 1);
    EXPECT_TRUE(tmp(u"select recno,codigo,detalhada,'' as desconto from detalhe"_s).value(0).contains(u"|S1|MAO DE OBRA|"_s));
    EXPECT_EQ(tmp(u"select recno,codigo,descricao as detalhada,iss as desconto from servico order by recno"_s),
              (QStringList{u"1|300|PASTILHA|3"_s, u"2||Desconto Especial...:  R$ 20,00|"_s}));

    // The service invoice: every line but the raw material, the counter's next number.
    run(u"update os set nf=''"_s);
    run(u"update contador set NumNotaFiscalServico=41"_s);
    recarregar(n);
    imprime(u"Nota Fiscal de Serviços"_s);
    EXPECT_EQ(aberto.mid(0, 4), (QStringList{QString(printing::screens::NotaServicoShow), u"Nota Fiscal de Serviços"_s, u"OS"_s,
                                             u"000042"_s}));
    EXPECT_EQ(tmp(u"select recno,codigo,'' as detalhada,'' as desconto from detalhe order by recno"_s).size(), 2);

    // A total of 0 is refused before anything is staged.
    aberto.clear();
    run(u"update os set total=0"_s);
    recarregar(n);
    imprime(u"Nota Fiscal de Serviços e Produtos"_s);
    EXPECT_TRUE(aberto.isEmpty());
    EXPECT_EQ(boxTexts().value(boxTexts().size() - 1), u"ana O Total está Zerado!!!  Verifique Por Favor."_s);
}

// The order's lines the tax rules read refused by the server: the goods
// invoice is not opened with taxes of 0, and the user is told which table
// could not be read.
TEST_F(TelaNotas, AnInvoiceWhoseTaxesCannotBeReadIsNotOpened)
{
    QStringList aberto;
    shell::ScopedOpener goods(QString(printing::screens::MostrarNotaFiscal), [&](const shell::ScreenRequest& r) { aberto = r.args; });
    const QString n = ordem(false, u"total=140"_s);
    // The lines' taxes refused, or the invoices' counter (no number is
    // proposed from nothing).
    const struct {
        const char *starting, *table, *column, *says;
    } refused[] = {{"select mva,IcmsSubstituicao", "osdet", "mva", "Não foi possível ler a tabela (osdet) do servidor: "},
                   {"select NumNotaFiscal from contador", "contador", "NumNotaFiscal",
                    "não foi possível ler o contador de Notas Fiscais"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.table);
        const FailingRead failing(hub().ZivaraRede, QString::fromUtf8(r.starting), QString::fromUtf8(r.table),
                                  QString::fromUtf8(r.column));
        imprime(u"Nota Fiscal de Produtos e Serviços"_s);
        EXPECT_GT(failing.reached, 0);
        EXPECT_TRUE(aberto.isEmpty()) << aberto.join(u'|').toStdString();
        EXPECT_TRUE(boxTexts().value(boxTexts().size() - 1).contains(QString::fromUtf8(r.says))) << boxTexts().join(u'\n').toStdString();
    }
    // The tables back, the invoice opens.
    imprime(u"Nota Fiscal de Produtos e Serviços"_s);
    EXPECT_EQ(aberto.value(10), n);
}

// A paper of the page reports read back from its PDF (kept as NAME.pdf
// where pictures are kept), page by page, blanks run together.
QStringList paginas(print::PageReport& r, const QString& nome)
{
    const QString pdf = screenshotPath(nome + u".pdf"_s);
    EXPECT_TRUE(print::exportPdf(r, pdf));
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    EXPECT_TRUE(p.waitForFinished(60000));
    QStringList l;
    for (const QString& pagina : QString::fromUtf8(p.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts))
        l << pagina.simplified();
    return l;
}

// The front-and-back order: the customer, the equipment words of the object
// (its year the equipment, its plate the serial) on the front, the back
// after it; the labels a fill leaves alone keep their design texts.
TEST_F(TelaNotas, TheFrontAndBackOrderFillsItsFrontAndPrintsBothPages)
{
    QStringList l = paginas(*std::make_shared<workshop::internal::TOsFrenteVerso>(), u"frenteverso_vazio"_s);
    ASSERT_EQ(l.size(), 2);
    for (const char* design : {"R.Social:", "OS-000000000/00", "99/99/9999", "CPF/CNPJ:"})
        EXPECT_TRUE(l[0].contains(QString::fromLatin1(design))) << design;
    EXPECT_TRUE(l[1].contains(u"RELATÓRIO DE INSPEÇÃO"_s));

    run(u"update veiculos set ano='COMPRESSOR GA 30'"_s);
    const QString n = ordem(false);
    imprime(u"Ordem de Serviço Frente e Verso"_s);
    ASSERT_TRUE(tela->ultimoFrenteVerso);
    const workshop::internal::TOsFrenteVerso& f = *tela->ultimoFrenteVerso;
    // Equal names: the trade name alone; no logoverso.jpg: no pictures.
    EXPECT_EQ(f.QrNomeCliente, u"CLIENTE A"_s);
    EXPECT_TRUE(f.ImagemFrente.isNull());
    EXPECT_TRUE(f.ImagemVerso.isNull());
    l = paginas(*tela->ultimoFrenteVerso, u"frenteverso"_s);
    ASSERT_EQ(l.size(), 2);
    for (const QString& t : {n, u"COMPRESSOR GA 30"_s, u"GOL"_s, u"ABC1234"_s, u"BARULHO NO FREIO"_s, u"SAO PAULO -"_s,
                             u"11.222.333/0001-81"_s, u"RUA B, 2"_s})
        EXPECT_TRUE(l[0].contains(t)) << t.toStdString() << "\n" << l[0].toStdString();
    EXPECT_FALSE(l[0].contains(u"R.Social:"_s));

    run(u"update cliente set nome='CLIENTE A COMERCIO LTDA'"_s);
    QDir().mkpath(hub().inProgramFolder(u"bmp"_s));
    QImage logo(40, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(hub().inProgramFolder(u"bmp/logoverso.jpg"_s)));
    // "&Imprimir" previews it as well.
    tela->TipoImpressao->setCurrentItem(tela->TipoImpressao->findItems(u"Ordem de Serviço Frente e Verso"_s, Qt::MatchExactly).value(0));
    tela->ImprimirNotaClick();
    tela->Imprimir->click();
    EXPECT_EQ(tela->ultimoFrenteVerso->QrNomeCliente, u"CLIENTE A - CLIENTE A COMERCIO LTDA"_s);
    EXPECT_FALSE(tela->ultimoFrenteVerso->ImagemFrente.isNull());
    EXPECT_FALSE(tela->ultimoFrenteVerso->ImagemVerso.isNull());
    EXPECT_FALSE(printing::openPreviews().isEmpty());
    QFile::remove(hub().inProgramFolder(u"bmp/logoverso.jpg"_s));
}

// The field-service note: orders only, both copies alike; a prospect's
// contact when the customer is only a prospect.
TEST_F(TelaNotas, TheFieldServiceNotePrintsTwoCopiesOfAnOrder)
{
    hub().setSetting(u"GlobalMoeda"_s, u"R$"_s);
    ordem(true, u"total=1234.5"_s);
    imprime(u"Nota de Serviço Zivara"_s);
    EXPECT_FALSE(tela->ultimaNotaServico) << "a budget prints nothing";

    clear({u"clipot"_s});
    run(u"insert into clipot (fantasia,nome,apelido,fonecomercial,endereco,bairro,referencia) values "
        "('PROSPECTO X','PROSPECTO X LTDA','MARIA','1144445555','RUA C, 3','VILA','PORTAO AZUL')"_s);
    ordem(false, u"total=1234.5,cliente='PROSPECTO X',observacao='COMPRESSOR NAO PARTE'"_s);
    imprime(u"Nota de Serviço Zivara"_s);
    ASSERT_TRUE(tela->ultimaNotaServico);
    const QStringList l = paginas(*tela->ultimaNotaServico, u"notaservico"_s);
    ASSERT_EQ(l.size(), 1);
    for (const QString& t : {u"R$ 1.234,50"_s, u"MARIA"_s, u"1144445555"_s, u"COMPRESSOR NAO PARTE"_s, u"PROSPECTO X"_s})
        EXPECT_EQ(l[0].count(t), 2) << t.toStdString() << "\n" << l[0].toStdString();
}

} // namespace testing_support
