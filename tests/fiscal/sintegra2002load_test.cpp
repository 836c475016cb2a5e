// The Sintegra file's data read from the network database: the company of
// the selector, the documents of every source (the old movement table only
// when the server has it), the situation codes the file cannot hold, and
// the printer days of the company and period, with every value quoted.
#include "fiscal/api/sintegra2002.h"
#include "hubtest.h"
#include "refusedrows.h"
#include "sintegracheck.h"
#include "statementlog.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
namespace fs = fiscal::sintegra;

namespace {

class SintegraLoad : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"sintload"_s);
        for (const char* t : {"venda", "vendadet", "os", "osdet", "empresa", "cliente", "fornec", "tributo", "sint60a"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
        const QString b = base();
        for (const QString& sql : {
                 u"insert into %1.empresa (Descricao,CNPJ,RAZAOSOCIAL,SIGLAESTADO,CODIGOCONVENIO,CODIGONATUREZA,"
                 u"CODIGOARQUIVO) values ('D''Ávila','12345678000195','D Avila','SP','3','3','1')"_s,
                 u"insert into %1.venda (Numero,Cliente,Data,Tipo,Empresa,NF,Serie,Natureza,Total) values "
                 u"('V1','ACME','2006-03-10','1','D''Ávila','1','1','5102',10)"_s,
                 u"insert into %1.vendadet (Numero,Codigo,Empresa,Total,ICMS,Qtde,SitTrib) values "
                 u"('V1','P1','D''Ávila',10,18,1,'950'),('V1','P2','D''Ávila',5,0,1,'040')"_s,
                 u"insert into %1.os (Numero,Cliente,Data,Tipo,Empresa,NF,Serie,Natureza,Total) values "
                 u"('O1','ACME','2006-03-11','0','D''Ávila','2','1','5933',20)"_s,
                 u"insert into %1.osdet (Numero,Codigo,Empresa,Total,ICMS,Qtde) values ('O1','S1','D''Ávila',20,0,1)"_s,
                 u"insert into %1.cliente (Fantasia,Cgc,UF) values ('ACME','11222333000181','SP')"_s,
                 u"insert into %1.sint60a (Empresa,Emissao,NumeroSerie,Imp18,Imp13,Imp19,VendaBruta,NumeroSequencial,"
                 u"PrimeiroCupom,UltimoCupom,ContadorZ,ContadorReinicio) values "
                 u"('D''Ávila','2006-03-05','A',100,30,20,150,'1','10','20','5','1'),"
                 u"('OUTRA','2006-03-05','B',100,0,0,100,'1','10','20','5','1'),"
                 u"('D''Ávila','2006-04-05','C',100,0,0,100,'1','10','20','5','1')"_s})
            ASSERT_TRUE(serverExec(sql.arg(b))) << sql.toStdString();
    }
    fs::Request request() const
    {
        fs::Request r;
        r.company = u"D'Ávila"_s;
        r.multiEmpresa = true;
        r.start = u"01/03/2006"_s;
        r.end = u"31/03/2006"_s;
        r.documentFilter = u" where Data>='2006-03-01' and Data<='2006-03-31'"_s;
        return r;
    }
};

TEST_F(SintegraLoad, ReadsTheCompanysDocumentsAndPrinterDays)
{
    ASSERT_TRUE(serverExec(u"drop table if exists %1.moviment"_s.arg(base())));
    fs::Input in = fs::loadSintegra2002(hub(), request());
    EXPECT_TRUE(in.failure.isEmpty()) << in.failure.toStdString();
    EXPECT_EQ(in.company.cnpj, u"12345678000195"_s);
    // A refusal for want of the state names the company's row.
    EXPECT_EQ(in.stateWhere, u"defina o Estado da empresa [D'Ávila] na Tabela de Empresas do Grupo"_s);
    ASSERT_EQ(in.documents.size(), 2);
    const fs::Document& sale = in.documents.at(0);
    ASSERT_EQ(sale.items.size(), 2);
    // A situation from 900 on is none of the table's.
    EXPECT_EQ(sale.items.at(0).sittrib, u"000"_s);
    EXPECT_EQ(sale.items.at(1).sittrib, u"040"_s);
    EXPECT_EQ(sale.items.at(0).total, 1000);
    EXPECT_EQ(in.documents.at(1).items.value(0).codigo, u"S1"_s);
    EXPECT_TRUE(in.customers.contains(u"ACME"_s));
    ASSERT_EQ(in.printerDays.size(), 1);
    EXPECT_EQ(in.printerDays.first().numeroSerie, u"A"_s);
    // Every totaliser the capture keeps, 13 % and 19 % among them.
    QStringList totals;
    for (int i = 0; i < in.printerDays.first().totals.size(); ++i)
        if (in.printerDays.first().totals.at(i))
            totals << fs::printerTotalisers().at(i).code + u'=' + QString::number(in.printerDays.first().totals.at(i));
    EXPECT_EQ(totals, (QStringList{u"1300=3000"_s, u"1800=10000"_s, u"1900=2000"_s}));

    // The old movement table counts once the server has it.
    ASSERT_TRUE(serverExec(u"create table %1.moviment (Numero varchar(10), Cliente varchar(40), Data date, "
                           u"funcionario varchar(20), Total double, Tipo varchar(2), Empresa varchar(15), "
                           u"DescontoTotal double, AcrescimoTotal double, NF varchar(10), Serie varchar(3), "
                           u"Natureza varchar(10))"_s.arg(base())));
    ASSERT_TRUE(serverExec(u"insert into %1.moviment values ('M1','ACME','2006-03-12','',5,'1','D''Ávila',0,0,'9','1','5102')"_s.arg(base())));
    in = fs::loadSintegra2002(hub(), request());
    EXPECT_EQ(in.documents.size(), 3);
    ASSERT_TRUE(serverExec(u"drop table %1.moviment"_s.arg(base())));

    // The file of that company passes the checker and never names a folder.
    const QString folder = QDir(hub().programFolder()).filePath(u"Txt"_s);
    const QString name = fs::sintegraFileName(u"../D'Ávila/x"_s);
    EXPECT_EQ(name, u"D'Ávilax.txt"_s);
    EXPECT_EQ(fs::sintegraFileName(QString()), u"sintegra.txt"_s);
    QString error;
    ASSERT_TRUE(fs::writeSintegra2002(fs::buildSintegra2002(in), folder, name, &error)) << error.toStdString();
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList faults = sintegra_check::faults(file.readAll(), sintegra_check::Layout::Modelo2002);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The lines as sold: one given back in an exchange ('X') or struck on the
// printer ('R') sold nothing; a line's discount is its amount per unit
// times the quantity (3 x 20,00 at 10 %: 6,00), not its percentage.
TEST_F(SintegraLoad, LinesAsSoldWithTheirDiscounts)
{
    ASSERT_TRUE(serverExec(u"drop table if exists %1.moviment"_s.arg(base())));
    ASSERT_TRUE(serverExec(u"insert into %1.vendadet (Numero,Codigo,Empresa,Total,ICMS,Qtde,SitTrib,Tipo,PrecoVenda,"
                           u"Desconto,VlDesconto) values ('V1','PX','D''Ávila',30,18,1,'000','X',30,0,0),"
                           u"('V1','PR','D''Ávila',7,18,1,'000','R',7,0,0),"
                           u"('V1','PD','D''Ávila',54,18,3,'000','1',20,10,2)"_s
                               .arg(base())));
    const fs::Input in = fs::loadSintegra2002(hub(), request());
    ASSERT_TRUE(serverExec(u"delete from %1.vendadet where Codigo in ('PX','PR','PD')"_s.arg(base())));
    ASSERT_TRUE(in.failure.isEmpty()) << in.failure.toStdString();
    ASSERT_FALSE(in.documents.isEmpty());
    QStringList codes;
    for (const fs::Item& i : in.documents.at(0).items)
        codes << i.codigo + u'=' + QString::number(i.desconto);
    EXPECT_EQ(codes, (QStringList{u"P1=0"_s, u"P2=0"_s, u"PD=600"_s}));
}

TEST_F(SintegraLoad, AReadTheServerRefusesStopsTheLoadAndSaysWhichTable)
{
    ASSERT_TRUE(serverExec(u"drop table if exists %1.moviment"_s.arg(base())));
    const struct {
        const char* table;
        const char* rows;
    } cases[] = {
        // The documents, the items of one of them, a party, the printer days.
        {"venda", "true"},
        {"vendadet", "Numero='V1'"},
        {"osdet", "true"},
        {"cliente", "true"},
        {"sint60a", "true"},
    };
    for (const auto& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        const RefusedRows refused(base(), table, QString::fromLatin1(c.rows));
        const fs::Input in = fs::loadSintegra2002(hub(), request());
        EXPECT_TRUE(in.failure.startsWith(u"Não foi possível ler a tabela ("_s + table + u") do servidor: "_s))
            << table.toStdString() << ": " << in.failure.toStdString();
        EXPECT_TRUE(in.failure.contains(u"leitura recusada"_s)) << in.failure.toStdString();
        EXPECT_TRUE(in.failure.endsWith(u"O arquivo não foi gerado: verifique a conexão com o servidor e tecle Siga de "
                                        u"novo !!!"_s))
            << in.failure.toStdString();
        // Nothing of what was read is handed on to be written.
        EXPECT_TRUE(in.documents.isEmpty() && in.printerDays.isEmpty() && in.company.cnpj.isEmpty()) << c.table;
    }
    // The tax rules' read of an invoice's lines, for the current layout's
    // substitution: records 53 of zeros would pass for worked-out ones.
    const QString substitution = u"update %1.vendadet set IcmsSubstituicao=%2 where Numero='V1' and Codigo='P1'"_s;
    ASSERT_TRUE(serverExec(substitution.arg(base(), u"18"_s)));
    {
        fs::Request current = request();
        current.options.current = true;
        const FailingRead failing(hub().ZivaraRede, u"select mva,IcmsSubstituicao"_s, u"vendadet"_s, u"mva"_s);
        const fs::Input in = fs::loadSintegra2002(hub(), current);
        EXPECT_GT(failing.reached, 0);
        EXPECT_TRUE(in.failure.startsWith(u"Não foi possível ler a tabela (vendadet) do servidor: "_s))
            << in.failure.toStdString();
        EXPECT_TRUE(in.documents.isEmpty());
    }
    ASSERT_TRUE(serverExec(substitution.arg(base(), u"0"_s)));
    // An inventory asked for whose stock could not be counted at its date:
    // a file without its records 74 would pass for one of an empty stock.
    {
        fs::Request inventory = request();
        inventory.inventory = true;
        inventory.inventoryTable = [] { return QString(); };
        const fs::Input in = fs::loadSintegra2002(hub(), inventory);
        EXPECT_TRUE(in.failure.startsWith(u"Não foi possível ler a tabela (inventario) do servidor: "_s))
            << in.failure.toStdString();
        EXPECT_TRUE(in.documents.isEmpty());
    }
    // The table back, the load reads it whole again.
    const fs::Input in = fs::loadSintegra2002(hub(), request());
    EXPECT_TRUE(in.failure.isEmpty()) << in.failure.toStdString();
    EXPECT_EQ(in.documents.size(), 2);
    EXPECT_EQ(in.documents.value(0).items.size(), 2);
}

} // namespace
