// The counter's opening in its four modes, driven as the main menu and the
// cashier drive it: the failed openings, the rows and columns of each mode,
// the till's opening amount, the recovery after an abnormal end, and the
// close.
#include "counter_fixture.h"
#include "couponstops.h"
#include "data/posting.h"
#include "platform/os/files.h"
#include "platform/os/drive.h"
#include "shell/dialogs/liberasenha.h"
#include "shell/routines/passwords.h"
#include <QComboBox>
#include <QPointer>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include "platform/ui/quietabort.h"

using namespace pos_testing;
using namespace testing_support;

namespace {

// The sale grid's model, as the grid shows it.
ui::QueryGridModel* gridModel(const QObject* counter)
{
    // The cast is not checked at run time: the result is valid only while DbgVenda exists and its
    // model is a QueryGridModel.
    return static_cast<ui::QueryGridModel*>(w<QTableView>(counter, "DbgVenda")->model());
}

// Adds nothing to CounterTest; the name keeps these tests apart from those of OpenCoupon, whose
// SetUp leaves a coupon open on the printer.
class Opening : public CounterTest {};

TEST_F(Opening, FiscalPrinterWithoutTaxCodesNeverShowsTheCashier)
{
    // No tax code is set here for the printer. OpenCoupon chooses the same model but fills
    // codigofiscal first, and its counters do open.
    h().setSetting(QStringLiteral("ImpressoraFiscal"), QStringLiteral("Bematech - MP2100 TH FI"));
    EXPECT_EQ(open(QStringLiteral("CAIXA")), nullptr);
    const ui::ShownMessageBox* box = boxCaptioned(u8("Tributação Incorreta"));
    ASSERT_NE(box, nullptr) << qPrintable(captions().join(QLatin1Char(',')));
    EXPECT_EQ(box->text,
              u8("ANA, Você está utilizando Impressora Fiscal Modelo [Bematech - MP2100 TH FI] mas não definiu nenhum "
                 "código de tributação referente a esta impressora, entre na aba ESTOQUE TABELAS e depois TRIBUTO e defina o "
                 "Código Fiscal das tributações de acordo com sua Leitura X."));
    // A refused opening must not pass for an abnormal end: with S here, the next opening would go
    // looking for a sale to bring back.
    EXPECT_EQ(h().setting(QStringLiteral("DesligadoAnormal")), QStringLiteral("N"));
}

TEST_F(Opening, CompanyTableWithoutCurrentCompanyRefusesEveryMode)
{
    for (const char* mode : {"BALCAO", "CAIXA", "EXPEDICAO"}) {
        // Boxes of the previous mode are dropped, or one of them could satisfy the search made for
        // this mode.
        ui::MessageBoxScript::clear();
        // Emptied inside the loop, so the outcome for one mode does not rest on what the previous
        // opening did to the setting.
        h().setSetting(QStringLiteral("EmpresaPadrao"), QString());
        EXPECT_EQ(open(QLatin1String(mode)), nullptr) << mode;
        const ui::ShownMessageBox* box = boxCaptioned(u8("Configuração Incompleta"));
        ASSERT_NE(box, nullptr) << mode;
        EXPECT_TRUE(box->text.startsWith(u8("ANA, Você está utilizando o Caixa Multi Empresa porém não definiu")));
        EXPECT_TRUE(box->text.contains(u8("Defina-a em Utilitários › Configuração › Micro Local › \"Empresa Padrão\", campo "
                                          "\"Preencher Nome de Empresa na Inclusão com\".")))
            << box->text.toStdString();
    }
    // A company the table does not hold.
    ui::MessageBoxScript::clear();
    h().setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("OUTRA"));
    EXPECT_EQ(open(QStringLiteral("CAIXA")), nullptr);
    ASSERT_NE(boxCaptioned(u8("Configuração Incompleta")), nullptr);
    EXPECT_TRUE(boxCaptioned(u8("Configuração Incompleta"))->text.contains(QStringLiteral("a Empresa [OUTRA] Definida")));

    // An offline till needs its number.
    ui::MessageBoxScript::clear();
    // The company is made valid again, which leaves the missing till number as the reason for this
    // refusal.
    h().setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
    h().ListaConfigLocal << QStringLiteral("caixaoff");
    exec(QStringLiteral("update configgrl set numerocaixa=''"));
    EXPECT_EQ(open(QStringLiteral("BALCAO")), nullptr);
    ASSERT_NE(boxCaptioned(u8("Configuração Incompleta")), nullptr);
    EXPECT_TRUE(boxCaptioned(u8("Configuração Incompleta"))->text.contains(u8("é necessário definir o Número do Caixa")));
}

TEST_F(Opening, DataModuleThatCannotReachTheSaleTablesFailsTheOpening)
{
    h().ZivaraLocal.disconnect();
    EXPECT_EQ(open(QStringLiteral("CAIXA")), nullptr);
    // Connected again before the first ASSERT, which could otherwise end the test with the
    // database still cut off.
    h().ZivaraLocal.connect();
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.contains(u8("o Caixa não pode ser aberto")));
}

// Rows, columns and order of each mode, and a picture of each.
TEST_F(Opening, EachModeShowsItsRowsAndColumns)
{
    // The prices flag also decides about ALTURA, which shows where the price columns do not. An
    // empty banner means that the label is not compared.
    struct Case {
        const char* mode;
        QStringList codes;      // in the order shown
        bool prices;
        const char* banner;
    };
    const Case cases[] = {
        {"BALCAO", {QStringLiteral("B2"), QStringLiteral("B1")}, true, "  Balcão Livre"},
        {"CAIXA", {QStringLiteral("C1"), QStringLiteral("D1")}, true, "  Caixa Livre"},
        {"EXPEDICAO", {QStringLiteral("E1")}, false, "  Expedição Livre"},
        {"PETRAX", {QStringLiteral("C1"), QStringLiteral("D1")}, true, ""},
    };
    // Ordering by description puts B2, ARRUELA, ahead of B1, ZINCO, although B1 is inserted first;
    // insertion order would therefore fail the BALCAO case.
    exec(QStringLiteral("update configgrl set OrdemProdutos='DESCRIÇÃO'"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Every mode gets the same five lines, so the rows shown differ only by the mode's own
        // choice: CAIXA and PETRAX take kinds C and D, BALCAO takes B and EXPEDICAO takes E.
        exec(QStringLiteral("delete from itbalcao"));
        item(QStringLiteral("B"), QStringLiteral("B1"), QStringLiteral("ZINCO"), 10);
        item(QStringLiteral("B"), QStringLiteral("B2"), QStringLiteral("ARRUELA"), 4);
        item(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("CABO"), 7);
        item(QStringLiteral("D"), QStringLiteral("D1"), QStringLiteral("DISJUNTOR"), 3);
        item(QStringLiteral("E"), QStringLiteral("E1"), QStringLiteral("ENGATE"), 5);
        // The sale of the last run goes on (no new sale clears it).
        h().setSetting(QStringLiteral("DesligadoAnormal"), QStringLiteral("S"));
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));  // the cashier's opening amount
        TBalcao* b = open(QLatin1String(c.mode));
        ASSERT_NE(b, nullptr) << qPrintable(captions().join(QLatin1Char(',')));
        ui::QueryGridModel* m = gridModel(b);
        // Columns are found by field name, so the checks do not depend on their position in the
        // grid.
        const int code = m->columnOf(QStringLiteral("Codigo"));
        QStringList shown;
        for (int r = 0; r < m->rowCount(); ++r)
            shown << m->text(r, code);
        EXPECT_EQ(shown, c.codes);
        for (const char* column : {"PRECOVENDA", "VLDESCONTO", "VLACRESCIMO", "TOTAL"})
            EXPECT_EQ(!w<QTableView>(b, "DbgVenda")->isColumnHidden(m->columnOf(QLatin1String(column))), c.prices) << column;
        // ALTURA is the mirror of the price columns: it appears in EXPEDICAO, where they are
        // hidden, under the heading Qtde Entregue.
        EXPECT_EQ(!w<QTableView>(b, "DbgVenda")->isColumnHidden(m->columnOf(QStringLiteral("ALTURA"))), !c.prices);
        if (!c.prices) {
            EXPECT_EQ(m->headerData(m->columnOf(QStringLiteral("ALTURA")), Qt::Horizontal, Qt::DisplayRole).toString(),
                      QStringLiteral("Qtde Entregue"));
        }
        // The mark follows the order configured above: the description carries it and the code
        // does not.
        EXPECT_TRUE(b->columnMarked(QStringLiteral("Descricao")));
        EXPECT_FALSE(b->columnMarked(QStringLiteral("Codigo")));
        if (*c.banner) {
            EXPECT_EQ(w<QLabel>(b, "PnProduto")->text(), u8(c.banner));
        }
        // PETRAX falls into the last branch and is labelled like the till.
        EXPECT_EQ(w<QLabel>(b, "TipoAtendimento")->text(), u8(c.mode == QLatin1String("BALCAO")      ? "Balcão"
                                                 : c.mode == QLatin1String("EXPEDICAO") ? "Expedição"
                                                                                        : "Caixa"));
        b->showNormal();
        b->resize(1024, 768);
        // Lets the resize and the repaint take place before the picture is taken.
        QApplication::processEvents();
        keepPicture(b, QStringLiteral("balcao_%1.png").arg(QString::fromLatin1(c.mode).toLower()));
        closeCounter();
        EXPECT_EQ(Balcao(), nullptr);
        EXPECT_EQ(value(QStringLiteral("select count(*) from itbalcao")), QStringLiteral("0"));  // a normal close
    }
}

TEST_F(Opening, FirstCashierOpeningOfTheDayAsksForTheOpeningAmount)
{
    // A card form heads the list of forms: the declined opening names none.
    exec(QStringLiteral("delete from formapag"));
    exec(QStringLiteral("insert into formapag (Descricao) values ('AMERICAN'),('DINHEIRO')"));
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    ASSERT_NE(open(QStringLiteral("CAIXA")), nullptr);
    const ui::ShownMessageBox* box = boxCaptioned(QStringLiteral("Saldo Inicial do Caixa"));
    ASSERT_NE(box, nullptr);
    // The greeting follows the workstation clock: Boa Tarde begins at 12:00, and at 18:00 it is
    // already Boa Noite.
    EXPECT_EQ(box->text, u8("ANA, Boa Tarde, você está abrindo o Caixa 01 pela Primeira vez hoje e pode informar o "
                            "valor inicial de abertura do caixa. Se não informar o valor assumirei que o caixa começou "
                            "zerado. Gostaria de Informar esse valor?"));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Declining still writes an opening of 0, and with that row in place the question does not
    // return on the same day. The coalesce turns a null Vendedor into an empty text, which is why
    // the expected row ends in a bare separator.
    EXPECT_EQ(rows(QStringLiteral("select Empresa,FormaPagamento,Valor,Operador,NumeroCaixa,DataEmissao,"
                                  "coalesce(Vendedor,'') from caixa")),
              QStringList{QStringLiteral("LOJA| CAIXA INICIAL|0|ANA|01|") + QDate::currentDate().toString(QStringLiteral("dd/MM/yy"))
                          + QStringLiteral("|")});
    closeCounter();

    // Not again that day for that user and till.
    ui::MessageBoxScript::clear();
    // No answer is queued, because no question is expected this time.
    ASSERT_NE(open(QStringLiteral("CAIXA")), nullptr);
    EXPECT_EQ(boxCaptioned(QStringLiteral("Saldo Inicial do Caixa")), nullptr);
    closeCounter();

    // Another cashier types the amount into the opening panel; a quote in
    // a nickname or company reaches the statements quoted.
    h().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("D'ARC"));
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    TBalcao* b = open(QStringLiteral("CAIXA"));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(w<QFrame>(b, "PnReceber")->isVisible());
    EXPECT_EQ(w<QLabel>(b, "PnLbRecebimento")->text(), QStringLiteral("Saldo Inicial Caixa"));
    QTest::keyClicks(w<QLineEdit>(b, "ValorReceber"), QStringLiteral("50,00"));
    // Return on the amount leads on to the form of payment; Return on the form raises the question
    // and makes the entry.
    QTest::keyClick(w<QLineEdit>(b, "ValorReceber"), Qt::Key_Return);
    // The form is added to the combo first, so that there is an item for setCurrentText to select.
    w<QComboBox>(b, "FormaReceber")->addItem(QStringLiteral("DINHEIRO"));
    w<QComboBox>(b, "FormaReceber")->setCurrentText(QStringLiteral("DINHEIRO"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));  // the question of the entry
    QTest::keyClick(w<QComboBox>(b, "FormaReceber"), Qt::Key_Return);
    EXPECT_FALSE(w<QFrame>(b, "PnReceber")->isVisible());
    // The doubled quote is SQL's way of writing D'ARC inside a literal.
    EXPECT_EQ(value(QStringLiteral("select Valor from caixa where Operador='D''ARC'")), QStringLiteral("50"));
    // Two openings on the same day and till: ANA's declined one of 0 and the 50 of D'ARC.
    EXPECT_EQ(value(QStringLiteral("select count(*) from caixa where Empresa='LOJA' and FormaPagamento=' CAIXA INICIAL'")),
              QStringLiteral("2"));
}


// The real boxes, each answered "NAO" (as its close button) once its own
// event loop runs; `onFirstOpening` runs inside the loop of the first
// opening question, before it is answered.
class RealBoxes : public QObject {
public:
    // Turning the script off makes real dialogs open, and the filter on the application sees them
    // appear. The destructor undoes both, so the scripted answers return at the end of the scope
    // even when an ASSERT leaves it early.
    explicit RealBoxes(std::function<void()> onFirstOpening) : onFirstOpening_(std::move(onFirstOpening))
    {
        ui::MessageBoxScript::setActive(false);
        qApp->installEventFilter(this);
    }
    ~RealBoxes() override
    {
        qApp->removeEventFilter(this);
        ui::MessageBoxScript::setActive(true);
    }
    QStringList captions, texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter receives events of the application's objects in general; the cast gives null
        // for whatever is not a message box.
        auto* box = qobject_cast<ui::TDisplayZivara*>(watched);
        if (!box || event->type() != QEvent::Show)
            return false;
        captions << box->windowTitle();
        texts << box->MemoMensagem->toPlainText().trimmed();
        // The caption has just been added to the list, so a count of 1 means the first opening
        // question. A repeated question would not run the callback again.
        const bool first = box->windowTitle() == QStringLiteral("Saldo Inicial do Caixa")
                           && captions.count(QStringLiteral("Saldo Inicial do Caixa")) == 1;
        // Becomes null if the box is destroyed while the callback runs, so close is not called on
        // a dead object.
        QPointer<ui::TDisplayZivara> shown = box;
        // A zero timer fires once an event loop runs, so the callback and the closing happen in
        // the box's own loop and not in the middle of its Show event. With the box as context, the
        // call is dropped if the box goes first.
        QTimer::singleShot(0, box, [this, shown, first] {
            if (first && onFirstOpening_)
                onFirstOpening_();
            if (shown)
                shown->close();
        });
        // False lets the event go on to the box, which has to be shown as usual.
        return false;
    }

private:
    std::function<void()> onFirstOpening_;
};

TEST_F(Opening, WhileTheOpeningIsAskedTheDayGetsOneOpening)
{
    // While the question waits: the window goes behind it and comes to the
    // front again (the question is not asked again), or another workstation
    // on this till and operator writes its opening (this one is told and
    // not written).
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        const char* told;
    };
    const Case cases[] = {
        {"window back", [] {
             // Activation passes to the question and back to the counter, which imitates the
             // window returning to the front while the box is still open.
             QApplication::setActiveWindow(QApplication::activeModalWidget());
             QApplication::setActiveWindow(Balcao());
         }, nullptr},
        {"other workstation", [] {
             // Same company, operator, till and day as the opening being asked about, so the
             // counter must find this row before it writes its own.
             exec(QStringLiteral("insert into caixa (Empresa,FormaPagamento,Valor,Operador,NumeroCaixa,DataEmissao) "
                                 "values ('LOJA',' CAIXA INICIAL',0,'ANA','01',curdate())"));
         }, "ANA, o Saldo Inicial do Caixa 01 de hoje já foi lançado (por outro terminal); este não foi gravado !!!"},
    };
    for (const Case& c : cases) {
        // An opening left by the previous case would keep the question from being asked at all.
        exec(QStringLiteral("delete from caixa"));
        QStringList texts;
        {
            RealBoxes boxes(c.meanwhile);
            ASSERT_NE(open(QStringLiteral("CAIXA")), nullptr) << c.name;
            EXPECT_EQ(boxes.captions.count(QStringLiteral("Saldo Inicial do Caixa")), 1)
                << c.name << ": " << qPrintable(boxes.captions.join(u','));
            // Copied out because the list is destroyed with the boxes object, while the message is
            // checked after the scope.
            texts = boxes.texts;
        }
        // One row in both cases: the zero opening this till writes when the question is closed, or
        // the row of the other workstation.
        EXPECT_EQ(value(QStringLiteral("select count(*) from caixa where FormaPagamento=' CAIXA INICIAL'")), QStringLiteral("1"))
            << c.name;
        if (c.told)
            EXPECT_TRUE(texts.contains(u8(c.told))) << c.name << ": " << qPrintable(texts.join(u'|'));
        closeCounter();
    }
}
TEST_F(Opening, ABlankTillIsToldWithWhereItIsSetAndTheCashierStillOpens)
{
    // Without the caixaoff option a blank till number is only a warning, so the counter must open;
    // the offline till in CompanyTableWithoutCurrentCompanyRefusesEveryMode is refused for the
    // same blank.
    exec(QStringLiteral("update configgrl set numerocaixa=''"));
    ASSERT_NE(open(QStringLiteral("CAIXA")), nullptr);
    const ui::ShownMessageBox* box = boxCaptioned(u8("Configuração Incompleta"));
    ASSERT_NE(box, nullptr) << qPrintable(captions().join(QLatin1Char(',')));
    EXPECT_TRUE(box->text.contains(u8("Entre na Configuração, página \"Rezoru ro Zoved\" (ou \"Petrax\"), aba \"Caixa\", "
                                      "campo \"Número do Caixa\"")))
        << qPrintable(box->text);
    closeCounter();
    // With a till, the company heading the install wrote is told with where
    // each line is set.
    exec(QStringLiteral("update configgrl set numerocaixa='A2'"));
    // Two of the three heading lines hold the placeholder text and the third a real one, so the
    // message must name the first two and leave LOJA CENTRO out.
    exec(QStringLiteral("update configgr set Empresa='Configure Nome da Sua Empresa',"
                        "EnderecoEmpresa1='Configure Endereço da sua Empresa',EnderecoEmpresa2='LOJA CENTRO'"));
    ui::MessageBoxScript::clear();
    ASSERT_NE(open(QStringLiteral("CAIXA")), nullptr);
    box = boxCaptioned(u8("Configuração Incompleta"));
    ASSERT_NE(box, nullptr) << qPrintable(captions().join(QLatin1Char(',')));
    EXPECT_TRUE(box->text.contains(u8("[Configure Nome da Sua Empresa] em página \"Nota Simples + Bobinas\", campo \"Nome da Empresa\"")))
        << qPrintable(box->text);
    // Each text is named by the field that holds it, with several companies too.
    EXPECT_TRUE(box->text.contains(u8("[Configure Endereço da sua Empresa] em página \"Nota Simples + Bobinas\", "
                                      "campo \"Mensagem que deve aparecer no Topo das Notas\"")))
        << qPrintable(box->text);
    EXPECT_FALSE(box->text.contains(QStringLiteral("LOJA CENTRO"))) << qPrintable(box->text);
    closeCounter();
    // The counter's pre-sale receipt carries the same heading: told once as
    // the counter opens, with no word of a till it does not sell on.
    exec(QStringLiteral("update configgrl set numerocaixa=''"));
    ui::MessageBoxScript::clear();
    ASSERT_NE(open(QStringLiteral("BALCAO")), nullptr);
    // The boxes are counted because a search by caption would find one without showing that it
    // came twice.
    int told = 0;
    for (const ui::ShownMessageBox& shown : ui::MessageBoxScript::shown())
        told += shown.caption == u8("Configuração Incompleta");
    EXPECT_EQ(told, 1) << qPrintable(captions().join(QLatin1Char(',')));
    box = boxCaptioned(u8("Configuração Incompleta"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text.contains(u8("[Configure Nome da Sua Empresa] em página \"Nota Simples + Bobinas\", campo \"Nome da Empresa\"")))
        << qPrintable(box->text);
    // The till number is blank again, yet this mode must not mention it.
    EXPECT_FALSE(box->text.contains(u8("Número do Caixa"))) << qPrintable(box->text);
    closeCounter();
    exec(QStringLiteral("update configgrl set numerocaixa='A2'"));
    // A configured shop: nothing is told.
    exec(QStringLiteral("update configgr set Empresa='MERCADO BOA VISTA',EnderecoEmpresa1='RUA DAS FLORES 100'"));
    // With a till number and a real heading both modes must open without the message, which shows
    // that the warnings above come from those values.
    for (const char* mode : {"CAIXA", "BALCAO"}) {
        ui::MessageBoxScript::clear();
        ASSERT_NE(open(QLatin1String(mode)), nullptr);
        EXPECT_EQ(boxCaptioned(u8("Configuração Incompleta")), nullptr) << mode;
        closeCounter();
    }
}

TEST_F(Opening, GreetingFollowsTheWorkstationClock)
{
    const struct {
        // The cases stand on the edges of the periods: 5:59 is still night and 6:00 is morning,
        // 12:00 is already afternoon and 18:00 is night again.
        QTime time;
        const char* greeting;
    } cases[] = {{QTime(5, 59), "Boa Noite"}, {QTime(6, 0), "Bom Dia"}, {QTime(12, 0), "Boa Tarde"}, {QTime(18, 0), "Boa Noite"}};
    for (const auto& c : cases) {
        ui::MessageBoxScript::clear();
        // The clock is a function that can be replaced through the reference returned here. The
        // lambda keeps its own copy of the time, so it does not refer to the loop's variable.
        pos::internal::workstationClock() = [t = c.time] { return t; };
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));  // the panel, and no row: the question comes back
        ASSERT_NE(open(QStringLiteral("CAIXA")), nullptr);
        ASSERT_NE(boxCaptioned(QStringLiteral("Saldo Inicial do Caixa")), nullptr);
        EXPECT_TRUE(boxCaptioned(QStringLiteral("Saldo Inicial do Caixa"))->text.startsWith(QStringLiteral("ANA, ") + u8(c.greeting) + QStringLiteral(", ")))
            << c.greeting;
        closeCounter();
    }
    // The other modes never ask.
    ui::MessageBoxScript::clear();
    // No answer is queued and no box of any kind is expected.
    ASSERT_NE(open(QStringLiteral("BALCAO")), nullptr);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
}

// The price list, the copies of the sale note and the default people.
TEST_F(Opening, ConfigurationOfTheWorkstationRow)
{
    // In these cases the index is the first digit of tipoPreco less one: 3 and 35 give 2, 25 gives
    // 1, 5 gives 4. An empty text and 1 give 0 and leave the combo free to change; the others lock
    // it. A number of copies that is empty, zero, negative or not a number becomes 1.
    const struct {
        const char* tipoPreco;
        int index;
        bool enabled;
        const char* vias;
        int copies;
    } cases[] = {{"", 0, true, "", 1}, {"1", 0, true, "0", 1}, {"3", 2, false, "-2", 1},
                 {"35", 2, false, "abc", 1}, {"5", 4, false, "3", 3}, {"25", 1, false, "2", 2}};
    h().setSetting(QStringLiteral("NomePrecoRevenda"), QStringLiteral("Atacado"));
    int lastChosen = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tipoPreco);
        exec(QStringLiteral("update configgrl set TipoPrecoAplicar=%1, caixaviasvenda=%2, BalcaoCliente='CONSUMIDOR', "
                            "BalcaoVendedor='JOAO'")
                 .arg(db::quote(QLatin1String(c.tipoPreco)), db::quote(QLatin1String(c.vias))));
        TBalcao* b = open(QStringLiteral("BALCAO"));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(w<QComboBox>(b, "CbTipoPreco")->currentIndex(), c.index);
        EXPECT_EQ(w<QComboBox>(b, "CbTipoPreco")->isEnabled(), c.enabled);
        EXPECT_EQ(b->settings().caixaviasvenda, c.copies);
        // The labels put a space before the name; the row in cfbalcao, checked below, holds it
        // without one.
        EXPECT_EQ(w<QLabel>(b, "NomeCliente")->text(), QStringLiteral(" CONSUMIDOR"));
        EXPECT_EQ(w<QLabel>(b, "NomeVendedor")->text(), QStringLiteral(" JOAO"));
        // Exactly one row is expected, so the people of the previous case must not be left beside
        // the new ones.
        EXPECT_EQ(rows(QStringLiteral("select Cliente,Vendedor from cfbalcao")), QStringList{QStringLiteral("CONSUMIDOR|JOAO")});
        // Read while the counter is still open, since b is not to be used after closeCounter.
        lastChosen = b->settings().TipoPrecoEscolhido;
        closeCounter();
    }
    // The last case is 25: the chosen price type is 1, the same number as the combo's index.
    EXPECT_EQ(lastChosen, 1);
}

TEST_F(Opening, AbnormalEndBringsTheSaleBack)
{
    // Two lines of 7 and 5 stand for the interrupted sale, and give the 12,00 and the 2 items
    // expected on the displays.
    item(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("CABO"), 7);
    item(QStringLiteral("C"), QStringLiteral("C2"), QStringLiteral("PLUG"), 5);
    exec(QStringLiteral("insert into cfbalcao (Cliente,Vendedor) values ('MARIA','PEDRO')"));
    // The defaults differ from the people stored with the sale, so the labels show whether MARIA
    // and PEDRO were recovered or replaced.
    exec(QStringLiteral("update configgrl set CaixaCliente='CONSUMIDOR', CaixaVendedor='CAIXA'"));
    // This mark is what makes the opening keep the lines and the people it finds; without it a new
    // sale would start.
    h().setSetting(QStringLiteral("DesligadoAnormal"), QStringLiteral("S"));
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    TBalcao* b = open(QStringLiteral("CAIXA"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(gridModel(b)->rowCount(), 2);
    EXPECT_EQ(w<QLabel>(b, "NomeCliente")->text(), QStringLiteral(" MARIA"));
    EXPECT_EQ(w<QLabel>(b, "NomeVendedor")->text(), QStringLiteral(" PEDRO"));
    EXPECT_EQ(w<QLabel>(b, "TotalDisplay")->text(), QStringLiteral("12,00"));
    EXPECT_EQ(w<QLabel>(b, "TotalItens")->text(), QStringLiteral("2"));
    closeCounter();

    // A normal close: the next opening starts a new sale with the defaults.
    ui::MessageBoxScript::clear();
    // ANA's opening amount was recorded by the first opening, so no answer is queued here.
    b = open(QStringLiteral("CAIXA"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(gridModel(b)->rowCount(), 0);
    EXPECT_EQ(w<QLabel>(b, "NomeCliente")->text(), QStringLiteral(" CONSUMIDOR"));
    EXPECT_EQ(w<QLabel>(b, "TotalDisplay")->text(), QStringLiteral("0,00"));
}

TEST_F(Opening, ClosingGivesBackTheCompanyAndTheMarkerOnlyWithoutAnOpenCoupon)
{
    const QString marker = hub->folder().file(QStringLiteral("txt/cupom.txt"));
    // printedItem is null when no line is added; otherwise it is the mark given to a line already
    // printed on the coupon.
    struct Case {
        const char* mode;
        const char* printedItem;  // an item already on the coupon
        bool markerKept;
    };
    // The marker goes in one case only, the till with nothing printed. The other two modes leave
    // it alone, and a line marked * keeps it for the till as well.
    const Case cases[] = {{"CAIXA", nullptr, false}, {"BALCAO", nullptr, true}, {"EXPEDICAO", nullptr, true},
                          {"CAIXA", "*", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.printedItem ? " with a printed item" : ""));
        QFile f(marker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abriu\r\n");
        f.close();
        h().setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));
        TBalcao* b = open(QLatin1String(c.mode));
        ASSERT_NE(b, nullptr);
        // The line is added after the opening, because an opening without the abnormal mark starts
        // a new sale and leaves no lines.
        if (c.printedItem)
            item(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("CABO"), 7, QLatin1String(c.printedItem));
        // The company changes while the counter is open, and the close must give back the LOJA
        // that was set before the opening.
        h().setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("FILIAL"));
        closeCounter();
        EXPECT_EQ(h().setting(QStringLiteral("EmpresaPadrao")), QStringLiteral("LOJA"));
        EXPECT_EQ(QFile::exists(marker), c.markerKept);
        // The lines are cleared in all four cases, also where the marker stays behind.
        EXPECT_EQ(value(QStringLiteral("select count(*) from itbalcao")), QStringLiteral("0"));
        QFile::remove(marker);
    }
}

// The close clears the card manager's leftovers, but a confirmation or an
// undoing the manager has not taken yet stays for it to take.
TEST_F(Opening, ClosingLeavesTheManagerTheSettlementItHasNotTakenYet)
{
    const QString request = os::driveRoot() + QStringLiteral("/tef_dial/req/intpos.001");
    const QString answer = os::driveRoot() + QStringLiteral("/tef_dial/resp/Ativo.001");
    // The folders may not exist on the test drive, and opening a file for writing does not create
    // them.
    QDir().mkpath(QFileInfo(request).path());
    QDir().mkpath(QFileInfo(answer).path());
    // Only the request depends on the kind: CNF and NCN must survive, CRT must go. The answer file
    // is expected to go in all three cases.
    const struct {
        const char* kind;
        bool kept;
    } cases[] = {{"CNF", true}, {"NCN", true}, {"CRT", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Both files get the same content, so a difference in their fate comes from where they lie
        // and not from what they say.
        for (const QString& path : {request, answer}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("000-000 = ") + c.kind + "\r\n001-000 = 7\r\n999-999 = 0\r\n");
        }
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));
        // The files are in place before the counter opens, so a kept request has to outlive the
        // opening as well as the close.
        ASSERT_NE(open(QStringLiteral("CAIXA")), nullptr);
        closeCounter();
        EXPECT_EQ(QFile::exists(request), c.kept);
        EXPECT_FALSE(QFile::exists(answer));
        // A request that was kept must not be found by the next case.
        QFile::remove(request);
    }
}

// ---------------------------------------------------------------- the open coupon

class OpenCoupon : public CounterTest {
protected:
    // Rebuilds what a break in the middle of a coupon leaves: a coupon open on the simulated
    // printer, the marker file, one line marked as printed, the customer and seller, and the
    // abnormal mark. The printer comes first, because the coupon can be opened only once the
    // fiscal session has a driver.
    void SetUp() override
    {
        CounterTest::SetUp();
        const QString model = QStringLiteral("Bematech - MP2100 TH FI");
        // The text is cut to the serial width of the model. The same serial then goes to the
        // simulator, the setting and the configgrl row.
        const QString serial = QStringLiteral("BE0123456789012345678901").left(ecf::modelInfo(model).serialWidth);
        ecf::simulator().reset(serial, model);
        h().setSetting(QStringLiteral("ImpressoraFiscal"), model);
        h().setSetting(QStringLiteral("identificacaofiscal"), serial);
        exec(QStringLiteral("update configgrl set identificacaofiscal=") + db::quote(serial));
        // Without a fiscal code in tributo the opening with this printer is refused, as
        // FiscalPrinterWithoutTaxCodesNeverShowsTheCashier shows.
        exec(QStringLiteral("update tributo set codigofiscal='T18'"));
        // CHEFE holds the right caixacancelacupomaberto, the one for cancelling an open coupon,
        // and the password 4321 is stored as a hash.
        exec(QStringLiteral("insert into senhagr (apelido,tipousuario,senha,algoritimo,direitos) values ('CHEFE','GERENTE',")
             + db::quote(shell::HashPassword(QStringLiteral("4321")))
             + QStringLiteral(",'','[Caixa]<Cupom>(Aberto)|Cancelar!{caixacancelacupomaberto}#F[T]\r\n')"));
        ASSERT_TRUE(shell::Screens::openIfPublished(h(), QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal")));
        fiscal::FiscalSession* session = fiscal::currentSession();
        ASSERT_TRUE(session && session->driver());
        ASSERT_TRUE(session->driver()->openCoupon({}, {}, {}));
        // Confirms the starting point: if no coupon were open, the tests that expect it cancelled
        // or kept would prove nothing.
        ASSERT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
        QFile f(hub->folder().file(QStringLiteral("txt/cupom.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abriu\r\n");
        f.close();
        // The sale left by the abnormal end.
        item(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("CABO"), 7, QStringLiteral("*"));
        exec(QStringLiteral("insert into cfbalcao (Cliente,Vendedor) values ('MARIA','PEDRO')"));
        h().setSetting(QStringLiteral("DesligadoAnormal"), QStringLiteral("S"));
    }
    // The supervisor's release, typed into the release dialog.
    void releaseWith(const QString& password)
    {
        // Waits for the release dialog, whatever runs before it.
        auto* poll = new QTimer(qApp);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, password] {
            // While another dialog is active, or none, the cast gives null and the timer keeps on
            // trying.
            auto* d = qobject_cast<shell::TLiberaSenha*>(QApplication::activeModalWidget());
            if (!d)
                return;
            // Stopped before typing: handling the keys may run an event loop, and another tick
            // would then type the release a second time.
            poll->stop();
            // The timer is deleted later because this code runs inside its own signal.
            poll->deleteLater();
            ui::runGuarded([&] {
                QTest::keyClicks(d->ApelidoAutorizacaoSenha, QStringLiteral("CHEFE"));
                QTest::keyClick(d->ApelidoAutorizacaoSenha, Qt::Key_Return);
                QTest::keyClicks(d->SenhaAutorizacaoSenha, password);
                QTest::keyClick(d->SenhaAutorizacaoSenha, Qt::Key_Return);
            });
            // A refused password leaves the dialog open, and the opening would go on waiting for
            // it; Escape ends the wait.
            if (d->isVisible())
                QTest::keyClick(d->SenhaAutorizacaoSenha, Qt::Key_Escape);
        });
        poll->start();
    }
    QString marker() const { return hub->folder().file(QStringLiteral("txt/cupom.txt")); }
};

TEST_F(OpenCoupon, IsCancelledAfterTheSupervisorReleaseAndTheSaleCleared)
{
    // Must be arranged before open, which does not return while the release dialog is waiting.
    releaseWith(QStringLiteral("4321"));
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));  // the opening amount
    TBalcao* b = open(QStringLiteral("CAIXA"));
    ASSERT_NE(b, nullptr) << qPrintable(captions().join(QLatin1Char(',')));
    // An empty kind means that the printer has no document open; the flag checked next tells that
    // it ended by being cancelled and not by being closed.
    EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
    EXPECT_TRUE(ecf::simulator().state().lastCouponCancelled);
    // The printer's paper and its stored state say so.
    QFile state(ecf::simulator().statePath());
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    // The key must be present and hold null: a missing key gives an undefined value, for which
    // isNull is false.
    EXPECT_TRUE(QJsonDocument::fromJson(state.readAll()).object().value(QStringLiteral("document")).isNull());
    EXPECT_TRUE(QString::fromUtf8(readFileBytes(ecf::simulator().journalPath())).contains(QStringLiteral("CUPOM CANCELADO")));
    EXPECT_FALSE(QFile::exists(marker()));
    // The line left by the break goes with the coupon, so its product cannot end up in the next
    // sale.
    EXPECT_EQ(value(QStringLiteral("select count(*) from itbalcao")), QStringLiteral("0"));
    EXPECT_EQ(gridModel(b)->rowCount(), 0);
    EXPECT_EQ(w<QLabel>(b, "PnProduto")->text(), QStringLiteral("  Caixa Livre"));
}

TEST_F(OpenCoupon, RefusedReleaseKeepsTheCouponAndTheMarker)
{
    // Not the password stored for CHEFE, so the release is refused and the dialog is left with
    // Escape.
    releaseWith(QStringLiteral("0000"));
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    // A refusal does not keep the cashier out: the counter opens and the coupon stays as it was.
    ASSERT_NE(open(QStringLiteral("CAIXA")), nullptr);
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
    EXPECT_TRUE(QFile::exists(marker()));
}

TEST_F(OpenCoupon, PaidCouponWithItsPostingPendingIsLeftToTheRetry)
{
    // This file names a sale that is paid but not yet posted, and its presence is what changes the
    // treatment of the open coupon.
    QFile pending(hub->folder().file(QStringLiteral("txt/vendapendente.txt")));
    ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
    pending.write("VN-00000001/01\r\n");
    pending.close();
    // Only the opening amount gets an answer. No release is typed, because the supervisor must not
    // be asked for this coupon.
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    TBalcao* b = open(QStringLiteral("CAIXA"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
    EXPECT_TRUE(QFile::exists(marker()));
    // The line stays, since the posting still to be retried needs the sale.
    EXPECT_EQ(gridModel(b)->rowCount(), 1);
}

// The restaurant keeps its payment's mark at the marker's path: a mark it
// cleared after its table was paid is no coupon left open, and the opening
// asks nothing of the printer's last coupon (the table's). The marker the
// fiscal front writes over it is an open coupon again.
TEST_F(OpenCoupon, TheRestaurantsClearedPaymentMarkIsNoCouponLeftOpen)
{
    // The table's coupon closed and paid in place of the fixture's; no sale left.
    ecf::Engine& e = ecf::simulator();
    // The coupon opened by SetUp is ended first, so that a closed one can follow it.
    ASSERT_TRUE(fiscal::currentSession()->driver()->cancelCoupon());
    closedCoupon();
    // Number of the table's coupon, compared after each opening to show that no other coupon took
    // its place.
    const int coo = e.state().lastCouponCoo;
    // With no lines and no abnormal mark, the marker's path is all that could still suggest an
    // open coupon.
    exec(QStringLiteral("delete from itbalcao"));
    h().setSetting(QStringLiteral("DesligadoAnormal"), QStringLiteral("N"));
    // Works on the same path as the plain marker, so what the file holds, and not its being there,
    // must tell the two uses apart.
    const data::PendingMark payment(marker());
    const struct {
        const char* left;
        int paymentWrites;  // the restaurant's phases written before its clear
        bool plainOver;     // the fiscal front's marker written after the clear
    } cases[] = {{"the restaurant's cleared mark", 2, false},
                 {"the fiscal front's marker", 0, true},
                 {"the fiscal front's marker over a cleared mark", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        // The first write has the phase open and the second closing, so two writes go through both
        // phases and one stops at open.
        for (int i = 0; i < c.paymentWrites; ++i) {
            ASSERT_TRUE(payment.write(QJsonObject{{QStringLiteral("numero"), QStringLiteral("VN-00000001/01")}},
                                      i == 0 ? QStringLiteral("open") : QStringLiteral("closing")));
        }
        // A file is expected at the path even in the first case, where no plain marker follows, so
        // clearing the mark does not mean that the path is empty.
        if (c.paymentWrites > 0)
            payment.remove();
        if (c.plainOver) {
            ASSERT_TRUE(os::writeLines(marker(), {QStringLiteral("abriu")}));
        }
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));  // the opening amount
        // In the first case this second answer has no question to meet; the clear at the start of
        // the next round drops it.
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));  // the cancel of the open coupon, when asked
        ASSERT_NE(open(QStringLiteral("CAIXA")), nullptr);
        // The question is known by a piece of its text, looked for in the texts of all the boxes
        // shown.
        const bool asked = texts().join(QLatin1Char('|')).contains(QStringLiteral("excluído o último cupom fiscal"));
        EXPECT_EQ(asked, c.plainOver) << qPrintable(texts().join(QLatin1Char('|')));
        // Asked or not, the table's coupon must come through: the answer was NAO, so its number is
        // the same and it is not cancelled.
        EXPECT_EQ(e.state().lastCouponCoo, coo);
        EXPECT_FALSE(e.state().lastCouponCancelled);
        EXPECT_TRUE(QFile::exists(marker()));
        closeCounter();
        QFile::remove(marker());
        // The file at the path with .b added is removed along with the marker, so that nothing of
        // one case is read by the next.
        QFile::remove(marker() + QStringLiteral(".b"));
    }
}

} // namespace

