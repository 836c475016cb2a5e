// The company table: the rename cascade in one transaction, the adoption of
// rows without a company, the refusals before a post, the delete guard and
// the multi-company mode set on closing.
#include "hubtest.h"
#include "refusedrows.h"
#include "admin/company/tabelaempresa.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "data/tabledef.h"
#include <QImage>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

using namespace testing_support;
using admin::internal::TTabelaEmpresa;

namespace {

// The tables whose Empresa names another firm (a union member's employer,
// the name printed on documents), or a past company: a rename does not touch them.
// The monthly audit logs keep what was done under the name of its day.
bool otherFirm(const QString& table)
{
    static const QRegularExpression auditLog(QStringLiteral("^lg\\d{6}$"));
    return table == QLatin1String("configgr") || table.startsWith(QLatin1String("sindicato")) || auditLog.match(table).hasMatch();
}

// Every table the program builds that has an Empresa or EmpresaBaixa column,
// by its registry name.
QStringList companyTables()
{
    QStringList names;
    for (const QString& name : data::catalog().registryNames())
        if (const data::TableDef* d = data::catalog().definition(name); d && !d->selector.contains(QLatin1String("tmp"), Qt::CaseInsensitive))
            for (const data::ColumnSpec& c : data::parseColumns(d->columns))
                if (c.name.compare(QLatin1String("empresa"), Qt::CaseInsensitive) == 0
                    || c.name.compare(QLatin1String("empresabaixa"), Qt::CaseInsensitive) == 0) {
                    names << name;
                    break;
                }
    return names;
}

class TabelaEmpresa : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("emp"));
        for (const QString& t : companyTables() + QStringList{"empresa", "visiemp", "configgrl"})
            hub().schema().RebuildTable(t, false);
    }
    void SetUp() override
    {
        // Whichever of them this installation has.
        present = serverRows(QStringLiteral("select lower(table_name) x from information_schema.tables where table_schema='%1'").arg(base()));
        // Every table of the database with a column naming a company.
        named = serverRows(QStringLiteral("select concat(lower(table_name), '.', lower(column_name)) x from information_schema.columns "
                                          "where table_schema='%1' and lower(column_name) in ('empresa', 'empresabaixa') "
                                          "order by 1").arg(base()));
        for (const QString& t : present)
            if (t == QLatin1String("empresa") || t == QLatin1String("visiemp") || named.contains(t + QStringLiteral(".empresa"))
                || named.contains(t + QStringLiteral(".empresabaixa")))
                serverExec(QStringLiteral("delete from `%1`.%2").arg(base(), t));
        serverExec(QStringLiteral("drop trigger if exists `%1`.falha").arg(base()));
        hub().ListaDireitos = {QStringLiteral("empresaincluir"), QStringLiteral("empresaexcluir"), QStringLiteral("empresaalterar")};
    }
    void company(const QString& name)
    {
        serverExec(QStringLiteral("insert into `%1`.empresa (descricao) values ('%2')").arg(base(), name));
    }
    QString value(const QString& sql) { return serverValue(sql.arg(base())); }
    QStringList texts() const
    {
        QStringList list;
        for (const auto& b : ui::MessageBoxScript::shown())
            list << b.text;
        return list;
    }
    // Renames the current row through the grid's edit and saves it.
    void rename(TTabelaEmpresa& s, const QString& name)
    {
        s.setFieldText(QStringLiteral("Descricao"), name);
        s.Gravar->click();
    }
    QStringList present;
    QStringList named;  // "table.column"
};

TEST_F(TabelaEmpresa, ANewNameIsCarriedThroughEveryTableAtOnce)
{
    company(QStringLiteral("A"));
    company(QStringLiteral("Z"));
    // Each column naming a company gets a row of A and one of Z.
    for (const QString& column : named) {
        const QString table = column.section(QLatin1Char('.'), 0, 0);
        const QString field = column.section(QLatin1Char('.'), 1);
        // A key of its own (not a counter) takes 1 and 2.
        const QString key = serverValue(QStringLiteral("select group_concat(column_name) from information_schema.columns where table_schema='%1' "
                                                       "and table_name='%2' and column_key='PRI' and extra not like '%%auto_increment%%'")
                                            .arg(base(), table));
        const QString keys = key.isEmpty() ? QString() : QLatin1Char(',') + key;
        const int keyCount = key.isEmpty() ? 0 : int(key.count(QLatin1Char(','))) + 1;
        const auto row = [&](const char* name, const char* number) {
            return QStringLiteral("('%1'").arg(QLatin1String(name)) + QStringLiteral(",'%1'").arg(QLatin1String(number)).repeated(keyCount) + QLatin1Char(')');
        };
        ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.%2 (%3%4) values ").arg(base(), table, field, keys) + row("A", "1") + QLatin1Char(',')
                               + row("Z", "2")))
            << qPrintable(column);
    }
    serverExec(QStringLiteral("insert into `%1`.visiemp (descricao, apelido) values ('A', 'ana'), ('Z', 'ana')").arg(base()));

    TTabelaEmpresa s(hub());
    s.FormShow();
    ASSERT_EQ(s.Empresa.fieldByName(QStringLiteral("Descricao")).asString(), QStringLiteral("A"));
    rename(s, QStringLiteral("B"));
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(s.Panels[0]->text(), QStringLiteral("Gravado"));
    // The lots, the bank accounts, the till's history, the fiscal printer's
    // rows and the products' write-off company among them.
    for (const char* t : {"validade.empresa", "conta.empresa", "caixahst.empresa", "impfiscal.empresa", "produtos.empresabaixa",
                          "prodthst.empresabaixa", "matphst.empresabaixa"})
        EXPECT_TRUE(named.contains(QLatin1String(t))) << t;
    for (const QString& column : named) {
        const QString table = column.section(QLatin1Char('.'), 0, 0);
        const QString field = column.section(QLatin1Char('.'), 1);
        const QStringList expected = otherFirm(table) ? QStringList{"A", "Z"} : QStringList{"B", "Z"};
        EXPECT_EQ(serverRows(QStringLiteral("select %3 x from `%1`.%2 where %3 is not null order by %3").arg(base(), table, field)), expected) << qPrintable(column);
    }
    EXPECT_EQ(serverRows(QStringLiteral("select descricao x from `%1`.visiemp order by recno").arg(base())), (QStringList{"B", "Z"}));
    EXPECT_EQ(serverRows(QStringLiteral("select descricao x from `%1`.empresa order by descricao").arg(base())), (QStringList{"B", "Z"}));

    // A failed statement of the cascade takes the new name back too.
    {
        const testing_support::RefusedChanges refused(base(), QStringLiteral("caixa"));
        ui::MessageBoxScript::clear();
        rename(s, QStringLiteral("C"));
    }
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].contains(testing_support::RefusedChanges::message()));
    EXPECT_EQ(serverRows(QStringLiteral("select descricao x from `%1`.empresa order by descricao").arg(base())), (QStringList{"B", "Z"}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from `%1`.moviment where empresa='B'")), QStringLiteral("1"));
    EXPECT_EQ(s.Empresa.fieldByName(QStringLiteral("Descricao")).asString(), QStringLiteral("B"));
}

// The rows naming no company go to the first company; a company added later
// leaves them to the default company, the shop's CONSUMIDOR with them.
TEST_F(TabelaEmpresa, OnlyTheFirstCompanyAdoptsTheRowsThatHaveNone)
{
    const struct {
        const char* existing;   // the company already in the table ("": none)
        const char* defaultCompany;
        const char* added;
        const char* adopter;    // where the rows naming none go ("": they stay)
    } cases[] = {{"", "", "LOJA", "LOJA"}, {"LOJA", "LOJA", "FILIAL", "LOJA"}, {"LOJA", "", "FILIAL", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.added + std::string(" after ") + c.existing);
        for (const char* t : {"empresa", "moviment", "caixa", "cliente", "visiemp"})
            serverExec(QStringLiteral("delete from `%1`.%2").arg(base(), QLatin1String(t)));
        if (*c.existing)
            company(QLatin1String(c.existing));
        hub().setSetting(QStringLiteral("EmpresaPadrao"), QLatin1String(c.defaultCompany));
        serverExec(QStringLiteral("insert into `%1`.moviment (empresa) values (null), ('')").arg(base()));
        serverExec(QStringLiteral("insert into `%1`.caixa (empresa) values (null)").arg(base()));
        serverExec(QStringLiteral("insert into `%1`.cliente (fantasia, empresa) values ('CONSUMIDOR', null)").arg(base()));
        serverExec(QStringLiteral("insert into `%1`.visiemp (descricao, apelido) values ('', 'ana')").arg(base()));
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));   // the first company's question
        TTabelaEmpresa s(hub());
        s.FormShow();
        s.Incluir->click();
        rename(s, QLatin1String(c.added));
        ASSERT_EQ(value(QStringLiteral("select count(*) from `%1`.empresa where descricao='") + QLatin1String(c.added)
                        + u'\''),
                  QStringLiteral("1"));
        EXPECT_EQ(serverRows(QStringLiteral("select coalesce(empresa,'') x from `%1`.moviment").arg(base())),
                  (QStringList{QLatin1String(c.adopter), QLatin1String(c.adopter)}));
        EXPECT_EQ(value(QStringLiteral("select coalesce(empresa,'') from `%1`.caixa")), QLatin1String(c.adopter));
        EXPECT_EQ(value(QStringLiteral("select coalesce(empresa,'') from `%1`.cliente")), QLatin1String(c.adopter));
        EXPECT_EQ(value(QStringLiteral("select descricao from `%1`.visiemp")), QString());
    }
    hub().setSetting(QStringLiteral("EmpresaPadrao"), QString());
}

TEST_F(TabelaEmpresa, RefusedPostsStoreNothing)
{
    company(QStringLiteral("A"));
    company(QStringLiteral("B"));
    struct Case {
        const char* name;
        bool newRow;
        bool mayAlter;
        const char* message;
    } cases[] = {
        {"D'Avila", true, true, "Ana, não é permitido Apóstrofo no Nome da Empresa !!!"},
        {"A", true, true, "Ana, nome de Empresa já existe !!!"},
        {"A", false, true, "Ana, nome de Empresa já existe !!!"},  // B renamed to A
        {"  ", false, true, "Ana, Nome da Empresa não pode ficar em Branco !!!"},
        {"X", false, false, "Ana Você não tem Direito a Alterar esta Tabela, operação Abortarda !!!"},
    };
    hub().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("Ana"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::MessageBoxScript::clear();
        if (!c.mayAlter)
            hub().ListaDireitos.removeAll(QStringLiteral("empresaalterar"));
        TTabelaEmpresa s(hub());
        s.FormShow();
        if (c.newRow)
            s.Incluir->click();
        else
            s.goToRow(1);
        rename(s, QString::fromUtf8(c.name));
        EXPECT_EQ(texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(serverRows(QStringLiteral("select descricao x from `%1`.empresa order by descricao").arg(base())),
                  (QStringList{"A", "B"}));
        hub().ListaDireitos << QStringLiteral("empresaalterar");
    }
}

TEST_F(TabelaEmpresa, TheFirstCompanyAsksAboutTheMultiCompanyUse)
{
    for (const char* answer : {"NAO", "SIM"}) {
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QLatin1String(answer));
        TTabelaEmpresa s(hub());
        s.FormShow();
        s.Incluir->click();
        rename(s, QStringLiteral("LOJA"));
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
        EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.contains(QStringLiteral("Tabela de Multi-Empresa")));
        EXPECT_EQ(value(QStringLiteral("select count(*) from `%1`.empresa")), QLatin1String(answer) == QLatin1String("SIM") ? "1" : "0");
    }
}

// A company is deleted only when no table a rename carries it through names
// it: rows naming a company that is gone would be left behind.
TEST_F(TabelaEmpresa, ACompanyInUseIsNotDeleted)
{
    struct Case {
        const char* table;  // where A is named; none: nowhere
        const char* column;
        const char* refusal;  // none: A is deleted
    } cases[] = {
        {"caixa", "empresa", "Ana, Impossível Excluir, Empresa utilizada no Movimento de Caixa !!!"},
        {"validade", "empresa", "Ana, Impossível Excluir, Empresa utilizada na Tabela validade !!!"},
        {"conta", "empresa", "Ana, Impossível Excluir, Empresa utilizada na Tabela conta !!!"},
        {"produtos", "empresabaixa", "Ana, Impossível Excluir, Empresa utilizada na Tabela produtos !!!"},
        // A union member's employer is another firm of the same name.
        {"sindicatocipa", "empresa", nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table ? c.table : "nowhere");
        SetUp();
        ui::MessageBoxScript::clear();
        hub().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("Ana"));
        company(QStringLiteral("A"));
        company(QStringLiteral("B"));
        if (c.table) {
            ASSERT_TRUE(serverExec(
                QStringLiteral("insert into `%1`.%2 (%3) values ('A')").arg(base(), QLatin1String(c.table), QLatin1String(c.column))));
        }
        TTabelaEmpresa s(hub());
        s.FormShow();
        ASSERT_EQ(s.Empresa.fieldByName(QStringLiteral("Descricao")).asString(), QStringLiteral("A"));
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        s.Excluir->click();
        EXPECT_EQ(texts().last(), c.refusal ? QString::fromUtf8(c.refusal) : QStringLiteral("Ana, Deseja Excluir este Registro ?"));
        EXPECT_EQ(serverRows(QStringLiteral("select descricao x from `%1`.empresa order by descricao").arg(base())),
                  (c.refusal ? QStringList{"A", "B"} : QStringList{"B"}));
    }
}

// A table the guard could not look at is no table found free: when the
// server's table list or one check cannot be read the delete stops, naming
// the table, and the company stays.
TEST_F(TabelaEmpresa, ACompanyWhoseUseCannotBeCheckedIsNotDeleted)
{
    struct Case {
        const char* what;
        const char* table;  // the table the refusal names; none: any
        std::function<void()> breakIt, mendIt;
    } cases[] = {
        {"a check refused", "conta",
         [&] { ASSERT_TRUE(serverExec(QStringLiteral("alter table `%1`.conta rename column empresa to empresafora").arg(base()))); },
         [&] { ASSERT_TRUE(serverExec(QStringLiteral("alter table `%1`.conta rename column empresafora to empresa").arg(base()))); }},
        {"the table list unread", nullptr, [&] { hub().ZivaraRede.database = QStringLiteral("semtabelas"); },
         [&] { hub().ZivaraRede.database = base(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ui::MessageBoxScript::clear();
        hub().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("Ana"));
        company(QStringLiteral("A"));
        company(QStringLiteral("B"));
        TTabelaEmpresa s(hub());
        s.FormShow();
        ASSERT_EQ(s.Empresa.fieldByName(QStringLiteral("Descricao")).asString(), QStringLiteral("A"));
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        c.breakIt();
        s.Excluir->click();
        c.mendIt();
        const QString opening = QStringLiteral("Ana, não foi possível ler a tabela (")
                                + (c.table ? QString::fromLatin1(c.table) + QStringLiteral(") do servidor: ") : QString());
        EXPECT_TRUE(texts().last().startsWith(opening)) << qPrintable(texts().last());
        EXPECT_TRUE(texts().last().endsWith(QStringLiteral(", nada foi alterado !!!"))) << qPrintable(texts().last());
        EXPECT_EQ(serverRows(QStringLiteral("select descricao x from `%1`.empresa order by descricao").arg(base())),
                  (QStringList{"A", "B"}));
    }
}

TEST_F(TabelaEmpresa, ClosingSetsTheMultiCompanyModeAndTheVisibleCompanies)
{
    serverExec(QStringLiteral("update `%1`.configgrl set empresalocal='A'").arg(base()));
    hub().setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("A"));
    {
        TTabelaEmpresa s(hub());
        s.FormShow();
        s.close();
    }
    EXPECT_EQ(hub().setting(QStringLiteral("MultiEmpresa")), QStringLiteral("N"));
    EXPECT_EQ(hub().setting(QStringLiteral("EmpresaPadrao")), QString());
    EXPECT_EQ(value(QStringLiteral("select count(*) from `%1`.configgrl where ifnull(empresalocal,'')<>''")), QStringLiteral("0"));

    company(QStringLiteral("A"));
    company(QStringLiteral("B"));
    {
        TTabelaEmpresa s(hub());
        s.FormShow();
        s.close();
    }
    EXPECT_EQ(hub().setting(QStringLiteral("MultiEmpresa")), QStringLiteral("S"));
    EXPECT_EQ(serverRows(QStringLiteral("select descricao x from `%1`.empresav order by descricao").arg(tmp())), (QStringList{"A", "B"}));
}

TEST_F(TabelaEmpresa, ByKeysWithAddressesUpperCasedAndALogo)
{
    company(QStringLiteral("A"));
    TTabelaEmpresa s(hub());
    s.show();
    QTest::keyClick(s.DbgEmpresa, Qt::Key_Insert);
    ASSERT_EQ(s.Panels[0]->text(), QStringLiteral("Inclusão"));
    // Typing on the grid opens the cell's editor with the first letter.
    QTest::keyClick(s.DbgEmpresa, 'L');
    auto* editor = s.DbgEmpresa->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "OJA2");
    QTest::keyClick(editor, Qt::Key_Return);
    // The cell is taken once the grid has closed its editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QLineEdit* street = s.edits.value(QStringLiteral("endereco"));
    street->setFocus();
    QTest::keyClicks(street, "rua d'avila; 10");
    QLineEdit* phone = s.edits.value(QStringLiteral("telefone"));
    phone->setFocus();
    QTest::keyClicks(phone, "5555");
    QTest::keyClick(phone, Qt::Key_Return);
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(value(QStringLiteral("select concat_ws('|', endereco, telefone) from `%1`.empresa where descricao='LOJA2'")),
              QStringLiteral("RUA DAVILA 10|5555"));

    // A JPEG logo is stored as a Windows bitmap.
    const QString jpeg = folder().path() + QStringLiteral("/logo.jpg");
    QImage image(140, 60, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(jpeg, "JPG"));
    ui::FileDialogScript::queue(jpeg);
    s.LogoJPG->click();
    EXPECT_EQ(value(QStringLiteral("select left(logomarca, 2) from `%1`.empresa where descricao='LOJA2'")), QStringLiteral("BM"));
    keepPicture(&s, QStringLiteral("tabelaempresa.png"));
    s.close();
}

} // namespace
