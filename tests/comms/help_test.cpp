// The help window opened as the screens open it (by the name of a
// control): the topic of a context or the module's list, a master's topic,
// the point of sale's topics in the fuel station, the see-also links and
// the way back, the search, the index and the authoring workstation.
#include "hubtest.h"
#include "comms/comms_api.h"
#include "comms/helpzivara.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "printing/printing_api.h"
#include "shell/components/registerframe.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/schemaengine.h"
#include "shell/menu/screens.h"
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using comms::internal::THelpZivara;

namespace {

class Help : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"help"_s);
        hub().schema().RebuildTable(u"dicas"_s, false);
        comms::registerScreens();
    }
    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        serverExec(u"delete from `%1`.dicas"_s.arg(base()));
        hub().setSetting(u"NomeModulo"_s, u"ZIVARA FISCAL"_s);
        hub().setSetting(u"InfoMaquina"_s, u"4950"_s);
        hub().setSetting(u"ApelidoUsuario"_s, u"JOAO"_s);
        hub().setSetting(u"DataDisplay"_s, u"12/05/2025"_s);
    }
    void TearDown() override
    {
        for (QDialog* d : printing::openPreviews())
            d->close();
        if (THelpZivara* w = shell::Screens::openOf<THelpZivara>())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void topic(const QString& context, const QString& module, const QString& title, const QString& master = {},
                      const QString& text = {}, const QString& seeAlso = {})
    {
        db::Query q(&hub().ZivaraRede);
        ASSERT_TRUE(q.exec(u"insert into dicas (Contexto,Modulo,Topico,Master,Descricao,VejaTambem) values (%1,%2,%3,%4,%5,%6)"_s.arg(
            db::quote(context), db::quote(module), db::quote(title), db::quote(master.isEmpty() ? context : master), db::quote(text),
            db::quote(seeAlso))));
    }
    // The help of a context, as a right click asks for it.
    static THelpZivara* help(const QString& context)
    {
        shell::ShowHelpTopic(hub(), context);
        THelpZivara* w = shell::Screens::openOf<THelpZivara>();
        EXPECT_TRUE(w && w->isVisible());
        return w;
    }
    static QStringList listed(THelpZivara* w)
    {
        QStringList titles;
        const QAbstractItemModel* m = w->DbgTopicos->model();
        for (int i = 0; i < m->rowCount(); ++i)
            titles << m->index(i, 0).data().toString();
        return titles;
    }
    static QStringList seeAlsoShown(THelpZivara* w)
    {
        QStringList items;
        for (QAction* a : w->Referencia)
            if (a->isVisible())
                items << a->data().toString();
        return items;
    }
};

// A context without a topic shows the module's topics (and the common
// ones) from the first; a row without a title never lists; a context whose
// row points to a master shows the master's topic.
TEST_F(Help, ContextsTopicsAndMasters)
{
    topic(u"CAIXA"_s, u"GERAL"_s, u"Abertura do Caixa"_s, {}, u"<p>Como abrir o caixa.</p>"_s);
    topic(u"CUPOM"_s, u"ZIVARA FISCAL"_s, u"Cupom Fiscal"_s);
    topic(u"BtGravar"_s, u"ZIVARA FISCAL"_s, QString(), u"GRAVAR"_s);
    topic(u"GRAVAR"_s, u"GERAL"_s, u"Gravando um Registro"_s);
    topic(u"OS"_s, u"ZIVARA OFICINA"_s, u"Ordem de Servico"_s);

    THelpZivara* w = help(u"EdNada"_s);
    ASSERT_TRUE(w);
    EXPECT_EQ(listed(w), (QStringList{u"Abertura do Caixa"_s, u"Cupom Fiscal"_s, u"Gravando um Registro"_s}));
    EXPECT_EQ(w->currentTitle(), u"Abertura do Caixa"_s);
    EXPECT_EQ(w->LbTitulo->text(), u"Abertura do Caixa"_s);
    EXPECT_TRUE(w->DbDescricao->toPlainText().contains(u"Como abrir o caixa."_s));
    EXPECT_EQ(w->windowTitle(), u"Help Zivara [ ZIVARA FISCAL ] [ EdNada ]"_s);
    EXPECT_FALSE(w->Pagina->isTabVisible(w->Pagina->indexOf(w->PgMontando)));
    EXPECT_FALSE(w->Pagina->isTabVisible(w->Pagina->indexOf(w->PgRegras)));

    // The same window takes the next request.
    EXPECT_EQ(help(u"BtGravar"_s), w);
    EXPECT_EQ(w->currentTitle(), u"Gravando um Registro"_s);
    EXPECT_EQ(w->BuscaNome->text(), u"Gravando um Registro"_s);
}

// The point of sale's topics count in the fuel station alone.
TEST_F(Help, ThePointOfSaleTopicsInTheFuelStation)
{
    topic(u"BtBico"_s, u"REZORU RO ZOVED"_s, u"Bicos da Pista"_s);
    topic(u"CUPOM"_s, u"ZIVARA FISCAL"_s, u"Cupom Fiscal"_s);
    for (const auto& [module, title] : {std::pair{u"PETRAX"_s, u"Bicos da Pista"_s}, std::pair{u"ZIVARA FISCAL"_s, u"Cupom Fiscal"_s}}) {
        SCOPED_TRACE(module.toStdString());
        hub().setSetting(u"NomeModulo"_s, module);
        THelpZivara* w = help(u"BtBico"_s);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->currentTitle(), title);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Every see-also line navigates, up to the menu's thirteen; two links and
// "&Voltar" twice lead back to the opening context, then "&Voltar" is off.
TEST_F(Help, SeeAlsoAndBack)
{
    for (const int lines : {12, 15}) {
        SCOPED_TRACE(lines);
        SetUp();
        QStringList seeAlso;
        for (int i = 1; i <= lines; ++i) {
            seeAlso << u"Tema %1"_s.arg(i);
            topic(u"TEMA%1"_s.arg(i), u"GERAL"_s, u"Tema %1"_s.arg(i), {}, u"Texto %1"_s.arg(i),
                  i == 1 ? u"Tema 2"_s : QString());
        }
        topic(u"EdCliente"_s, u"ZIVARA FISCAL"_s, u"Cadastro de Clientes"_s, {}, {}, seeAlso.join(u"\r\n"_s));
        THelpZivara* w = help(u"EdCliente"_s);
        ASSERT_TRUE(w);
        EXPECT_EQ(seeAlsoShown(w), seeAlso.mid(0, 13));
        EXPECT_TRUE(w->VejaTambem->menuAction()->isEnabled());
        const int last = std::min(lines, 13) - 1;
        w->Referencia.at(size_t(last))->trigger();
        EXPECT_EQ(w->currentTitle(), seeAlso.at(last));
        EXPECT_TRUE(w->Voltar1->isEnabled());
        w->Voltar1->trigger();
        EXPECT_EQ(w->currentTitle(), u"Cadastro de Clientes"_s);
        EXPECT_FALSE(w->Voltar1->isEnabled());

        // Two links from the opening context.
        ASSERT_EQ(help(u"EdCliente"_s), w);
        w->Referencia.at(0)->trigger();
        EXPECT_EQ(w->currentTitle(), u"Tema 1"_s);
        EXPECT_EQ(seeAlsoShown(w), QStringList{u"Tema 2"_s});
        w->Referencia.at(0)->trigger();
        EXPECT_EQ(w->currentTitle(), u"Tema 2"_s);
        EXPECT_FALSE(w->VejaTambem->menuAction()->isEnabled());
        w->Voltar1->trigger();
        EXPECT_EQ(w->currentTitle(), u"Tema 1"_s);
        EXPECT_TRUE(w->Voltar1->isEnabled());
        w->Voltar1->trigger();
        EXPECT_EQ(w->currentTitle(), u"Cadastro de Clientes"_s);
        EXPECT_FALSE(w->Voltar1->isEnabled());
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The search page: the tree of every module's titles (none untitled), the
// typed text looked for in titles and texts, a quote in it taken as typed.
TEST_F(Help, TheSearchPage)
{
    topic(u"CAIXA"_s, u"GERAL"_s, u"abertura do caixa"_s, {}, u"O caixa abre com o fundo de troco."_s);
    topic(u"CUPOM"_s, u"ZIVARA FISCAL"_s, u"Cupom Fiscal"_s, {}, u"Emissão do cupom d'água"_s);
    topic(u"SEM"_s, u"ZIVARA FISCAL"_s, QString(), u"CUPOM"_s);
    THelpZivara* w = help(u"CUPOM"_s);
    ASSERT_TRUE(w);
    w->Pagina->setCurrentWidget(w->PgPesquisar);
    ASSERT_EQ(w->TreeHelp->topLevelItemCount(), 2);
    EXPECT_EQ(w->TreeHelp->topLevelItem(0)->text(0), u"Geral"_s);
    EXPECT_EQ(w->TreeHelp->topLevelItem(0)->child(0)->text(0), u"Abertura do Caixa"_s);
    EXPECT_EQ(w->TreeHelp->topLevelItem(1)->text(0), u"Zivara Fiscal"_s);
    EXPECT_EQ(w->TreeHelp->topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(w->currentTitle(), u"Cupom Fiscal"_s);
    EXPECT_EQ(w->focusWidget(), w->BuscaNome);

    QTest::keyClicks(w->BuscaNome, u"TROCO"_s);
    EXPECT_EQ(w->BuscaNome->text(), u"troco"_s);
    EXPECT_EQ(w->currentTitle(), u"abertura do caixa"_s);
    EXPECT_TRUE(w->TextoBusca->toPlainText().contains(u"fundo de troco"_s));
    w->BuscaNome->clear();
    QTest::keyClicks(w->BuscaNome, u"cupom d'"_s);
    EXPECT_EQ(w->currentTitle(), u"Cupom Fiscal"_s);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    w->TreeHelp->setCurrentItem(w->TreeHelp->topLevelItem(0)->child(0));
    EXPECT_EQ(w->currentTitle(), u"abertura do caixa"_s);
}

// The index prints the titles two a line: five titles make three lines,
// the last with an empty second column.
TEST_F(Help, TheIndexPrintsTwoTitlesALine)
{
    for (const char* title : {"Alfa", "Bravo", "Charlie", "Delta", "Eco"})
        topic(QString::fromLatin1(title).toUpper(), u"GERAL"_s, QString::fromLatin1(title));
    topic(u"SEM"_s, u"ZIVARA FISCAL"_s, QString(), u"ALFA"_s);
    THelpZivara* w = help(QString());
    ASSERT_TRUE(w);
    w->Indice->trigger();
    EXPECT_EQ(serverRows(u"select concat(campo1,'|',campo2) as x from `%1`.impresso order by campo1"_s.arg(tmp())),
              (QStringList{u"Alfa|Bravo"_s, u"Charlie|Delta"_s, u"Eco|"_s}));
    EXPECT_EQ(printing::openPreviews().size(), 1);
    // The topic shown stays as it was.
    EXPECT_EQ(w->currentTitle(), u"Alfa"_s);
    keepPicture(w->grab(), u"help.png"_s);
}

// On the authoring workstation a context without a topic opens a new row
// for it on the authoring page; typed and saved it is the module's topic.
TEST_F(Help, TheAuthoringWorkstationWritesATopic)
{
    hub().setSetting(u"InfoMaquina"_s, hub().setting(u"MaquinaAutoriaHelp"_s));
    THelpZivara* w = help(u"BtNovo"_s);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->authoring());
    EXPECT_EQ(w->Pagina->currentWidget(), w->PgMontando);
    EXPECT_EQ(w->topics().state(), db::DatasetState::Insert);
    QTableView* grid = w->DbgDicas;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->insert(u"Novo Tópico"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // The cell is taken once the grid has closed its editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_TRUE(w->Botoes->trigger(u"Gravar"_s));
    EXPECT_EQ(serverRows(u"select concat_ws('|',Contexto,Master,Modulo,Topico,Data) as x from `%1`.dicas"_s.arg(base())),
              QStringList{u"BtNovo|BtNovo|ZIVARA FISCAL|Novo Tópico|2025-05-12"_s});
    keepPicture(w->grab(), u"help-authoring.png"_s);
}

} // namespace
