// A customer's debts blocking a sale, the lost-funds warning, a product's
// margin against its group and the average margin of a sale.
#include "routine_fixture.h"
#include "finance/api/creditrules.h"
#include "platform/ui/quietabort.h"
#include "shell/dialogs/liberasenha.h"
#include <QApplication>

using namespace testing_support;

namespace {

// Exercises the credit rules against real table rows, checking what the user would see: message
// boxes, the release dialog's title, the audit text and whether the operation goes on. Each test
// fills the tables and settings it needs, calls one method of CreditRules and compares the
// outcome. Where a release is expected, refuseRelease must run before the call, because the answer
// to the dialog has to be waiting when it opens. The releases asked for here are all refused, so
// the tests cover the blocked path and the path that needs no release.
class CreditChecks : public RoutineTest<CreditChecks> {
public:
    static QString prefix() { return QStringLiteral("cred"); }
    static QStringList tables()
    {
        // The tests fill itbalcao through runLocal, while recpag, estoque, grupo and vendadet are
        // reached through run.
        return {QStringLiteral("recpag"), QStringLiteral("estoque"), QStringLiteral("grupo"), QStringLiteral("vendadet"),
                QStringLiteral("senhagr"), QStringLiteral("loc\\itbalcao")};
    }

protected:
    // Refuses the release dialog the next call opens; its title is kept.
    void refuseRelease()
    {
        // Emptied first so that a title left from an earlier case cannot satisfy a later check.
        releaseTitle.clear();
        whenShown([this] {
            auto* dialog = qobject_cast<shell::TLiberaSenha*>(QApplication::activeModalWidget());
            // ASSERT_NE leaves only this lambda, not the test that armed it.
            ASSERT_NE(dialog, nullptr);
            // Read before the click, so the title does not depend on the dialog outliving its
            // refusal.
            releaseTitle = dialog->windowTitle();
            dialog->AutorizacaoSenhaSaidaClick();
        });
    }
    // Stays empty when no release dialog was shown, which makes the startsWith checks fail.
    QString releaseTitle;
};

TEST_F(CreditChecks, OverdueOrWrittenOffDebtsNeedARelease)
{
    // Only the four rows below may decide the outcome. With the limit at 30, a debt due on
    // 2024-02-09 is exactly 30 days late and passes; one day more blocks.
    clear({QStringLiteral("recpag")});
    // The working date is 10/03/2024.
    run(QStringLiteral("insert into recpag (cliente,tipo,datavencimento) values "
                       "('D''Ávila','2','2024-02-08'), ('BRUNO','2','2024-02-09'), ('CARLA','8','2024-03-09'), "
                       "('DORA','4','2020-01-01')"));
    struct Case {
        const char* customer;
        const char* configured;
        const char* days;
        bool asks;
    };
    const Case cases[] = {
        {"D'Ávila", "30", "", true},   // due 31 days before
        {"BRUNO", "30", "", false},    // due 30 days before
        {"BRUNO", "30", "20", true},   // the days given stand above the configured ones
        {"BRUNO", "0", "", false},     // no tolerance: overdue receivables pass ...
        {"CARLA", "0", "", true},      // ... written-off debts do not
        {"DORA", "30", "", false},     // a received row is no debt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.customer) + " " + c.configured + "/" + c.days);
        ui::MessageBoxScript::clear();
        hub().setSetting(QStringLiteral("DiasAtrasoBloqueio"), QLatin1String(c.configured));
        // Starts as T so that the F expected after a refusal can only come from the call.
        hub().setSetting(QStringLiteral("ClienteLiberado"), QStringLiteral("T"));
        // Armed only for cases that ask; the others must return without any dialog.
        if (c.asks)
            refuseRelease();
        QWidget screen;
        screen.move(40, 50);
        // The name is decoded as UTF-8 because of the accented letter in D'Ávila; Latin-1 would
        // not match the row.
        const bool goesOn = finance::CreditRules(hub()).BloqueioCliente(QString::fromUtf8(c.customer), QStringLiteral("liberacliente"),
                                                 QLatin1String(c.days), &screen);
        EXPECT_EQ(goesOn, !c.asks);
        EXPECT_EQ(hub().setting(QStringLiteral("ClienteLiberado")), c.asks ? QStringLiteral("F") : QStringLiteral("T"));
        EXPECT_EQ(screen.pos(), QPoint(40, 50)) << "the screen is back in its place";
        if (!c.asks) {
            EXPECT_TRUE(boxTexts().isEmpty());
            continue;
        }
        ASSERT_FALSE(boxTexts().isEmpty());
        EXPECT_EQ(ui::MessageBoxScript::shown().front().caption, QStringLiteral("Cliente em Débito !!!"));
        EXPECT_TRUE(releaseTitle.startsWith(QStringLiteral("Liberação de Cliente"))) << qPrintable(releaseTitle);
        // CARLA is the only asking case with a limit of 0, so it gets the lost-funds text. The
        // overdue cases are compared by prefix, as their message goes on after the equals sign.
        if (QLatin1String(c.configured) == QLatin1String("0"))
            EXPECT_EQ(boxTexts().front(), QStringLiteral("ana Cliente com pendência Financeira em Fundos Perdidos . Será "
                                                         "necessário entrar com a Senha do Supervisor ou desistir da "
                                                         "Operação. Tecle (Enter) !!!"));
        else
            EXPECT_TRUE(boxTexts().front().startsWith(QStringLiteral("ana Cliente com pendência Financeira em aberto maior "
                                                                     "que a qtde de dias Suportavel que é = ")))
                << qPrintable(boxTexts().front());
    }
}

TEST_F(CreditChecks, ProductMarginBelowItsGroupIsWarned)
{
    clear({QStringLiteral("estoque"), QStringLiteral("grupo")});
    run(QStringLiteral("insert into grupo (descricao,margemlucro) values ('BEBIDAS',30)"));
    run(QStringLiteral("insert into estoque (empresa,codigo,grupo,precocompra) values ('LOJA','AGUA','BEBIDAS',10), "
                       "('LOJA','SEMGRUPO','',10)"));
    struct Case {
        const char* code;
        double price;
        bool warns;
    };
    // Cost is 10 and the group asks for 30 %. A price of 12 gives 20 % and warns; 13 gives exactly
    // 30 % and does not. A product without a group or without a row stays silent even at price 1.
    for (const Case& c : {Case{"AGUA", 12, true}, Case{"AGUA", 13, false}, Case{"SEMGRUPO", 1, false}, Case{"NENHUM", 1, false}}) {
        SCOPED_TRACE(c.code);
        ui::MessageBoxScript::clear();
        finance::CreditRules(hub()).ChecaMargemLucro(QLatin1String(c.code), QStringLiteral("LOJA"), c.price);
        EXPECT_EQ(boxTexts(), c.warns ? QStringList{QStringLiteral("ana, a margem de lucro desse produto está inferior a margem "
                                                                   "definida na tabela de grupo !!!")}
                                      : QStringList{});
    }
}

TEST_F(CreditChecks, SaleBelowTheMinimumProfitNeedsARelease)
{
    clear({QStringLiteral("estoque"), QStringLiteral("vendadet")});
    runLocal(QStringLiteral("delete from itbalcao"));
    hub().setSetting(QStringLiteral("lucrominimovenda"), QStringLiteral("25,00"));
    run(QStringLiteral("insert into estoque (empresa,codigo,precocompra) values ('LOJA','A',10), ('LOJA','B',10), ('LOJA','C',0)"));
    // 10 % and 30 %: 20 % on average. A line without quantity and a product
    // without a purchase price do not count.
    run(QStringLiteral("insert into vendadet (empresa,numero,codigo,total,qtde) values "
                       "('LOJA','VN-1','A',22,2), ('LOJA','VN-1','B',13,1), ('LOJA','VN-1','A',5,0), ('LOJA','VN-1','C',1,1), "
                       "('LOJA','VN-2','A',26,2), ('LOJA','VN-2','B',0,0)"));
    refuseRelease();
    // A refusal ends the sale by exception, not by a return value as in BloqueioCliente.
    EXPECT_THROW(finance::CreditRules(hub()).ChecaLucroVenda(QStringLiteral("D'Ávila"), QStringLiteral("VN-1"), QStringLiteral("LOJA")), ui::QuietAbort);
    EXPECT_TRUE(releaseTitle.startsWith(QStringLiteral("Liberação de Venda Lucro Baixo"))) << qPrintable(releaseTitle);
    // The refused attempt must also leave an audit entry with customer, sale number and average.
    EXPECT_TRUE(audit(QStringLiteral("Desconto Liberação")).contains(
              QStringLiteral("Foi feita Tentativa com Senha Errada de Liberação de desconto para:Liberada Venda com lucro "
                             "abaixo da configuração.\r\nCliente:D'Ávila\r\nNúmero:VN-1 Lucro de 20,00%")));

    // 30 % goes on without asking; so does the counter's open sale at 30 %.
    EXPECT_NO_THROW(finance::CreditRules(hub()).ChecaLucroVenda(QStringLiteral("X"), QStringLiteral("VN-2"), QStringLiteral("LOJA")));
    runLocal(QStringLiteral("insert into itbalcao (codigo,total,qtde) values ('A',13,1)"));
    // Passing itbalcao as the sale number makes the check read the counter's lines, emptied at the
    // start of this test.
    EXPECT_NO_THROW(finance::CreditRules(hub()).ChecaLucroVenda(QStringLiteral("X"), QStringLiteral("itbalcao"), QStringLiteral("LOJA")));
    // A sale whose lines have no purchase price averages 0.
    refuseRelease();
    // No line was inserted for VN-9, so there is nothing to average; the result counts as 0, below
    // 25, and asks for a release.
    EXPECT_THROW(finance::CreditRules(hub()).ChecaLucroVenda(QStringLiteral("X"), QStringLiteral("VN-9"), QStringLiteral("LOJA")), ui::QuietAbort);
}

TEST_F(CreditChecks, LostFundsWarning)
{
    run(QStringLiteral("delete from recpag"));
    // One row of type 8 is enough, even beside a type 2 row as for JOAO. D'ARC checks that a quote
    // in the name does not break the lookup.
    run(QStringLiteral("insert into recpag (cliente,tipo) values ('JOAO','8'), ('JOAO','2'), ('MARIA','2'), ('D''ARC','8')"));
    const std::pair<const char*, bool> cases[] = {{"JOAO", true}, {"MARIA", false}, {"NINGUEM", false}, {"D'ARC", true}};
    for (const auto& [customer, warned] : cases) {
        // The old text must be replaced in every case: a customer without such debts gets an empty
        // warning, not the previous one.
        QString warning = QStringLiteral("old");
        finance::CreditRules(hub()).ChecaDebito(QLatin1String(customer), warning);
        EXPECT_EQ(warning, warned ? QStringLiteral("Cliente encontra-se com Vencimentos em Fundos Perdidos !!!") : QString())
            << customer;
    }
}

} // namespace
