// The time clock: the hours a day counts, the corrections typed, and the
// screen driven by keys: punches, passwords, the workstation's check, the
// month's sheet with its adjustments, totals and print.
#include "fixtures.h"
#include "hubtest.h"
#include "platform/db/crashpoint.h"
#include "platform/report/prepared.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "printing/printing_api.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/routines/office.h"
#include "shell/hub/schemaengine.h"
#include "shell/cfg.h"
#include "shell/routines/passwords.h"
#include "shell/routines/staffpasswords.h"
#include "timeclock/pontoeletronico.h"
#include "timeclock/pontorules.h"
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace timeclock::internal;

TEST(TimeClockHours, ShiftsCorrectionsAndMidnight)
{
    struct Case {
        const char* name;
        std::map<std::string, QString> row;
        int planned, worked;
    } cases[] = {
        {"night shift planned", {{"EntradaPrevistaturnoum", u"22:00:00"_s}, {"SaidaPrevistaturnoum", u"06:00:00"_s}}, 480, 0},
        {"corrected entry, punched exit, shift 1",
         {{"CorrecaoEntradaturnoum", u"08:00:00"_s}, {"Saidaturnoum", u"12:00:00"_s}, {"Entradaturnoum", u"09:30:00"_s}}, 0, 240},
        {"corrected entry, punched exit, shift 2", {{"CorrecaoEntradaturnodois", u"08:00:00"_s}, {"Saidaturnodois", u"12:00:00"_s}}, 0, 240},
        {"two shifts", {{"Entradaturnoum", u"08:00"_s}, {"Saidaturnoum", u"12:00"_s}, {"Entradaturnodois", u"13:00"_s},
                        {"Saidaturnodois", u"18:15"_s}, {"EntradaPrevistaturnoum", u"08:00"_s}, {"SaidaPrevistaturnoum", u"12:00"_s}},
         240, 555},
        {"an entry without exit counts nothing", {{"Entradaturnoum", u"08:00"_s}}, 0, 0},
    };
    for (const Case& c : cases) {
        const DayHours h = dayHoursOf([&](const char* column) {
            const auto it = c.row.find(column);
            return it == c.row.end() ? QString() : it->second;
        });
        EXPECT_EQ(h.planned, c.planned) << c.name;
        EXPECT_EQ(h.worked, c.worked) << c.name;
    }
}

TEST(TimeClockHours, CorrectionsAsTyped)
{
    const struct {
        QString typed;
        Correction::Kind kind;
        QString time;
    } cases[] = {{u""_s, Correction::Cleared, {}},       {u"  :  "_s, Correction::Cleared, {}},
                 {u"00:30"_s, Correction::Cleared, {}},  {u"08:00"_s, Correction::Kept, u"08:00"_s},
                 {u"25:10"_s, Correction::Invalid, {}},  {u"12:75"_s, Correction::Invalid, {}},
                 // The grid takes the hour with one digit too.
                 {u"8:30"_s, Correction::Kept, u"08:30"_s}, {u"0:30"_s, Correction::Cleared, {}}};
    for (const auto& c : cases) {
        const Correction r = readCorrection(c.typed);
        EXPECT_EQ(r.kind, c.kind) << c.typed.toStdString();
        EXPECT_EQ(r.time, c.time) << c.typed.toStdString();
    }
}

TEST(TimeClockHours, TotalsCountThePastMonthWholeAndTheCurrentUpToToday)
{
    DaySlots days;
    for (int day = 1; day <= 31; ++day)
        days.planned[size_t(day)] = 480;
    days.worked[1] = 540;
    // March 2025, seen on the 2nd: two days count.
    Totals t = totalsOf(days, 3, 2025, QDate(2025, 3, 2));
    EXPECT_EQ(t.previsto, u" 16:00"_s);
    EXPECT_EQ(t.realizado, u" 09:00"_s);
    EXPECT_EQ(t.debito, u" -07:00"_s);
    EXPECT_EQ(t.credito, u" "_s);
    // February 2025, seen in March: its 28 days.
    t = totalsOf(days, 2, 2025, QDate(2025, 3, 2));
    EXPECT_EQ(t.planned, 28 * 480);
    // More worked than planned is a credit, not a negative one.
    days.worked[2] = 480;
    t = totalsOf(days, 3, 2025, QDate(2025, 3, 1));
    EXPECT_EQ(t.credito, u" 01:00"_s);
    EXPECT_EQ(t.debito, u" "_s);
}

class TimeClock : public testing_support::HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"ponto"_s);
        for (const char* t : {"ponto", "pontooco", "vendedor", "senhagr"})
            hub().schema().RebuildTable(QLatin1String(t), false);
    }
    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        for (const char* t : {"ponto", "pontooco", "vendedor", "senhagr"})
            exec(u"delete from `%1`."_s + QLatin1String(t));
        exec(u"insert into `%1`.vendedor (apelido,nome,senha,registrapontoeletronico,SegEntradaturnoum,SegSaidaturnoum,"
             u"TerEntradaturnoum,TerSaidaturnoum) values ('ANA','ANA MARIA','1234','S','08:00','12:00','08:00','12:00'),"
             u"('BETO','BETO SILVA','','S','08:00','12:00','08:00','12:00'),('CARLA','CARLA','9','N',null,null,null,null)"_s);
        exec(u"insert into `%1`.senhagr (apelido,senha) values ('BETO',"_s + db_quote(shell::HashPassword(u"SEGREDO"_s)) + u")"_s);
        exec(u"insert into `%1`.pontooco (descricao) values ('ATESTADO')"_s);
        hub().ListaDireitos = {u"pontoeletronicoadministracao"_s, u"pontoeletronicoocorrenciaver"_s};
        hub().setSetting(u"ApelidoUsuario"_s, u"ANA"_s);
        hub().setSetting(u"DataDisplay"_s, u"18/03/2025"_s);
        hub().setSetting(u"DataHoraDisplay"_s, u"18/03/2025 07:58"_s);
        serverAt("08:02:00");
        hub().setSetting(u"MemoSerial"_s, QString());
        hub().setSetting(u"InfoMaquina"_s, u"MICRO-1"_s);
    }
    void TearDown() override { hub().ZivaraRede.execute(u"set timestamp=default"_s); }
    // The database server's clock on the 18th of March 2025, held still.
    static void serverAt(const char* time)
    {
        ASSERT_TRUE(hub().ZivaraRede.execute(u"set timestamp=unix_timestamp('2025-03-18 "_s + QLatin1String(time) + u"')"_s).ok);
    }
    static QString db_quote(const QString& s) { return u"'"_s + s + u"'"_s; }
    static bool exec(const QString& sql) { return testing_support::serverExec(sql.arg(base())); }
    static QString value(const QString& sql) { return testing_support::serverValue(sql.arg(base())); }
    static QString lastBox()
    {
        const auto& shown = ui::MessageBoxScript::shown();
        return shown.empty() ? QString() : shown.back().text;
    }
    static std::unique_ptr<TPontoEletronico> open()
    {
        auto s = std::make_unique<TPontoEletronico>(hub());
        s->show();
        s->FormShow();
        return s;
    }
    // Picks the name, types the password and presses Enter; then "&Siga" of the
    // slot the punch filled, when one is lit. The screen, unless it closed.
    static std::unique_ptr<TPontoEletronico> punch(const QString& name, const QString& password, bool confirm = true)
    {
        auto s = open();
        s->CbNome->setFocus();
        s->CbNome->setCurrentIndex(s->CbNome->findText(name));
        QTest::keyClick(s->CbNome, Qt::Key_Return);
        QTest::keyClicks(s->SenhaAcesso, password);
        QTest::keyClick(s->SenhaAcesso, Qt::Key_Return);
        if (!confirm)
            return s;
        for (QPushButton* siga : s->siga_)
            if (siga->isEnabled())
                QTest::mouseClick(siga, Qt::LeftButton);
        return s;
    }
    static QString punched(const QString& name, const QString& day)
    {
        return value(u"select concat_ws('|',ifnull(entradaturnoum,''),ifnull(saidaturnoum,''),ifnull(entradaturnodois,''),"
                     u"ifnull(saidaturnodois,'')) from `%1`.ponto where usuario='"_s + name + u"' and data='"_s + day + u"'"_s);
    }
};

TEST_F(TimeClock, TheFirstPunchBuildsTheMonthAndFillsTheSlotsInOrderUpToFour)
{
    punch(u"ANA"_s, u"1234"_s);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty()) << lastBox().toStdString();
    EXPECT_EQ(value(u"select count(*) from `%1`.ponto where usuario='ANA'"_s), u"31"_s);
    // A Tuesday of her schedule.
    EXPECT_EQ(value(u"select entradaprevistaturnoum from `%1`.ponto where usuario='ANA' and data='2025-03-18'"_s), u"08:00:00"_s);
    EXPECT_EQ(punched(u"ANA"_s, u"2025-03-18"_s), u"08:02:00|||"_s);
    // Her password, left in clear by an older version, is now its hash; the
    // punches below and a waiter's terminal still take it.
    const QString stored = value(u"select senha from `%1`.vendedor where apelido='ANA'"_s);
    EXPECT_TRUE(shell::IsPasswordHash(stored)) << qPrintable(stored);
    EXPECT_NE(stored, u"1234"_s);
    EXPECT_EQ(shell::FindStaffByPassword(hub().ZivaraRede, u"1234"_s).name, u"ANA MARIA"_s);
    // A correction of the entry does not take the punched slot's place.
    exec(u"update `%1`.ponto set correcaoentradaturnodois='13:00' where usuario='ANA' and data='2025-03-18'"_s);
    // Each takes the server's minute at the punch, whatever the hub's
    // minute tick last read.
    for (const char* time : {"12:01:05", "13:05:55", "17:59:59"}) {
        hub().setSetting(u"DataHoraDisplay"_s, u"18/03/2025 07:00"_s);
        serverAt(time);
        punch(u"ANA"_s, u"1234"_s);
    }
    EXPECT_EQ(punched(u"ANA"_s, u"2025-03-18"_s), u"08:02:00|12:01:00|13:05:00|17:59:00"_s);
    EXPECT_EQ(shell::cfg::get(hub().settings, shell::cfg::DataHoraDisplay), u"18/03/2025 17:59"_s);
    // The fifth records nothing.
    serverAt("19:00:00");
    punch(u"ANA"_s, u"1234"_s);
    EXPECT_EQ(punched(u"ANA"_s, u"2025-03-18"_s), u"08:02:00|12:01:00|13:05:00|17:59:00"_s);
    // A punch closed without "&Siga" is dropped.
    punch(u"BETO"_s, u"SEGREDO"_s, false);
    EXPECT_EQ(punched(u"BETO"_s, u"2025-03-18"_s), u"|||"_s);
}

TEST_F(TimeClock, PasswordsTheOwnTheLoginsAndTheRefused)
{
    // Only employees who punch are listed, in order.
    auto s = open();
    QStringList names;
    for (int i = 0; i < s->CbNome->count(); ++i)
        names << s->CbNome->itemText(i);
    EXPECT_EQ(names, (QStringList{u"ANA"_s, u"BETO"_s}));
    testing_support::keepPicture(s.get(), u"ponto-registro.png"_s);
    s.reset();

    punch(u"ANA"_s, u""_s);
    EXPECT_EQ(lastBox(), u"Senha em Branco !!!"_s);
    punch(u"ANA"_s, u"4321"_s);
    EXPECT_EQ(lastBox(), u"Senha Incorreta para [ANA] !!!"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.ponto"_s), u"0"_s);
    // BETO has no time-clock password: his login's works.
    ui::MessageBoxScript::clear();
    punch(u"BETO"_s, u"segredo"_s);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty()) << lastBox().toStdString();
    EXPECT_EQ(punched(u"BETO"_s, u"2025-03-18"_s), u"08:02:00|||"_s);
}

// A new shop's first day: the empty list says where an employee is made to
// punch; Enter in the password without a name asks for the name; Esc closes.
TEST_F(TimeClock, AnEmptyListNamesTheRegisterFieldAndNoNameAsksForOne)
{
    exec(u"update `%1`.vendedor set registrapontoeletronico='N'"_s);
    {
        auto s = open();
        EXPECT_EQ(s->CbNome->count(), 0);
        ASSERT_TRUE(s->LbSemFuncionario->isVisible());
        EXPECT_TRUE(s->LbSemFuncionario->text().contains(u"\"Registra Ponto Eletrônico\""_s));
        EXPECT_TRUE(s->LbSemFuncionario->text().contains(u"\"Complemento\""_s));
        QTest::keyClicks(s->SenhaAcesso, u"1234"_s);
        QTest::keyClick(s->SenhaAcesso, Qt::Key_Return);
        EXPECT_EQ(lastBox(), TPontoEletronico::noEmployeeText());
        testing_support::keepPicture(s.get(), u"ponto-vazio.png"_s);
    }
    exec(u"update `%1`.vendedor set registrapontoeletronico='S'"_s);
    ui::MessageBoxScript::clear();
    auto s = open();
    EXPECT_FALSE(s->LbSemFuncionario->isVisible());
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    s->CbNome->setCurrentIndex(-1);
    s->SenhaAcesso->setFocus();
    QTest::keyClicks(s->SenhaAcesso, u"1234"_s);
    QTest::keyClick(s->SenhaAcesso, Qt::Key_Return);
    EXPECT_TRUE(lastBox().startsWith(u"Escolha primeiro o seu nome no campo \"Nome\""_s)) << lastBox().toStdString();
    EXPECT_FALSE(lastBox().contains(u"Senha Incorreta"_s));
    EXPECT_EQ(QApplication::focusWidget(), s->CbNome);
    EXPECT_EQ(value(u"select count(*) from `%1`.ponto"_s), u"0"_s);
    // Esc closes the screen.
    s->SenhaAcesso->setFocus();
    QTest::keyClick(s->SenhaAcesso, Qt::Key_Escape);
    EXPECT_FALSE(s->isVisible());
}

// A database of an older version: the column of ten characters, the
// passwords as typed and the register's stand-in for "none yet". The
// upgrade widens the column and keeps hashes only, and the same passwords
// still punch.
TEST_F(TimeClock, AnUpgradeHashesTheClearPasswordsAndTheyStillPunch)
{
    ASSERT_TRUE(exec(u"alter table `%1`.vendedor modify senha varchar(10)"_s));
    ASSERT_TRUE(exec(u"update `%1`.vendedor set senha='**********' where apelido='BETO'"_s));
    hub().schema().RebuildTable(u"vendedor"_s, false);
    EXPECT_EQ(value(u"select character_maximum_length from information_schema.columns where table_schema='%1' "
                    u"and table_name='vendedor' and column_name='senha'"_s),
              u"200"_s);
    EXPECT_EQ(value(u"select concat(apelido,'|',ifnull(senha,'')) from `%1`.vendedor where apelido='BETO'"_s), u"BETO|"_s);
    for (const QString& who : {u"ANA"_s, u"CARLA"_s})
        EXPECT_TRUE(shell::IsPasswordHash(value(u"select senha from `%1`.vendedor where apelido='"_s + who + u"'"_s)))
            << qPrintable(who);
    punch(u"ANA"_s, u"1234"_s);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty()) << lastBox().toStdString();
    EXPECT_EQ(punched(u"ANA"_s, u"2025-03-18"_s), u"08:02:00|||"_s);
    // The stand-in is no password: BETO's login's still is.
    punch(u"BETO"_s, u"**********"_s);
    EXPECT_EQ(lastBox(), u"Senha Incorreta para [BETO] !!!"_s);
}

TEST_F(TimeClock, AWorkstationOutsideTheListShowsTheSheetOnly)
{
    hub().setSetting(u"MemoSerial"_s, u"MICRO-2\r\nMICRO-3"_s);
    auto s = open();
    EXPECT_EQ(lastBox(), u"ANA, Este Micro não está Cadastrado para Lançamento de Ponto !!!"_s);
    EXPECT_FALSE(s->Pg->isTabVisible(0));
    EXPECT_EQ(s->Pg->currentIndex(), 1);
    s.reset();
    hub().setSetting(u"MemoSerial"_s, u"MICRO-2\r\nMICRO-1"_s);
    ui::MessageBoxScript::clear();
    s = open();
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    EXPECT_EQ(s->Pg->currentIndex(), 0);
}

TEST_F(TimeClock, TheSheetAdjustsTotalsAndPrints)
{
    hub().office().PrepareTimeClockMonth(u"ANA"_s, u"18/03/2025"_s);
    exec(u"update `%1`.ponto set entradaturnoum='08:00',saidaturnoum='12:00' where usuario='ANA' and data='2025-03-17'"_s);
    auto s = open();
    s->Pg->setCurrentIndex(1);
    ASSERT_EQ(s->Folha.recordCount(), 31);
    // Planned: Mondays and Tuesdays 04:00 up to the 18th (3+3 days); worked: 04:00.
    EXPECT_EQ(s->LbPrevisto->text(), u" 24:00"_s);
    EXPECT_EQ(s->LbRealizado->text(), u" 04:00"_s);
    EXPECT_EQ(s->LbDebito->text(), u" -20:00"_s);
    EXPECT_EQ(s->pontoModel->text(16, 12), u"00:00"_s);   // the 17th: worked as planned
    EXPECT_EQ(s->pontoModel->text(17, 0), u"Ter"_s);

    // A correction on the 18th without motive is refused; with one it is kept.
    QTableView* grid = s->DbgAjustado;
    auto type = [&](int row, const QString& field, const QString& text) {
        grid->setFocus();
        grid->setCurrentIndex(s->ajustadoModel->index(row, s->ajustadoModel->columnOf(field)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    };
    type(17, u"CorrecaoEntradaturnoum"_s, u"00:30"_s);
    EXPECT_TRUE(s->Ajustado.fieldByName(u"CorrecaoEntradaturnoum"_s).isNull());
    type(17, u"CorrecaoEntradaturnoum"_s, u"08:00"_s);
    type(17, u"CorrecaoSaidaturnoum"_s, u"11:00"_s);
    s->Gravar->click();
    EXPECT_EQ(lastBox(), u"ANA, Ocorrência não pode ficar em Branco !!!"_s);
    type(17, u"motivo"_s, u"GRIPE"_s);
    s->Gravar->click();
    EXPECT_EQ(lastBox(), u"ANA, Ocorrência incorreta !!!"_s);
    type(17, u"motivo"_s, u"ATESTADO"_s);
    s->Gravar->click();
    EXPECT_EQ(lastBox(), u"ANA, Detalhe da Ocorrência não pode ficar em branco !!!"_s);
    QTest::keyClicks(s->Ocorrencia, u"consulta"_s);
    const int boxes = int(ui::MessageBoxScript::shown().size());
    s->Gravar->click();
    EXPECT_EQ(int(ui::MessageBoxScript::shown().size()), boxes) << lastBox().toStdString();
    EXPECT_EQ(value(u"select concat(correcaoentradaturnoum,'|',correcaosaidaturnoum,'|',motivo,'|',ocorrencia,'|',usuarioocorrencia) "
                    u"from `%1`.ponto where usuario='ANA' and data='2025-03-18'"_s),
              u"08:00:00|11:00:00|ATESTADO|consulta|ANA"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`."_s + hub().auditLog().auditTableName()
                    + u" where operacao='Ponto Ocorrência' and detalhe like '%Funcionário = ANA'"_s),
              u"1"_s);
    EXPECT_EQ(s->LbRealizado->text(), u" 07:00"_s);
    EXPECT_EQ(s->LbAjustes->text(), u"1"_s);
    testing_support::keepPicture(s.get(), u"ponto-folha.png"_s);

    // The print: its title and footer; its work table gone.
    const QString tablesBefore = value(u"select count(*) from information_schema.tables where table_schema='%1'"_s);
    s->Preview->click();
    ASSERT_TRUE(s->lastPrint());
    const QString dump = s->lastPrint()->dump();
    EXPECT_TRUE(dump.contains(u"Horas Trabalhadas de ANA Mês/Ano=03/2025"_s)) << dump.left(400).toStdString();
    EXPECT_TRUE(dump.contains(u"Horas Trabalhadas =  07:00"_s));
    EXPECT_TRUE(dump.contains(u"Ass: ANA__"_s));
    EXPECT_EQ(value(u"select count(*) from information_schema.tables where table_schema='%1'"_s), tablesBefore);
    // The planned times in grey italics, the punched ones plain black.
    int planned = 0, real = 0;
    for (const report::PreparedItem& item : s->lastPrint()->items) {
        if (item.text != u"08:00"_s && item.text != u"12:00"_s && item.text != u"08:02"_s)
            continue;
        const bool grey = item.colour.isValid() && item.colour == QColor(128, 128, 128);
        if (item.font.italic() && grey)
            ++planned;
        else if (!item.font.italic() && !grey)
            ++real;
    }
    EXPECT_GT(planned, 0);
    EXPECT_GT(real, 0);
    for (QDialog* d : printing::openPreviews())
        d->close();
}

TEST_F(TimeClock, WithoutTheRightTheSheetIsTheUsersOwn)
{
    hub().ListaDireitos = {};
    hub().office().PrepareTimeClockMonth(u"BETO"_s, u"18/03/2025"_s);
    hub().office().PrepareTimeClockMonth(u"ANA"_s, u"18/03/2025"_s);
    exec(u"update `%1`.ponto set usuario='ANA' where usuario='ANA'"_s);
    auto s = open();
    s->CbFuncionario->setCurrentIndex(s->CbFuncionario->findText(u"BETO"_s));
    s->BtMontarFolhaPonto->click();
    EXPECT_EQ(s->CbFuncionario->currentText(), u"ANA"_s);
    EXPECT_EQ(s->Folha.textOf(u"usuario"_s), u"ANA"_s);
    EXPECT_FALSE(s->Gravar->isEnabled());
    EXPECT_FALSE(s->BtOcorrencia->isEnabled());
}

// A day's edit reaches the database only when it is saved with its checks:
// a second field typed on the row does not write the first, "Cance&Lar"
// leaves the stored day as it was, and leaving a row whose save is refused
// keeps the grid on it, so an occurrence typed next lands on that day.
TEST_F(TimeClock, AnEditIsStoredOnlyBySavingItsRow)
{
    hub().office().PrepareTimeClockMonth(u"ANA"_s, u"18/03/2025"_s);
    auto s = open();
    s->Pg->setCurrentIndex(1);
    // A cell typed as the grid commits it.
    auto type = [](QTableView* grid, int row, const QString& field, const QString& text) {
        auto* model = static_cast<ui::QueryGridModel*>(grid->model());
        grid->setCurrentIndex(model->index(row, model->columnOf(field)));
        model->setData(grid->currentIndex(), text, Qt::EditRole);
    };
    auto stored = [&](const QString& columns) {
        return value(u"select concat_ws('|',"_s + columns + u") from `%1`.ponto where usuario='ANA' and data='2025-03-18'"_s);
    };
    const struct {
        QTableView* grid;
        const char *first, *second, *columns, *before;
    } grids[] = {{s->DbgPonto, "EntradaPrevistaturnoum", "SaidaPrevistaturnoum",
                  "entradaprevistaturnoum,saidaprevistaturnoum", "08:00:00|12:00:00"},
                 {s->DbgAjustado, "CorrecaoEntradaturnoum", "CorrecaoSaidaturnoum",
                  "ifnull(correcaoentradaturnoum,''),ifnull(correcaosaidaturnoum,'')", "|"}};
    for (const auto& g : grids) {
        type(g.grid, 17, QLatin1String(g.first), u"07:00"_s);
        type(g.grid, 17, QLatin1String(g.second), u"11:00"_s);
        EXPECT_EQ(stored(QLatin1String(g.columns)), QLatin1String(g.before)) << g.first;
        s->Cancelar->click();
        EXPECT_EQ(stored(QLatin1String(g.columns)), QLatin1String(g.before)) << g.first;
    }

    // The planned exit left empty is refused on leaving the row.
    type(s->DbgPonto, 17, u"SaidaPrevistaturnoum"_s, u""_s);
    s->DbgPonto->setCurrentIndex(s->pontoModel->index(18, 2));
    EXPECT_EQ(lastBox(), u"Horário não pode ficar em Branco !!!"_s);
    EXPECT_EQ(s->DbgPonto->currentIndex().row(), 17);
    ui::MessageBoxScript::clear();
    s->Preview->click();
    EXPECT_EQ(lastBox(), u"Horário não pode ficar em Branco !!!"_s);
    EXPECT_FALSE(s->lastPrint());
    s->Cancelar->click();
    EXPECT_EQ(stored(u"saidaprevistaturnoum"_s), u"12:00:00"_s);

    // A correction of the 18th, then a move to the 19th: the 18th's save is
    // refused and the occurrence goes to the 18th.
    type(s->DbgAjustado, 17, u"CorrecaoEntradaturnoum"_s, u"07:00"_s);
    s->DbgAjustado->setCurrentIndex(s->ajustadoModel->index(18, 6));
    EXPECT_EQ(lastBox(), u"ANA, Ocorrência não pode ficar em Branco !!!"_s);
    EXPECT_EQ(s->DbgAjustado->currentIndex().row(), 17);
    type(s->DbgAjustado, 17, u"motivo"_s, u"ATESTADO"_s);
    QTest::keyClicks(s->Ocorrencia, u"consulta"_s);
    s->Gravar->click();
    EXPECT_EQ(stored(u"ifnull(correcaoentradaturnoum,''),ifnull(motivo,''),ifnull(ocorrencia,'')"_s), u"07:00:00|ATESTADO|consulta"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.ponto where usuario='ANA' and (motivo<>'' or correcaoentradaturnoum is not null)"_s),
              u"1"_s);
}

// The month and the employee typed above the sheet take effect by "Montar":
// until then the totals and the print are those of the sheet shown.
TEST_F(TimeClock, ThePrintAndTotalsAreTheSheetShown)
{
    hub().office().PrepareTimeClockMonth(u"ANA"_s, u"18/03/2025"_s);
    exec(u"update `%1`.ponto set entradaturnoum='08:00',saidaturnoum='12:00' where usuario='ANA' and data='2025-03-17'"_s);
    exec(u"insert into `%1`.ponto (usuario,data,entradaturnoum,saidaturnoum) values ('ANA','2025-02-10','09:00','10:00'),"
         u"('BETO','2025-03-17','08:00','09:00')"_s);
    auto s = open();
    s->Pg->setCurrentIndex(1);
    ASSERT_EQ(s->LbRealizado->text(), u" 04:00"_s);
    for (const auto& [employee, month] : {std::pair{u"ANA"_s, u"02/2025"_s}, std::pair{u"BETO"_s, u"03/2025"_s}}) {
        s->CbFuncionario->setCurrentIndex(s->CbFuncionario->findText(employee));
        s->DataPonto->setText(month);
        s->Preview->click();
        ASSERT_TRUE(s->lastPrint());
        const QString dump = s->lastPrint()->dump();
        EXPECT_TRUE(dump.contains(u"Horas Trabalhadas de ANA Mês/Ano=03/2025"_s)) << qPrintable(employee + month);
        EXPECT_TRUE(dump.contains(u"Horas Trabalhadas =  04:00"_s)) << qPrintable(employee + month);
        EXPECT_EQ(s->LbRealizado->text(), u" 04:00"_s);
        for (QDialog* d : printing::openPreviews())
            d->close();
    }
    // "Montar" shows the one chosen, and its print is of it.
    s->BtMontarFolhaPonto->click();
    EXPECT_EQ(s->LbRealizado->text(), u" 01:00"_s);
    s->Preview->click();
    EXPECT_TRUE(s->lastPrint()->dump().contains(u"Horas Trabalhadas de BETO Mês/Ano=03/2025"_s));
    for (QDialog* d : printing::openPreviews())
        d->close();
}

// The server refuses to put the corrected times in place of the punched
// ones on the print's work table: no sheet is printed with the punched
// times, the user is told what failed, the refusal is in the audit log and
// the work table goes.
TEST_F(TimeClock, APrintWhoseCorrectionsAreRefusedStops)
{
    hub().office().PrepareTimeClockMonth(u"ANA"_s, u"18/03/2025"_s);
    exec(u"update `%1`.ponto set entradaturnoum='09:30',saidaturnoum='12:00',correcaoentradaturnoum='08:00' "
         u"where usuario='ANA' and data='2025-03-17'"_s);
    auto s = open();
    s->Pg->setCurrentIndex(1);
    const QString workTables = u"select count(*) from information_schema.columns where table_schema='%1' and column_name='imptrab'"_s;
    ASSERT_EQ(value(workTables), u"0"_s);
    const auto previews = printing::openPreviews().size();
    // Another session takes the work table's punched column away at once.
    db::setStepHook([&](const char* step) {
        if (QLatin1String(step) != QLatin1String("ponto.impressao.tabela"))
            return;
        const QString work = value(u"select table_name from information_schema.columns where table_schema='%1' "
                                   u"and column_name='imptrab' limit 1"_s);
        exec(u"alter table `%1`."_s + work + u" drop column entradaturnoum"_s);
    });
    ui::MessageBoxScript::clear();
    s->Preview->click();
    db::setStepHook({});
    EXPECT_FALSE(s->lastPrint());
    EXPECT_EQ(printing::openPreviews().size(), previews);
    EXPECT_TRUE(lastBox().contains(u"horas batidas pelas corrigidas"_s)) << lastBox().toStdString();
    EXPECT_EQ(value(u"select count(*) from `%1`."_s + hub().auditLog().auditTableName()
                    + u" where operacao='Executa Sql Rede' and detalhe like '%set Entradaturnoum=CorrecaoEntradaturnoum%'"_s),
              u"1"_s);
    EXPECT_EQ(value(workTables), u"0"_s);
}

// Two workstations with the same free slot: the punch confirmed second does
// not write over the one stored first, and says so.
TEST_F(TimeClock, APunchDoesNotOverwriteOneStoredMeanwhile)
{
    const auto first = punch(u"ANA"_s, u"1234"_s, false);
    serverAt("08:03:30");
    punch(u"ANA"_s, u"1234"_s);
    ASSERT_EQ(punched(u"ANA"_s, u"2025-03-18"_s), u"08:03:00|||"_s);
    ui::MessageBoxScript::clear();
    ASSERT_TRUE(first->siga_[0]->isEnabled());
    QTest::mouseClick(first->siga_[0], Qt::LeftButton);
    EXPECT_EQ(punched(u"ANA"_s, u"2025-03-18"_s), u"08:03:00|||"_s);
    EXPECT_TRUE(lastBox().contains(u"outro micro"_s)) << lastBox().toStdString();
}

// Two workstations building one employee's month at once: a day the other
// wrote after this one looked for it is not written again, and the month
// counts it once.
TEST_F(TimeClock, AMonthBuiltMeanwhileElsewhereKeepsOneRowADay)
{
    bool written = false;
    db::setStepHook([&](const char* step) {
        if (written || QLatin1String(step) != QLatin1String("ponto.mes.dia"))
            return;
        written = true;
        exec(u"insert into `%1`.ponto (usuario,data,entradaturnoum,saidaturnoum) values ('ANA','2025-03-01','08:00','09:00')"_s);
    });
    hub().office().PrepareTimeClockMonth(u"ANA"_s, u"18/03/2025"_s);
    db::setStepHook({});
    ASSERT_TRUE(written);
    EXPECT_EQ(value(u"select count(*) from `%1`.ponto where usuario='ANA' and data='2025-03-01'"_s), u"1"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.ponto where usuario='ANA'"_s), u"31"_s);
}

// A day adjusted after another employee was chosen, without "Montar": the
// save reloads the sheet on screen, not the one chosen above it.
TEST_F(TimeClock, SavingADayKeepsTheSheetShown)
{
    hub().office().PrepareTimeClockMonth(u"ANA"_s, u"18/03/2025"_s);
    exec(u"insert into `%1`.ponto (usuario,data,entradaturnoum,saidaturnoum) values ('BETO','2025-03-17','08:00','09:00')"_s);
    auto s = open();
    s->Pg->setCurrentIndex(1);
    ASSERT_EQ(s->Folha.textOf(u"usuario"_s), u"ANA"_s);
    s->CbFuncionario->setCurrentIndex(s->CbFuncionario->findText(u"BETO"_s));
    s->DataPonto->setText(u"02/2025"_s);
    s->DbgAjustado->setCurrentIndex(s->ajustadoModel->index(17, s->ajustadoModel->columnOf(u"CorrecaoEntradaturnoum"_s)));
    s->ajustadoModel->setData(s->DbgAjustado->currentIndex(), u"08:00"_s, Qt::EditRole);
    s->DbgAjustado->setCurrentIndex(s->ajustadoModel->index(17, s->ajustadoModel->columnOf(u"motivo"_s)));
    s->ajustadoModel->setData(s->DbgAjustado->currentIndex(), u"ATESTADO"_s, Qt::EditRole);
    QTest::keyClicks(s->Ocorrencia, u"consulta"_s);
    // A mere move to the next day saves the 18th.
    s->DbgAjustado->setCurrentIndex(s->ajustadoModel->index(18, 2));
    EXPECT_EQ(value(u"select ifnull(motivo,'') from `%1`.ponto where usuario='ANA' and data='2025-03-18'"_s), u"ATESTADO"_s);
    EXPECT_EQ(s->Folha.recordCount(), 31);
    EXPECT_EQ(s->Folha.textOf(u"usuario"_s), u"ANA"_s);
    EXPECT_EQ(s->Ajustado.textOf(u"usuario"_s), u"ANA"_s);
    EXPECT_EQ(s->LbAjustes->text(), u"1"_s);
    s->Preview->click();
    ASSERT_TRUE(s->lastPrint());
    EXPECT_TRUE(s->lastPrint()->dump().contains(u"Horas Trabalhadas de ANA Mês/Ano=03/2025"_s));
    for (QDialog* d : printing::openPreviews())
        d->close();
}

} // namespace
