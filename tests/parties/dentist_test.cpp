// The dentist register driven by keys: the checks of a save, the rename
// carried into the appointment tables in one write, the deletion guard, the
// schedule times as typed and the generation of the appointment slots.
#include "parties_fixture.h"
#include "parties/parties_api.h"
#include "parties/tabeladentista.h"
#include "shell/menu/screens.h"
#include "shell/hub/schemaengine.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace parties_test {

using parties::internal::TTabelaDentista;

// Drives the dentist form through keys and clicks and then reads the database back, so a check
// covers both what the form shows and what it stores. The suite set-up builds the tables, each
// test starts from emptied ones with one specialty and four rights, and rows a form should find
// are inserted before its prepare(). The typing helpers edit the current record, and generate()
// runs the slot dialog from button to Return key. Messages pile up in a shared script, which is
// why tests clear it between steps and queue an answer before a click that asks for confirmation.
class Dentists : public PartiesTest {
protected:
    // The segunda and radiog tables are used by the tests below but are not in this list, so the
    // two loops over it leave them alone.
    static inline const QStringList kDentalTables = {u"dentista"_s, u"espdente"_s, u"terca"_s,  u"quarta"_s, u"quinta"_s,
                                                     u"sexta"_s,    u"sabado"_s,   u"domingo"_s, u"radiogdt"_s};
    static void SetUpTestSuite()
    {
        // The base set-up comes first because the loop already works through hub().
        PartiesTest::SetUpTestSuite();
        for (const QString& t : kDentalTables)
            hub().schema().RebuildTable(t, false);
    }
    void SetUp() override
    {
        PartiesTest::SetUp();
        for (const QString& t : kDentalTables)
            exec(u"delete from `%1`."_s + t);
        // The loop has just emptied espdente, so ORTODONTIA is the one valid specialty and any
        // other name fails the check.
        exec(u"insert into `%1`.espdente (descricao) values ('ORTODONTIA')"_s);
        // Full rights are the starting point; the rights test replaces this list before it creates
        // a form.
        hub().ListaDireitos = {u"dentistaver"_s, u"dentistaincluir"_s, u"dentistaexcluir"_s, u"dentistaalterar"_s};
    }
    static void typeCell(TTabelaDentista& s, const QString& field, const QString& text)
    {
        // recNo() counts from 1 and grid rows from 0, hence the subtraction; qMax keeps the row at
        // 0 when the record number is 0.
        typeInGrid(s.DbgCliente, s.dentistaModel, qMax(0, s.Dentista.recNo() - 1), field, text);
        // The view hands the cell's text over through its event queue.
        QCoreApplication::sendPostedEvents();
    }
    static void typeField(TTabelaDentista& s, const QString& field, const QString& text)
    {
        typeInto(s.Pagina, s.edits.value(field), text);
    }
    // Monday morning from 08:00 to 12:00 every 30 minutes, two chairs.
    static void mondayMorning(const QString& name, const QString& chairs = u"2"_s, const QString& interval = u"30"_s)
    {
        // The chairs and the interval go into the statement unquoted, so they must be numeric
        // text; the name must not contain a quote. Columns of the other days and of the afternoon
        // are not set.
        exec(u"insert into `%1`.dentista (nome,segmanini,segmanfim,segmanint,segmancad) values ('"_s + name
             + u"','08:00','12:00',"_s + interval + u","_s + chairs + u")"_s);
    }
    // Takes dates as dd/mm/yyyy and expects the form to stand on the dentist whose slots are
    // wanted. A failed ASSERT_TRUE leaves this helper, not the calling test, which goes on to its
    // own checks.
    static void generate(TTabelaDentista& s, const QString& from, const QString& to)
    {
        s.Montar->click();
        ASSERT_TRUE(s.PnMontagem->isVisible());
        EXPECT_EQ(s.LbAtual->text(), u"Dentista: "_s + s.Dentista.textOf(u"NOME"_s));
        s.DataInicio->setText(from);
        s.DataFim->setText(to);
        s.DataFim->setFocus();
        // Return in the end date starts the generation, so both dates must be filled in before it.
        QTest::keyClick(s.DataFim, Qt::Key_Return);
    }
    // The condition is pasted in as it is; passing 1 counts the whole table.
    static QString count(const QString& where) { return value(u"select count(*) from `%1`.segunda where "_s + where); }
};

// Walks one new row from two failures to one and then to none. The row stays in edit after a
// refused save, so each step corrects a single field and saves again.
TEST_F(Dentists, ASaveCleansTheNameAndChecksSpecialtyCpfAndTheLastFailureSpeaks)
{
    TTabelaDentista s(hub());
    ASSERT_TRUE(s.prepare());
    s.show();
    // Zero takes the singular in the title; with two rows the same form says "2 Doutores".
    EXPECT_EQ(s.windowTitle(), u"0 Doutor"_s);
    EXPECT_FALSE(s.Imprimir->isVisible());
    s.Incluir->click();
    EXPECT_EQ(s.Status->text(), u"Inclusão"_s);
    // The accented letter is typed as its own key.
    s.DbgCliente->setFocus();
    // The table is empty, so the row just added is row 0, and column 0 holds the name.
    s.DbgCliente->setCurrentIndex(s.dentistaModel->index(0, 0));
    QTest::keyClick(s.DbgCliente, Qt::Key_F2);
    // The F2 key opens the cell's line edit as a child of the viewport; it has to be looked up
    // after the key, since it exists only while the cell is edited.
    auto* editor = s.DbgCliente->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    // The name is typed as d'ávila and must be stored as DÁVILA: the apostrophe is dropped and the
    // letters, the accented one included, become capitals.
    QTest::keyClicks(editor, u"d'"_s);
    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_Aacute, u"á"_s, Qt::NoModifier);
    QTest::keyClicks(editor, u"vila"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // Queued calls are delivered first and the remaining posted events after them, so the text has
    // left the editor before the next cell is typed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents();
    typeCell(s, u"ESPECIALIDADE"_s, u"PEDIATRIA"_s);
    // The check digits for 111.444.777 are 35: the weighted sum 162 leaves 8 on division by 11,
    // giving 3, and the second sum 204 leaves 6, giving 5. An ending of 00 therefore fails.
    typeField(s, u"CPF"_s, u"111.444.777-00"_s);
    s.Gravar->click();
    // The specialty and the CPF both fail: the CPF's message is the one shown.
    EXPECT_EQ(texts(), QStringList{u"Dígito Verificador do CPF Incorreto. Verifique !!!"_s});
    // A refused save must not leave a partial row behind.
    EXPECT_EQ(value(u"select count(*) from `%1`.dentista"_s), u"0"_s);
    ui::MessageBoxScript::clear();
    // A CPF with nothing but its mask characters counts as not filled in and passes, which leaves
    // the specialty's message as the one shown.
    typeField(s, u"CPF"_s, u"   .   .   -"_s);
    s.Gravar->click();
    EXPECT_EQ(texts(), QStringList{u"JOAO, Especialidade não cadastrada na Tabela de Especialidade. Verifique !!!"_s});
    ui::MessageBoxScript::clear();
    typeCell(s, u"ESPECIALIDADE"_s, u"ORTODONTIA"_s);
    s.Gravar->click();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u"\n"_s).toStdString();
    EXPECT_EQ(value(u"select concat(nome,'|',especialidade) from `%1`.dentista"_s), u"DÁVILA|ORTODONTIA"_s);
    EXPECT_EQ(s.Status->text(), u"Gravado"_s);

    // An empty name is refused.
    s.Incluir->click();
    s.Gravar->click();
    EXPECT_EQ(texts(), QStringList{u"JOAO, Nome do Dentista não pode Ficar em Branco. Verifique."_s});
    // Drops the nameless row, so the form is not destroyed in the middle of an insertion.
    s.Cancelar->click();
}

// The rename is tried twice: first with a trigger that makes one table's update fail, then without
// it. Only when all the updates succeed may the new name appear anywhere.
TEST_F(Dentists, ARenameCarriesIntoEveryAppointmentTableInOneWrite)
{
    // BIA is the control: her rows sit beside those of ANA in each table and must come through
    // both attempts unchanged.
    exec(u"insert into `%1`.dentista (nome) values ('ANA'),('BIA')"_s);
    for (const char* t : {"segunda", "terca", "quarta", "quinta", "sexta", "sabado", "domingo", "radiog", "radiogdt"})
        exec(u"insert into `%1`."_s + QLatin1String(t) + u" (dentista) values ('ANA'),('BIA')"_s);
    TTabelaDentista s(hub());
    ASSERT_TRUE(s.prepare());
    s.show();
    EXPECT_EQ(s.windowTitle(), u"2 Doutores"_s);

    // A statement of the cascade that fails takes the row back with it.
    ASSERT_TRUE(exec(u"create trigger `%1`.falha before update on `%1`.domingo for each row "
                     "signal sqlstate '45000' set message_text='falha forçada'"_s));
    typeCell(s, u"NOME"_s, u"Ana Lima"_s);
    EXPECT_EQ(s.Status->text(), u"Alteração"_s);
    s.Gravar->click();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].contains(u"falha forçada"_s));
    // Sorting inside group_concat gives one string that does not depend on the row order, so a
    // single comparison covers both names.
    EXPECT_EQ(value(u"select group_concat(nome order by nome) from `%1`.dentista"_s), u"ANA,BIA"_s);
    // The failing table is domingo, yet segunda must also still read ANA: the dentist row and the
    // appointment tables stand or fall together.
    EXPECT_EQ(value(u"select group_concat(dentista order by dentista) from `%1`.segunda"_s), u"ANA,BIA"_s);

    exec(u"drop trigger `%1`.falha"_s);
    ui::MessageBoxScript::clear();
    // typeCell writes to the current record, so the form is put back on ANA after the failed save;
    // otherwise the new name could land on BIA.
    ASSERT_TRUE(s.Dentista.locate(u"NOME"_s, {u"ANA"_s}));
    typeCell(s, u"NOME"_s, u"Ana Lima"_s);
    s.Gravar->click();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u"\n"_s).toStdString();
    for (const char* t : {"segunda", "terca", "quarta", "quinta", "sexta", "sabado", "domingo", "radiog", "radiogdt"})
        EXPECT_EQ(value(u"select group_concat(dentista order by dentista) from `%1`."_s + QLatin1String(t)), u"ANA LIMA,BIA"_s)
            << t;
}

// The slot inserted here has an empty patient, so it is a free one, and it still blocks the
// deletion. Once it is removed the same click succeeds.
TEST_F(Dentists, AnySlotBookedOrFreeBlocksTheDeletion)
{
    exec(u"insert into `%1`.dentista (nome) values ('ANA')"_s);
    // 10 December 2026 is a Thursday, which matches the quinta table.
    exec(u"insert into `%1`.quinta (dentista,data,paciente) values ('ANA','2026-12-10 08:00:00','')"_s);
    TTabelaDentista s(hub());
    ASSERT_TRUE(s.prepare());
    s.show();
    // The answer must be queued before the click, because the confirmation is asked while the
    // click is being handled.
    ui::MessageBoxScript::queue(u"SIM"_s);
    s.Excluir->click();
    // Entry 0 is the confirmation question, so the refusal is entry 1.
    EXPECT_EQ(texts().value(1), u"JOAO, Impossível Excluir, Pois existem dados em Marcação de Agenda, exclua primeiro estes depois volte "
                                u"e exclua o Dentista !!!"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.dentista"_s), u"1"_s);

    // The slot is deleted from the Thursday page, then the dentist.
    s.Pagina->setCurrentWidget(s.Pagina->findChild<QWidget*>(u"PgAgenda"_s));
    // The week tabs count from Monday as 0, so Thursday is 3.
    s.Semana->setCurrentIndex(3);
    EXPECT_EQ(s.agendaModel->rowCount(), 1);
    ui::MessageBoxScript::queue(u"SIM"_s);
    s.findChild<QPushButton*>(u"ExcluirQuinta"_s)->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.quinta"_s), u"0"_s);
    ui::MessageBoxScript::queue(u"SIM"_s);
    s.Excluir->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.dentista"_s), u"0"_s);
    EXPECT_EQ(s.windowTitle(), u"0 Doutor"_s);
}

TEST_F(Dentists, ScheduleTimesAsTyped)
{
    mondayMorning(u"ANA"_s);
    TTabelaDentista s(hub());
    ASSERT_TRUE(s.prepare());
    s.show();
    // An end not after the start is refused and not stored.
    typeField(s, u"SEGMANFIM"_s, u"0800"_s);
    EXPECT_EQ(texts(), QStringList{u"JOAO, A Hora Fim não Pose ser menor ou igual a Inicial !!!"_s});
    // The stored value carries seconds; the first five characters are the hours and minutes.
    EXPECT_EQ(s.Dentista.textOf(u"SEGMANFIM"_s).left(5), u"12:00"_s);
    // A start in the hour 0 empties the start and its end.
    typeField(s, u"SEGMANINI"_s, u"0030"_s);
    EXPECT_TRUE(s.Dentista.fieldByName(u"SEGMANINI"_s).isNull());
    EXPECT_TRUE(s.Dentista.fieldByName(u"SEGMANFIM"_s).isNull());
    // The empty field still shows the colon of its mask, which is removed before the text is
    // tested.
    EXPECT_TRUE(s.edits.value(u"SEGMANFIM"_s)->text().remove(u':').trimmed().isEmpty());
    // The start goes in before the end, since the end is checked against it: 11:00 is later than
    // 09:30 and is accepted.
    typeField(s, u"SEGMANINI"_s, u"0930"_s);
    typeField(s, u"SEGMANFIM"_s, u"1100"_s);
    s.Gravar->click();
    EXPECT_EQ(value(u"select concat(segmanini,'-',segmanfim) from `%1`.dentista"_s), u"09:30:00-11:00:00"_s);
    s.resize(1024, 768);
    testing_support::keepPicture(&s, u"tabeladentista-horario.png"_s);
}

TEST_F(Dentists, EnterWalksTheGridIntoThePagesAndTheListsOfferStatesAndIntervals)
{
    exec(u"delete from `%1`.estado"_s);
    // The codes are inserted out of order, so the sorted list expected below shows that the form
    // orders them.
    exec(u"insert into `%1`.estado (codigo) values ('SP'),('RJ'),('MG')"_s);
    mondayMorning(u"ANA"_s);
    TTabelaDentista s(hub());
    ASSERT_TRUE(s.prepare());
    // The checks below read QApplication::focusWidget(), which is null unless a window of the
    // application is active; showing the form is not enough.
    activate(&s);
    // Enter along the columns; from the last one into the first field.
    const int last = s.dentistaModel->columnCount() - 1;
    s.DbgCliente->setFocus();
    // Starts one column before the last, so the first Return tests a step inside the grid and the
    // second the step out of it.
    s.DbgCliente->setCurrentIndex(s.dentistaModel->index(0, last - 1));
    QTest::keyClick(s.DbgCliente, Qt::Key_Return);
    EXPECT_EQ(s.DbgCliente->currentIndex().column(), last);
    QTest::keyClick(s.DbgCliente, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), s.edits.value(u"IDENTIDADE"_s));
    // Enter in a field goes on to the next one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), s.edits.value(u"CPF"_s));

    // The UF fields list the state codes; the intervals the usual steps.
    for (const char* name : {"CbRESIDENCIALUF", "CbCOMERCIALUF"}) {
        auto* uf = s.findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_TRUE(uf) << name;
        QStringList listed;
        for (int i = 0; i < uf->count(); ++i)
            listed << uf->itemText(i);
        EXPECT_EQ(listed, (QStringList{u"MG"_s, u"RJ"_s, u"SP"_s})) << name;
    }
    auto* interval = s.findChild<QComboBox*>(u"CbSEGMANINT"_s);
    ASSERT_TRUE(interval);
    EXPECT_EQ(interval->count(), 12);
    EXPECT_EQ(interval->itemText(0), u"15"_s);
    EXPECT_EQ(interval->itemText(11), u"190"_s);
    // A step chosen from the list is taken; another may be typed.
    s.Pagina->setCurrentWidget(interval->parentWidget());
    interval->setFocus();
    interval->setCurrentIndex(interval->findText(u"45"_s));
    // Setting the index from code does not emit activated(), which Qt keeps for a choice by the
    // user, so the test emits it itself.
    emit interval->activated(interval->currentIndex());
    EXPECT_EQ(s.Dentista.textOf(u"SEGMANINT"_s), u"45"_s);
    typeField(s, u"SEGMANINT"_s, u"20"_s);
    auto* uf = s.findChild<QComboBox*>(u"CbRESIDENCIALUF"_s);
    s.Pagina->setCurrentWidget(uf->parentWidget());
    uf->setFocus();
    uf->setCurrentIndex(uf->findText(u"RJ"_s));
    emit uf->activated(uf->currentIndex());
    // Enter in the e-mail field saves the dentist.
    typeField(s, u"EMAIL"_s, u"ana@clinica.com.br"_s);
    // Nothing clicks Gravar here: leaving the edit state is the sign that Enter saved. The
    // interval read back is 20, the typed value that replaced the 45 from the list.
    EXPECT_FALSE(editing(s.Dentista)) << texts().join(u'\n').toStdString();
    EXPECT_EQ(value(u"select concat(segmanint,'|',residencialuf,'|',email) from `%1`.dentista"_s), u"20|RJ|ana@clinica.com.br"_s);
}

TEST_F(Dentists, MontarAgendaGeneratesTheSlotsAndRegeneratesOnlyTheFreeOnes)
{
    mondayMorning(u"ANA"_s);
    TTabelaDentista s(hub());
    ASSERT_TRUE(s.prepare());
    s.show();
    // 7 December 2026 is a Monday: 08:00 to 12:00 (both included), 2 chairs.
    generate(s, u"07/12/2026"_s, u"07/12/2026"_s);
    EXPECT_EQ(texts(), QStringList{u"JOAO, Geração de Agenda realizada com Sucesso !!!"_s});
    EXPECT_EQ(count(u"dentista='ANA'"_s), u"18"_s);
    EXPECT_EQ(count(u"data='2026-12-07 12:00:00'"_s), u"2"_s);
    // The least and the greatest quemgerou are both JOAO, so all rows carry that user; count()
    // skips nulls, so 0 means no slot has a confirmation time.
    EXPECT_EQ(value(u"select concat(min(quemgerou),max(quemgerou),count(datahoraconfirmado)) from `%1`.segunda"_s), u"JOAOJOAO0"_s);

    // One 09:00 slot booked: the other 17 go and come back, 09:00 keeps the
    // booked row and gets one free beside it.
    exec(u"update `%1`.segunda set paciente='PEDRO' where data='2026-12-07 09:00:00' limit 1"_s);
    // The highest recno before the second run separates kept rows from new ones: 17 above it means
    // the free slots were replaced and the booked one was not.
    const QString lastRecno = value(u"select max(recno) from `%1`.segunda"_s);
    ui::MessageBoxScript::clear();
    generate(s, u"07/12/2026"_s, u"07/12/2026"_s);
    EXPECT_EQ(count(u"dentista='ANA'"_s), u"18"_s);
    EXPECT_EQ(count(u"recno>"_s + lastRecno), u"17"_s);
    EXPECT_EQ(count(u"data='2026-12-07 09:00:00' and paciente='PEDRO'"_s), u"1"_s);
    EXPECT_EQ(count(u"data='2026-12-07 09:00:00'"_s), u"2"_s);

    // Two weeks give each Monday its slots; other days have no hours.
    generate(s, u"07/12/2026"_s, u"20/12/2026"_s);
    EXPECT_EQ(count(u"dentista='ANA'"_s), u"36"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.terca"_s), u"0"_s);

    // The Monday page lists them.
    s.Pagina->setCurrentWidget(s.Pagina->findChild<QWidget*>(u"PgAgenda"_s));
    s.Semana->setCurrentIndex(0);
    EXPECT_EQ(s.agendaModel->rowCount(), 36);
    s.resize(1024, 768);
    testing_support::keepPicture(&s, u"tabeladentista.png"_s);
}

// Each case breaks one part of a Monday morning: no chairs, or an interval of 0. The form must
// refuse before it deletes, and lead the user to the field to correct.
TEST_F(Dentists, AScheduleThatCannotProduceItsSlotsDeletesNothing)
{
    struct Case {
        const char16_t* chairs;
        const char16_t* interval;
        const char16_t* message;
        const char16_t* caption;
        const char16_t* focus;
    } cases[] = {
        {u"0", u"30", u"JOAO Quantidade de Cadeiras de Segunda Manhã não pode ser igual a Zero.", u"Atenção", u"SEGMANCAD"},
        {u"2", u"0", u"JOAO, O Intervalo tem que ser maior que zero pois existe Horário Definido !!!", u"Erro", u"SEGMANINT"},
    };
    // Both cases run inside one SetUp, so the loop empties the two tables and the messages itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.focus).toStdString());
        exec(u"delete from `%1`.dentista"_s);
        exec(u"delete from `%1`.segunda"_s);
        mondayMorning(u"ANA"_s, QString::fromUtf16(c.chairs), QString::fromUtf16(c.interval));
        // This free slot would be removed by a generation that goes ahead; finding it at the end
        // proves that the refusal came first.
        exec(u"insert into `%1`.segunda (dentista,data) values ('ANA','2026-12-07 08:00:00')"_s);
        ui::MessageBoxScript::clear();
        TTabelaDentista s(hub());
        ASSERT_TRUE(s.prepare());
        s.show();
        generate(s, u"07/12/2026"_s, u"07/12/2026"_s);
        // Fatal on purpose, since the next lines read entry 0.
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
        EXPECT_EQ(ui::MessageBoxScript::shown()[0].text, QString::fromUtf16(c.message));
        EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, QString::fromUtf16(c.caption));
        EXPECT_FALSE(s.PnMontagem->isVisible());
        EXPECT_EQ(s.Pagina->currentWidget()->objectName(), u"PgHorario"_s);
        // (The interval is a list: the list holds the focus for its field.)
        QLineEdit* field = s.edits.value(QString::fromUtf16(c.focus));
        // In an editable list the line edit is a child of the combo box, so its parent is accepted
        // as the focus holder too.
        EXPECT_TRUE(s.focusWidget() == field || s.focusWidget() == field->parentWidget());
        EXPECT_EQ(count(u"1"_s), u"1"_s);
    }
}

// Three sets of rights: viewing alone opens the form with its buttons disabled, none at all makes
// prepare() fail with a message, and the last set opens the form from the customer register.
TEST_F(Dentists, RightsAndTheCustomerRegistersLabel)
{
    hub().ListaDireitos = {u"doutorver"_s};
    {
        TTabelaDentista s(hub());
        ASSERT_TRUE(s.prepare());
        EXPECT_FALSE(s.Incluir->isEnabled());
        EXPECT_FALSE(s.Excluir->isEnabled());
        EXPECT_FALSE(s.Alterar->isEnabled());
    }
    hub().ListaDireitos = {};
    {
        TTabelaDentista s(hub());
        EXPECT_FALSE(s.prepare());
        EXPECT_EQ(texts(), QStringList{u"JOAO, Você não tem Direito a Ver a Tabela de Dentistas !!!"_s});
    }
    hub().ListaDireitos = {u"dentistaver"_s, u"aeiincluircliente"_s, u"aeialterarcliente"_s};
    const QString module = hub().setting(u"NomeModulo"_s);
    hub().setSetting(u"NomeModulo"_s, u"DENTAL ZIVARA"_s);
    parties::registerScreens();
    parties::internal::TGerCliente customers(hub());
    customers.prepare({}, {}, {});
    customers.show();
    // Restored before the first assertion that can end the test, so a failure cannot leave the
    // changed module name to later tests.
    hub().setSetting(u"NomeModulo"_s, module);
    auto* label = customers.findChild<QLabel*>(u"LbDENTISTA"_s);
    ASSERT_TRUE(label);
    // The label's page has to be in front for the mouse click to reach a visible widget.
    customers.Paginas->setCurrentWidget(label->parentWidget());
    QTest::mouseClick(label, Qt::LeftButton);
    TTabelaDentista* found = nullptr;
    // The click creates the window, so the test holds no pointer to it and searches the top-level
    // widgets; hidden ones are passed over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<TTabelaDentista*>(w); d && d->isVisible())
            found = d;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->windowTitle(), u"0 Doutor"_s);
    found->close();
}

} // namespace parties_test
