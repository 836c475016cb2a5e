// The restaurant's handheld exchange: request files dropped in the txt
// folder, one poll pass, the answer files read back byte by byte.
#include "handheldanswer.h"
#include "hubtest.h"
#include "platform/db/query.h"
#include "platform/os/files.h"
#include "restaurant/ruzavirdb.h"
#include "restaurant/terminals/handhelds.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QDir>
#include <QFile>

using restaurant::internal::TRuzavirDb;
using namespace Qt::StringLiterals;

namespace {

class Handhelds : public testing_support::HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"handhelds"_s);
        db::Query q;
        for (const char* t : {"venda", "vendadet", "mesas", "estoque", "vendedor", "cliente", "pocketof"})
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from %1 limit 0"_s.arg(QLatin1String(t)), false));
    }

    void SetUp() override
    {
        for (const char* t : {"venda", "vendadet", "mesas", "estoque", "vendedor", "cliente", "pocketof"})
            net(u"delete from %1"_s.arg(QLatin1String(t)));
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        shell::cfg::set(hub().settings, shell::cfg::EmpresaPadrao, u"LOJA"_s);
        shell::cfg::set(hub().settings, shell::cfg::NumeroCaixa, u"01"_s);
        hub().ListaConfigRede.clear();
        net(u"insert into pocketof (pocket) values ('  palm1 ')"_s);
        net(u"insert into estoque (codigo,descricao,empresa,unidade,precovenda,saldo,ativo,tipoproduto) values "
            "('00123','CHOPP','LOJA','UN',8,20,'S',''),('00130','PORÇÃO/FRITAS','LOJA','PORCAO',12345.67,5,'S',''),"
            "('00140','FARINHA','LOJA','KG',3,5,'S','Matéria Prima'),('00150','AGUA','LOJA','UN',0,5,'S',''),"
            "('00160','SUCO','LOJA','UN',4.85,48.5,'S','')"_s);
        net(u"insert into mesas (mesa,situacao,numerovenda,empresa,garcompadrao) values ('005','L','','',''),"
            "('009','C','','',''),('011','L','','','MARIA')"_s);
    }

    static TRuzavirDb& db() { return TRuzavirDb::of(hub()); }
    static void net(const QString& sql) { ASSERT_TRUE(hub().ZivaraRede.execute(sql).ok) << sql.toStdString(); }
    static QStringList rows(const QString& sql) { return testing_support::queryRows(hub().ZivaraRede, sql); }
    static QString folder() { return hub().inProgramFolder(u"txt"_s); }

    // A request dropped by the handheld "palm1" (its name in any case), one pass.
    static void request(const QString& name, const QStringList& lines)
    {
        ASSERT_TRUE(os::writeLines(folder() + u'/' + name, lines));
        restaurant::internal::PollRestaurantHandhelds(db());
        EXPECT_FALSE(QFile::exists(folder() + u'/' + name)) << name.toStdString();
    }
    // The answer's lines; each must end with CR LF.
    static QStringList answer(const QString& prefix) { return testing_support::handheldAnswer(folder() + u'/' + prefix + u"palm1.txt"_s); }
    // An item line of an order: table, waiter, quantity, product, customer, note.
    static QString item(const QString& table, const QString& waiter, const QString& qtde, const QString& code,
                        const QString& customer = {}, const QString& note = {})
    {
        return table.leftJustified(3) + waiter.leftJustified(40) + qtde.leftJustified(6) + code.leftJustified(11)
            + customer.leftJustified(60) + note;
    }
};

TEST_F(Handhelds, OrdersPostToTheFirstLinesTable)
{
    request(u"PIIpalm1.TXT"_s, {item(u"  5"_s, u"JOAO"_s, u"2"_s, u"00123"_s, u"D'AVILA"_s, u"SEM GELO"_s),
                                item(u"  5"_s, u"JOAO"_s, u"1"_s, u"12'3"_s), item(u"  5"_s, u"JOAO"_s, u"1,5"_s, u"00160"_s)});
    EXPECT_EQ(answer(u"rii"_s), QStringList{u"Feito !!!"_s});
    EXPECT_EQ(rows(u"select codigo,qtde,vendedor,detalhada from vendadet order by recno"_s),
              (QStringList{u"00123|2|JOAO| { SEM GELO }"_s, u"00160|1,5|JOAO|"_s}));
    // The customer of the order's first line stays on the sale through the later lines.
    EXPECT_EQ(rows(u"select placa,cliente from venda"_s), QStringList{u"Mesa 005|D'AVILA"_s});

    const struct {
        QString line, reply;
    } refused[] = {
        {item(u"9"_s, u"JOAO"_s, u"1"_s, u"00123"_s), u"Mesa 009 pedindo conta !!!"_s},
        {item(u"11"_s, u"JOAO"_s, u"1"_s, u"00123"_s), u"Mesa fora do setor do Garcom!!!"_s},
        {item(u"8"_s, u"JOAO"_s, u"1"_s, u"00123"_s), u"Mesa [008] nao Existe !!!"_s},
        {item(u"5"_s, u"JOAO"_s, u"1"_s, u"999"_s), u"Produto 999 inexistente !!!"_s},
    };
    for (const auto& c : refused) {
        request(u"piipalm1.txt"_s, {c.line});
        EXPECT_EQ(answer(u"rii"_s), QStringList{c.reply});
    }
    EXPECT_EQ(rows(u"select count(*) from vendadet"_s), QStringList{u"2"_s});
}

TEST_F(Handhelds, PreAccountReplacesTheServiceLine)
{
    request(u"piipalm1.txt"_s, {item(u"5"_s, u"JOAO"_s, u"10"_s, u"00160"_s)});
    request(u"ppcpalm1.txt"_s, {u"005JOAO"_s.leftJustified(43) + u"0"_s});
    EXPECT_EQ(answer(u"rpc"_s), QStringList{u"Falta Quantidade de Pessoas !!!"_s});
    for (int pass = 0; pass < 2; ++pass) {
        request(u"ppcpalm1.txt"_s, {u"005JOAO"_s.leftJustified(43) + u"2"_s});
        EXPECT_EQ(answer(u"rpc"_s), QStringList{u"Feito"_s});
    }
    EXPECT_EQ(rows(u"select total from vendadet where codigo='TXSERVICO'"_s), QStringList{u"4,85"_s});
    EXPECT_EQ(rows(u"select situacao from mesas where mesa='005'"_s), QStringList{u"C"_s});
    request(u"ppcpalm1.txt"_s, {u"009JOAO"_s.leftJustified(43) + u"2"_s});
    EXPECT_EQ(answer(u"rpc"_s), QStringList{u"Nao encontrado venda Mesa [009] !!!"_s});
}

TEST_F(Handhelds, ListsAndQueriesKeepTheirLayout)
{
    net(u"insert into vendedor (nome,senha,tipo,demissao) values ('JOÃO','12','GARÇOM',null),('ANA','','GARÇOM',null),"
        "('RUI','3','GARÇOM','2020-01-01'),('LEO','4','GERENTE',null)"_s);
    request(u"pcfpalm1.txt"_s, {});
    EXPECT_EQ(answer(u"rcf"_s), QStringList{u"JOAO"_s.leftJustified(40) + u"12"_s.leftJustified(10)});

    request(u"pcppalm1.txt"_s, {u"LOJA"_s});
    EXPECT_EQ(answer(u"rcp"_s), (QStringList{u"00123      "_s + u"CHOPP"_s.leftJustified(80) + u"UN 0     8,00  "_s,
                                             u"00130      "_s + u"PORCAOFRITAS"_s.leftJustified(80) + u"POR0     12.345,70"_s,
                                             u"00160      "_s + u"SUCO"_s.leftJustified(80) + u"UN 0     4,85  "_s}));

    request(u"ppppalm1.txt"_s, {u"LOJA"_s, u"00130"_s});
    EXPECT_EQ(answer(u"rpp"_s), QStringList{u"00130      "_s + u"PORCAOFRITAS"_s.leftJustified(80) + u"POR5     12.345,67 "_s});
    request(u"ppppalm1.txt"_s, {u""_s, u"nada"_s});
    EXPECT_EQ(answer(u"rpp"_s), QStringList{QString(100, u' ') + u"0,00      "_s});

    request(u"ptvpalm1.txt"_s, {u"005"_s});
    EXPECT_EQ(answer(u"rtv"_s), QStringList{u" Mesa Livre "_s});
    request(u"piipalm1.txt"_s, {item(u"5"_s, u"JOAO"_s, u"2"_s, u"00130"_s)});
    request(u"ptvpalm1.txt"_s, {u"005"_s});
    EXPECT_EQ(answer(u"rtv"_s), QStringList{u"PORCAOFRITAS"_s.leftJustified(60) + u"2   24.691,30 "_s});
}

} // namespace
