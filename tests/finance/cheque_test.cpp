// Cheques on paper: the layout editor storing a bank's defaults and the
// places the user drags the fields to, and the ledger's cheque printed at
// those places, with its refusals and its copy.
#include "boxanswers.h"
#include "previewcloser.h"
#include "routine_fixture.h"
#include "fixtures.h"
#include "finance/finance_api.h"
#include "finance/ledger/cheques.h"
#include "finance/ledger/cprcontas.h"
#include "platform/print/pages.h"
#include "platform/report/bandedreport.h"
#include "printing/printing_api.h"
#include "shell/components/registerframe.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/hub/auditlog.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace testing_support;
using finance::internal::ChequeField;
using finance::internal::TCprContas;
using finance::internal::TDefineCheque;

namespace {

// Drives the cheque layout editor and the ledger's cheque panel with simulated keys and mouse, and
// compares what reaches the bank's row, the print and the audit table. The shared state is the
// layout, sixteen position columns in banco, which the editor writes and the ledger's cheque
// reads. A payable reaches it by name: its clienteconta finds the row in conta, whose nomebanco
// finds the description in banco. SetUp refills these tables for each test, and a test adds its
// payables before it opens the ledger. BoxAnswers is put in place before the action that raises a
// message box, as the box would otherwise wait for a user.
class Cheques : public RoutineTest<Cheques> {
public:
    static QString prefix() { return QStringLiteral("cheques"); }
    static QStringList tables()
    {
        return {QStringLiteral("recpag"), QStringLiteral("rateio"), QStringLiteral("configgr"), QStringLiteral("contador"),
                QStringLiteral("cliente"), QStringLiteral("fornec"), QStringLiteral("vendedor"), QStringLiteral("conta"),
                QStringLiteral("banco"), QStringLiteral("formapag"), QStringLiteral("ccustop"), QStringLiteral("ccustos"),
                QStringLiteral("atividad"), QStringLiteral("tmp\\marca"), QStringLiteral("tmp\\arqdistr"),
                QStringLiteral("tmp\\empresav"), QStringLiteral("tmp\\recpagtp")};
    }

protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        // openEditor goes through shell::Screens, so the finance screens have to be registered
        // first.
        finance::registerScreens();
        clear({QStringLiteral("recpag"), QStringLiteral("conta"), QStringLiteral("banco"), QStringLiteral("fornec")});
        // The copy test counts the rows of marca down to zero, so marks left by an earlier test
        // must not remain.
        exec(hub().Tmp, QStringLiteral("delete from marca"));
        db::Query(&hub().ZivaraRede).exec(QStringLiteral("delete from ") + hub().auditLog().auditTableName());  // none before the first audit
        hub().ListaDireitos = {QStringLiteral("cprverpagar"), QStringLiteral("cpralterarpagar"), QStringLiteral("cprverusuariologado")};
        run(QStringLiteral("insert into fornec (fantasia) values ('BETA')"));
        // The three accounts stand for three outcomes. BANCO X names a bank without positions, in
        // another letter case; CONTA Y names a bank that has no row; CONTA Z names one with a
        // layout.
        run(QStringLiteral("insert into conta (clienteconta,nomebanco) values ('BANCO X','banco do brasil'),"
                           "('CONTA Y','BANCO SUMIDO'),('CONTA Z','BRADESCO')"));
        run(QStringLiteral("insert into banco (codigo,descricao) values ('001','BANCO DO BRASIL')"));
        // The positions are stored as pairs, top before left. The city alone is 0,0, which the
        // editor takes as missing and fills in, while the other fields keep their places.
        run(QStringLiteral("insert into banco (codigo,descricao,chequevalortop,chequevalorleft,chequeextensotop,chequeextensoleft,"
                           "chequeextenso2top,chequeextenso2left,chequenominaltop,chequenominalleft,chequecidadetop,"
                           "chequecidadeleft,chequediatop,chequedialeft,chequemestop,chequemesleft,chequeanotop,chequeanoleft) "
                           "values ('237','BRADESCO',10,500,40,60,62,60,90,20,0,0,120,400,120,460,120,600)"));
        hub().setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
    void TearDown() override
    {
        // The copy test leaves its preview open, so it is closed here before the base class tears
        // down.
        for (QDialog* d : printing::openPreviews())
            d->close();
        RoutineTest::TearDown();
    }
    // Returns the sixteen positions as one string, top before left in each pair. concat_ws skips
    // NULL, so the second line of words, which can still be unset when the rest is stored, goes
    // through ifnull and shows as 0,0; without that the string would be two numbers short. A NULL
    // in another column does shorten it.
    static QString layout(const char* code)
    {
        return value(QStringLiteral("select concat_ws(',',chequevalortop,chequevalorleft,chequeextensotop,chequeextensoleft,"
                                    "ifnull(chequeextenso2top,0),ifnull(chequeextenso2left,0),chequenominaltop,chequenominalleft,"
                                    "chequecidadetop,chequecidadeleft,chequediatop,chequedialeft,chequemestop,chequemesleft,"
                                    "chequeanotop,chequeanoleft) from banco where codigo='%1'")
                         .arg(QLatin1String(code)));
    }
    // Opens the screen through the shell and then looks for the editor among the top-level
    // windows. The visibility test passes over an editor that is closed but not yet deleted.
    // Returns null if none is showing.
    static TDefineCheque* openEditor(const QString& account)
    {
        shell::Screens::open(hub(), finance::screens::MostraConfiguracaoCheque, {account});
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<TDefineCheque*>(w); e && e->isVisible())
                return e;
        return nullptr;
    }
    // Presses a button as a user would, with the focus on it and Space. The ASSERT leaves this
    // helper alone, so after a missing button the calling test goes on with a failure recorded.
    static void press(QWidget* button)
    {
        ASSERT_NE(button, nullptr);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }
    // A drag of a label with the mouse, from a point inside it by an offset.
    static void drag(QLabel* label, QPoint from, QPoint by)
    {
        // The points are local to the label, with the global position worked out from them. The
        // label sees a full press, move and release; what it does depends on where it was grabbed,
        // since inside it moves and at the right edge it widens.
        QMouseEvent press(QEvent::MouseButtonPress, from, label->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &press);
        const QPoint to = from + by;
        // A move has no button that caused it, hence NoButton, while the held left button is given
        // in the button state.
        QMouseEvent move(QEvent::MouseMove, to, label->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, label->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &release);
    }
    // Inserts an open payable to BETA. The document and due dates differ, 1 and 20 March, so a
    // printed day of 20 shows that the cheque takes the due date. The account may be a name that
    // conta does not hold, which the refusal test uses.
    static void payable(const char* conta, const char* documento = "NF-1", double amount = 1234.56)
    {
        run(QStringLiteral("insert into recpag (empresa,tipo,documento,datadocumento,datavencimento,valorprevisto,valorreal,"
                           "tipolancamento,conciliado,cliente,historico,clienteconta,formapagamento,numerodocumento) values "
                           "('LOJA','1','%1','2024-03-01','2024-03-20',%2,0,'NORMAL','NÃO','BETA','aluguel de março','%3',"
                           "'DINHEIRO','00123')")
                .arg(QLatin1String(documento))
                .arg(amount)
                .arg(QLatin1String(conta)));
    }
    // Finds a widget by its object name, a push button unless another type is given. The result is
    // null if there is none; press reports that, but a direct use does not check it.
    template <typename T = QPushButton>
    static T* child(QWidget* s, const char* name)
    {
        return s->findChild<T*>(QLatin1String(name));
    }
    // Opens the payables and triggers the cheque on the row the list starts at, without marking
    // one. It uses EXPECT because ASSERT cannot be used in a function that returns a value. The
    // tests end by closing the window, and the QPointer turns null if that deletes it.
    static QPointer<TCprContas> chequeOnFirstRow()
    {
        QPointer<TCprContas> s = new TCprContas(hub());
        EXPECT_TRUE(s->abrirModo(QStringLiteral("Pagar")));
        s->findChild<shell::VerbBar*>(QStringLiteral("PnIconis"))->trigger(QStringLiteral("Cheque"));
        EXPECT_EQ(s->openPanel(), child<QFrame>(s, "PnEmitirCheque"));
        return s;
    }
};

TEST_F(Cheques, EditorStoresTheDefaultsOfABankWithoutLayoutAtOnce)
{
    TDefineCheque* e = openEditor(QStringLiteral("BANCO X"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->currentCode(), QStringLiteral("001")) << "the account's bank, its name matched ignoring case";
    // Reading in pairs, the value is at top 14, left 516, and the first line of words at 48, 74.
    // The 0,0 after them is the second line, still NULL in the table.
    EXPECT_EQ(layout("001"), QStringLiteral("14,516,48,74,0,0,98,26,126,200,126,406,126,470,126,602"))
        << "stored without a save; the second line of words is not";
    // A QPoint has left before top, the reverse of the stored pairs: this is top 70, left 74.
    EXPECT_EQ(e->fieldLabel(ChequeField::Extenso2)->pos(), QPoint(74, 70)) << "but shown at its default";
    keepPicture(e, QStringLiteral("define-cheque.png"));
    // Filling in defaults leaves the row's update stamp empty; the save in the next test sets it.
    EXPECT_EQ(value(QStringLiteral("select atualizado from banco where codigo='001'")), QString());

    // Another bank: only its missing city is filled in.
    QComboBox* banks = e->findChild<QComboBox*>(QStringLiteral("NomeBanco"));
    banks->setCurrentText(QStringLiteral("BRADESCO"));
    // Setting the text from code does not emit textActivated, which is for a choice made by the
    // user, so the signal is sent by hand.
    emit banks->textActivated(QStringLiteral("BRADESCO"));
    EXPECT_EQ(layout("237"), QStringLiteral("10,500,40,60,62,60,90,20,126,200,120,400,120,460,120,600"));
    EXPECT_EQ(e->fieldLabel(ChequeField::Valor)->pos(), QPoint(500, 10));

    // A field dragged and the window closed with "Não": nothing changes.
    QLabel* valor = e->fieldLabel(ChequeField::Valor);
    // The label starts at left 500, top 10, and the drag of 30 and 12 takes it to 530, 22.
    drag(valor, QPoint(5, 5), QPoint(30, 12));
    EXPECT_EQ(valor->pos(), QPoint(530, 22));
    EXPECT_TRUE(e->modified());
    {
        // Answers the question that close() raises, so it has to exist before the call. The layout
        // is read again afterwards to show that the drag was not stored.
        BoxAnswers boxes({"NAO"});
        e->close();
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("ana, O Lay-Out foi Alterado deseja grava-lo ?")});
    }
    EXPECT_EQ(layout("237"), QStringLiteral("10,500,40,60,62,60,90,20,126,200,120,400,120,460,120,600"));
}

// Printing from the editor stores the layout first and raises no question. The save covers the
// moved day and the second line of words, but not the changed width of a field.
TEST_F(Cheques, EditorSavesByPreviewWithoutAsking)
{
    TDefineCheque* e = openEditor(QString());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->currentCode(), QStringLiteral("001")) << "no account: the first bank";
    QLabel* dia = e->fieldLabel(ChequeField::Dia);
    // The day starts at its default, left 406 and top 126; the offset of -6 and 4 brings it to
    // left 400, top 130, stored below as 130,400.
    drag(dia, QPoint(3, 3), QPoint(-6, 4));
    // Widening a field is shown only.
    QLabel* nominal = e->fieldLabel(ChequeField::Nominal);
    const int width = nominal->width();
    // Grabbing the label in its last pixel column widens it instead of moving it. The stored pair
    // for this field stays 98,26.
    drag(nominal, QPoint(width - 1, 3), QPoint(20, 0));
    EXPECT_GT(nominal->width(), width);
    {
        PreviewCloser previews;
        // Given no answers: the empty list of texts afterwards proves that no box appeared.
        BoxAnswers boxes;
        press(e->findChild<QPushButton*>(QStringLiteral("Imprimir")));
        EXPECT_EQ(previews.shown, 1);
        EXPECT_TRUE(boxes.texts.isEmpty());
    }
    EXPECT_EQ(layout("001"), QStringLiteral("14,516,48,74,70,74,98,26,126,200,130,400,126,470,126,602"))
        << "the second line of words is stored by the save";
    EXPECT_NE(value(QStringLiteral("select atualizado from banco where codigo='001'")), QString());
    ASSERT_TRUE(e->lastPrint());
    // A dump line is the field's name, its top, its left and then its text.
    EXPECT_TRUE(e->lastPrint()->dump().contains(QStringLiteral("Dia 130 400 14")));
    EXPECT_FALSE(e->modified());
    e->close();

    // An account whose bank is not registered closes the editor with a message.
    BoxAnswers boxes({"OK"});
    shell::Screens::open(hub(), finance::screens::MostraConfiguracaoCheque, {QStringLiteral("CONTA Y")});
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("O Nome do Banco [BANCO SUMIDO] associado a Conta Bancária não Existe. "
                                                      "Verifique na Tabela de Conta Corrente.")});
    // Objects released with deleteLater go when their deferred event is handled. The test sends
    // those events itself, so that the loop below does not meet an editor waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TDefineCheque*>(w) && w->isVisible());
}

TEST_F(Cheques, ChequePrintsItsFieldsAtTheBanksPlaces)
{
    payable("CONTA Z");
    // The seeded city is at 0,0. These places differ from the editor's default of 126,200, so the
    // printed line shows that they come from the bank's row.
    run(QStringLiteral("update banco set chequecidadetop=130,chequecidadeleft=210 where codigo='237'"));
    QPointer<TCprContas> s = chequeOnFirstRow();
    child<QCheckBox>(s, "CkChequeNominal")->click();
    child<QLineEdit>(s, "ChequeCidade")->setText(QStringLiteral("CAMPINAS"));
    // Copy and back are switched off so that a single preview, the cheque itself, is counted.
    child<QCheckBox>(s, "CkCopia")->setChecked(false);
    child<QCheckBox>(s, "CkVerso")->setChecked(false);
    keepPicture(s->openPanel(), QStringLiteral("emitir-cheque.png"));
    {
        PreviewCloser previews;
        press(child(s, "SigaImprimirCheque"));
        EXPECT_EQ(previews.shown, 1);
    }
    ASSERT_TRUE(s->lastCheque());
    const QStringList printed = s->lastCheque()->dump();
    ASSERT_EQ(printed.size(), 8) << printed.join(u'\n').toStdString();
    EXPECT_EQ(printed[0], QStringLiteral("Valor 10 500 * 1.234,56 *"));
    EXPECT_TRUE(printed[1].startsWith(QStringLiteral("Extenso1 40 60 ( UM MIL, DUZENTOS"))) << printed[1].toStdString();
    EXPECT_TRUE(printed[2].startsWith(QStringLiteral("Extenso2 62 60 ")));
    EXPECT_EQ(printed.mid(3), QStringList({QStringLiteral("Nominal 90 20 BETA"), QStringLiteral("Cidade 130 210 CAMPINAS"),
                                           QStringLiteral("Dia 120 400 20"), QStringLiteral("Mes 120 460 Março"),
                                           QStringLiteral("Ano 120 600 2024")}));
    // The two lines are the words as the panel's box wraps them.
    const QLabel* words = child<QLabel>(s, "ValorExtenso1");
    const QString shown = words->text().simplified();
    EXPECT_TRUE(shown.startsWith((printed[1].section(u' ', 3) + u' ' + printed[2].section(u' ', 3)).simplified()));
    {
        // The cheque as it prints, at 4 pixels to the millimetre.
        QImage page(864, 407, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.scale(4, 4);
        painter.translate(8, 0);
        s->lastCheque()->paintPage(0, painter, QRectF(0, 0, 207.9, 101.73));
        painter.end();
        keepPicture(page, QStringLiteral("cheque-impresso.png"));
    }
    // A printed cheque closes its panel and leaves an audit entry with the document, cheque number
    // and history.
    EXPECT_EQ(s->openPanel(), nullptr);
    EXPECT_EQ(audit(QStringLiteral("Cheque Simples")),
              QStringList{QStringLiteral("Documento=NF-1 Cheque:00123 Histórico aluguel de março")});
    s->close();
}

TEST_F(Cheques, WordsKeepTwoDisplayedLines)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    // The words for 777.777.777,77, long enough to need at least three lines. The filler after the
    // bracket has no spaces, so it counts as part of the last word.
    const QString words = QStringLiteral("( SETECENTOS E SETENTA E SETE MILHÕES SETECENTOS E SETENTA E SETE MIL SETECENTOS E "
                                         "SETENTA E SETE REAIS E SETENTA E SETE CENTAVOS )x.x.x.x.x.x.x.x.x.x.x.x.x.x.");
    const QStringList lines = finance::internal::wrappedLines(words, font, 427);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.join(u' ').simplified(), words.simplified()) << "every word once, in order";
    for (const QString& l : lines)
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(l), 427) << l.toStdString();
    finance::internal::TChequeImpressao form;
    // The form has two fields for words and takes the first two lines. The same form is filled
    // again below with a single line, which must also clear the second field left from this call.
    form.setWords(lines);
    EXPECT_EQ(form.texts[int(ChequeField::Extenso2)], lines[1]) << "the third line is dropped";
    form.setWords(finance::internal::wrappedLines(QStringLiteral("( UM REAL )x.x."), font, 427));
    EXPECT_EQ(form.texts[int(ChequeField::Extenso1)], QStringLiteral("( UM REAL )x.x."));
    EXPECT_EQ(form.texts[int(ChequeField::Extenso2)], QString()) << "a short amount leaves the second line empty";
}

TEST_F(Cheques, ChequeIsRefusedWithoutItsBanksLayout)
{
    // Three ways to have no layout: a bank without positions, an account whose bank has no row,
    // and an account that is itself absent, whose bank name is therefore empty in the message.
    struct Case {
        const char* conta;
        const char* message;
    } cases[] = {
        {"BANCO X", "O Banco [banco do brasil] não tem configuração definida para impressão de Cheque. Faça a Configuração."},
        {"CONTA Y", "O Nome do Banco [BANCO SUMIDO] associado a Conta Bancária [CONTA Y] não Existe. Verifique na Tabela de "
                    "Conta Corrente."},
        {"SEM CONTA", "O Nome do Banco [] associado a Conta Bancária [SEM CONTA] não Existe. Verifique na Tabela de Conta "
                      "Corrente."},
    };
    for (const Case& c : cases) {
        // Leaves one payable for each pass, so that the first row of the list is the one for this
        // case.
        clear({QStringLiteral("recpag")});
        payable(c.conta);
        QPointer<TCprContas> s = chequeOnFirstRow();
        BoxAnswers boxes({"OK"});
        press(child(s, "SigaImprimirCheque"));
        EXPECT_EQ(boxes.texts, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(s->openPanel(), child<QFrame>(s, "PnEmitirCheque")) << "the panel stays open";
        EXPECT_TRUE(audit(QStringLiteral("Cheque Simples")).isEmpty());
        s->close();
    }
}

// With the cheque itself switched off, just the copy is made. It lists both payables, although the
// panel was opened from the first row.
TEST_F(Cheques, CopyOfASingleChequeListsTheRowsOfItsList)
{
    payable("CONTA Z", "NF-1", 100);
    payable("CONTA Z", "NF-2", 50);
    QPointer<TCprContas> s = chequeOnFirstRow();
    child<QCheckBox>(s, "CkCheque")->setChecked(false);
    child<QCheckBox>(s, "CkVerso")->setChecked(false);
    child<QCheckBox>(s, "CkCopia")->setChecked(true);
    press(child(s, "SigaImprimirCheque"));
    // The copied rows are read from the temporary database, ordered by document so that the
    // comparison does not depend on how they were inserted.
    db::Query q(&hub().Tmp);
    ASSERT_TRUE(q.open(QStringLiteral("select documento,valorprevisto,cliente,clienteconta from recpagtp order by documento")));
    QStringList copied;
    for (q.first(); !q.eof(); q.next())
        copied << q.textOf(QStringLiteral("documento")) + u'|' + q.textOf(QStringLiteral("valorprevisto"));
    EXPECT_EQ(copied, QStringList({QStringLiteral("NF-1|100"), QStringLiteral("NF-2|50")}));
    ASSERT_TRUE(s->lastListing());
    EXPECT_EQ(s->lastListing()->title, QStringLiteral("Cópia de Cheque"));
    // No PreviewCloser is used here, so the preview is still open to be counted.
    EXPECT_EQ(printing::openPreviews().size(), 1);
    EXPECT_EQ(s->openPanel(), nullptr);
    db::Query m(&hub().Tmp);
    EXPECT_TRUE(m.open(QStringLiteral("select count(*) from marca")) && m.field(0).asString() == QStringLiteral("0"))
        << "the marks the cheque added go with its panel";
    EXPECT_EQ(value(QStringLiteral("select count(*) from recpag where tipo='3'")), QStringLiteral("0")) << "a single cheque settles nothing";
    s->close();
}

} // namespace
