// The ledger's print panel: its items by mode, the synthetic listing of the
// marked rows (or of all), and the copy of a cheque listing exactly the rows
// that cheque paid.
#include "routine_fixture.h"
#include <QLineEdit>
#include <QToolButton>
#include "fixtures.h"
#include "finance/ledger/cprcontas.h"
#include "platform/report/bandedreport.h"
#include "platform/report/prepared.h"
#include "printing/printing_api.h"
#include "shell/components/registerframe.h"
#include <QDialog>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace testing_support;
using finance::internal::TCprContas;

namespace {

class LedgerListings : public RoutineTest<LedgerListings> {
public:
    static QString prefix() { return QStringLiteral("cprlistagens"); }
    static QStringList tables()
    {
        return {QStringLiteral("recpag"), QStringLiteral("rateio"), QStringLiteral("configgr"), QStringLiteral("contador"),
                QStringLiteral("cliente"), QStringLiteral("fornec"), QStringLiteral("vendedor"), QStringLiteral("conta"),
                QStringLiteral("formapag"), QStringLiteral("ccustop"), QStringLiteral("ccustos"), QStringLiteral("atividad"),
                QStringLiteral("tmp\\marca"), QStringLiteral("tmp\\arqdistr"), QStringLiteral("tmp\\empresav"),
                QStringLiteral("tmp\\recpagtp")};
    }

protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        clear({QStringLiteral("recpag"), QStringLiteral("fornec")});
        exec(hub().Tmp, QStringLiteral("delete from marca"));
        hub().ListaDireitos = {QStringLiteral("cprverpagar"), QStringLiteral("cprverpago"), QStringLiteral("cprimprimirpagar"),
                               QStringLiteral("cprimprimirpago"), QStringLiteral("cprverusuariologado")};
        run(QStringLiteral("insert into fornec (fantasia,fonecomercial,foneresidencial) values ('BETA','','3333-0000')"));
    }
    void TearDown() override
    {
        for (QDialog* d : printing::openPreviews())
            d->close();
        RoutineTest::TearDown();
    }
    static void row(const char* tipo, const char* documento, const char* numero, double amount, const char* lancamento = "NORMAL")
    {
        run(QStringLiteral("insert into recpag (empresa,tipo,documento,datadocumento,datavencimento,datapagamento,valorprevisto,"
                           "valorreal,tipolancamento,conciliado,cliente,historico,clienteconta,formapagamento,numerodocumento) "
                           "values ('LOJA','%1','%2','2024-03-01','2024-03-20',%3,%4,%5,'%6','NÃO','BETA','h','CAIXA',"
                           "'DINHEIRO','%7')")
                .arg(QLatin1String(tipo), QLatin1String(documento),
                     QLatin1String(tipo) == QLatin1String("3") ? QStringLiteral("'2024-03-20'") : QStringLiteral("null"))
                .arg(amount)
                .arg(QLatin1String(tipo) == QLatin1String("3") ? amount : 0)
                .arg(QLatin1String(lancamento), QLatin1String(numero)));
    }
    static QPointer<TCprContas> open(const char* mode)
    {
        QPointer<TCprContas> s = new TCprContas(hub());
        EXPECT_TRUE(s->abrirModo(QLatin1String(mode)));
        return s;
    }
    static QListWidget* items(TCprContas* s) { return s->findChild<QListWidget*>(QStringLiteral("CbTipoListagem")); }
    // Opens the print panel by "&Preview" and runs an item chosen by its text.
    static void print(TCprContas* s, const QString& item)
    {
        s->findChild<shell::VerbBar*>(QStringLiteral("PnIconis"))->trigger(QStringLiteral("Imprimir"));
        ASSERT_EQ(s->openPanel(), s->findChild<QFrame*>(QStringLiteral("PnImprimir")));
        const QList<QListWidgetItem*> found = items(s)->findItems(item, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << item.toStdString();
        items(s)->setCurrentItem(found.first());
        QPushButton* siga = s->findChild<QPushButton*>(QStringLiteral("imprimir"));
        siga->setFocus();
        QTest::keyClick(siga, Qt::Key_Space);
        EXPECT_EQ(s->openPanel(), nullptr);
    }
    static QStringList copied(const char* fields)
    {
        QStringList out;
        db::Query q(&hub().Tmp);
        if (q.open(QStringLiteral("select %1 from recpagtp order by documento").arg(QLatin1String(fields))))
            for (q.first(); !q.eof(); q.next()) {
                QStringList f;
                for (int i = 0; i < q.fieldCount(); ++i)
                    f << q.field(i).asString();
                out << f.join(u'|');
            }
        return out;
    }
    static void mark(const QString& documento)
    {
        exec(hub().Tmp, QStringLiteral("insert into marca (marca) values ('%1')")
                            .arg(value(QStringLiteral("select recno from recpag where documento='%1'").arg(documento))));
    }
};

// The heading says what is printed: after "&Anular Filtro" every row is
// listed again, under "Todo o Arquivo", not under the filter gone.
TEST_F(LedgerListings, AfterAnularFiltroTheHeadingIsTheWholeFile)
{
    run(QStringLiteral("insert into fornec (fantasia,fonecomercial,foneresidencial) values ('GAMA','','3333-1111')"));
    row("1", "NF-1", "", 100);
    row("1", "NF-2", "", 200);
    run(QStringLiteral("update recpag set cliente='GAMA' where documento='NF-2'"));
    QPointer<TCprContas> s = open("Pagar");
    QToolButton* filtro = s->findChild<shell::VerbBar*>(QStringLiteral("PnIconis"))->button(QStringLiteral("FiltroOff"));
    filtro->setFocus();
    QTest::keyClick(filtro, Qt::Key_Space);
    auto* panel = s->findChild<shell::FilterPanel*>(QStringLiteral("PnFiltro"));
    ASSERT_TRUE(panel && panel->isVisible());
    QLineEdit* cliente = panel->field(QStringLiteral("ClienteFilter"));
    cliente->setFocus();
    QTest::keyClicks(cliente, QStringLiteral("BETA"));
    panel->siga()->setFocus();
    QTest::keyClick(panel->siga(), Qt::Key_Space);
    ASSERT_TRUE(s->TituloFiltro.contains(QStringLiteral("BETA"))) << qPrintable(s->TituloFiltro);
    print(s, QStringLiteral("Listagem Analítica"));
    ASSERT_TRUE(s->lastListing());
    EXPECT_TRUE(s->lastListing()->thirdTitle.contains(QStringLiteral("BETA")));

    filtro->setFocus();
    QTest::keyClick(filtro, Qt::Key_Space);
    auto* anular = s->findChild<QPushButton*>(QStringLiteral("AnularFiltro"));
    ASSERT_TRUE(anular && anular->isVisible());
    QTest::mouseClick(anular, Qt::LeftButton);
    print(s, QStringLiteral("Listagem Analítica"));
    ASSERT_TRUE(s->lastListing());
    EXPECT_EQ(s->lastListing()->thirdTitle, QStringLiteral("Todo o Arquivo"));
    const QString text = s->lastListing()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("GAMA")) && text.contains(QStringLiteral("BETA"))) << qPrintable(text);
    s->close();
}

TEST_F(LedgerListings, SyntheticListingTakesTheMarkedRowsOrAll)
{
    row("1", "NF-1", "", 100);
    row("1", "NF-2", "", 200);
    row("1", "NF-3", "", 300);
    QPointer<TCprContas> s = open("Pagar");
    print(s, QStringLiteral("Listagem Sintética"));
    EXPECT_EQ(copied("documento,telefone,valorprevisto"),
              QStringList({QStringLiteral("NF-1|3333-0000|100"), QStringLiteral("NF-2|3333-0000|200"),
                           QStringLiteral("NF-3|3333-0000|300")}))
        << "nothing marked: every row, the supplier's home phone in place of an empty commercial one";
    ASSERT_TRUE(s->lastListing());
    EXPECT_EQ(s->lastListing()->title, QStringLiteral("Listagem Sintética de Contas a Pagar"));
    EXPECT_EQ(s->lastListing()->thirdTitle, s->TituloFiltro);

    mark(QStringLiteral("NF-1"));
    mark(QStringLiteral("NF-3"));
    print(s, QStringLiteral("Listagem Sintética"));
    EXPECT_EQ(copied("documento"), QStringList({QStringLiteral("NF-1"), QStringLiteral("NF-3")}));

    // The listing with history takes the whole list, marks or not.
    print(s, QStringLiteral("Listagem Sintética com Histórico"));
    EXPECT_EQ(s->lastListing()->title, QStringLiteral("Listagem Sintética de Contas a Pagar com Histórico"));
    EXPECT_EQ(s->lastListing()->rowCount(), 3);
    print(s, QStringLiteral("Listagem Analítica"));
    EXPECT_EQ(s->lastListing()->title, QStringLiteral("Listagem Analítica de Contas a Pagar"));
    const QString dump = report::prepare(*s->lastListing()).dump();
    for (const char* documento : {"NF-1", "NF-2", "NF-3"})
        EXPECT_TRUE(dump.contains(QLatin1String(documento))) << documento << " is listed, marked or not";
    EXPECT_TRUE(dump.contains(QStringLiteral("600,00"))) << "the expected amounts summed under the rows";
    s->close();
}

TEST_F(LedgerListings, ItemsFollowTheMode)
{
    QPointer<TCprContas> s = open("Pagar");
    s->EscolheImpressao(QStringLiteral("V"));
    keepPicture(s->openPanel(), QStringLiteral("painel-imprimir.png"));
    QStringList shown;
    for (int i = 0; i < items(s)->count(); ++i)
        shown << items(s)->item(i)->text();
    EXPECT_EQ(shown, QStringList({QStringLiteral("Cópia de Cheque"), QStringLiteral("Listagem Analítica"),
                                  QStringLiteral("Listagem Sintética"), QStringLiteral("Listagem Sintética com Histórico")}));
    EXPECT_EQ(items(s)->currentItem()->text(), QStringLiteral("Cópia de Cheque")) << "the first item is chosen";
    s->SaidaImprimirClick();
    EXPECT_EQ(s->openPanel(), nullptr);
    s->close();
}

TEST_F(LedgerListings, CopyOfAChequeListsExactlyTheRowsItPaid)
{
    row("3", "DC-5-D", "000777", 150, "DISTRIBUIDOR");
    row("3", "NF-10", "Ref.DC-5-D", 100, "DISTRIBUIDO");
    row("3", "NF-11", "Ref.DC-5-D", 50, "DISTRIBUIDO");
    row("3", "NF-12", "Ref.DC-5-D7", 80, "DISTRIBUIDO");  // another cheque's
    row("3", "NF-13", "000888", 60);
    QPointer<TCprContas> s = open("Pagas");
    auto* grid = s->findChild<QTableView*>(QStringLiteral("DbgRecPag"));
    auto rowOf = [&](const char* documento) {
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            s->dados().RecPag.moveTo(r + 1);
            if (s->dados().RecPag.textOf(QStringLiteral("Documento")) == QLatin1String(documento))
                return r;
        }
        return -1;
    };
    const int cheque = rowOf("DC-5-D");
    ASSERT_GE(cheque, 0);
    grid->setCurrentIndex(grid->model()->index(cheque, 0));
    print(s, QStringLiteral("Cópia de Cheque"));
    EXPECT_EQ(copied("documento,valorprevisto,numerodocumento"),
              QStringList({QStringLiteral("NF-10|100|Ref.DC-5-D"), QStringLiteral("NF-11|50|Ref.DC-5-D")}));
    ASSERT_TRUE(s->lastListing());
    EXPECT_EQ(s->lastListing()->title, QStringLiteral("Cópia de Cheque"));
    EXPECT_TRUE(s->lastListing()->thirdTitle.contains(QStringLiteral(" Número Cheque:000777  Valor:R$ 150,00  Conta:CAIXA")))
        << s->lastListing()->thirdTitle.toStdString();

    // A row no other row refers to lists itself.
    grid->setCurrentIndex(grid->model()->index(rowOf("NF-13"), 0));
    print(s, QStringLiteral("Cópia de Cheque"));
    EXPECT_EQ(copied("documento,valorprevisto"), QStringList{QStringLiteral("NF-13|60")});
    EXPECT_TRUE(s->lastListing()->thirdTitle.contains(QStringLiteral(" Número Cheque:000888  Valor:R$ 60,00")));
    s->close();
}

} // namespace
