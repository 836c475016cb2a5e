// The pending-orders search's listings: exactly the rows found, in the
// search's order, under its filter description; the analytic listing with
// each order's items and total band; the search following its rows again
// afterwards.
#include "tela_fixture.h"
#include "fixtures.h"
#include "paperlines.h"
#include "platform/report/bandedreport.h"
#include "workshop/listagensoficina.h"
#include <QImage>
#include <QTemporaryDir>

namespace testing_support {

TEST_F(TelaOficina, ListingsCoverTheSearchRowsInItsOrder)
{
    run(u"insert into os (empresa,numero,tipo,cliente,data,placa,tiposervico,total,observacao,defeitoreclamado) values "
        "('LOJA','OS-00000001/26','0','CLIENTE A','2026-03-01','AAA1111','MECANICA',57.5,'TROCAR PASTILHAS','BARULHO'),"
        "('LOJA','OR-00000002/26','3','CLIENTE B','2026-03-02','','',30,'',''),"
        "('LOJA','OS-00000003/26','0','CLIENTE B','2026-04-01','','',999,'','')"_s);
    run(u"insert into osdet (empresa,numero,codigo,descricao,precovenda,qtde,total) values "
        "('LOJA','OS-00000001/26','P1','PECA UM',10,2,20),('LOJA','OS-00000001/26','S1','MAO DE OBRA',37.5,1,37.5)"_s);
    run(u"insert into veiculos (placa,marca,modelo,cor) values ('AAA1111','FIAT','UNO','AZUL')"_s);
    TOficinaServico& t = abrir();
    workshop::internal::TOficinaPendente b(hub(), t);
    // As the search opens: orders and budgets up to the working date, newest number first.
    ASSERT_EQ(b.Os.recordCount(), 2);
    ASSERT_EQ(b.descricao(), u"(Orçamento e Serviço)"_s);
    b.Os.last();
    const QStringList legendas{u"Placa"_s, u"Modelo"_s, u"Chassi"_s, u"Marca"_s, u"Ano"_s, u"Cor"_s};
    using namespace workshop::internal;

    for (const QString& tipo : {listagem::Sintetica, listagem::Observacao}) {
        const auto r = ListagemOficina(hub(), b.Os, tipo, b.descricao(), legendas);
        ASSERT_TRUE(r);
        const QString pdf = screenshotPath(u"oficina-listagem.pdf"_s);
        ASSERT_TRUE(r->exportPdf(pdf));
        const QString text = pdfPageText(pdfWords(pdf));
        EXPECT_TRUE(text.contains(u"(Orçamento e Serviço)"_s)) << text.toStdString();
        // The search's order: the newest number first.
        EXPECT_GE(text.indexOf(u"OS-00000001/26"_s), 0) << text.toStdString();
        EXPECT_LT(text.indexOf(u"OS-00000001/26"_s), text.indexOf(u"OR-00000002/26"_s)) << text.toStdString();
        EXPECT_FALSE(text.contains(u"OS-00000003/26"_s)) << "a row the search does not show";
        EXPECT_TRUE(text.contains(u"Total...:"_s) && text.contains(u"87,50"_s)) << "the sum of the totals\n" << text.toStdString();
        EXPECT_EQ(text.contains(u"TROCAR PASTILHAS"_s), tipo == listagem::Observacao) << text.toStdString();
    }
    // The analytic listing carries the company's logo.
    QTemporaryDir dir;
    QImage logo(60, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(dir.filePath(u"logo.png"_s)));
    hub().setSetting(u"LogoEmpresa"_s, dir.filePath(u"logo.png"_s));
    const auto r = ListagemOficina(hub(), b.Os, listagem::Analitica, b.descricao(), legendas);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->picture.size(), logo.size());
    hub().setSetting(u"LogoEmpresa"_s, QString());
    const QString paper = workshop_testing::paperLines(r, u"oficina-listagem-analitica.pdf"_s);
    for (const char* shown : {"Listagem Analitica de Serviços", "Cliente: CLIENTE A", "Modelo UNO", "Cor AZUL", "BARULHO", "TROCAR PASTILHAS",
                              "PECA UM 10,00 2 20,00", "MAO DE OBRA 37,50 1 37,50", "Total OS-00000001/26 57,50",
                              "Total OR-00000002/26 30,00", "TOTAL GERAL 87,50"})
        EXPECT_TRUE(paper.contains(QString::fromUtf8(shown))) << shown << "\n" << paper.toStdString();
    // The order without items: its header, then its total band at once.
    const qsizetype semItens = paper.indexOf(u"Número: OR-00000002/26"_s);
    ASSERT_GE(semItens, 0) << paper.toStdString();
    EXPECT_GT(semItens, paper.indexOf(u"Total OS-00000001/26"_s)) << paper.toStdString();
    EXPECT_LT(paper.indexOf(u"Total OR-00000002/26"_s, semItens), paper.indexOf(u"TOTAL GERAL"_s)) << paper.toStdString();
    EXPECT_EQ(paper.mid(semItens).count(u"Código"_s), 1) << "its item titles and no item line\n" << paper.toStdString();

    // The search is back on its row and its panels follow the rows again.
    EXPECT_EQ(b.Os.recNo(), 2);
    b.Os.first();
    EXPECT_TRUE(b.Detalhe->text().contains(u"57,50"_s)) << b.Detalhe->text().toStdString();

    // "Preview" shows the print panel; its "Esc" hides it.
    b.show();
    auto* painel = b.findChild<QWidget*>(u"PnImpressao"_s);
    ASSERT_TRUE(painel);
    QTest::mouseClick(b.findChild<QPushButton*>(u"PreviewServico"_s), Qt::LeftButton);
    EXPECT_TRUE(painel->isVisible());
    keepPicture(&b, u"oficina-busca-impressao.png"_s);
    QTest::mouseClick(b.findChild<QPushButton*>(u"SaidaImpressao"_s), Qt::LeftButton);
    EXPECT_FALSE(painel->isVisible());
}

} // namespace testing_support
