// A whole register declared on the register frame (shell::RegisterScreen):
// the cities of a shop over their rules. Its verbs are the frame's, its
// rights are checked whatever runs a verb, its questions are declared, and
// closing it with an edit open asks first. Driven by keys and clicks, the
// boxes answered through their own event loop.
#include "boxanswers.h"
#include "fixtures.h"
#include "screenstate.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/screen.h"
#include "shell/components/registergrid.h"
#include "shell/components/registerscreen.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;

namespace {

// The rules of a city row: what a save refuses, how a row is written and
// what keeps it from going.
class CityRules {
public:
    std::optional<shell::Refusal> validate(db::Query& row) const
    {
        if (row.textOf(u"nome"_s).trimmed().isEmpty())
            return shell::Refusal{.text = u"Nome da Cidade não pode ficar em Branco !!!"_s, .page = u"Dados"_s, .field = u"nome"_s};
        return std::nullopt;
    }
    std::optional<shell::Refusal> save(db::Query& row) const
    {
        row.post();
        return std::nullopt;
    }
    std::optional<shell::Refusal> remove(db::Query& row) const
    {
        if (row.textOf(u"nome"_s) == u"ARACAJU"_s)
            return shell::Refusal{.text = u"Cidade usada em Clientes !!!"_s};
        if (db::editing(row))
            row.cancel();
        row.remove();
        return std::nullopt;
    }
};

// The register, declared whole.
class TCidades : public ui::Screen {
public:
    // `takesTyping` false: the grid commits its cells by its own keys.
    explicit TCidades(shell::HubContext& hub, bool takesTyping = true) : Cidade(&hub.ZivaraRede)
    {
        using shell::plainVerb;
        using shell::Standard;
        register_ = new shell::RegisterScreen(hub, this, u"Botoes"_s,
                                              {plainVerb("Incluir", u"Incluir"_s, {}, Standard::Insert),
                                               plainVerb("Gravar", u"&Salvar"_s, {}, Standard::Save),
                                               plainVerb("Cancelar", u"Cance&Lar"_s, {}, Standard::Cancel),
                                               plainVerb("Excluir", u"&Excluir"_s, {}, Standard::Remove),
                                               plainVerb("Saida", u"Esc"_s, {}, [this] { close(); })},
                                              {.push = true});
        model = new ui::QueryGridModel(this);
        model->bind(Cidade, {{.field = u"nome"_s, .title = u"Cidade"_s, .editable = true}});
        model->setCellEditor([this](int row, const QString& field, const QString& text) {
            return register_->goToRow(row) && (register_->setFieldText(field, text), true);
        });
        Grid = shell::registerGrid(this, u"Grid"_s, model, {200}, this);
        Paginas = new QTabWidget(this);
        register_->add({.data = &Cidade, .grid = Grid, .model = model, .pages = Paginas, .edits = &edits, .nameField = u"nome"_s,
                        .takesTyping = takesTyping,
                        .rights = {.open = {u"cidadever"_s}, .insert = {u"cidadeincluir"_s}, .remove = {u"cidadeexcluir"_s}},
                        .refusals = {.open = u", você não tem direito a ver as Cidades !!!"_s},
                        .ask = {.whenEditingBegins = true, .remove = shell::Ask::Always},
                        .rules = shell::rulesOver(rules_, Cidade)});
        register_->addPage(0, u"Dados"_s, u"Dados"_s, {{u"nome"_s, u"Nome"_s}, {u"uf"_s, u"UF"_s}}, 2, this);
        register_->followGrid(0);
        Cidade.events.afterScroll = [this](db::Query&) { register_->show(); };
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w : {static_cast<QWidget*>(register_->bar()), static_cast<QWidget*>(Grid), static_cast<QWidget*>(Paginas)})
            layout->addWidget(w);
    }
    bool openList()
    {
        if (!register_->mayOpen())
            return false;
        Cidade.open(u"select * from zcidade order by nome"_s);
        model->reload();
        register_->show();
        return true;
    }
    QPushButton* verb(const char* name) const { return register_->bar()->pushButton(QLatin1String(name)); }

    db::Query Cidade;
    ui::QueryGridModel* model;
    QTableView* Grid;
    QTabWidget* Paginas;
    QHash<QString, QLineEdit*> edits;

protected:
    // Insert on the grid runs the frame's insert, as the button does.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == Grid && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
            ui::runGuarded([this] { register_->insert(); });
            return true;
        }
        return ui::Screen::eventFilter(watched, event);
    }

private:
    CityRules rules_;
    shell::RegisterScreen* register_;
};

class RegisterScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub = new TestHub(u"rsc"_s);
        h().sql().ExecNetworkSqlQuietly(u"drop table if exists zcidade"_s);
        ASSERT_TRUE(h().sql().ExecNetworkSql(u"create table zcidade (recno int auto_increment primary key, nome varchar(20), uf varchar(2))"_s));
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    void SetUp() override
    {
        h().sql().ExecNetworkSql(u"delete from zcidade"_s);
        h().sql().ExecNetworkSql(u"insert into zcidade (nome, uf) values ('ARACAJU','SE'), ('ESTANCIA','SE')"_s);
        h().ListaDireitos = {u"cidadever"_s, u"cidadeincluir"_s, u"cidadeexcluir"_s};
        h().setSetting(u"ApelidoUsuario"_s, u"JOAO"_s);
    }
    static shell::HubContext& h() { return **hub; }
    static void show(TCidades& s)
    {
        s.show();
        QApplication::setActiveWindow(&s);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    }
    static QStringList cities() { return queryRows(h().ZivaraRede, u"select nome from zcidade order by nome"_s); }
    static void type(TCidades& s, const char* field, const QString& text)
    {
        QLineEdit* e = s.edits.value(QLatin1String(field));
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }

    static TestHub* hub;
    ScreenState state;
};

TestHub* RegisterScreenTest::hub = nullptr;

TEST_F(RegisterScreenTest, ARightNotHeldStopsTheVerbWhateverRunsIt)
{
    h().ListaDireitos = {u"cidadever"_s};
    {
        TCidades s(h());
        ASSERT_TRUE(s.openList());
        show(s);
        EXPECT_FALSE(s.verb("Incluir")->isEnabled());
        EXPECT_FALSE(s.verb("Excluir")->isEnabled());
        // The key, a click that reaches the button, the frame called by another route.
        s.Grid->setFocus();
        QTest::keyClick(s.Grid, Qt::Key_Insert);
        s.verb("Incluir")->click();
        s.verb("Excluir")->click();
        EXPECT_EQ(s.Cidade.state(), db::DatasetState::Browse);
        EXPECT_EQ(cities(), (QStringList{u"ARACAJU"_s, u"ESTANCIA"_s}));
    }
    h().ListaDireitos.clear();
    BoxAnswers boxes;
    TCidades s(h());
    EXPECT_FALSE(s.openList());
    EXPECT_EQ(boxes.texts, QStringList{u"JOAO, você não tem direito a ver as Cidades !!!"_s});
}

TEST_F(RegisterScreenTest, TheVerbsRunTheRulesAndTheDeclaredQuestions)
{
    TCidades s(h());
    ASSERT_TRUE(s.openList());
    show(s);
    {
        // A new city: refused without a name, then stored.
        BoxAnswers boxes;
        s.Grid->setFocus();
        QTest::keyClick(s.Grid, Qt::Key_Insert);
        ASSERT_EQ(s.Cidade.state(), db::DatasetState::Insert);
        s.verb("Gravar")->click();
        EXPECT_EQ(boxes.texts, QStringList{u"Nome da Cidade não pode ficar em Branco !!!"_s});
        EXPECT_EQ(s.focusWidget(), s.edits.value(u"nome"_s));
        type(s, "nome", u"LAGARTO"_s);
        s.verb("Gravar")->click();
        EXPECT_EQ(cities(), (QStringList{u"ARACAJU"_s, u"ESTANCIA"_s, u"LAGARTO"_s}));
    }
    {
        // Typing into a stored city asks first: a "no" keeps it as it was.
        BoxAnswers boxes{"NAO", "SIM"};
        s.Grid->setCurrentIndex(s.model->index(1, 0));
        type(s, "uf", u"AL"_s);
        EXPECT_EQ(s.Cidade.state(), db::DatasetState::Browse);
        EXPECT_EQ(s.edits.value(u"uf"_s)->text(), u"SE"_s);
        type(s, "uf", u"AL"_s);
        s.verb("Gravar")->click();
        EXPECT_EQ(boxes.texts, (QStringList{u"JOAO, Deseja Realmente alterar este Arquivo ?"_s, u"JOAO, Deseja Realmente alterar este Arquivo ?"_s}));
        EXPECT_EQ(queryRows(h().ZivaraRede, u"select uf from zcidade where nome='ESTANCIA'"_s), QStringList{u"AL"_s});
    }
    {
        // The deletion is asked; the rules keep a city in use.
        BoxAnswers boxes{"SIM", "NAO", "SIM"};
        s.Grid->setCurrentIndex(s.model->index(0, 0));
        s.verb("Excluir")->click();
        s.Grid->setCurrentIndex(s.model->index(1, 0));
        s.verb("Excluir")->click();
        s.verb("Excluir")->click();
        EXPECT_EQ(boxes.texts, (QStringList{u"JOAO, Deseja Excluir este Registro ?"_s, u"Cidade usada em Clientes !!!"_s,
                                            u"JOAO, Deseja Excluir este Registro ?"_s, u"JOAO, Deseja Excluir este Registro ?"_s}));
        EXPECT_EQ(cities(), (QStringList{u"ARACAJU"_s, u"LAGARTO"_s}));
    }
}

TEST_F(RegisterScreenTest, ClosingWithAnEditOpenAsksBeforeDroppingIt)
{
    const QString question = u"JOAO, Deseja Gravar as Alterações ?"_s;
    {
        // "Não": the edit goes, the screen closes.
        TCidades s(h());
        ASSERT_TRUE(s.openList());
        show(s);
        BoxAnswers boxes{"SIM", "NAO"};
        type(s, "uf", u"BA"_s);
        ASSERT_EQ(s.Cidade.state(), db::DatasetState::Edit);
        s.verb("Saida")->click();
        EXPECT_FALSE(s.isVisible());
        EXPECT_EQ(boxes.texts.value(1), question);
        EXPECT_EQ(queryRows(h().ZivaraRede, u"select uf from zcidade where nome='ARACAJU'"_s), QStringList{u"SE"_s});
    }
    // "Sim": a save the rules refuse keeps the screen open on the edit; one
    // they take closes it.
    TCidades s(h());
    ASSERT_TRUE(s.openList());
    show(s);
    BoxAnswers boxes{"SIM"};
    s.Grid->setFocus();
    QTest::keyClick(s.Grid, Qt::Key_Insert);
    s.close();
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(boxes.texts, (QStringList{question, u"Nome da Cidade não pode ficar em Branco !!!"_s}));
    EXPECT_EQ(s.Cidade.state(), db::DatasetState::Insert);
    type(s, "nome", u"ITABAIANA"_s);
    boxes.queue("SIM");
    s.close();
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(cities(), (QStringList{u"ARACAJU"_s, u"ESTANCIA"_s, u"ITABAIANA"_s}));
}

TEST_F(RegisterScreenTest, SalvarClickedTakesTheCellStillBeingTyped)
{
    // Whether the register takes a focused edit's typing or leaves its grid
    // to commit its cells, a cell whose editor is still open when Salvar is
    // clicked with the mouse is stored, on a new row and on a stored one.
    for (const bool takesTyping : {true, false}) {
        SCOPED_TRACE(takesTyping);
        SetUp();
        TCidades s(h(), takesTyping);
        ASSERT_TRUE(s.openList());
        show(s);
        BoxAnswers boxes{"SIM"};
        s.Grid->setFocus();
        QTest::keyClick(s.Grid, Qt::Key_Insert);
        ASSERT_EQ(s.Cidade.state(), db::DatasetState::Insert);
        QTest::keyClick(s.Grid, Qt::Key_F2);
        QWidget* cell = QApplication::focusWidget();
        ASSERT_TRUE(cell && s.Grid->viewport()->isAncestorOf(cell));
        QTest::keyClicks(cell, u"LAGARTO"_s);
        QTest::mouseClick(s.verb("Gravar"), Qt::LeftButton);
        EXPECT_EQ(cities(), (QStringList{u"ARACAJU"_s, u"ESTANCIA"_s, u"LAGARTO"_s}));

        // A stored row: the typed cell begins its edit (asked) and is stored.
        s.Grid->setCurrentIndex(s.model->index(1, 0));
        s.Grid->setFocus();
        QTest::keyClick(s.Grid, Qt::Key_F2);
        cell = QApplication::focusWidget();
        ASSERT_TRUE(cell && s.Grid->viewport()->isAncestorOf(cell));
        static_cast<QLineEdit*>(cell)->selectAll();
        QTest::keyClicks(cell, u"ITABAIANA"_s);
        QTest::mouseClick(s.verb("Gravar"), Qt::LeftButton);
        EXPECT_EQ(cities(), (QStringList{u"ARACAJU"_s, u"ITABAIANA"_s, u"LAGARTO"_s}));
        EXPECT_EQ(s.Cidade.state(), db::DatasetState::Browse);
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, Deseja Realmente alterar este Arquivo ?"_s});
    }
}

} // namespace
