// The phone book driven as a user does: the register it opens on by the
// user's rights, the customer list's first fifty rows and the search that
// lists every match, and the partners: renamed by a supervisor only,
// deleted after the question and written to the audit log.
#include "fixtures.h"
#include "refusedrows.h"
#include "comms/comms_api.h"
#include "comms/phonebook/agenda.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "shell/components/registerframe.h"
#include "shell/components/registerscreen.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace comms::internal;

namespace {

class Agenda : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub_ = std::make_unique<TestHub>(u"agenda"_s);
        for (const char* t : {"cliente", "fornec", "vendedor", "amigos", "clipot", "indica", "revenda", "contat"})
            (*hub_)->schema().RebuildTable(QLatin1String(t), false);
    }
    static void TearDownTestSuite() { hub_.reset(); }
    void SetUp() override
    {
        for (const char* t : {"cliente", "fornec", "vendedor", "amigos", "indica", "contat"})
            exec(u"delete from `db`."_s + QLatin1String(t));
        exec(u"insert into `db`.vendedor (nome,fonecomercial) values ('BRUNO','3333-1111'),('ALICE','3333-2222')"_s);
        exec(u"insert into `db`.amigos (nome,fonecomercial) values ('MARIA','9999-0000'),('JOSE','9999-1111')"_s);
        QString customers;
        for (int i = 0; i < 60; ++i)
            customers += (i ? u","_s : QString()) + u"('CLIENTE "_s + QString::number(100 + i) + u"')"_s;
        exec(u"insert into `db`.cliente (fantasia) values "_s + customers);
        hub().setSetting(u"ApelidoUsuario"_s, u"ANA"_s);
        hub().setSetting(u"TipoUsuario"_s, u"NORMAL"_s);
        hub().ListaDireitos = {u"aeivercliente"_s};
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::setActive(true);
        book = new TAgenda(hub());
        book->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(book));
    }
    void TearDown() override
    {
        delete book.data();
        ui::MessageBoxScript::clear();
    }

    static shell::HubContext& hub() { return **hub_; }
    static QString sql(QString text) { return text.replace(u"`db`"_s, u'`' + hub_->folder().base() + u'`'); }
    static void exec(const QString& text) { ASSERT_TRUE(serverExec(sql(text))) << qPrintable(sql(text)); }
    static QString value(const QString& text) { return serverValue(sql(text)); }
    static QString audited(const QString& name)
    {
        return serverValue(u"select count(*) from `"_s + hub_->folder().base() + u"`."_s + hub().auditLog().auditTableName()
                           + u" where operacao='Exclusão' and detalhe like '%Exclusão em Amigos:"_s + name + u"'"_s);
    }

    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < book->model->rowCount(); ++r)
            out << book->model->text(r, 0);
        return out;
    }
    void click(const QString& verb) { QTest::mouseClick(book->frame().bar()->widget(verb), Qt::LeftButton); }
    // Types a name into the name cell of a row, as the grid's commit hands it on.
    void rename(int row, const QString& text)
    {
        const QModelIndex at = book->model->index(row, 0);
        book->DbgLista->setCurrentIndex(at);
        ASSERT_TRUE(book->model->flags(at) & Qt::ItemIsEditable);
        book->model->setData(at, text, Qt::EditRole);
        ui::QueryGridModel::runAllPendingEdits();
    }

    static inline std::unique_ptr<TestHub> hub_;
    QPointer<TAgenda> book;
};

TEST_F(Agenda, OpensByRightsAndTheCustomerSearchListsEveryMatch)
{
    // Without the customer and supplier rights it opens on the staff.
    hub().ListaDireitos.clear();
    {
        QPointer<TAgenda> other = new TAgenda(hub());
        other->FormShow();
        EXPECT_EQ(other->book(), TAgenda::Vendedor);
        EXPECT_FALSE(other->frame().bar()->usable(u"BtCliente"_s));
        EXPECT_FALSE(other->frame().bar()->usable(u"BtFornecedor"_s));
        EXPECT_EQ(other->windowTitle(), u"  Funcionários"_s);
        delete other.data();
    }
    hub().ListaDireitos = {u"aeivercliente"_s};
    book->FormShow();
    ASSERT_EQ(book->book(), TAgenda::Cliente);
    EXPECT_EQ(book->model->rowCount(), 50);
    // "CLIENTE 1" matches all sixty, beyond the first fifty.
    QTest::keyClicks(book->NomePesquisa, u"cliente 1"_s);
    EXPECT_EQ(book->model->rowCount(), 60);
    QTest::keyClicks(book->NomePesquisa, u"5"_s);
    EXPECT_EQ(names(), (QStringList{u"CLIENTE 150"_s, u"CLIENTE 151"_s, u"CLIENTE 152"_s, u"CLIENTE 153"_s, u"CLIENTE 154"_s,
                                    u"CLIENTE 155"_s, u"CLIENTE 156"_s, u"CLIENTE 157"_s, u"CLIENTE 158"_s, u"CLIENTE 159"_s}));
    // A quote and a "%" are searched as typed, not spliced.
    book->NomePesquisa->clear();
    QTest::keyClicks(book->NomePesquisa, u"d'%"_s);
    EXPECT_EQ(book->model->rowCount(), 0);

    // The staff keep every row; the cursor goes to the first match, and the
    // fields show its phone.
    click(u"BtVendedor"_s);
    EXPECT_EQ(names(), (QStringList{u"ALICE"_s, u"BRUNO"_s}));
    QTest::keyClicks(book->NomePesquisa, u"br"_s);
    EXPECT_EQ(book->model->rowCount(), 2);
    EXPECT_EQ(book->DbgLista->currentIndex().row(), 1);
    EXPECT_EQ(book->findChild<QLineEdit*>(u"FoneComercial"_s)->text(), u"3333-1111"_s);
    // Editing staff needs its right.
    QTest::keyClicks(book->findChild<QLineEdit*>(u"FoneComercial"_s), u"9"_s);
    ASSERT_FALSE(ui::MessageBoxScript::shown().empty());
    EXPECT_TRUE(ui::MessageBoxScript::shown().back().text.contains(u"Você não tem direito a Alterar Vendedor"_s));
    EXPECT_EQ(value(u"select fonecomercial from `db`.vendedor where nome='BRUNO'"_s), u"3333-1111"_s);
}

TEST_F(Agenda, ACustomersContactsAndReferrerHaveTheirTabsAndTheReferrersTheirOwn)
{
    exec(u"update `db`.cliente set indicacao='JOAO CORRETOR' where fantasia='CLIENTE 100'"_s);
    exec(u"insert into `db`.indica (indicacao,telefone,email,aniversario) values ('JOAO CORRETOR','3030-4040','joao@x.com','05/11')"_s);
    exec(u"insert into `db`.contat (fantasia,contato,telefone,email,aniversario) values "
         "('CLIENTE 100','ZELIA','1111-2222','zelia@c.com','01/02'),('CLIENTE 100','ANDRE','1111-3333','',''),"
         "('CLIENTE 101','OUTRO','','','')"_s);
    book->FormShow();
    ASSERT_EQ(book->book(), TAgenda::Cliente);
    QStringList tabs;
    for (int i = 0; i < book->Paginas->count(); ++i)
        if (book->Paginas->isTabVisible(i))
            tabs << book->Paginas->tabText(i);
    EXPECT_EQ(tabs, (QStringList{u"Dados Cadastrais"_s, u"Contato Comercial"_s, u"Indicador"_s}));
    // The first customer: his two contacts by name, his referrer.
    ASSERT_EQ(book->contactModel->rowCount(), 2);
    EXPECT_EQ(book->contactModel->text(0, 0), u"ANDRE"_s);
    EXPECT_EQ(book->contactModel->text(1, 1), u"1111-2222"_s);
    EXPECT_EQ(book->findChild<QLineEdit*>(u"IndicadorIndicacao"_s)->text(), u"JOAO CORRETOR"_s);
    EXPECT_EQ(book->findChild<QLineEdit*>(u"IndicadorAniversario"_s)->text(), u"05/11"_s);
    book->Paginas->setCurrentIndex(1);
    keepPicture(book, u"agenda-contatos.png"_s);
    // The next customer: his own.
    book->DbgLista->setCurrentIndex(book->model->index(1, 0));
    ASSERT_EQ(book->contactModel->rowCount(), 1);
    EXPECT_EQ(book->contactModel->text(0, 0), u"OUTRO"_s);
    EXPECT_EQ(book->findChild<QLineEdit*>(u"IndicadorIndicacao"_s)->text(), QString());

    // The referrers: their own fields on their tab, the name in the list.
    click(u"BtIndicador"_s);
    tabs.clear();
    for (int i = 0; i < book->Paginas->count(); ++i)
        if (book->Paginas->isTabVisible(i))
            tabs << book->Paginas->tabText(i);
    EXPECT_EQ(tabs, QStringList{u"Indicador"_s});
    EXPECT_EQ(names(), QStringList{u"JOAO CORRETOR"_s});
    auto* phone = book->findChild<QLineEdit*>(u"IndicadorTelefone"_s);
    EXPECT_EQ(phone->text(), u"3030-4040"_s);
    EXPECT_FALSE(book->findChild<QLineEdit*>(u"IndicadorIndicacao"_s)->isVisible());
    phone->setFocus();
    phone->selectAll();
    QTest::keyClicks(phone, u"5050-6060"_s);
    click(u"Gravar"_s);
    EXPECT_EQ(value(u"select telefone from `db`.indica"_s), u"5050-6060"_s);
}

TEST_F(Agenda, PartnersAreRenamedBySupervisorsOnlyAndDeletionsAreAudited)
{
    book->FormShow();
    click(u"BtAmigo"_s);
    ASSERT_EQ(names(), (QStringList{u"JOSE"_s, u"MARIA"_s}));
    EXPECT_TRUE(book->frame().bar()->usable(u"BtIncluir"_s));

    // The name handed back unchanged (a click through its cell) is no rename.
    rename(0, u"JOSE"_s);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty()) << qPrintable(ui::MessageBoxScript::shown().back().text);
    rename(0, u"JOAO"_s);
    ASSERT_FALSE(ui::MessageBoxScript::shown().empty());
    EXPECT_EQ(ui::MessageBoxScript::shown().back().text, u"Só quem pode alterar o nome é o supervisor !!!"_s);
    EXPECT_EQ(value(u"select count(*) from `db`.amigos where nome='JOSE'"_s), u"1"_s);

    // Anyone names a new partner: stored in capitals without quotes.
    click(u"BtIncluir"_s);
    rename(book->data(TAgenda::Amigos).recNo() - 1, u"d'avila"_s);
    click(u"Gravar"_s);
    EXPECT_EQ(value(u"select count(*) from `db`.amigos where nome='DAVILA'"_s), u"1"_s);

    // A supervisor renames.
    hub().setSetting(u"TipoUsuario"_s, u"SUPERVISOR"_s);
    book->choose(TAgenda::Amigos);
    rename(1, u"JOAO"_s);
    click(u"Gravar"_s);
    EXPECT_EQ(value(u"select count(*) from `db`.amigos where nome in ('JOAO','JOSE')"_s), u"1"_s);
    EXPECT_EQ(value(u"select nome from `db`.amigos where fonecomercial='9999-1111'"_s), u"JOAO"_s);

    // Deleting asks by name; "NÃO" keeps the row, "SIM" deletes and audits it.
    book->data(TAgenda::Amigos).locate(u"Nome"_s, {u"MARIA"_s});
    ui::MessageBoxScript::queue(u"NÃO"_s);
    click(u"BtExcluir"_s);
    EXPECT_EQ(ui::MessageBoxScript::shown().back().text, u"ANA, Deseja Excluir [MARIA] ?"_s);
    EXPECT_EQ(value(u"select count(*) from `db`.amigos where nome='MARIA'"_s), u"1"_s);
    ui::MessageBoxScript::queue(u"SIM"_s);
    click(u"BtExcluir"_s);
    EXPECT_EQ(value(u"select count(*) from `db`.amigos where nome='MARIA'"_s), u"0"_s);
    EXPECT_EQ(audited(u"MARIA"_s), u"1"_s);

    // A deletion the server refuses keeps the row and is not audited.
    testing_support::RefusedChanges kept(hub_->folder().base(), u"amigos"_s, testing_support::RefusedChanges::Delete);
    book->data(TAgenda::Amigos).locate(u"Nome"_s, {u"JOAO"_s});
    ui::MessageBoxScript::queue(u"SIM"_s);
    click(u"BtExcluir"_s);
    kept.lift();
    EXPECT_EQ(value(u"select count(*) from `db`.amigos where nome='JOAO'"_s), u"1"_s);
    EXPECT_EQ(audited(u"JOAO"_s), u"0"_s);
}

// A search with the row's edit open saves it first by the screen's checks:
// a refused save keeps the user on the row, a good one is stored, never lost
// nor stored unchecked.
TEST_F(Agenda, SearchingSavesTheOpenEditFirst)
{
    book->FormShow();
    click(u"BtAmigo"_s);
    click(u"BtIncluir"_s);
    QTest::keyClicks(book->NomePesquisa, u"j"_s);
    ASSERT_FALSE(ui::MessageBoxScript::shown().empty());
    EXPECT_EQ(ui::MessageBoxScript::shown().back().text, u"O Nome não pode Ficar em Branco !!!"_s);
    EXPECT_EQ(value(u"select count(*) from `db`.amigos"_s), u"2"_s);
    EXPECT_TRUE(book->frame().inserting());

    hub().ListaDireitos = {u"aeivercliente"_s, u"aeialterarcliente"_s};
    click(u"BtCliente"_s);
    ASSERT_EQ(names().value(0), u"CLIENTE 100"_s);
    QTest::keyClicks(book->findChild<QLineEdit*>(u"FoneComercial"_s), u"3232-0000"_s);
    QTest::keyClicks(book->NomePesquisa, u"cliente 15"_s);
    EXPECT_EQ(value(u"select fonecomercial from `db`.cliente where fantasia='CLIENTE 100'"_s), u"3232-0000"_s);
    EXPECT_EQ(book->model->rowCount(), 10);
}

// A partner's birth date is taken whole or when the field is left: no box
// at the keystrokes on the way to one.
TEST_F(Agenda, APartnersBirthDateIsTakenWhole)
{
    // A supervisor: the name cell the list opens on each row is his to leave.
    hub().setSetting(u"TipoUsuario"_s, u"SUPERVISOR"_s);
    book->FormShow();
    click(u"BtAmigo"_s);
    QLineEdit* birth = book->findChild<QLineEdit*>(u"Contato"_s);
    // The failures of a field's store go to the audit log.
    const auto errors = [] {
        return serverRows(u"select detalhe from `"_s + hub_->folder().base() + u"`."_s + hub().auditLog().auditTableName()
                          + u" where operacao='Erro Inesperado' and detalhe like '%valid date%'"_s);
    };
    const struct {
        const char16_t* typed;
        const char* stored;
    } cases[] = {{u"05/11/1980", "1980-11-05"}, {u"07/03/81", "1981-03-07"}};
    for (const auto& c : cases) {
        book->data(TAgenda::Amigos).locate(u"Nome"_s, {u"MARIA"_s});
        birth->setFocus();
        birth->selectAll();
        QTest::keyClicks(birth, QString::fromUtf16(c.typed));
        EXPECT_TRUE(ui::MessageBoxScript::shown().empty()) << ui::MessageBoxScript::shown().front().text.toStdString();
        EXPECT_EQ(errors(), QStringList());
        click(u"Gravar"_s);
        EXPECT_EQ(value(u"select date_format(nascimento,'%Y-%m-%d') from `db`.amigos where nome='MARIA'"_s), QString::fromLatin1(c.stored));
    }
    // A wrong one is told once, on leaving, and the stored one shown again.
    ui::MessageBoxScript::clear();
    birth->setFocus();
    birth->selectAll();
    QTest::keyClicks(birth, u"31/02/1980"_s);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    book->NomePesquisa->setFocus();
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(ui::MessageBoxScript::shown().back().text, u"Data Inválida !!!"_s);
    EXPECT_EQ(birth->text(), u"07/03/81"_s);
    EXPECT_EQ(errors(), QStringList());
}

} // namespace
