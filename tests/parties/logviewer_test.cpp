// The activity-log viewer: a period's entries gathered from the monthly
// tables it spans (an old one without the company column among them),
// filtered by their text, newest first, errors in maroon.
#include "parties_fixture.h"
#include "parties/cadastrocliente.h"
#include "parties/logviewer.h"
#include "platform/ui/querygridmodel.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace parties_test {

using parties::internal::TCadastroCliente;

// Builds four monthly log tables whose entries fall on both sides of a period and of a search
// text, then checks which ones the viewer gathers. SetUp creates the tables and TearDown drops
// them. The test checks the month calculation first, then fills in the filter as a user would and
// reads the grid, the detail box and the scratch table. That scratch table belongs to the open
// screen and must be gone once it closes.
class LogViewer : public PartiesTest {
protected:
    static inline const QStringList kMonths = {u"lg112023"_s, u"lg122023"_s, u"lg012024"_s, u"lg022024"_s};
    void SetUp() override
    {
        PartiesTest::SetUp();
        // Tables left by an interrupted run would make the create statements fail, so they are
        // dropped first.
        for (const QString& t : kMonths)
            exec(u"drop table if exists `%1`."_s + t);
        const QString columns = u"Sistema varchar(20), Data datetime, Usuario varchar(40), Operacao varchar(30), Detalhe blob"_s;
        // Empresa is added as the last column, because the inserts below name no columns and rely
        // on the order.
        for (const QString& t : {u"lg112023"_s, u"lg012024"_s, u"lg022024"_s})
            exec(u"create table `%1`."_s + t + u" ("_s + columns + u", Empresa varchar(15))"_s);
        // An old month, from before the company column.
        exec(u"create table `%1`.lg122023 ("_s + columns + u")"_s);
        // With a period from 15/11 10:00, the 09:00 entry is an hour too early. The last entry is
        // inside the period but does not contain the word searched for.
        exec(u"insert into `%1`.lg112023 values ('Quorex','2023-11-15 09:00','Ana','Inclusão','pedido antes do período','LOJA'),"
             "('Quorex','2023-11-20 10:00','Ana','Inclusão','o pedido 12 foi gravado','LOJA'),"
             "('Quorex','2023-11-21 10:00','ERRO','ERRO','falha ao gravar o pedido 13','LOJA'),"
             "('Quorex','2023-11-22 10:00','Ana','Inclusão','cliente novo','LOJA')"_s);
        exec(u"insert into `%1`.lg122023 values ('Quorex','2023-12-05 10:00','Bia','Alteração','pedido antigo alterado')"_s);
        // The period ends at 18:00, so the 17:00 entry counts and the 19:00 one does not, though
        // both are on the last day.
        exec(u"insert into `%1`.lg012024 values ('Quorex','2024-01-10 17:00','Cida','Inclusão','pedido de janeiro','LOJA'),"
             "('Quorex','2024-01-10 19:00','Cida','Inclusão','pedido depois do fim','LOJA')"_s);
        // Contains the word but lies in a month after the end, so its table should not be read at
        // all.
        exec(u"insert into `%1`.lg022024 values ('Quorex','2024-02-01 10:00','Cida','Inclusão','pedido de fevereiro','LOJA')"_s);
        hub().setSetting(u"MultiEmpresa"_s, u"S"_s);
    }
    void TearDown() override
    {
        for (const QString& t : kMonths)
            exec(u"drop table if exists `%1`."_s + t);
        PartiesTest::TearDown();
    }
};

TEST_F(LogViewer, APeriodGathersItsMonthsAndTheTextFindsTheDetail)
{
    using parties::internal::logMonths;
    const auto at = [](const char* text) { return QDateTime::fromString(QString::fromLatin1(text), u"dd/MM/yyyy HH:mm"_s); };
    // A month counts even when the period covers part of it: the middle of November to 10 January
    // gives three tables, with December in between.
    EXPECT_EQ(logMonths(at("15/11/2023 10:00"), at("10/01/2024 18:00")), (QStringList{u"lg112023"_s, u"lg122023"_s, u"lg012024"_s}));
    EXPECT_EQ(logMonths(at("14/12/2026 00:01"), at("14/12/2026 23:59")), QStringList{u"lg122026"_s});

    TCadastroCliente s(hub());
    // The log is opened before the screen is shown, as the first show is what brings up the
    // request for a filter.
    s.openLog();
    s.show();
    // The first show asks for a filter and opens it.
    EXPECT_EQ(texts(), QStringList{u"Defina no Filtro o que deseja Ver !!!"_s});
    ASSERT_TRUE(s.PnFiltroLog->isVisible());
    EXPECT_EQ(s.windowTitle(), u"Log de Atividades"_s);
    s.logFilterEdits.value(u"LogFiltroInicio"_s)->setText(u"15/11/2023 10:00"_s);
    s.logFilterEdits.value(u"LogFiltroFim"_s)->setText(u"10/01/2024 18:00"_s);
    QLineEdit* text = s.logFilterEdits.value(u"LogFiltroTexto"_s);
    text->setFocus();
    QTest::keyClicks(text, u"pedido"_s);
    QTest::keyClick(text, Qt::Key_Return);
    QLineEdit* end = s.logFilterEdits.value(u"LogFiltroFim"_s);
    end->setFocus();
    // After Return in the end date the filter is applied, which the closed panel and the new title
    // confirm.
    QTest::keyClick(end, Qt::Key_Return);
    EXPECT_FALSE(s.PnFiltroLog->isVisible()) << texts().join(u"|"_s).toStdString() << " "
                                             << s.logFilterEdits.value(u"LogFiltroInicio"_s)->text().toStdString();
    // Of the 8 entries inserted, 4 drop out: one too early, one too late, one in February and one
    // without the word.
    EXPECT_EQ(s.windowTitle(), u"4 Evento(s)"_s);
    QStringList seen;
    // Each line is built as date, company and user, from columns 2, 0 and 4.
    for (int r = 0; r < s.logModel->rowCount(); ++r)
        seen << s.logModel->text(r, 2) + u" "_s + s.logModel->text(r, 0) + u" "_s + s.logModel->text(r, 4);
    // Bia's line has two spaces because her month has no company column and the value comes out
    // empty; the entry must still be listed.
    EXPECT_EQ(seen, (QStringList{u"10/01/24 17:00 LOJA Cida"_s, u"05/12/23 10:00  Bia"_s, u"21/11/23 10:00 LOJA ERRO"_s,
                                 u"20/11/23 10:00 LOJA Ana"_s}));
    // Row 2 is the ERRO entry of 21/11. Row 1, an ordinary one, is compared next so that a grid
    // coloured maroon throughout would fail.
    EXPECT_EQ(s.logModel->data(s.logModel->index(2, 1), Qt::BackgroundRole).value<QColor>(), ui::toQColor(ui::clMaroon));
    EXPECT_EQ(s.logModel->data(s.logModel->index(1, 1), Qt::BackgroundRole).value<QColor>(), ui::toQColor(16773087));
    s.DbgLog->setCurrentIndex(s.logModel->index(2, 1));
    EXPECT_EQ(s.LogDetalhe->toPlainText(), u"falha ao gravar o pedido 13"_s);
    EXPECT_TRUE(s.FiltroOn->isVisibleTo(&s));
    EXPECT_TRUE(s.scratchTable.size() > 0);
    EXPECT_EQ(value(u"select engine from information_schema.tables where table_schema='%1' and table_name='"_s + s.scratchTable + u"'"_s),
              u"MyISAM"_s);
    EXPECT_TRUE(s.logFilter.filter.description.contains(u"(Texto=pedido)"_s));
    testing_support::keepPicture(&s, u"log.png"_s);

    // A quote typed is looked for, and the scratch table goes with the screen.
    s.FiltroOn->click();
    // The earlier word is still in the field; selecting it makes the typing replace it.
    text->selectAll();
    QTest::keyClicks(text, u"o'brien"_s);
    // The button is the second way to apply the filter, beside the Return key used above.
    s.findChild<QPushButton*>(u"BtFiltrarLog"_s)->click();
    // No entry contains this text, so zero events is the right result; an apostrophe that ended
    // the SQL string early would break the query instead.
    EXPECT_EQ(s.windowTitle(), u"0 Evento(s)"_s);
    // The name is copied while the screen is open, so that the lookup after closing does not
    // depend on the screen's state.
    const QString scratch = s.scratchTable;
    s.close();
    EXPECT_EQ(value(u"select count(*) from information_schema.tables where table_schema='%1' and table_name='"_s + scratch + u"'"_s),
              u"0"_s);
}

} // namespace parties_test
