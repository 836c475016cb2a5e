// The workshop screen driven as the attendant drives it: opened through the
// screen table, the number box and the plate typed, the toolbar clicked and
// the questions answered in order.
#include "tela_fixture.h"
#include "screenstate.h"
#include <QApplication>
#include "routine_fixture.h"
#include "spawnself.h"
#include "platform/db/crashpoint.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/registerscreen.h"
#include "shell/hub/context.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/dialogs/f3sql.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/color.h"
#include "shell/hub/printers.h"
#include <QTemporaryDir>
#include "workshop/listaveiculos.h"
#include "workshop/oficinapendente.h"
#include "workshop/oficinaservico.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QScrollBar>
#include <QStringListModel>
#include "shell/dialogs/calendario.h"
#include <QTableView>
#include <QTimer>
#include "workshop/workshop_api.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <csignal>
using namespace Qt::StringLiterals;
using workshop::internal::TOficinaServico;
using namespace testing_support;

namespace testing_support {

TEST_F(TelaOficina, OpensFromTheMenuShapedByItsConfigurationAndRights)
{
    hub().setSetting(u"TipoOficina"_s, u"impressora"_s);
    run(u"update configgr set TipoImpressaoOficina='Ordem de Serviço ( Bobina )\\r\\nRecibo de Chamado Técnico ( Bobina )'"_s);
    hub().ListaDireitos = {u"oficinaorcamentoincluir"_s, u"oficinaorcamentolancarpagamento"_s};
    workshop::registerScreens();
    shell::Screens::open(hub(), workshop::screens::FormaAtende, {u"N"_s});
    QPointer<TOficinaServico> aberta = shell::Screens::openOf<TOficinaServico>();
    ASSERT_TRUE(aberta);
    TOficinaServico& t = *aberta;
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(t.windowTitle(), u"Automação de Oficina / Assistência Técnica - Ordem de Serviço"_s);
    EXPECT_TRUE(t.CbEmpresa->isHidden());
    EXPECT_EQ(t.empresa(), u"LOJA"_s);
    EXPECT_EQ(t.Veiculos->text(), u"Impressora"_s);
    EXPECT_TRUE(t.DbKm->isHidden());
    EXPECT_EQ(t.TipoImpressao->count(), 0);
    EXPECT_EQ(t.TipoImpressaoBobina->count(), 2);
    EXPECT_FALSE(t.TipoImpressaoBobina->isHidden());
    EXPECT_FALSE(t.OSNovo->isEnabled());
    EXPECT_TRUE(t.ORNovo->isEnabled());
    ASSERT_TRUE(ok([&] { t.ORNovoClick(); }));
    EXPECT_TRUE(t.ComoPagar->isEnabled());
    EXPECT_TRUE(t.Converter->isEnabled() == false);  // no conversion right
    EXPECT_TRUE(t.OsFiscal->isHidden());
    EXPECT_EQ(t.windowTitle(), u"Automação de Oficina / Assistência Técnica - Orçamento"_s);

    // The second opening brings the open screen forward.
    shell::Screens::open(hub(), workshop::screens::FormaAtende, {u"N"_s});
    EXPECT_EQ(shell::Screens::openOf<TOficinaServico>(), &t);
    delete aberta.data();
}

TEST_F(TelaOficina, ProposesTheNumberFromTheCounters)
{
    struct Case {
        qint64 os, orcamento, inicial;
        bool similar, orcamentoNovo;
        const char* proposta;
    } cases[] = {
        {3, 1, 100, false, false, "OS-00000100/26"}, {3, 7, 1, true, false, "OS-00000007/26"},
        {3, 7, 1, true, true, "OR-00000008/26"},    {3, 7, 1, false, true, "OR-00000008/26"},
        {9, 2, 1, false, true, "OR-00000003/26"},   {123456789, 1, 1, false, false, "OS-99999999/26"},
    };
    for (const Case& c : cases) {
        run(u"update contador set os=%1,orcamento=%2"_s.arg(c.os).arg(c.orcamento));
        run(u"update configgr set NumeroOsInicial=%1"_s.arg(c.inicial));
        hub().ListaConfigRede = c.similar ? QStringList{u"numeracaosimilar"_s} : QStringList{};
        TOficinaServico& t = abrir();
        ASSERT_TRUE(ok([&] { c.orcamentoNovo ? t.ORNovoClick() : t.OSNovoClick(); }));
        EXPECT_EQ(t.numero(), QString::fromLatin1(c.proposta)) << c.proposta;
    }
}

TEST_F(TelaOficina, FindsADocumentByItsNumberOrSaysItIsMissing)
{
    TOficinaServico& t = abrir();
    const QString os = novo(false);
    EXPECT_EQ(os, u"OS-00000001/26"_s);
    EXPECT_EQ(rows(u"select numero,cliente,empresa from os"_s), QStringList{u"OS-00000001/26|CLIENTE A|LOJA"_s});

    t.OsNumero->clear();
    QTest::keyClicks(t.OsNumero, u"OS0000000926"_s);
    QTest::keyClick(t.OsNumero, Qt::Key_Return);
    EXPECT_EQ(boxTexts().value(boxTexts().size() - 1),
              u"ana, Ordem de Serviço / Orçamento Número [ LOJA OS-00000009/26 ] não encontrada !!!"_s);

    t.OsNumero->clear();
    t.findChild<QLineEdit*>(u"DbNomeCliente"_s)->clear();
    QTest::keyClicks(t.OsNumero, u"OS0000000126"_s);
    QTest::keyClick(t.OsNumero, Qt::Key_Return);
    EXPECT_EQ(t.findChild<QLineEdit*>(u"DbNomeCliente"_s)->text(), u"CLIENTE A"_s);
    EXPECT_EQ(t.db().Os.textOf(u"NUMERO"_s), u"OS-00000001/26"_s);
}

TEST_F(TelaOficina, DeletingWithoutTheRightTakesAReleaseAndAQuestion)
{
    run(u"update contador set orcamento=1"_s);
    TelaComLiberacao& t = abrir();
    const QString orcamento = novo(true);
    EXPECT_EQ(orcamento, u"OR-00000002/26"_s);
    t.setFocoNoCabecalho(true);

    // Refused release: nothing asked, nothing removed.
    t.libera = false;
    ui::MessageBoxScript::clear();
    EXPECT_FALSE(ok([&] { t.ExcluirClick(); }));
    EXPECT_EQ(t.liberacoes, QStringList{u"Autorização para Excluir|oficinaOrcamentoExcluir"_s});
    EXPECT_TRUE(boxTexts().isEmpty());

    // Released: the screen's question, then the data module's.
    t.libera = true;
    ui::MessageBoxScript::queue(u"SIM"_s);
    ui::MessageBoxScript::queue(u"SIM"_s);
    ASSERT_TRUE(ok([&] { t.ExcluirClick(); }));
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_EQ(boxTexts().at(0), u"ana, Deseja Realmente Excluir [ OR-00000002/26 ] ? "_s);
    EXPECT_TRUE(boxTexts().at(1).startsWith(u" Você está prestes a Excluir"_s));
    EXPECT_EQ(value(u"select count(*) from os"_s), u"0"_s);

    // With the right: only the data module's question.
    hub().ListaDireitos << u"oficinaorcamentoexcluir"_s;
    TelaComLiberacao& u = abrir();
    novo(true);
    u.setFocoNoCabecalho(true);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    ASSERT_TRUE(ok([&] { u.ExcluirClick(); }));
    EXPECT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(u.liberacoes.isEmpty());
    EXPECT_EQ(value(u"select count(*) from os"_s), u"0"_s);
}

TEST_F(TelaOficina, APlateTakesOneOpenDocumentUnlessConcluded)
{
    run(u"insert into veiculos (placa,cliente) values ('ABC1234','CLIENTE A'), ('7','CLIENTE A'), ('12','CLIENTE B'), ('XYZ9','CLIENTE B')"_s);
    run(u"insert into os (empresa,numero,tipo,cliente,placa) values ('LOJA','OR-00000002/26','3','CLIENTE A','ABC1234')"_s);
    TOficinaServico& t = abrir();
    EXPECT_EQ(t.sugestaoPlaca(), u"13"_s);

    ASSERT_TRUE(ok([&] { t.OSNovoClick(); }));
    // Special characters are refused, the blank too.
    QTest::keyClick(t.DbPlaca, Qt::Key_Minus);
    QTest::keyClick(t.DbPlaca, Qt::Key_Space);
    EXPECT_EQ(t.DbPlaca->text(), QString());
    EXPECT_EQ(boxTexts().value(boxTexts().size() - 1), u"ana, Não são permitidos caracteres Especiais neste Campo !!!"_s);

    t.DbPlaca->setText(u"ABC1234"_s);
    ui::MessageBoxScript::clear();
    QTest::keyClick(t.DbPlaca, Qt::Key_Return);
    EXPECT_EQ(boxTexts(), QStringList{u"ana, [Placa=ABC1234] já tem OS/Orçamento aberto =(OR-00000002/26) é necessário concluir a OS "
                                      u"preenchendo o campo de Conclusão, só assim pode-se lançar outra OS. !!!"_s});
    EXPECT_EQ(t.db().Os.textOf(u"PLACA"_s), QString());

    run(u"update os set conclusaoservico='2026-03-09 10:00:00'"_s);
    ui::MessageBoxScript::clear();
    QTest::keyClick(t.DbPlaca, Qt::Key_Return);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(t.db().Os.textOf(u"PLACA"_s) + u"|"_s + t.db().Os.textOf(u"CLIENTE"_s), u"ABC1234|CLIENTE A"_s);
}

TEST_F(TelaOficina, DiscountPercentGoesThroughTheTypedDiscount)
{
    TOficinaServico& t = abrir();
    novo(false);
    ASSERT_TRUE(linha(u"P1"_s, u"20"_s));
    EXPECT_EQ(value(u"select total from os"_s), u"200"_s);
    t.DescPercentual->setText(u"10"_s);
    ASSERT_TRUE(ok([&] { t.DescPercentualExit(); }));
    EXPECT_EQ(t.db().Os.numberOf(u"DESCONTOTOTAL"_s), 20.0);
    EXPECT_EQ(t.db().Os.numberOf(u"TOTAL"_s), 180.0);
    EXPECT_EQ(t.DescPercentual->text(), u"0,00"_s);
    ASSERT_TRUE(ok([&] { t.GravarClick(); }));
    EXPECT_EQ(rows(u"select descontototal,total from os"_s), QStringList{u"20|180"_s});
}

} // namespace testing_support

namespace testing_support {

// Types into a cell of the register's grid as the user does.
static void celula(workshop::internal::TListaVeiculos& l, const QString& campo, const QString& texto)
{
    const int row = std::max(0, l.Veiculo.recNo() - 1);
    l.model_->setData(l.model_->index(row, l.model_->columnOf(campo)), texto, Qt::EditRole);
    l.model_->runPendingEdits();
}

TEST_F(TelaOficina, RegisterRefusesADuplicateRenamesEverywhereAndKeepsAPlateInUse)
{
    run(u"insert into veiculos (placa,cliente) values ('ABC1234','CLIENTE A'), ('XYZ0001','CLIENTE B')"_s);
    run(u"insert into os (empresa,numero,tipo,cliente,placa) values ('LOJA','OS-00000005/26','0','CLIENTE A','ABC1234'), "
        "('LOJA','OR-00000006/26','3','CLIENTE A','ABC1234')"_s);
    run(u"insert into moviment (placa) values ('ABC1234')"_s);
    hub().ListaDireitos << u"oficinaveiculosincluir"_s << u"oficinaveiculosalterar"_s << u"oficinaveiculosexcluir"_s
                        << u"oficinaveiculosimprimir"_s;
    workshop::internal::TListaVeiculos l(hub(), u"Oficinaveiculos"_s);
    EXPECT_EQ(l.LbItens->text(), u"2 Itens"_s);
    // "&Preview" lists the rows under the register's captions, the row kept.
    ASSERT_TRUE(l.Veiculo.locate(u"PLACA"_s, {u"XYZ0001"_s}));
    l.Imprimir->click();
    ASSERT_TRUE(l.ultimaListagem);
    const QString listagem = l.ultimaListagem->text();
    EXPECT_TRUE(listagem.contains(u"Listagem com Tabela de Veículos"_s) && listagem.contains(u"ABC1234"_s) && listagem.contains(u"XYZ0001"_s))
        << listagem.toStdString();
    EXPECT_EQ(l.Veiculo.textOf(u"PLACA"_s), u"XYZ0001"_s);
    EXPECT_FALSE(listagem.contains(u"CLIENTE B"_s));
    l.ImprimeCliente->setChecked(true);
    l.Imprimir->click();
    EXPECT_TRUE(l.ultimaListagem->text().contains(u"CLIENTE B"_s));
    for (QDialog* d : printing::openPreviews())
        d->close();

    // A plate of another row is refused; the customer is stored upper-cased.
    l.register_->insert();
    celula(l, u"PLACA"_s, u"abc1234"_s);
    celula(l, u"CLIENTE"_s, u"cliente b"_s);
    EXPECT_EQ(l.Veiculo.textOf(u"CLIENTE"_s), u"CLIENTE B"_s);
    EXPECT_FALSE(l.register_->save());
    EXPECT_EQ(boxTexts().value(boxTexts().size() - 1), u"ana, já existe [ABC1234] não é possível duplicar !!!"_s);
    l.register_->cancel();
    EXPECT_EQ(value(u"select count(*) from veiculos"_s), u"2"_s);

    // A renamed plate follows into every order and budget and the fuel movements.
    ASSERT_TRUE(l.Veiculo.locate(u"PLACA"_s, {u"ABC1234"_s}));
    ui::MessageBoxScript::queue(u"SIM"_s);
    celula(l, u"PLACA"_s, u"ABD1234"_s);
    ASSERT_TRUE(l.register_->save()) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(rows(u"select distinct placa from os"_s), QStringList{u"ABD1234"_s});
    EXPECT_EQ(value(u"select placa from moviment"_s), u"ABD1234"_s);
    EXPECT_EQ(value(u"select count(*) from veiculos where placa='ABD1234'"_s), u"1"_s);

    // A plate that a document uses stays.
    ASSERT_TRUE(l.Veiculo.locate(u"PLACA"_s, {u"ABD1234"_s}));
    ui::MessageBoxScript::clear();
    l.register_->remove();
    EXPECT_EQ(boxTexts(), QStringList{u"ana, Impossível Excluir Placa está sendo usado no Documento [OS-00000005/26]"_s});
    EXPECT_EQ(value(u"select count(*) from veiculos"_s), u"2"_s);
}

} // namespace testing_support

namespace testing_support {

TEST_F(TelaOficina, ABudgetBecomesAnOrderInOneWrite)
{
    run(u"update contador set os=2,orcamento=3"_s);
    run(u"insert into estoque (empresa,codigo,descricao,unidade,saldo,precovenda,tipoproduto) values "
        "('LOJA','S1','SERVICO','UN',0,100,'Serviço'), ('LOJA','F1','FILTRO','UN',1,20,'Produto')"_s);
    hub().ListaConfigRede = {u"numeracaosimilar"_s};
    hub().ListaDireitos << u"oficinaorcamentoconverter"_s << u"oficinaorcamentoincluiritens"_s;
    TOficinaServico& t = abrir();
    const QString orcamento = novo(true);
    ASSERT_EQ(orcamento, u"OR-00000004/26"_s);
    ASSERT_TRUE(linha(u"P1"_s, u"5"_s));
    ASSERT_TRUE(linha(u"S1"_s, u"1"_s));
    ASSERT_TRUE(ok([&] {
        t.db().digitar(t.db().Os, u"DESCONTOTOTAL"_s, u"10"_s);
        t.db().digitar(t.db().Os, u"ACRESCIMOTOTAL"_s, u"20"_s);
        t.db().Os.post();
    }));

    // A part short of stock: refused, the budget as it was.
    ASSERT_TRUE(linha(u"F1"_s, u"2"_s));
    ui::MessageBoxScript::clear();
    EXPECT_FALSE(ok([&] { t.ConverterClick(); }));
    EXPECT_EQ(boxTexts(), QStringList{u"Produto / Matéria Prima [FILTRO] vai ficar com Saldo Negativo impossível Continuar pois na "
                                      u"Configuração foi definido que não é permitido estoque Negativo. Operação Abortada !!!"_s});
    EXPECT_EQ(value(u"select count(*) from os where numero='OR-00000004/26'"_s), u"1"_s);
    EXPECT_FALSE(t.convertendo());
    t.setFocoNoCabecalho(false);
    hub().ListaDireitos << u"oficinaorcamentoexcluiritens"_s;
    ASSERT_TRUE(t.db().OsDetalhe.locate(u"CODIGO"_s, {u"F1"_s}));
    ui::MessageBoxScript::queue(u"SIM"_s);
    ASSERT_TRUE(ok([&] { t.ExcluirClick(); }));
    t.setFocoNoCabecalho(true);
    run(u"insert into recpag (empresa,documento,cliente,tipo,datavencimento,valorprevisto) values "
        "('LOJA','OR-00000004/26-F01','CLIENTE A','2','2026-12-01',80), ('LOJA','OR-00000004/26-F02','CLIENTE A','2','2026-12-31',80), "
        "('LOJA','OR-00000040/26-F01','CLIENTE A','2','2026-12-31',5)"_s);
    // Part of it paid into the customer's account, beside another sale.
    run(u"insert into recpag (empresa,documento,cliente,tipo,datavencimento,valorprevisto,historico) values "
        "('LOJA','C.CLIENTE','CLIENTE A','2','2026-12-31',102,'Pag. Conta Cliente, Ref.:VN-00000003/26; "
        "Pag. Conta Cliente, Ref.:OR-00000004/26 [Multa projetada sobre 100,0000 = 102,0000]')"_s);

    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    ASSERT_TRUE(ok([&] { t.ConverterClick(); })) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(boxTexts(), (QStringList{u"ana, Deseja Converter o Orçamento [ OR-00000004/26 ] em Ordem de Serviço ?"_s,
                                       u"Orçamento (OR-00000004/26) Convertido para Ordem de Serviço (OS-00000004/26)"_s}));
    EXPECT_EQ(t.numero(), u"OS-00000004/26"_s);
    // The order keeps the budget's discount and surcharge: its total is
    // what the budget's rows pay.
    EXPECT_EQ(rows(u"select numero,tipo,descontototal,acrescimototal,total,observacao from os"_s),
              QStringList{u"OS-00000004/26|0|10|20|160|[Ordem de Serviço Convertida de Orçamento Número:OR-00000004/26]"_s});
    EXPECT_EQ(rows(u"select distinct numero,tipo from osdet"_s), QStringList{u"OS-00000004/26|0"_s});
    EXPECT_EQ(value(u"select saldo from estoque where codigo='P1'"_s), u"95"_s);
    EXPECT_EQ(rows(u"select documento from recpag order by documento"_s),
              (QStringList{u"C.CLIENTE"_s, u"OR-00000040/26-F01"_s, u"OS-00000004/26-F01"_s, u"OS-00000004/26-F02"_s}));
    EXPECT_EQ(value(u"select historico from recpag where documento='C.CLIENTE'"_s),
              u"Pag. Conta Cliente, Ref.:VN-00000003/26; Pag. Conta Cliente, Ref.:OS-00000004/26 [Multa projetada sobre 100,0000 = 102,0000]"_s);
    EXPECT_FALSE(t.Converter->isEnabled());
}

// Lines typed as a cashier types them: Incluir starts on the code, whose
// Enter goes to the quantity; Incluir again saves the line being typed and
// opens the next; Salvar leaves out the empty line the grid opened.
TEST_F(TelaOficina, LinesTypedByKeysGoFromTheCodeToTheQuantityAndAreSavedByIncluirAndSalvar)
{
    TOficinaServico& t = abrir();
    novo(false);
    const auto digitar = [&](const QString& texto) {
        for (const QChar c : texto)
            QTest::keyClick(t.focusWidget() ? t.focusWidget() : t.DbgVenda, char(c.unicode()));
        QTest::keyClick(t.focusWidget() ? t.focusWidget() : t.DbgVenda, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    const auto titulo = [&] { return t.DbgVenda->model()->headerData(t.DbgVenda->currentIndex().column(), Qt::Horizontal).toString(); };
    t.Incluir->click();
    EXPECT_EQ(titulo(), u"Código"_s);
    digitar(u"P1"_s);
    EXPECT_EQ(titulo(), u"Qtde"_s);
    digitar(u"2"_s);
    t.Incluir->click();
    EXPECT_EQ(rows(u"select codigo,cast(qtde as double) from osdet"_s), QStringList{u"P1|2"_s});
    EXPECT_EQ(titulo(), u"Código"_s);
    EXPECT_EQ(t.DbgVenda->currentIndex().row(), 1);
    ui::MessageBoxScript::clear();
    t.Gravar->click();
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(rows(u"select codigo from osdet"_s), QStringList{u"P1"_s});
}

// The item grid's keys: Enter walks the columns and on the last one saves
// the line and opens a new one; a point in a price is its decimal comma;
// the factory code is not typed over while browsing; F3 fills the line's
// product from the list and its employee from the staff look-up.
TEST_F(TelaOficina, TheItemGridKeysWalkTheColumnsAndFillTheLine)
{
    run(u"insert into vendedor (nome,percentual) values ('ANA',5)"_s);
    hub().ListaDireitos << u"oficinaordemservicovalor"_s;
    TOficinaServico& t = abrir();
    novo(false);
    ASSERT_TRUE(linha(u"P1"_s, u"2"_s));
    auto* m = qobject_cast<ui::QueryGridModel*>(t.DbgVenda->model());
    ASSERT_TRUE(m);
    m->reload();
    ASSERT_EQ(m->rowCount(), 1);
    const auto coluna = [m](const QString& titulo) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == titulo)
                return c;
        return -1;
    };
    t.DbgVenda->setFocus();

    // A point typed in the price is the comma: 12.5, not 125.
    ASSERT_TRUE(ok([&] { m->setData(m->index(0, coluna(u"R$ Unitário"_s)), u"12.5"_s, Qt::EditRole); }));
    ASSERT_TRUE(ok([&] { t.db().OsDetalhe.post(); })) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(rows(u"select cast(precovenda as double),cast(total as double) from osdet"_s), QStringList{u"12,5|25"_s});

    // Typing on the factory code of a browsed line does nothing.
    t.DbgVenda->setCurrentIndex(m->index(0, coluna(u"Cód.Fábrica"_s)));
    QTest::keyClicks(t.DbgVenda, u"X9"_s);
    for (const QLineEdit* editor : t.DbgVenda->viewport()->findChildren<QLineEdit*>())
        EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(db::editing(t.db().OsDetalhe));

    // Enter walks to the next column ...
    for (const auto& [de, para] : {std::pair{u"Código"_s, u"Cód.Fábrica"_s}, {u"Descrição"_s, u"Qtde"_s}, {u"Qtde"_s, u"Un"_s}}) {
        t.DbgVenda->setFocus();
        t.DbgVenda->setCurrentIndex(m->index(0, coluna(de)));
        QTest::keyClick(t.DbgVenda, Qt::Key_Return);
        EXPECT_EQ(t.DbgVenda->currentIndex().column(), coluna(para)) << de.toStdString();
    }

    // ... F3 on the employee puts the one chosen into the line with its
    // commission ...
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    int escolhas = 0;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &escolhas] {
        if (!shell::F3AjudaSql || !shell::F3AjudaSql->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        ++escolhas;
        ok([] { shell::F3AjudaSql->DbgF3DblClick(); });
    });
    poll->start();
    t.DbgVenda->setFocus();
    t.DbgVenda->setCurrentIndex(m->index(0, coluna(u"Funcionário"_s)));
    QTest::keyClick(t.DbgVenda, Qt::Key_F3);
    EXPECT_EQ(escolhas, 1);
    EXPECT_EQ(t.db().OsDetalhe.textOf(u"VENDEDOR"_s), u"ANA"_s);

    // ... and Enter on the last column saves the line and opens a new one.
    QTest::keyClick(t.DbgVenda, Qt::Key_Return);
    EXPECT_EQ(rows(u"select vendedor,cast(comissao as double) from osdet"_s), QStringList{u"ANA|5"_s});
    EXPECT_EQ(t.db().OsDetalhe.state(), db::DatasetState::Insert);

    // F3 on the description: the product chosen fills the new line, and the
    // quantity is next.
    QStringList pedidos;
    shell::ScopedOpener lista(stock::screens::TListaProdutosCaixa, [&](const shell::ScreenRequest& r) {
        pedidos << r.args.value(0);
        r.hub.setSetting(u"Produto"_s, u"P1"_s);
    });
    t.DbgVenda->setFocus();
    t.DbgVenda->setCurrentIndex(m->index(m->rowCount() - 1, coluna(u"Descrição"_s)));
    QTest::keyClick(t.DbgVenda, Qt::Key_F3);
    EXPECT_EQ(pedidos, QStringList{u"LOJA"_s});
    EXPECT_EQ(t.db().OsDetalhe.textOf(u"DESCRICAO"_s), u"PECA UM"_s);
    EXPECT_EQ(t.DbgVenda->currentIndex().column(), coluna(u"Qtde"_s));
    EXPECT_TRUE(ok([&] {
        t.db().digitar(t.db().OsDetalhe, u"QTDE"_s, u"1"_s);
        t.db().OsDetalhe.post();
    })) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(value(u"select count(*) from osdet where codigo='P1'"_s), u"2"_s);
}

// A second run of this binary converts a budget of two lines with an
// instalment and is killed at the step its parent names.
TEST_F(TelaOficina, DISABLED_KilledConversionChild)
{
    const QString out = qEnvironmentVariable("ZIVARA_OFICINA_CHILD");
    if (out.isEmpty())
        GTEST_SKIP() << "run by TelaOficina.AKilledConversionLeavesTheBudgetOrTheOrderWhole";
    {
        QFile f(out + u"/base"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(base().toUtf8());
    }
    run(u"update contador set os=2,orcamento=3"_s);
    run(u"insert into estoque (empresa,codigo,descricao,unidade,saldo,precovenda,tipoproduto) values "
        "('LOJA','S1','SERVICO','UN',0,100,'Serviço')"_s);
    hub().ListaConfigRede = {u"numeracaosimilar"_s};
    hub().ListaDireitos << u"oficinaorcamentoconverter"_s << u"oficinaorcamentoincluiritens"_s;
    TOficinaServico& t = abrir();
    ASSERT_EQ(novo(true), u"OR-00000004/26"_s);
    ASSERT_TRUE(linha(u"P1"_s, u"5"_s));
    ASSERT_TRUE(linha(u"S1"_s, u"1"_s));
    run(u"insert into recpag (empresa,documento,cliente,tipo,datavencimento,valorprevisto) values "
        "('LOJA','OR-00000004/26-F01','CLIENTE A','2','2026-12-01',150)"_s);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    const QByteArray wanted = qgetenv("ZIVARA_OFICINA_KILL_AT");
    db::setStepHook([wanted](const char* step) {
        if (wanted == step)
            ::raise(SIGKILL);
    });
    ok([&] { t.ConverterClick(); });
    db::setStepHook({});
    // The conversion ended: the parent counts a child that got here as one
    // killed after the commit.
    ::raise(SIGKILL);
}

// Killed at any step of its write, a conversion leaves the budget with its
// lines, instalment and stock as they were, or the order with all of them
// moved over: never a part of each.
TEST_F(TelaOficina, AKilledConversionLeavesTheBudgetOrTheOrderWhole)
{
    const struct {
        const char* step;
        bool stored;
    } steps[] = {{"oficina.conversao.header", false},   {"oficina.conversao.lines", false},
                 {"oficina.conversao.ledger", false},   {"oficina.conversao.stock", false},
                 {"oficina.conversao.commit", false},   {"oficina.conversao.committed", true},
                 {"", true}};
    const std::vector<QStringList> children =
        killedChildrenOf(u"TelaOficina.DISABLED_KilledConversionChild"_s, u"ZIVARA_OFICINA"_s, steps);
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& c = steps[i];
        SCOPED_TRACE(c.step);
        const QStringList& written = children[i];
        ASSERT_EQ(written.size(), 1) << "the child did not end by the kill";
        const QString in = u" from `"_s + written[0] + u"`."_s;
        EXPECT_EQ(value(u"select concat_ws('|',(select group_concat(concat(numero,' ',tipo))"_s + in
                        + u"os),(select group_concat(distinct concat(numero,' ',tipo))"_s + in
                        + u"osdet),(select count(*)"_s + in + u"osdet),(select group_concat(documento)"_s + in
                        + u"recpag),(select cast(saldo as double)"_s + in + u"estoque where codigo='P1'),(select os"_s + in
                        + u"contador))"_s),
                  c.stored ? u"OS-00000004/26 0|OS-00000004/26 0|2|OS-00000004/26-F01|95|3"_s
                           : u"OR-00000004/26 3|OR-00000004/26 3|2|OR-00000004/26-F01|100|2"_s);
        run(u"drop database `"_s + written[0] + u"`"_s);
        run(u"drop database if exists `"_s + written[0] + u"tmp`"_s);
    }
}

} // namespace testing_support

namespace testing_support {

TEST_F(TelaOficina, TheTotalDiscountIsSpreadOverTheProducts)
{
    run(u"insert into estoque (empresa,codigo,descricao,unidade,saldo,precovenda,tipoproduto) values "
        "('LOJA','P3','PECA TRES','UN',100,30,'Produto'), ('LOJA','S1','SERVICO','UN',0,100,'Serviço')"_s);
    TOficinaServico& t = abrir();
    novo(false);
    for (auto [codigo, qtde] : {std::pair{u"P1"_s, u"2"_s}, std::pair{u"P3"_s, u"1"_s}, std::pair{u"S1"_s, u"1"_s}})
        ASSERT_TRUE(linha(codigo, qtde));

    // No discount: nothing to spread.
    ui::MessageBoxScript::clear();
    EXPECT_FALSE(ok([&] { t.RatiarDescontoClick(); }));
    EXPECT_EQ(boxTexts(), QStringList{u"ana, Não existe Desconto no Total Geral para ser Ratiado !!!"_s});

    ASSERT_TRUE(ok([&] {
        t.db().digitar(t.db().Os, u"DESCONTOTOTAL"_s, u"5"_s);
        t.db().Os.post();
    }));
    ui::MessageBoxScript::queue(u"SIM"_s);
    ASSERT_TRUE(ok([&] { t.RatiarDescontoClick(); }));
    EXPECT_EQ(rows(u"select codigo,vldesconto,total from osdet order by codigo"_s),
              (QStringList{u"P1|1|18"_s, u"P3|3|27"_s, u"S1|0|100"_s}));
    EXPECT_EQ(rows(u"select descontototal,total from os"_s), QStringList{u"|145"_s});
    EXPECT_EQ(t.db().Os.numberOf(u"TOTAL"_s), 145.0);
}

// The spread discount is the header's to the cent, the rounding's rest on
// the last product; one above the products' amount is refused.
TEST_F(TelaOficina, TheSpreadDiscountAddsUpAndNeverPassesTheProducts)
{
    run(u"insert into estoque (empresa,codigo,descricao,unidade,saldo,precovenda,tipoproduto) values "
        "('LOJA','S1','SERVICO','UN',0,100,'Serviço')"_s);
    TOficinaServico& t = abrir();
    const struct {
        std::vector<std::pair<QString, QString>> linhas;
        const char* desconto;
        bool spread;
        QStringList stored;  // the lines' discount and total, by recno
        const char* total;
    } casos[] = {
        {{{u"P1"_s, u"1"_s}, {u"P1"_s, u"1"_s}, {u"P1"_s, u"1"_s}}, "10", true, {u"6,67"_s, u"6,67"_s, u"6,66"_s}, "|20"},
        {{{u"P1"_s, u"5"_s}, {u"S1"_s, u"1"_s}}, "80", false, {u"50"_s, u"100"_s}, "80|70"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.desconto);
        const QString n = novo(false);
        for (const auto& [codigo, qtde] : c.linhas)
            ASSERT_TRUE(linha(codigo, qtde));
        ASSERT_TRUE(ok([&] {
            t.db().digitar(t.db().Os, u"DESCONTOTOTAL"_s, QString::fromLatin1(c.desconto));
            t.db().Os.post();
        }));
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(u"SIM"_s);
        EXPECT_EQ(ok([&] { t.RatiarDescontoClick(); }), c.spread) << boxTexts().join(u'\n').toStdString();
        if (!c.spread) {
            EXPECT_EQ(boxTexts().value(1), u"ana, o Desconto Total é maior que o valor dos Produtos deste Lançamento (50,00), não é possível "
                                           u"Ratiá-lo !!!"_s);
        }
        const QString where = u" where numero='"_s + n + u"'"_s;
        EXPECT_EQ(rows(u"select total from osdet"_s + where + u" order by recno"_s), c.stored);
        EXPECT_EQ(rows(u"select descontototal,total from os"_s + where), QStringList{QString::fromLatin1(c.total)});
    }
}

} // namespace testing_support

namespace testing_support {

TEST_F(TelaOficina, TheSearchListsByItsFiltersAndHandsTheChoiceBack)
{
    run(u"insert into os (empresa,numero,tipo,cliente,data,operador) values "
        "('LOJA','OS-00000001/26','0','CLIENTE A','2026-03-01','ana'), ('LOJA','OR-00000002/26','3','CLIENTE B','2026-03-02','ana'), "
        "('LOJA','OS-00000003/26','0','CLIENTE A','2026-05-01','Devezi'), ('LOJA','OS-00000004/26','0','CLIENTE B','2026-04-01','ana')"_s);
    TOficinaServico& t = abrir();
    auto numeros = [](workshop::internal::TOficinaPendente& b) {
        QStringList out;
        for (b.Os.first(); !b.Os.eof(); b.Os.next())
            out << b.Os.textOf(u"NUMERO"_s);
        return out;
    };
    {
        workshop::internal::TOficinaPendente b(hub(), t);
        // Nothing dated after the working date; newest number first.
        EXPECT_EQ(numeros(b), (QStringList{u"OS-00000001/26"_s, u"OR-00000002/26"_s}));
        b.CkPreventiva->click();
        EXPECT_EQ(numeros(b), QStringList{u"OS-00000003/26"_s});
        b.CkPreventiva->click();
        b.CkServico->click();
        b.CkOrcamento->click();
        EXPECT_TRUE(numeros(b).isEmpty());
        b.CkServico->click();
        // A customer typed with a wildcard matches nothing but its text.
        b.ClienteBusca->setText(u"CLIENTE_"_s);
        b.BuscaFiltro();
        EXPECT_TRUE(numeros(b).isEmpty());
        b.ClienteBusca->setText(u"cliente a"_s);
        b.BuscaFiltro();
        EXPECT_EQ(numeros(b), QStringList{u"OS-00000001/26"_s});

        // The Esc key empties the screen's number; the "Esc" button keeps it.
        t.setNumero(u"OS-00000009/26"_s);
        b.VeiculoSaida->click();
        EXPECT_EQ(t.numero(), u"OS-00000009/26"_s);
        QTest::keyClick(b.ClienteBusca, Qt::Key_Escape);
        EXPECT_EQ(t.numero(), u"  -        /  "_s);
    }
    {
        workshop::internal::TOficinaPendente b(hub(), t);
        ASSERT_TRUE(b.Os.locate(u"NUMERO"_s, {u"OR-00000002/26"_s}));
        QTest::keyClick(b.DbgBusca, Qt::Key_Return);
        EXPECT_EQ(t.numero(), u"OR-00000002/26"_s);
    }
    t.CarregarEscolhido();
    EXPECT_EQ(t.db().Os.textOf(u"CLIENTE"_s), u"CLIENTE B"_s);
    EXPECT_EQ(t.findChild<QLineEdit*>(u"DbNomeCliente"_s)->text(), u"CLIENTE B"_s);
}

// A click on a column's title lists by that column ascending; a filter run
// afterwards lists by it descending.
TEST_F(TelaOficina, TheSearchSortsByTheClickedTitle)
{
    run(u"insert into os (empresa,numero,tipo,cliente,data,operador) values "
        "('LOJA','OS-00000001/26','0','CLIENTE B','2026-03-01','ana'), ('LOJA','OS-00000002/26','0','CLIENTE C','2026-03-02','ana'), "
        "('LOJA','OS-00000003/26','0','CLIENTE A','2026-03-03','ana')"_s);
    TOficinaServico& t = abrir();
    workshop::internal::TOficinaPendente b(hub(), t);
    b.show();
    const auto clientes = [&b] {
        QStringList out;
        for (int r = 0; r < b.DbgBusca->model()->rowCount(); ++r)
            out << b.DbgBusca->model()->index(r, 4).data().toString();
        return out;
    };
    EXPECT_EQ(clientes(), (QStringList{u"CLIENTE A"_s, u"CLIENTE C"_s, u"CLIENTE B"_s}));  // by number, newest first
    QHeaderView* titulos = b.DbgBusca->horizontalHeader();
    ASSERT_EQ(b.DbgBusca->model()->headerData(4, Qt::Horizontal).toString(), u"Cliente"_s);
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                      QPoint(titulos->sectionViewportPosition(4) + titulos->sectionSize(4) / 2, titulos->height() / 2));
    EXPECT_EQ(clientes(), (QStringList{u"CLIENTE A"_s, u"CLIENTE B"_s, u"CLIENTE C"_s}));
    b.CkPendente->click();
    b.CkPendente->click();
    EXPECT_EQ(clientes(), (QStringList{u"CLIENTE C"_s, u"CLIENTE B"_s, u"CLIENTE A"_s}));
}

} // namespace testing_support

namespace testing_support {

TEST_F(TelaOficina, ThePriceChoiceTakesOnlyAShownPrice)
{
    run(u"insert into estoque (empresa,codigo,descricao,unidade,saldo,precovenda,precorevenda,precopromocao,tipoproduto) values "
        "('LOJA','P2','PECA DOIS','UN',100,10,8,7,'Produto')"_s);
    hub().setSetting(u"VisivelPrecoVenda"_s, u"T"_s);
    hub().setSetting(u"VisivelPrecoRevenda"_s, u"F"_s);
    hub().setSetting(u"VisivelPrecoPromocao"_s, u"T"_s);
    hub().setSetting(u"VisivelPrecoPromocaoRevenda"_s, u"F"_s);
    hub().setSetting(u"NomePrecoPromocao"_s, u"Promoção"_s);
    hub().setSetting(u"PrecoCliente"_s, QString());
    TOficinaServico& t = abrir();
    novo(false);
    auto codigo = [&] {
        return ok([&] {
            t.DbgVendaEnter();
            t.db().OsDetalhe.append();
            t.db().digitar(t.db().OsDetalhe, u"CODIGO"_s, u"P2"_s);
        });
    };
    ASSERT_TRUE(codigo());
    ASSERT_FALSE(t.PnEscolherPreco->isHidden());
    EXPECT_TRUE(t.LinhasPreco[1]->text().isEmpty());
    EXPECT_EQ(t.LinhasPreco[2]->text(), u"3 - Promoção = 7,00"_s);
    // The hidden resale price: the key closes the choice and sets nothing.
    QTest::keyClick(t.PrecoEscolhido, Qt::Key_2);
    EXPECT_TRUE(t.PnEscolherPreco->isHidden());
    EXPECT_EQ(t.db().OsDetalhe.numberOf(u"PRECOVENDA"_s), 10.0);
    t.db().OsDetalhe.cancel();

    ASSERT_TRUE(codigo());
    QTest::keyClick(t.PrecoEscolhido, Qt::Key_3);
    EXPECT_TRUE(t.PnEscolherPreco->isHidden());
    EXPECT_EQ(t.db().OsDetalhe.numberOf(u"PRECOVENDA"_s), 7.0);
}

} // namespace testing_support

// The buttons that open other areas' screens ask for them by their keys
// (the areas are not part of this test program: their stand-ins open);
// F9 opens the print panel.
TEST_F(TelaOficina, TheButtonsOfOtherScreensAskForThemByKey)
{
    // The screens it asks for are not in this test program: their stand-ins show which.
    const testing_support::StandInsExpected standIns;
    TelaComLiberacao& t = abrir();
    const std::pair<QPushButton*, QString> casos[] = {
        {t.BtHistorico, QString(stock::screens::HistoricoClick)},
        {t.BtIntervencao, u"TTabelasAdmin.EditarIntervencao"_s}};
    for (const auto& [botao, chave] : casos) {
        shell::Screens::standInsShown().clear();
        botao->setEnabled(true);
        botao->click();
        EXPECT_EQ(shell::Screens::standInsShown(), QStringList{chave}) << botao->objectName().toStdString();
    }
    shell::Screens::standInsShown().clear();
    t.ImprimirNota->setEnabled(true);
    QTest::keyClick(t.OsNumero, Qt::Key_F9);
    EXPECT_TRUE(t.PnImpressao->isVisible());
    EXPECT_TRUE(shell::Screens::standInsShown().isEmpty());
    // "Impressora" is the program's printer choice: the printer chosen is the
    // one the panel prints on.
    const QString before = print::currentPrinter();
    bool offered = false;
    testing_support::whenShown([&] {
        auto* names = hub().hubWindow().findChild<QComboBox*>(u"NomeImpressora"_s);
        ASSERT_TRUE(names && names->isVisible());
        offered = names->findText(u"PDF"_s) >= 0;
        names->setCurrentIndex(names->findText(u"PDF"_s));
        QTest::mouseClick(hub().hubWindow().findChild<QPushButton*>(u"SigaDefineImpressora"_s), Qt::LeftButton);
    });
    QTest::mouseClick(t.DefineImpressora, Qt::LeftButton);
    EXPECT_TRUE(offered);
    EXPECT_EQ(print::currentPrinter(), u"PDF"_s);
    EXPECT_TRUE(shell::Screens::standInsShown().isEmpty());
    print::setCurrentPrinter(before);
    t.SaidaImpressao->click();
    EXPECT_TRUE(t.PnImpressao->isHidden());
}

// The print panel runs the document chosen in each list, the page one first,
// only for the records it prints; pending item edits are written before.
TEST_F(TelaOficina, ThePrintPanelRunsTheChosenDocumentsForTheirKinds)
{
    TelaComLiberacao& t = abrir();
    struct Caso {
        bool orcamento;
        QString pagina, bobina;
        bool nota = false;     // a page note printed
        bool servico = false;  // the field-service note made
        bool email = false;    // the e-mail panel shown
    };
    const Caso casos[] = {
        {false, u"Serviço Aberto"_s, {}, true},
        {false, u"Nota de Serviço Zivara"_s, {}, false, true},
        // A note of field service prints orders only; the raw materials' note any record.
        {true, u"Nota de Serviço Zivara"_s, {}},
        {true, u"Nota Simples com Matéria Prima"_s, {}},
        {false, u"Certificado de Garantia"_s, u"Recibo de Chamado Técnico ( Bobina )"_s, true},
        {true, {}, u"Ordem de Serviço ( Bobina )"_s},
        {false, u"Ordem de Serviço / Orçamento via Email"_s, u"Ordem de Serviço ( Bobina )"_s, false, false, true},
    };
    for (const Caso& c : casos) {
        novo(c.orcamento);
        const auto escolher = [](QListWidget* lista, const QString& texto) {
            lista->clearSelection();
            const auto achados = lista->findItems(texto, Qt::MatchExactly);
            if (!achados.isEmpty()) {
                lista->setCurrentItem(achados.first());
                achados.first()->setSelected(true);
            }
        };
        escolher(t.TipoImpressao, c.pagina);
        escolher(t.TipoImpressaoBobina, c.bobina);
        t.ImprimirNotaClick();
        shell::Screens::standInsShown().clear();
        t.ultimaNota.reset();
        t.ultimaNotaServico.reset();
        t.Preview->click();
        EXPECT_TRUE(shell::Screens::standInsShown().isEmpty()) << c.pagina.toStdString() << " / " << c.bobina.toStdString();
        EXPECT_EQ(bool(t.ultimaNota), c.nota) << c.pagina.toStdString();
        EXPECT_EQ(bool(t.ultimaNotaServico), c.servico) << c.pagina.toStdString();
        EXPECT_EQ(t.PnEmail->isVisible(), c.email) << c.pagina.toStdString();
        t.PnEmail->hide();
        // The hourglass is gone, the e-mail's quiet stop included.
        EXPECT_FALSE(QApplication::overrideCursor()) << c.pagina.toStdString();
        EXPECT_TRUE(t.PnImpressao->isHidden());
    }
    shell::Screens::standInsShown().clear();

    // An item row begun without a product is dropped, an edited one written.
    novo(false);
    ASSERT_TRUE(linha(u"P1"_s, u"1"_s));
    ASSERT_TRUE(ok([&] {
        t.db().OsDetalhe.edit();
        t.db().digitar(t.db().OsDetalhe, u"QTDE"_s, u"3"_s);
    }));
    t.TipoImpressao->clearSelection();
    t.TipoImpressaoBobina->clearSelection();
    t.Imprimir->click();
    EXPECT_FALSE(db::editing(t.db().OsDetalhe));
    EXPECT_EQ(value(u"select qtde from osdet"_s).toDouble(), 3.0);
}

// "Carta Rápido" writes the record as 80-column plain text on the raw printer.
TEST_F(TelaOficina, TheQuickLetterPrintsEightyColumnsOnTheRawPrinter)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"matricial.prn"_s);
    impressoraEmArquivo(u"Matricial"_s, arquivo);
    hub().setSetting(u"NomeEmpresa"_s, u"OFICINA DO ZÉ"_s);
    hub().setSetting(u"GlobalMoeda"_s, u"R$"_s);
    run(u"update configgr set ServicoTitulo='ORDEM DE SERVIÇO', OrcamentoTitulo='ORÇAMENTO'"_s);
    run(u"update estoque set descricao='  ÓLEO DE MOTOR SINTÉTICO 5W30 GALÃO DE 4 LITROS'"_s);
    TelaComLiberacao& t = abrir();
    const auto imprimir = [&] {
        QFile::remove(arquivo);
        t.TipoImpressaoBobina->clearSelection();
        t.TipoImpressao->setCurrentItem(t.TipoImpressao->findItems(u"Carta Rápido"_s, Qt::MatchExactly).value(0));
        t.ImprimirNotaClick();
        t.Imprimir->click();
        return QString::fromLatin1(testing_support::readFileBytes(arquivo)).split(u"\n\r"_s);
    };

    const QString numero = novo(false);
    ASSERT_TRUE(linha(u"P1"_s, u"2"_s));
    QStringList l = imprimir();
    ASSERT_GT(l.size(), 20) << l.join(u'\n').toStdString();
    EXPECT_EQ(l[0], u"\x0F "_s);
    EXPECT_EQ(l[2], QString(33, u' ') + u"OFICINA DO ZE"_s) << "centred by the accented length, accents made plain";
    EXPECT_EQ(l[6], QString(32, u' ') + u"ORDEM DE SERVICO"_s);
    EXPECT_TRUE(l[8].contains(u"Numero:"_s + numero)) << l[8].toStdString();
    const qsizetype cabecalho = l.indexOf(u"|  Codigo   | Qtde |            Descricao              |Und|Preco R$| Total R$ |"_s);
    ASSERT_GT(cabecalho, 0) << l.join(u'\n').toStdString();
    EXPECT_EQ(l[cabecalho].size(), 80);
    // The description cut at 35 and left-trimmed keeps the row 80 wide.
    const QString item = l[cabecalho + 2];
    EXPECT_TRUE(item.startsWith(u"|P1         |2     |OLEO DE MOTOR SINTETICO 5W30 GALA"_s)) << item.toStdString();
    EXPECT_TRUE(item.endsWith(u"|UN |   10,00|     20,00|"_s)) << item.toStdString();
    const QString totais = l[cabecalho + 4];
    EXPECT_EQ(totais, QString(80 - 20, u' ') + u"Total a Pagar: 20,00"_s);
    // No plate: no object block; no ledger rows: no payment lines.
    EXPECT_FALSE(l.join(u'\n').contains(u"Placa:"_s));
    EXPECT_EQ(l[cabecalho + 5], QString(80, u'-'));
    EXPECT_EQ(l[cabecalho + 6], QString());

    // Prices and totals of hundreds and thousands, and a short description,
    // keep every cell in its place.
    run(u"update estoque set descricao='FILTRO D''AGUA', precovenda=1250.5"_s);
    novo(false);
    ASSERT_TRUE(linha(u"P1"_s, u"8"_s));
    l = imprimir();
    const qsizetype outro = l.indexOf(u"|  Codigo   | Qtde |            Descricao              |Und|Preco R$| Total R$ |"_s);
    ASSERT_GT(outro, 0) << l.join(u'\n').toStdString();
    EXPECT_EQ(l[outro + 2], u"|P1         |8     |FILTRO DAGUA                       |UN |1.250,50| 10.004,00|"_s);
    EXPECT_EQ(l[outro + 2].size(), 80);

    novo(true);
    l = imprimir();
    ASSERT_GT(l.size(), 6);
    EXPECT_EQ(l[6], QString(35, u' ') + u"ORCAMENTO"_s);
    semImpressoras();
}

// "Carta Rápido" prints the order's own number with or without lines; with
// no printer of raw text it goes to a PDF file, a chosen printer that is not
// installed is named with where to choose another, and a raw printer that
// loses the job says so: never a print lost in silence. The header stays on
// the order.
TEST_F(TelaOficina, TheQuickLetterGoesToTheRawPrinterOrAPdfOrSaysWhyNot)
{
    const QByteArray pasta = qgetenv("ZIVARA_PASTA");
    qputenv("ZIVARA_PASTA", folder().path().toUtf8());
    QTemporaryDir saida;
    const QString arquivo = saida.filePath(u"matricial.prn"_s);
    TelaComLiberacao& t = abrir();
    const QString numero = novo(false);
    auto* cliente = t.findChild<QLineEdit*>(u"DbNomeCliente"_s);
    const auto imprimir = [&] {
        ui::MessageBoxScript::clear();
        t.TipoImpressaoBobina->clearSelection();
        t.TipoImpressao->setCurrentItem(t.TipoImpressao->findItems(u"Carta Rápido"_s, Qt::MatchExactly).value(0));
        t.ImprimirNota->click();
        t.Imprimir->click();
        QApplication::processEvents();
        EXPECT_EQ(cliente->text(), u"CLIENTE A"_s) << "the header after the print";
        EXPECT_TRUE(t.Gravar->isEnabled());
    };

    // No lines: the number all the same.
    impressoraEmArquivo(u"Matricial"_s, arquivo);
    imprimir();
    EXPECT_EQ(boxTexts(), QStringList());
    const QStringList papel = QString::fromLatin1(testing_support::readFileBytes(arquivo)).split(u"\n\r"_s);
    EXPECT_TRUE(papel.value(8).contains(u"  Numero:"_s + numero + u" "_s)) << papel.value(8).toStdString();

    // The raw printer's port cannot be written.
    print::setLocalPrinters({{u"Matricial"_s, saida.filePath(u"falta/matricial.prn"_s)}});
    imprimir();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith(u"ana, a Carta Rápido da Ordem ["_s + numero + u"] não foi impressa na impressora [Matricial]"_s))
        << boxTexts()[0].toStdString();

    // A chosen printer that is not installed.
    print::overrideSystemPrinters(true, {}, {});
    print::setLocalPrinters({});
    print::setCurrentPrinter(u"LASER SALA"_s);
    imprimir();
    EXPECT_EQ(boxTexts(), QStringList{u"ana, a Carta Rápido da Ordem ["_s + numero
                                      + u"] não foi impressa: a impressora [LASER SALA] não está instalada nesta máquina. Escolha a "
                                        "impressora no botão Impressora do painel F9 Imprimir, ou instale-a no administrador de "
                                        "impressoras do Sistema Operacional."_s});

    // No printer at all: a PDF file, and the user told where.
    print::setCurrentPrinter(QString());
    QDir(print::pdfFolder()).removeRecursively();
    imprimir();
    const QStringList pdfs = QDir(print::pdfFolder()).entryList({u"*.pdf"_s}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(boxTexts().value(0).section(u"PDF ["_s, 0, 0), u"ana, não há impressora de texto: a Carta Rápido da Ordem ["_s + numero
                                                             + u"] foi gravada no arquivo "_s)
        << boxTexts().join(u'\n').toStdString();
    EXPECT_TRUE(boxTexts().value(0).contains(pdfs[0]));
    semImpressoras();
    print::setCurrentPrinter(QString());
    if (pasta.isNull())
        qunsetenv("ZIVARA_PASTA");
    else
        qputenv("ZIVARA_PASTA", pasta);
}

// Incluir starts a new line on its code, in an order as in a budget; a code
// typed there and Enter take the cursor to the quantity of that same line,
// and the quantity typed is the line's.
TEST_F(TelaOficina, ANewLineStartsOnTheCodeAndTheCodeLeadsToItsQuantity)
{
    run(u"insert into estoque (empresa,codigo,descricao,unidade,saldo,precovenda,tipoproduto) values "
        "('LOJA','P2','PECA DOIS','CX',100,7,'Produto')"_s);
    hub().ListaDireitos << u"oficinaorcamentoincluiritens"_s;
    for (const bool orcamento : {false, true}) {
        SCOPED_TRACE(orcamento ? "budget" : "order");
        TOficinaServico& t = abrir();
        novo(orcamento);
        ASSERT_TRUE(linha(u"P1"_s, u"2"_s));
        auto* m = qobject_cast<ui::QueryGridModel*>(t.DbgVenda->model());
        ASSERT_TRUE(m);
        t.Incluir->click();
        const int nova = m->rowCount() - 1;
        ASSERT_EQ(nova, 1);
        EXPECT_EQ(t.DbgVenda->currentIndex(), m->index(nova, m->columnOf(u"CODIGO"_s)));
        t.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
        QTest::keyClicks(t.DbgVenda, u"P"_s);  // the key opens the cell's editor
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor, u"2"_s);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(t.DbgVenda->currentIndex(), m->index(nova, m->columnOf(u"QTDE"_s)))
            << t.DbgVenda->currentIndex().row() << "," << t.DbgVenda->currentIndex().column() << " "
            << t.db().OsDetalhe.textOf(u"CODIGO"_s).toStdString() << boxTexts().join(u'\n').toStdString();
        EXPECT_EQ(t.db().OsDetalhe.textOf(u"UNIDADE"_s), u"CX"_s);
        QTest::keyClicks(QApplication::focusWidget(), u"3"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(t.db().OsDetalhe.numberOf(u"QTDE"_s), 3);
        if (db::editing(t.db().OsDetalhe))
            t.db().OsDetalhe.cancel();
    }
}

// A double click writes the moment into an empty date: the header's forecast
// under the header's rules, its conclusion even on a paid document; an
// item's end only after its start.
TEST_F(TelaOficina, DoubleClickedDatesTakeTheMomentAndTheEndNeedsTheStart)
{
    hub().ListaDireitos << u"oficinaordemservicoconcluir"_s;
    TelaComLiberacao& t = abrir();
    const QString n = novo(false);
    ASSERT_TRUE(linha(u"P1"_s, u"1"_s));
    QTest::mouseDClick(t.DbFim, Qt::LeftButton);
    EXPECT_EQ(boxTexts().value(boxTexts().size() - 1),
              u"ana, não é possível concluir o Serviço sem antes ter colocado a data do ínicio !!!"_s);
    EXPECT_TRUE(t.DbFim->text().isEmpty());
    QTest::mouseDClick(t.DbInicio, Qt::LeftButton);
    QTest::mouseDClick(t.DbFim, Qt::LeftButton);
    EXPECT_FALSE(t.DbInicio->text().isEmpty());
    EXPECT_FALSE(t.DbFim->text().isEmpty());
    ASSERT_TRUE(ok([&] { t.GravarClick(); }));
    EXPECT_EQ(value(u"select count(*) from osdet where inicioservico is not null and terminoservico>=inicioservico"_s).toInt(), 1);

    // A payment on the order: its forecast can no longer be changed, its conclusion still can.
    run(u"insert into recpag (empresa,documento,cliente,tipo,datavencimento,valorprevisto) values ('LOJA','"_s + n
        + u"-F01','CLIENTE A','0','2026-04-10',10)"_s);
    t.setNumero(n);
    ASSERT_TRUE(ok([&] { t.OsNumeroEnter(); }));
    const qsizetype antes = boxTexts().size();
    QTest::mouseDClick(t.findChild<QLineEdit*>(u"DbPrevisao"_s), Qt::LeftButton);
    EXPECT_EQ(boxTexts().size(), antes + 1);
    EXPECT_TRUE(boxTexts().value(antes).contains(u"pagamentos associados"_s));
    EXPECT_FALSE(db::editing(t.db().Os));
    QTest::mouseDClick(t.DbConclusao, Qt::LeftButton);
    EXPECT_FALSE(t.DbConclusao->text().isEmpty());
    t.setFocoNoCabecalho(true);
    ASSERT_TRUE(ok([&] { t.GravarClick(); })) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(value(u"select count(*) from os where conclusaoservico is not null and previsaoservico is null"_s).toInt(), 1);
}

// The grids' colours: an item by its product's kind, a read-only column
// grey; a ledger row by its due date against the working date.
TEST_F(TelaOficina, GridsColourItemsByKindAndLedgerRowsByDueDate)
{
    run(u"insert into estoque (empresa,codigo,descricao,unidade,saldo,precovenda,tipoproduto) values "
        "('LOJA','S1','MAO DE OBRA','UN',0,50,'Serviço')"_s);
    TelaComLiberacao& t = abrir();
    const QString n = novo(false);
    ASSERT_TRUE(linha(u"S1"_s, u"1"_s));
    ASSERT_TRUE(linha(u"P1"_s, u"1"_s));
    run(u"insert into recpag (empresa,documento,cliente,tipo,datavencimento,valorprevisto) values ('LOJA','"_s + n
        + u"-F01','CLIENTE A','0','2026-03-01',10), ('LOJA','"_s + n + u"-F02','CLIENTE A','0','2026-04-01',10)"_s);
    t.setNumero(n);
    ASSERT_TRUE(ok([&] { t.OsNumeroEnter(); }));
    QAbstractItemModel* m = t.DbgVenda->model();
    const int descricao = t.itens_->columnOf(u"DESCRICAO"_s), total = t.itens_->columnOf(u"TOTAL"_s);
    EXPECT_EQ(m->index(0, descricao).data(Qt::BackgroundRole).value<QColor>(), ui::toQColor(0xFF8A8A));
    EXPECT_EQ(m->index(0, descricao).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(m->index(1, total).data(Qt::BackgroundRole).value<QColor>(), ui::toQColor(0xE8E8E8));
    QAbstractItemModel* r = t.DbgRecPag->model();
    ASSERT_EQ(r->rowCount(), 2);
    EXPECT_EQ(r->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(r->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), ui::toQColor(ui::clGreen));
    t.resize(1024, 768);
    keepPicture(&t, u"oficina-tela.png"_s);
}

// "Ordem de Serviço / Orçamento via Email" shows the e-mail panel; its
// "Siga" hands the document to the e-mail window.
TEST_F(TelaOficina, TheEmailPanelSendsTheDocumentToTheEmailWindow)
{
    QStringList pedido;
    shell::ScopedOpener email(QString(printing::screens::CriarEmail), [&](const shell::ScreenRequest& r) { pedido = r.args; });
    hub().setSetting(u"TituloNotaA4"_s, u"ORDEM DE SERVIÇO"_s);
    TelaComLiberacao& t = abrir();
    const QString n = novo(false);
    t.TipoImpressaoBobina->clearSelection();
    t.TipoImpressao->setCurrentItem(t.TipoImpressao->findItems(u"Ordem de Serviço / Orçamento via Email"_s, Qt::MatchExactly).value(0));
    t.ImprimirNotaClick();
    t.Imprimir->click();
    ASSERT_TRUE(t.PnEmail->isVisible());
    QTest::keyClicks(t.AtencaoDe, u"SR. JOSE"_s);
    t.SigaEmail->click();
    EXPECT_TRUE(t.PnEmail->isHidden());
    EXPECT_EQ(pedido, (QStringList{u"os"_s, u"LOJA"_s, n, u"Codigo"_s, u"ORDEM DE SERVIÇO"_s, u"SR. JOSE"_s, u"CLIENTE A"_s, u"0"_s,
                                   u"JOAO"_s, u" and converte<>'M'"_s}));
}

// The register's listing follows the right to print it.
TEST_F(TelaOficina, TheRegistersListingNeedsThePrintRight)
{
    for (const bool direito : {false, true}) {
        hub().ListaDireitos = direito ? QStringList{u"oficinaveiculosimprimir"_s} : QStringList{};
        workshop::internal::TListaVeiculos lista(hub(), u"Oficinaveiculos"_s);
        EXPECT_EQ(lista.Imprimir->isEnabled(), direito);
    }
}

// The situation's picture opens the table of situations under its right;
// what was added there is offered as the situation is typed.
TEST_F(TelaOficina, TheSituationPictureEditsTheTableAndOffersItAgain)
{
    clear({u"tiposer"_s});
    TelaComLiberacao& t = abrir();
    t.Situacao->click();
    EXPECT_EQ(boxTexts().value(boxTexts().size() - 1), u"ana, Você não tem direito a ver a esta Tabela !!!"_s);
    hub().ListaDireitos << u"tiposervicover"_s;
    QString aberta;
    shell::setLookupTableScreenOpener([&](const QString& operacao, const QString&, const QString&) {
        aberta = operacao;
        run(u"insert into tiposer (descricao) values ('AGUARDANDO PECA')"_s);
    });
    t.Situacao->click();
    shell::setLookupTableScreenOpener({});
    EXPECT_EQ(aberta, u"EditarTipoSer"_s);
    const QCompleter* c = t.findChild<QLineEdit*>(u"CbTipo"_s)->completer();
    ASSERT_TRUE(c);
    EXPECT_TRUE(qobject_cast<QStringListModel*>(c->model())->stringList().contains(u"AGUARDANDO PECA"_s));
}

namespace testing_support {

static QStringList outside(QWidget* window);

// On a folder without products, customers, payment forms or a bank account
// the screen names each with its screen, and each button opens that screen;
// the fiscal printer's page is named while none is configured. Once the
// folder has them, nothing is shown.
// The install's own rows (its test product, the final consumer, the stock
// adjustment's register) are none of the shop's, and the mechanic is named
// when the shop asks for one on each service.
TEST_F(TelaOficina, AFolderWithoutWhatTheFirstOrderNeedsNamesAndOpensEachScreen)
{
    clear({u"estoque"_s, u"cliente"_s, u"formapag"_s, u"conta"_s, u"vendedor"_s});
    run(u"insert into estoque (empresa,codigo,descricao,unidade,saldo,precovenda,tipoproduto) values "
        "('LOJA','00001','Teste de Produto','UN',0,1,'Produto')"_s);
    run(u"insert into cliente (fantasia,nome) values ('CONSUMIDOR','CONSUMIDOR FINAL'), ('AJUSTE DE ESTOQUE','AJUSTE DE ESTOQUE')"_s);
    hub().setSetting(u"ImpressoraFiscal"_s, QString());
    const QString exige = u"ServicoFuncionarioExige"_s.toLower();
    hub().ListaConfigRede << exige;
    QStringList abertas;
    std::vector<std::unique_ptr<shell::ScopedOpener>> openers;
    for (const QLatin1String key : {stock::screens::TEstoqueCadastro, parties::screens::GerClienteEditarCliente, admin::screens::MontaTela,
                                    lookup::screens::EditarFormaPag, lookup::screens::EditarContaCorrente,
                                    parties::screens::EditarFuncionario})
        openers.push_back(std::make_unique<shell::ScopedOpener>(QString(key), [&abertas, key](const shell::ScreenRequest& r) {
            abertas << (r.args.isEmpty() ? QString(key) : QString(key) + u'|' + r.args.join(u','));
        }));
    TOficinaServico& t = abrir();
    auto* painel = t.findChild<QWidget*>(u"PnPrimeiraOrdem"_s);
    ASSERT_TRUE(painel);
    ASSERT_TRUE(painel->isVisible());
    keepPicture(&t, u"oficina_primeira_ordem.png"_s);
    EXPECT_TRUE(t.rect().contains(QRect(painel->mapTo(&t, QPoint(0, 0)), painel->size())));
    EXPECT_EQ(outside(painel), QStringList());
    const QStringList botoes{u"BtFaltaProdutos"_s, u"BtFaltaCliente"_s, u"BtFaltaImpressora"_s,
                             u"BtFaltaFormas"_s,   u"BtFaltaConta"_s,   u"BtFaltaFuncionario"_s};
    for (const QString& b : botoes) {
        auto* botao = painel->findChild<QPushButton*>(b);
        ASSERT_TRUE(botao && botao->isVisible()) << b.toStdString();
        QTest::mouseClick(botao, Qt::LeftButton);
    }
    EXPECT_EQ(abertas, (QStringList{u"TEstoqueCadastro"_s, u"TGerCliente.EditarCliente"_s, u"TConfiguracaoGlobal.MontaTela|Impressora Fiscal"_s,
                                    u"TTabelasAdmin.EditarFormaPag"_s, u"TTabelasAdmin.EditarContaCorrente"_s,
                                    u"TCadastroCliente.EditarFuncionario"_s}));

    // Made in their screens, they leave the list as it is shown again.
    run(u"insert into estoque (empresa,codigo,descricao,unidade,saldo,precovenda,tipoproduto) values "
        "('LOJA','P1','PECA UM','UN',100,10,'Produto')"_s);
    run(u"insert into cliente (fantasia,nome) values ('CLIENTE A','CLIENTE A')"_s);
    QTest::mouseClick(painel->findChild<QPushButton*>(u"BtFaltaFormas"_s), Qt::LeftButton);
    EXPECT_FALSE(painel->findChild<QPushButton*>(u"BtFaltaProdutos"_s)->isVisible());
    EXPECT_FALSE(painel->findChild<QPushButton*>(u"BtFaltaCliente"_s)->isVisible());
    EXPECT_TRUE(painel->findChild<QPushButton*>(u"BtFaltaConta"_s)->isVisible());
    EXPECT_TRUE(painel->findChild<QPushButton*>(u"BtFaltaFuncionario"_s)->isVisible());
    run(u"insert into formapag (descricao) values ('DINHEIRO')"_s);
    run(u"insert into conta (clienteconta,tipo,nomebanco) values ('BRADESCO AG 1','C','BRADESCO')"_s);
    run(u"insert into vendedor (nome,percentual) values ('JOAO',0)"_s);
    abrir();
    EXPECT_FALSE(tela->findChild<QWidget*>(u"PnPrimeiraOrdem"_s)->isVisible());
    hub().ListaConfigRede.removeAll(exige);
}

// Every control of the screen, shown, lies inside its window.
static QStringList outside(QWidget* window)
{
    QStringList out;
    const QRect inside = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inside.contains(r))
            out << w->objectName() + u"@"_s + QString::number(r.left()) + u","_s + QString::number(r.top()) + u" "_s
                       + QString::number(r.width()) + u"x"_s + QString::number(r.height());
    }
    return out;
}

// The columns of a grid, all inside its visible width, each wide enough for
// its title, and no scroll bar.
static void columnsFit(QTableView* grid)
{
    SCOPED_TRACE(grid->objectName().toStdString());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    const QHeaderView* h = grid->horizontalHeader();
    for (int c = 0; c < h->count(); ++c) {
        const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_LE(h->sectionViewportPosition(c) + h->sectionSize(c), grid->viewport()->width()) << title.toStdString();
        EXPECT_GE(h->sectionSize(c), h->fontMetrics().horizontalAdvance(title) + 8) << title.toStdString();
    }
}

// At 1024x768 the screen, its grids and its panels show every control
// whole, and the panels stand over the grids, not over the header; the
// header stays on the order after a panel or a print gives the focus back.
TEST_F(TelaOficina, TheScreenAndItsPanelsFitTheScreen)
{
    hub().ListaConfigRede = {u"visivelpercomissao"_s, u"visivelvalcomissao"_s, u"visivelprevisao"_s, u"visiveldefeito"_s,
                             u"visivelconclusao"_s};
    hub().ListaDireitos << u"oficinaordemservicoimprimir"_s << u"oficinaordemservicoconcluir"_s;
    TOficinaServico& t = abrir();
    const QString n = novo(false);
    ASSERT_TRUE(linha(u"P1"_s, u"2"_s));
    run(u"insert into recpag (empresa,documento,cliente,tipo,datavencimento,valorprevisto) values "
        "('LOJA','"_s + n + u"-F01','CLIENTE A','2','2026-04-10',20)"_s);
    digita(u"OsNumero"_s, n);
    QApplication::processEvents();
    keepPicture(&t, u"oficina_tela.png"_s);
    EXPECT_LE(t.frameGeometry().width(), 1024);
    EXPECT_LE(t.frameGeometry().height(), 768);
    EXPECT_LE(t.minimumSizeHint().width(), 1024);
    EXPECT_LE(t.minimumSizeHint().height(), 768);
    EXPECT_EQ(outside(&t), QStringList());
    columnsFit(t.DbgVenda);
    columnsFit(t.DbgRecPag);

    auto* cliente = t.findChild<QLineEdit*>(u"DbNomeCliente"_s);
    const QRect header(QPoint(0, 0), QPoint(t.width(), t.DbgVenda->mapTo(&t, QPoint(0, 0)).y() - 1));
    const struct {
        const char* panel;
        QPushButton* opens;
        QPushButton* closes;
    } panels[] = {{"PnCupom", t.ImpFiscal, t.SaidaCupom}, {"PnImpressao", t.ImprimirNota, t.SaidaImpressao}};
    for (const auto& p : panels) {
        SCOPED_TRACE(p.panel);
        p.opens->click();
        QApplication::processEvents();
        auto* panel = t.findChild<QWidget*>(QString::fromLatin1(p.panel));
        ASSERT_TRUE(panel && panel->isVisible());
        keepPicture(&t, QString::fromLatin1(p.panel) + u".png"_s);
        const QRect r(panel->mapTo(&t, QPoint(0, 0)), panel->size());
        EXPECT_TRUE(t.rect().contains(r));
        EXPECT_FALSE(r.intersects(header)) << r.top() << " over the header ending at " << header.bottom();
        EXPECT_EQ(outside(panel), QStringList());
        for (QListWidget* l : panel->findChildren<QListWidget*>())
            EXPECT_FALSE(l->horizontalScrollBar()->isVisible() || l->verticalScrollBar()->isVisible()) << l->objectName().toStdString();
        p.closes->click();
        QApplication::processEvents();
        EXPECT_EQ(cliente->text(), u"CLIENTE A"_s);
        EXPECT_TRUE(t.Gravar->isEnabled());
    }
    // Typing another number leaves the order.
    QTest::keyClick(t.OsNumero, Qt::Key_Home);
    QTest::keyClicks(t.OsNumero, u"OR"_s);
    EXPECT_EQ(cliente->text(), QString());
}

} // namespace testing_support
