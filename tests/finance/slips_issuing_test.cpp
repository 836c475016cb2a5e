// Issuing bank slips from the work table: titles filled from customer,
// account and bank, the nosso número drawn once, the day's remittance file,
// the matrix rows; the issuing screen and the layout designer driven by
// keys and the mouse, their questions answered in the message box's own
// event loop.
#include "febraban.h"
#include "finance/finance_api.h"
#include "finance/slips/boletoscreen.h"
#include "finance/slips/issuing.h"
#include "finance/slips/slipdesigner.h"
#include "fixtures.h"
#include "platform/db/sqltext.h"
#include "platform/print/pages.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "platform/db/query.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace finance::internal;
using namespace Qt::StringLiterals;

namespace {

// Answers the program's message boxes as the user does, inside the box's
// own modal loop: each box shown is read and answered with the next answer
// ("SIM", "NAO", or "OK" for the Enter key on a one-button box).
class BoxAnswerer : public QObject {
public:
    // The filter sits on the application, so events for all its widgets pass through here,
    // including boxes created later inside the code under test. The answerer must therefore exist
    // before the key press that raises a box, since that press does not return until the box has
    // closed.
    explicit BoxAnswerer(QStringList answers) : answers_(std::move(answers)) { qApp->installEventFilter(this); }
    // Taking the filter off ends the answering with the scope. A test that needs a second set of
    // answers lets this object go first, or both would act on the same box.
    ~BoxAnswerer() override { qApp->removeEventFilter(this); }
    // The trimmed text of the boxes in the order they were shown, for the test to compare after
    // the screen has returned.
    QStringList texts;
    // The matrix slips a preview showed: document and amount of each page.
    QStringList previewed;

protected:
    // Works on the Show event, when the text is already in place but the box is not yet waiting
    // for input. The answer is queued for that reason: it is delivered once the box's own loop
    // runs. Returning false lets the event go on to the widget, without which the box would not
    // finish showing.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A preview would block the test just as a box does, so it is closed with Escape after its
        // rows are noted. It takes no answer from the list.
        if (auto* preview = qobject_cast<print::PreviewWindow*>(watched); preview && event->type() == QEvent::Show) {
            // Another kind of report is closed without being recorded. The amount is written by
            // QString::number, so it has a decimal point (60.25) whatever the program's own
            // format.
            if (auto* r = dynamic_cast<TBoletoImpressao*>(preview->report()))
                for (const TBoletoImpressao::Row& row : r->rows())
                    previewed << row.documento + u'|' + QString::number(row.valor) + u'|' + row.instrucao;
            // The preview is both the target and the context of the queued call, so Qt drops the
            // call if the window is destroyed before it runs.
            QMetaObject::invokeMethod(preview, [preview] { QTest::keyClick(preview, Qt::Key_Escape); }, Qt::QueuedConnection);
            return false;
        }
        auto* box = qobject_cast<ui::TDisplayZivara*>(watched);
        if (!box || event->type() != QEvent::Show)
            return false;
        // Recorded before the answer is chosen, so a box the test did not expect still leaves its
        // text behind.
        texts << box->MemoMensagem->toPlainText().trimmed();
        // When the list has run out the box gets Enter, so an unexpected question fails on its
        // recorded text instead of holding the test in a modal loop.
        const QString answer = answers_.isEmpty() ? u"OK"_s : answers_.takeFirst();
        QMetaObject::invokeMethod(
            box,
            [box, answer] {
                if (answer == u"SIM"_s)
                    QTest::mouseClick(box->BtSim, Qt::LeftButton);
                else if (answer == u"NAO"_s)
                    QTest::mouseClick(box->BtNao, Qt::LeftButton);
                else
                    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    // Answers still to be given, used up from the front, one for each message box shown.
    QStringList answers_;
};

// One hub with its database serves the whole suite, while SetUp empties and refills the tables, so
// a test may change customers, accounts and banks freely. Customers, accounts, banks and the
// ledger live in ZivaraRede; the work table boleto lives in Tmp and needs that connection passed
// to the helpers.
class Slips : public ::testing::Test {
protected:
    // Owned by the suite's set-up and tear-down. SlipScreen inherits the same static pointer and
    // runs as a suite of its own, so the pointer is set back to null after deletion and filled
    // again for the next suite.
    static inline testing_support::TestHub* hub = nullptr;
    static shell::HubContext& h() { return **hub; }

    static void SetUpTestSuite()
    {
        ui::setPacingScale(0);
        hub = new testing_support::TestHub(u"slips"_s);
        for (const char* t : {"banco", "conta", "cliente", "recpag"})
            ensure(h().ZivaraRede, QString::fromLatin1(t));
        ensure(h().Tmp, u"boleto"_s);
        ensure(h().ZivaraRede, h().auditLog().auditTableName());
        // The designer test opens its window by screen identifier through shell::Screens, which
        // needs the finance screens registered first.
        finance::registerScreens();
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    // Opens the table with a query that fetches no rows, so success depends on the table alone and
    // not on its contents.
    static void ensure(db::Connection& c, const QString& table)
    {
        db::Query q;
        // A failed ASSERT leaves this helper and not its caller. The test is marked failed but the
        // remaining statements still run; the same holds for exec.
        ASSERT_TRUE(h().sql().OpenQueryRetrying(q, c, u"select * from "_s + table + u" limit 0"_s, false)) << qPrintable(table);
    }
    // Runs on ZivaraRede unless a connection is given. The statement and the database's message
    // are both printed on failure, as the seed statements are long.
    static void exec(const QString& sql, db::Connection* c = nullptr)
    {
        db::Connection& on = c ? *c : h().ZivaraRede;
        ASSERT_TRUE(on.execute(sql).ok) << qPrintable(sql + u": "_s + on.lastErrorText());
    }
    // Gives one string for each record with its columns joined by a bar, such as 42|901, which
    // lets a test compare several columns at once.
    static QStringList rows(const QString& sql, db::Connection* c = nullptr)
    {
        return testing_support::queryRows(c ? *c : h().ZivaraRede, sql);
    }
    static QString value(const QString& sql, db::Connection* c = nullptr)
    {
        const QStringList r = rows(sql, c);
        // A marker instead of an empty string, so that an absent record cannot pass for a column
        // that is blank.
        return r.isEmpty() ? u"<none>"_s : r.first();
    }

    void SetUp() override
    {
        // Scripted boxes keep the issuer tests free of windows. SlipScreen turns this off again
        // after calling this method.
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        h().setSetting(u"ApelidoUsuario"_s, u"ANA"_s);
        // The program's working date, not the machine's. It appears in the remittance file name as
        // 151226 and in the file header as 15122026.
        h().setSetting(u"DataDisplay"_s, u"15/12/2026"_s);
        h().setSetting(u"Decimais"_s, u"2"_s);
        for (const char* t : {"banco", "conta", "cliente", "recpag"})
            exec(u"delete from "_s + QLatin1String(t));
        exec(u"delete from boleto"_s, &h().Tmp);
        // The day's batch refuses to write a file that already exists for the working date, so a
        // file left by an earlier test or loop pass would turn a good case into a refusal.
        QDir(h().inProgramFolder(u"txt"_s)).removeRecursively();
        // The layout positions start at 0, which the screen treats as a bank not yet configured
        // and the designer replaces with its defaults. Tests that print matrix slips write real
        // positions first.
        exec(u"insert into banco (codigo, descricao, Instrucao, EmitirLocal, LocalPagamentotop, Instrucaotop) values "
             "('001','BANCO DO BRASIL','Não receber após 30 dias','T',0,0), ('237','BRADESCO','',"
             "'F',0,0), ('341','ITAU','','F',0,0)"_s);
        // BB starts with counter 41, protest counter 900 and lot 4, so the first draws are 42 and
        // 901 and the next lot is 5. BB2 is a second account at the same bank, BR has the CIP and
        // the shorter codes of Bradesco, and IT belongs to a bank without a batch format.
        exec(u"insert into conta (ClienteConta, NomeBanco, Agencia, NumeroConta, Carteira, Convenio, CodigoCedente, "
             "DigitoCodigoCedente, NossoNumero, NossoNumeroProtesto, CarteiraProtesto, ConvenioProtesto, TipoInscricao, "
             "CpfCnpj, NomeCedente, JurosMora, multa, NumeroLote, especie, Cip) values "
             "('BB','Banco do Brasil','1234-5','56789-0','17','1234567','123456789012345678','5','41','900','18',"
             "'7654321','J','12.345.678/0001-95','LOJA EXEMPLO LTDA',3,2,4,'2',''),"
             "('BB2','BANCO DO BRASIL','1234','11111-1','17','1234567','123456789012345678','5','0','0','','','J',"
             "'12345678000195','LOJA EXEMPLO LTDA',0,0,0,'2',''),"
             "('BR','BRADESCO','1234-5','567-8','09','1234','1234567','','0','0','','','J','12345678000195',"
             "'LOJA EXEMPLO LTDA',0,0,0,'2','21'),"
             "('IT','ITAU','1234','567','109','','1','','0','0','','','J','12345678000195','LOJA',0,0,0,'2','')"_s);
        exec(u"insert into cliente (Fantasia, Nome, Cpf, Cgc, Endereco, Numero, Bairro, Cidade, Estado, UF, Cep, Extra2) values "
             "('MARIA','Maria da Conceição','123.456.789-09','','Rua das Flores','10','Centro','São Paulo','SAO PAULO','SP',"
             "'01001-000','')"_s);
        // ACME has a company tax number and the mark 's' in Extra2, which sends its titles to the
        // protest wallet and counter. SEMCEP has a valid tax number but no postal code, so its
        // refusal can have one cause.
        exec(u"insert into cliente (Fantasia, Nome, Cpf, Cgc, Endereco, Bairro, Cidade, Estado, Cep, Extra2) values "
             "('ACME','Acme Indústria Ltda','','12.345.678/0001-95','Av. Brasil 500','Jardim','Campinas','SP',"
             "'13010-000','s'),"
             "('SEMCEP','Sem Cep','123.456.789-09','','Rua A','B','C','SP','','')"_s);
    }
    void TearDown() override
    {
        ui::MessageBoxScript::clear();
        // The printer list is global to the process, so it is emptied for the next test.
        print::setLocalPrinters({});
    }

    // Adds a row to the work table, issued 15 December 2026 and due 15 January 2027. An empty
    // number means that none has been drawn yet, so filling the titles draws one from the
    // account's counter.
    static void slipRow(const QString& documento, const QString& cliente, const QString& conta, double valor,
                        const QString& numero = {}, const QString& nf = {})
    {
        // The values go into a single arg call, which replaces all the markers in one pass. With
        // chained calls, a percent sign followed by a digit inside a value would be taken for
        // another marker.
        exec(u"insert into boleto (DataDocumento, DataVencimento, ValorPrevisto, Documento, Cliente, ClienteConta, "
             "NumeroDocumento, nf, Complemento) values ('2026-12-15','2027-01-15',%1,%2,%3,%4,%5,%6,'Bloco')"_s
                 .arg(db::sqlNumber(valor), db::quote(documento), db::quote(cliente), db::quote(conta), db::quote(numero),
                      db::quote(nf)),
             &h().Tmp);
    }
    // Adds a ledger entry for a document. With an empty number it is open to receive the drawn
    // one; with a number it must stay as it is.
    static void ledgerRow(const QString& documento, const QString& numero)
    {
        exec(u"insert into recpag (Tipo, Documento, NumeroDocumento, ValorPrevisto) values ('4',%1,%2,10)"_s.arg(
            db::quote(documento), db::quote(numero)));
    }
};

TEST(SlipDigits, BradescoAndLotDigitsAndAgencySplit)
{
    // The digits agree with a modulus 11 sum over wallet, agreement and the number padded to
    // seven, with weights 2 to 7 from the right. Number 1 sums to 105, remainder 6, digit 5;
    // number 4 sums to 111, remainder 1, which would give 10 and is written P; number 9 sums to
    // 121, remainder 0, digit 0. The last case shows that padding changes nothing.
    const struct {
        const char *wallet, *agreement, *number, *digit;
    } bradesco[] = {{"09", "1234", "1", "5"}, {"09", "1234", "4", "P"}, {"09", "1234", "9", "0"}, {"9", "1234", "0000001", "5"}};
    for (const auto& c : bradesco)
        EXPECT_EQ(bradescoNossoNumeroDigit(QString::fromLatin1(c.wallet), QString::fromLatin1(c.agreement),
                                           QString::fromLatin1(c.number)),
                  QString::fromLatin1(c.digit))
            << c.number;
    // 1230000005 weighted 0,1,9,7,3,1,9,7,3,1: 34, so 10 - 4.
    EXPECT_EQ(ruralLotDigit(u"12-3"_s, u"5"_s), u"6"_s);
    EXPECT_EQ(splitDigit(u"1234-5"_s), std::make_pair(u"1234"_s, u"5"_s));
    // Without a hyphen the whole text is the agency and the digit is empty; the last figure is not
    // split off.
    EXPECT_EQ(splitDigit(u"1234"_s), std::make_pair(u"1234"_s, QString()));
}

// The accounts are checked over the whole table before the rows are worked. The third row could be
// issued alone, yet it is held back too and the counter stays at 41.
TEST_F(Slips, RowsWithoutAccountAreRefusedBeforeAnyNumberIsDrawn)
{
    slipRow(u"VN-1-F01"_s, u"MARIA"_s, QString(), 10);
    slipRow(u"VN-1-F02"_s, u"MARIA"_s, QString(), 10);
    slipRow(u"VN-1-F03"_s, u"MARIA"_s, u"BB"_s, 10);
    TRLBRemessa remessa;
    // A null batch is accepted when no slips are to be printed. The result holds a refusal with
    // its text, and is empty when the titles were filled.
    const auto refused = SlipIssuer(h()).fillTitles(true, false, nullptr, remessa);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text,
              u"Existem 2 Lançamentos que não possuem Conta Corrente, Corrija isso e volte a emitir o Boleto !!!"_s);
    EXPECT_EQ(value(u"select NossoNumero from conta where ClienteConta='BB'"_s), u"41"_s);
}

TEST_F(Slips, AnEmptyNumberIsDrawnOnceIntoTheRowAndTheDocumentsEmptyLedgerRows)
{
    slipRow(u"VN-1-F01"_s, u"MARIA"_s, u"BB"_s, 100, QString(), u"123"_s);
    slipRow(u"VN-2-F01"_s, u"ACME"_s, u"BB"_s, 50);
    // Two entries of the document without a number, one already numbered 77 and one of another
    // document: the first two must take the new number and the other two must keep what they have.
    ledgerRow(u"VN-1-F01"_s, QString());
    ledgerRow(u"VN-1-F01"_s, QString());
    ledgerRow(u"VN-1-F01"_s, u"77"_s);
    ledgerRow(u"VN-3-F01"_s, QString());

    TLayoutBoleto batch;
    TRLBRemessa remessa;
    ASSERT_FALSE(SlipIssuer(h()).fillTitles(true, false, &batch, remessa));
    EXPECT_EQ(batch.count(), 2);
    ASSERT_EQ(remessa.Titulos.size(), 2u);
    const TRLBTitulo& maria = remessa.Titulos[0];
    EXPECT_EQ(maria.NossoNumero, u"42"_s);
    EXPECT_EQ(maria.Carteira, u"17"_s);
    EXPECT_EQ(maria.SeuNumero, u"VN-1-F01"_s);
    EXPECT_EQ(maria.Sacado.TipoInscricao, TTipoInscricao::tiPessoaFisica);
    // The remittance gets the city without its accent and the postal code as digits, although the
    // customer table holds São Paulo and 01001-000.
    EXPECT_EQ(maria.Sacado.Endereco.Cidade, u"Sao Paulo"_s);
    EXPECT_EQ(maria.Sacado.Endereco.CEP, u"01001000"_s);
    EXPECT_EQ(maria.Cedente.ContaBancaria.CodigoAgencia, u"1234"_s);
    EXPECT_EQ(maria.Cedente.ContaBancaria.DigitoAgencia, u"5"_s);
    // The payer's whole address with the state's code, the place of
    // payment, the agency and account with their digits; interest from the
    // day after the due date.
    EXPECT_EQ(batch.page(0).ruaLinha.trimmed(), u"Rua das Flores, 10"_s);
    EXPECT_TRUE(batch.page(0).cidadeLinha.endsWith(u"Sao Paulo    SP"_s)) << qPrintable(batch.page(0).cidadeLinha);
    EXPECT_EQ(batch.page(0).localPagamento, u"PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"_s);
    EXPECT_EQ(batch.page(0).agenciaCodigo, u"1234-5/56789-0"_s);
    EXPECT_EQ(maria.DataMoraJuros, QDate(2027, 1, 16));
    // The instructions come in a set order: invoice, the bank's own text, interest, fine. On
    // 100,00 at 3 % a month the day's interest is 3,00 / 30 = 0,10, and the 2 % fine is 2,00.
    EXPECT_EQ(batch.page(0).instrucoes, (QStringList{u"Nota Fiscal:123"_s, u"Não receber após 30 dias"_s,
                                                     u"Mora diária 0,10"_s, u"Após vencimento multa de 2,00"_s}));
    QString why;
    EXPECT_TRUE(febraban::decodeLine(batch.page(0).linhaDigitavel, QDate(2026, 12, 1), &why)) << why.toStdString();
    // The protest customer takes the protest wallet, agreement and counter,
    // and its own document as its own number (not the previous row's).
    const TRLBTitulo& acme = remessa.Titulos[1];
    EXPECT_EQ(acme.NossoNumero, u"901"_s);
    EXPECT_EQ(acme.Carteira, u"18"_s);
    EXPECT_EQ(acme.Cedente.ContaBancaria.Convenio, u"7654321"_s);
    EXPECT_EQ(acme.SeuNumero, u"VN-2-F01"_s);
    EXPECT_EQ(acme.Sacado.TipoInscricao, TTipoInscricao::tiPessoaJuridica);

    // Both counters moved by one, as the two rows drew from different ones: 41 to 42 for MARIA and
    // 900 to 901 for ACME.
    EXPECT_EQ(rows(u"select NossoNumero, NossoNumeroProtesto from conta where ClienteConta='BB'"_s),
              QStringList{u"42|901"_s});
    // The number reached both empty entries of VN-1-F01. The one numbered 77 was not overwritten,
    // and VN-3-F01, which is not in the work table, stayed empty.
    EXPECT_EQ(rows(u"select Documento, NumeroDocumento from recpag order by Documento, NumeroDocumento"_s),
              (QStringList{u"VN-1-F01|42"_s, u"VN-1-F01|42"_s, u"VN-1-F01|77"_s, u"VN-3-F01|"_s}));
    // The drawn numbers are written back to the work table. The second call below relies on this,
    // as it finds the rows already numbered.
    EXPECT_EQ(rows(u"select NumeroDocumento from boleto order by Recno"_s, &h().Tmp), (QStringList{u"42"_s, u"901"_s}));

    // A reprint draws nothing.
    ASSERT_FALSE(SlipIssuer(h()).fillTitles(true, false, nullptr, remessa));
    EXPECT_EQ(remessa.Titulos[0].NossoNumero, u"42"_s);
    EXPECT_EQ(value(u"select NossoNumero from conta where ClienteConta='BB'"_s), u"42"_s);
}

// A Banco do Brasil slip on a four-digit agreement prints, in its boxes,
// the number and check digit its remittance sends for it.
TEST_F(Slips, BancoDoBrasilSlipPrintsTheNumberItsRemittanceSends)
{
    // With four digits the agreement is part of the number itself: 1234 followed by 89 padded to
    // seven gives 12340000089.
    exec(u"update conta set Convenio='1234' where ClienteConta='BB'"_s);
    slipRow(u"VN-1-F01"_s, u"MARIA"_s, u"BB"_s, 100, u"89"_s);
    TLayoutBoleto batch;
    TRLBRemessa remessa;
    ASSERT_FALSE(SlipIssuer(h()).fillTitles(true, false, &batch, remessa));
    ASSERT_EQ(batch.count(), 1);
    // Set after the titles are filled and before the lines are made. One title then gives a
    // header, one detail line and a trailer.
    remessa.LayoutArquivo = TLayoutArquivo::laCNAB400;
    const QStringList lines = remessa.linhasRemessa();
    ASSERT_EQ(lines.size(), 3);
    // Offsets in mid start at zero, so these are columns 63 to 73 for the number and 74 for its
    // digit.
    const QString sent = lines[1].mid(62, 11) + u'.' + lines[1].mid(73, 1);
    // The digit fits a modulus 11 sum with weights 9 down to 2 from the right: 81 + 64 + 8 + 27 +
    // 16 + 7 = 203, which leaves 5.
    EXPECT_EQ(sent, u"12340000089.5"_s);
    EXPECT_EQ(batch.page(0).nossoNumero1, sent);
    EXPECT_EQ(batch.page(0).nossoNumero23, sent);
}

TEST_F(Slips, BradescoRowsCarryTheirNumberToSevenAndTheBanksDigit)
{
    slipRow(u"VN-5-F01"_s, u"MARIA"_s, u"BR"_s, 10, u"1"_s);
    TLayoutBoleto batch;
    TRLBRemessa remessa;
    ASSERT_FALSE(SlipIssuer(h()).fillTitles(true, false, &batch, remessa));
    const TRLBTitulo& t = remessa.Titulos.at(0);
    EXPECT_EQ(t.NossoNumero, u"0000001"_s);
    // The account has no code digit of its own, so the 5 is the check digit of the number, carried
    // in this field for Bradesco.
    EXPECT_EQ(t.Cedente.DigitoCodigoCedente, u"5"_s);  // over 09 1234 0000001
    // The account holds 21; the slip shows it padded to three figures.
    EXPECT_EQ(batch.page(0).cip, u"021"_s);
    // The bank's code with its modulus 11 digit: 2x4 + 3x3 + 7x2 = 31, remainder 9, and 11 - 9 =
    // 2.
    EXPECT_EQ(batch.page(0).bankNumber, u"237-2"_s);
    QString why;
    EXPECT_TRUE(febraban::decodeLine(batch.page(0).linhaDigitavel, QDate(2026, 12, 1), &why)) << why.toStdString();
}

// The slip carries seven digits of a Bradesco number, the day's batch the
// whole number: a number of eight digits is refused naming the title, not
// printed cut to its last seven.
TEST_F(Slips, ABradescoNumberWiderThanTheSlipsSevenDigitsIsRefused)
{
    // An empty refusal means the number is accepted, and sent is then what the title must carry.
    // 9999999 and 10000000 stand on either side of the seven-digit limit.
    const struct {
        QString number, sent, refusal;
    } cases[] = {
        {u"9999999"_s, u"9999999"_s, {}},
        {u"10000000"_s, {},
         u"O campo Nosso Número do título (Nosso Número: 10000000, Documento: VN-5-F01) não cabe em 7 posições [10000000]; "
         "nenhum boleto foi emitido !!!"_s},
        // Wider than a 64-bit number, or holding a letter: never read as a
        // smaller number the slip would print.
        {u"12345678901234567890123"_s, {},
         u"O campo Nosso Número do título (Nosso Número: 12345678901234567890123, Documento: VN-5-F01) não cabe em 7 posições "
         "[12345678901234567890123]; nenhum boleto foi emitido !!!"_s},
        {u"12A4"_s, {},
         u"O campo Nosso Número do título (Nosso Número: 12A4, Documento: VN-5-F01) não é um número [12A4]; "
         "nenhum boleto foi emitido !!!"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        // The framework runs SetUp once for the test, so it is called again here to clear the row
        // of the previous case.
        SetUp();
        slipRow(u"VN-5-F01"_s, u"MARIA"_s, u"BR"_s, 10, c.number);
        TLayoutBoleto batch;
        TRLBRemessa remessa;
        const auto refused = SlipIssuer(h()).fillTitles(true, false, &batch, remessa);
        EXPECT_EQ(refused ? refused->text : QString(), c.refusal);
        // The titles are read only for an accepted number, as after a refusal there may be none at
        // index 0.
        if (!refused)
            EXPECT_EQ(remessa.Titulos.at(0).NossoNumero, c.sent);
    }
}

// The daily interest is worked in cents whatever the program's decimals:
// 100,00 at 2 % a month is 0,07 a day, on the slip and to the bank.
TEST_F(Slips, TheDailyInterestIsInCentsWithAProgramOfNoDecimals)
{
    // With no decimals, an interest rounded by the program's setting would come out as 0 instead
    // of 0,07.
    h().setSetting(u"Decimais"_s, u"0"_s);
    exec(u"update conta set JurosMora=2, multa=0 where ClienteConta='BB'"_s);
    slipRow(u"VN-1-F01"_s, u"MARIA"_s, u"BB"_s, 100, u"89"_s);
    TLayoutBoleto batch;
    TRLBRemessa remessa;
    ASSERT_FALSE(SlipIssuer(h()).fillTitles(true, false, &batch, remessa));
    ASSERT_EQ(remessa.Titulos.size(), 1u);
    // 100,00 x 2 % / 30 is 0,0667, rounded to cents.
    EXPECT_DOUBLE_EQ(remessa.Titulos[0].ValorMoraJuros, 0.07);
    EXPECT_EQ(remessa.Titulos[0].DataMoraJuros, QDate(2027, 1, 16));
    EXPECT_TRUE(batch.page(0).instrucoes.contains(u"Mora diária 0,07"_s)) << qPrintable(batch.page(0).instrucoes.join(u'|'));
}

TEST_F(Slips, RefusalsNameTheCustomerOrTheAccount)
{
    // Each case breaks one thing in the seeded data through its setup statement; an empty one
    // means that the seed is already faulty, as with SEMCEP. The texts hold accents and are read
    // as UTF-8.
    const struct {
        const char* name;
        const char* cliente;
        const char* conta;
        const char* setup;
        const char* text;
    } cases[] = {
        {"no postal code", "SEMCEP", "BB", "",
         "Cliente SEMCEP está sem CEP impossível continuar, coloque o CEP no Cliente ou tire-o da lista de emissão de "
         "Boletos !!!"},
        {"no tax number", "MARIA", "BB", "update cliente set cpf='' where fantasia='MARIA'",
         "Cliente MARIA está sem CPF ou CNPJ impossível continuar, coloque o CPF ou CNPJ no Cliente ou tire-o da lista "
         "de emissão de Boletos !!!"},
        {"no wallet", "MARIA", "BB", "update conta set carteira='' where clienteconta='BB'",
         "ANA, não é possível imprimir Boleto para a conta [BB] pois o código da Carteira na Tabela de Conta Corrente "
         "está em Branco !!!"},
        {"no protest wallet", "ACME", "BB", "update conta set carteiraprotesto='' where clienteconta='BB'",
         "ANA, não é possível imprimir Boleto para a conta [BB] pois o código da Carteira Protesto na Tabela de Conta "
         "Corrente está em Branco !!!"},
        {"bank missing", "MARIA", "BB", "delete from banco where codigo='001'",
         "ANA, não é possível imprimir Boleto para a conta [BB] pois o Banco relacionado a ela [ Banco do Brasil ] não "
         "foi encontrado na Tabela de Bancos !!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (*c.setup)
            exec(QString::fromUtf8(c.setup));
        slipRow(u"VN-9-F01"_s, QString::fromLatin1(c.cliente), QString::fromLatin1(c.conta), 10);
        TRLBRemessa remessa;
        const auto refused = SlipIssuer(h()).fillTitles(true, false, nullptr, remessa);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->text, QString::fromUtf8(c.text));
        // A refusal comes before the counter is touched, so the same rows can be issued after the
        // data is corrected without leaving a gap in the numbers.
        EXPECT_EQ(value(u"select NossoNumero from conta where ClienteConta='BB'"_s), u"41"_s);
    }
}

TEST_F(Slips, DayBatchWritesOneFilePerBankAndDay)
{
    // The rows come with numbers 101 to 103, since the batch takes slips already issued and
    // refuses a row without a number.
    for (int i = 1; i <= 3; ++i)
        slipRow(u"VN-%1-F01"_s.arg(i), u"MARIA"_s, u"BB"_s, 10 * i, QString::number(100 + i));
    QString path;
    ASSERT_FALSE(SlipIssuer(h()).dayBatch(&path));
    EXPECT_EQ(QFileInfo(path).fileName(), u"CBB151226.rem"_s);
    const QStringList lines = QString::fromLatin1(testing_support::readFileBytes(path)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    EXPECT_EQ(febraban::checkCnab240(lines), QStringList());
    // File header, lot header, two segments for each of the three titles, lot trailer and file
    // trailer: 2 + 6 + 2.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(febraban::at(lines.front(), 144, 157), u"15122026000000"_s);  // the working date, no time of day
    // The lot counter moved from 4 to 5 with the file that was written.
    EXPECT_EQ(value(u"select NumeroLote from conta where ClienteConta='BB'"_s), u"5"_s);

    // The second run finds the file of the working date and refuses, naming the path it was given
    // the first time.
    const auto again = SlipIssuer(h()).dayBatch(&path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text, u"Já foi gerado Lote com a data de hoje [ "_s + path + u" ] não é possível Gerar dois lotes por dia !!!"_s);

    // Bradesco: its 400-wide file.
    exec(u"delete from boleto"_s, &h().Tmp);
    // The work table was emptied first because a batch accepts rows of a single account. The
    // Bradesco file has another name, CB instead of CBB, so the Banco do Brasil file of the same
    // date does not block it.
    slipRow(u"VN-7-F01"_s, u"MARIA"_s, u"BR"_s, 10, u"7"_s);
    ASSERT_FALSE(SlipIssuer(h()).dayBatch(&path));
    EXPECT_EQ(QFileInfo(path).fileName(), u"CB151226.rem"_s);
    const QStringList b = QString::fromLatin1(testing_support::readFileBytes(path)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    EXPECT_EQ(febraban::checkCnab400(b, u"237"_s), QStringList());
}

TEST_F(Slips, DayBatchRefusalsWriteNoFileAndLeaveTheCounter)
{
    // The rows are functions and not data, because they must run after SetUp has emptied the
    // tables, and one of them also changes the account.
    const struct {
        const char* name;
        std::function<void()> rows;
        const char* text;  // empty: the bank's rules refuse
    } cases[] = {
        {"two accounts", [] { slipRow(u"A"_s, u"MARIA"_s, u"BB"_s, 1, u"1"_s); slipRow(u"B"_s, u"MARIA"_s, u"BB2"_s, 1, u"2"_s); },
         "Existem mais de uma Conta Bancária na seleção de boletos pra emitir Lote, Verifique !!!"},
        {"bank 341", [] { slipRow(u"A"_s, u"MARIA"_s, u"IT"_s, 1, u"1"_s); },
         "Esta versão não contempla Arquivo de Lote do Banco [ 341 ITAU ] !!!"},
        {"no nosso número", [] { slipRow(u"VN-8-F01"_s, u"MARIA"_s, u"BB"_s, 1); },
         "ANA, o Documento Número [VN-8-F01] não foi emitido Boleto faça-o antes de emitir o Lote ou não coloque na "
         "relação para emitir Lote !!!"},
        {"agreement not 7", [] {
             // Six digits, where the batch needs an agreement of seven.
             exec(u"update conta set Convenio='123456' where ClienteConta='BB'"_s);
             slipRow(u"A"_s, u"MARIA"_s, u"BB"_s, 1, u"1"_s);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.rows();
        QString path;
        if (*c.text) {
            const auto refused = SlipIssuer(h()).dayBatch(&path);
            ASSERT_TRUE(refused);
            EXPECT_EQ(refused->text, QString::fromUtf8(c.text));
        } else {
            // A breach of the bank's own format is thrown as SlipError, unlike the other cases,
            // which return a text for the user. A caller has to handle both.
            EXPECT_THROW(SlipIssuer(h()).dayBatch(&path), SlipError);
        }
        // SetUp removed the folder, so a file found here was left by the refused batch. A folder
        // that does not exist gives an empty list.
        EXPECT_TRUE(QDir(h().inProgramFolder(u"txt"_s)).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(value(u"select NumeroLote from conta where ClienteConta='BB'"_s), u"4"_s);
        EXPECT_EQ(value(u"select NossoNumero from conta where ClienteConta='BB'"_s), u"41"_s);
    }
}

TEST_F(Slips, MatrixRowsTakeTheirOwnInvoiceAndOneSumWhenSingle)
{
    slipRow(u"A"_s, u"MARIA"_s, u"BB"_s, 10, QString(), u"11"_s);
    slipRow(u"B"_s, u"MARIA"_s, u"BB"_s, 20);
    MatrixLayout layout;
    // The apostrophe checks that the instruction is quoted when it is written to the table.
    layout.instrucao = u"Juros d'água"_s;
    SlipIssuer(h()).prepareMatrixRows(layout, false);
    // A row with an invoice gets it on a line above the instruction; a row without one gets three
    // spaces in front instead.
    EXPECT_EQ(rows(u"select Instrucao from boleto order by Recno"_s, &h().Tmp),
              (QStringList{u"NF=11\r\nJuros d'água"_s, u"   Juros d'água"_s}));

    slipRow(u"C"_s, u"MARIA"_s, u"BB"_s, 30.5);
    // Run over the rows prepared above plus a third: 10 + 20 + 30,5 = 60,5. The sum stays on the
    // first row, A, and the others are removed from the work table.
    SlipIssuer(h()).prepareMatrixRows(layout, true);
    EXPECT_EQ(rows(u"select Documento, ValorPrevisto+0 from boleto"_s, &h().Tmp), QStringList{u"A|60,5"_s});
}

// The screen, by keys: an output box, then "Siga".
class SlipScreen : public Slips {
protected:
    void SetUp() override
    {
        Slips::SetUp();
        // After the base set-up, which turns the script on. These tests need the real boxes,
        // because BoxAnswerer acts on the window being shown.
        ui::MessageBoxScript::setActive(false);
    }
    void TearDown() override
    {
        ui::MessageBoxScript::setActive(true);
        Slips::TearDown();
    }
    // Gives the test ownership of a screen that is visible and active. Keys sent through the
    // window go to the focused widget, so the wait must come before the first key.
    std::unique_ptr<TBoletoBancario> open(bool lote = false)
    {
        auto s = std::make_unique<TBoletoBancario>(h(), lote);
        s->show();
        s->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(s.get()));
        return s;
    }
    // "Siga": the user moves to the button and presses it with Space.
    static void siga(TBoletoBancario* s)
    {
        s->SigaBoleto->setFocus();
        key(s, Qt::Key_Space);
    }
    // A key as the window system delivers it: to the focus, shortcuts
    // and mnemonics first.
    static void key(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // windowHandle exists once a top-level widget has been shown, so this is for screens from
        // open and not for child widgets.
        QTest::keyClick(w->windowHandle(), Qt::Key(k), m);
    }
};

TEST_F(SlipScreen, LaserSlipsPrintAsOneJobAndARefusalClosesTheScreen)
{
    slipRow(u"VN-1-F01"_s, u"MARIA"_s, u"BB"_s, 100);
    slipRow(u"VN-2-F01"_s, u"ACME"_s, u"BB"_s, 50);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"boletos.pdf"_s);
    // A printer that is a file: what is sent to ARQUIVO is written to the PDF, where its pages can
    // be counted.
    print::setLocalPrinters({{u"ARQUIVO"_s, pdf}});
    print::setCurrentPrinter(u"ARQUIVO"_s);
    {
        // The inner scope destroys the screen before the file is read and before a second screen
        // is opened on the same table.
        auto s = open();
        EXPECT_EQ(s->LbBanco->text(), u"BANCO DO BRASIL"_s);
        // The cast brings both sides to the same pointer type, which the comparison macro needs.
        EXPECT_EQ(s->focusWidget(), static_cast<QWidget*>(s->CkBoletoLazer));
        EXPECT_TRUE(s->CkBoletoLazer->isChecked());
        testing_support::keepPicture(s.get(), u"boleto-screen.png"_s);
        // No box is expected. If one does appear it is still closed with Enter, and its text makes
        // the check below fail.
        BoxAnswerer none({});
        siga(s.get());
        EXPECT_TRUE(none.texts.isEmpty()) << qPrintable(none.texts.join(u'\n'));
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(s->focusWidget(), static_cast<QWidget*>(s->DbObservacaoBanco));
    }
    const QString text = QString::fromLatin1(testing_support::readFileBytes(pdf));
    // The character after Page must not be an s, so the document's Pages node is not counted. Two
    // pages in one file show that both slips went out as one job.
    EXPECT_EQ(text.count(QRegularExpression(u"/Type\\s*/Page[^s]"_s)), 2);
    EXPECT_EQ(rows(u"select NumeroDocumento from boleto order by Recno"_s, &h().Tmp), (QStringList{u"42"_s, u"901"_s}));

    // A row without account: the box is answered with Enter, the screen closes.
    slipRow(u"VN-3-F01"_s, u"MARIA"_s, QString(), 5);
    // The first two rows already have their numbers; the new row without an account is enough to
    // refuse the whole run.
    auto s = open();
    BoxAnswerer ok({u"OK"_s});
    siga(s.get());
    EXPECT_EQ(ok.texts, QStringList{u"Existem 1 Lançamentos que não possuem Conta Corrente, Corrija isso e volte a emitir o Boleto !!!"_s});
    EXPECT_FALSE(s->isVisible());
    // The chosen printer is a global setting that TearDown does not reset, so it is put back here.
    print::setCurrentPrinter(QString());
}

// Without any printer the slips go to a PDF file in the program folder's
// "pdf" folder, and the user is told which.
TEST_F(SlipScreen, WithoutAPrinterTheSlipsAreAPdfFileNamedToTheUser)
{
    slipRow(u"VN-1-F01"_s, u"MARIA"_s, u"BB"_s, 100);
    QTemporaryDir folder;
    const QByteArray before = qgetenv("ZIVARA_PASTA");
    // The program folder is moved to a temporary one, so the pdf folder is created there and goes
    // away with the test.
    qputenv("ZIVARA_PASTA", folder.path().toUtf8());
    print::setLocalPrinters({});
    print::setCurrentPrinter(QString());
    // The file is written when no printer is found at all, so on a machine with one this path
    // cannot be reached.
    if (!print::installedPrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    auto s = open();
    BoxAnswerer ok({u"OK"_s});
    siga(s.get());
    qputenv("ZIVARA_PASTA", before);
    const QString file = print::lastPdfFile();
    EXPECT_TRUE(file.startsWith(folder.filePath(u"pdf/"_s))) << qPrintable(file);
    // The box must name the same file that lastPdfFile reports, since this is how the user learns
    // where the slips went.
    EXPECT_EQ(ok.texts, QStringList{u"ANA, Boletos: Arquivo PDF gravado em "_s + file});
    EXPECT_TRUE(testing_support::readFileBytes(file).startsWith("%PDF"));
}

TEST_F(SlipScreen, TheOutputBoxesExcludeEachOtherAndMatrixNeedsABank)
{
    slipRow(u"VN-1-F01"_s, u"MARIA"_s, u"BB"_s, 100);
    // Opened with the batch option, which makes the CkLote box visible.
    auto s = open(true);
    EXPECT_TRUE(s->CkLote->isVisible());
    s->CkLote->setFocus();
    key(s.get(), Qt::Key_Space);
    EXPECT_TRUE(s->CkLote->isChecked());
    EXPECT_FALSE(s->CkBoletoLazer->isChecked());
    s->CkBoletoMatricial->setFocus();
    key(s.get(), Qt::Key_Space);
    EXPECT_TRUE(s->CbBancoMatricial->isVisible());
    s->CkLote->setFocus();
    key(s.get(), Qt::Key_Space);  // batch off: the matrix path
    // The first entry stands for no bank chosen. The refusal keeps the screen open and moves the
    // focus to the list, so the user can choose one and go on.
    s->CbBancoMatricial->setCurrentIndex(0);
    BoxAnswerer ok({u"OK"_s});
    siga(s.get());
    EXPECT_EQ(ok.texts, QStringList{u"ANA, Para Boleto Matricial é necessário informar o Banco !!!"_s});
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->focusWidget(), static_cast<QWidget*>(s->CbBancoMatricial));
    // A bank without a layout is refused and the screen closes.
    s->CbBancoMatricial->setCurrentText(u"BRADESCO"_s);
    // The same answerer is still in place with its list used up, so this second box gets Enter by
    // default. BRADESCO has the seeded positions of 0 and therefore no layout.
    siga(s.get());
    ASSERT_EQ(ok.texts.size(), 2);
    EXPECT_EQ(ok.texts[1], u"ANA, não é possível imprimir Boleto para o [BRADESCO] pois ele não foi configurado, "
                           "para configurar Click no Botão abaixo !!!"_s);
    EXPECT_FALSE(s->isVisible());
}

TEST_F(SlipScreen, SingleAmountPreviewsOneMatrixSlipOfTheSum)
{
    // Gives the bank a layout; with the seeded zeros the screen would refuse as not configured.
    exec(u"update banco set LocalPagamentotop=23, Vencimentotop=23, Instrucaotop=130, Instrucaoleft=16 where codigo='001'"_s);
    slipRow(u"VN-1-F01"_s, u"MARIA"_s, u"BB"_s, 10, QString(), u"7"_s);
    slipRow(u"VN-1-F02"_s, u"MARIA"_s, u"BB"_s, 20);
    slipRow(u"VN-1-F03"_s, u"MARIA"_s, u"BB"_s, 30.25);
    auto s = open();
    s->CkBoletoMatricial->setFocus();
    key(s.get(), Qt::Key_Space);
    // The single-amount box: the three rows become one slip of 10 + 20 + 30,25 = 60,25, which
    // keeps the document and invoice of the first row.
    s->CkUnico->setFocus();
    key(s.get(), Qt::Key_Space);
    s->CbBancoMatricial->setFocus();
    s->CbBancoMatricial->setCurrentText(u"BANCO DO BRASIL"_s);
    BoxAnswerer answers({});
    siga(s.get());
    EXPECT_TRUE(answers.texts.isEmpty()) << qPrintable(answers.texts.join(u'\n'));
    EXPECT_EQ(answers.previewed, QStringList{u"VN-1-F01|60.25|NF=7\r\nNão receber após 30 dias"_s});
    // Unlike the laser path, which leaves the screen open, the matrix path closes it once the
    // preview is dismissed.
    EXPECT_FALSE(s->isVisible());
}

// The designer, opened through the screen table as the configuration does;
// the test acts once it is shown in its own modal loop.
TEST_F(SlipScreen, DesignerPlacesDefaultsAtOnceAndAsksBeforeLosingAMove)
{
    // NAO must come first. It leaves the stored position at 23, so the second pass starts from the
    // same defaults; after SIM the table holds the moved one.
    for (const QString& answer : {u"NAO"_s, u"SIM"_s}) {
        SCOPED_TRACE(answer.toStdString());
        BoxAnswerer boxes({answer});
        QString before;
        int movedTo = 0;
        // Registered before the designer is opened, because the open call does not return until
        // the window closes. The failing ASSERT inside would leave this function and not the test.
        testing_support::whenShown([&] {
            auto* d = qobject_cast<TDefineBoleto*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            EXPECT_EQ(d->banco(), u"BRADESCO"_s);
            // Read while the designer is still open and before anything is moved, which shows that
            // the defaults were already stored by opening it.
            before = value(u"select concat(LocalPagamentotop,',',Vencimentotop,',',Vencimentoleft,',',EmitirLocal) "
                           "from banco where codigo='237'"_s);
            QLabel* l = d->campo(u"Vencimento"_s);
            const QPoint grip(5, 5);
            QTest::mousePress(l, Qt::LeftButton, {}, grip);
            // The drag is measured from the point where the label was gripped, so it moves 40 to
            // the left and 20 down.
            QTest::mouseMove(l, grip + QPoint(-40, 20));
            QTest::mouseRelease(l, Qt::LeftButton, {}, grip + QPoint(-40, 20));
            EXPECT_TRUE(d->changed());
            movedTo = l->y();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        // The bank is given in small letters and still found as BRADESCO. The call returns after
        // Escape and the answer to the question.
        shell::Screens::open(h(), finance::screens::TestaBoleto, {u"bradesco"_s}, nullptr);
        EXPECT_EQ(before, u"23,23,608,F"_s);
        EXPECT_EQ(boxes.texts, QStringList{u"ANA, O Lay-Out foi Alterado deseja grava-lo ?"_s});
        // SIM stores the new position; NAO discards it and keeps the default.
        EXPECT_EQ(value(u"select Vencimentotop from banco where codigo='237'"_s),
                  answer == u"SIM"_s ? QString::number(movedTo) : u"23"_s);
        // The default top of 23 plus the 20 of the drag.
        EXPECT_EQ(movedTo, 43);
    }
    // The sample row the test print shows.
    EXPECT_EQ(rows(u"select Documento, ValorPrevisto+0, nf from boleto"_s, &h().Tmp), QStringList{u"DC-01234-F1|123,45|1234"_s});
}

TEST_F(Slips, MatrixReportPlacesTheRowsAtTheBanksPositions)
{
    slipRow(u"DC-01234-F1"_s, u"MARIA"_s, u"BB"_s, 1548.52, QString(), u"55"_s);
    exec(u"update banco set LocalPagamentotop=23, LocalPagamentoleft=16, Vencimentotop=23, Vencimentoleft=608, "
         "DataEmissaotop=78, DataEmissaoleft=16, Documentotop=78, Documentoleft=96, Valortop=102, Valorleft=569, "
         "Instrucaotop=130, Instrucaoleft=16, Complementotop=253, Complementoleft=16 where codigo='001'"_s);
    const std::optional<MatrixLayout> layout = readMatrixLayout(h(), u"banco do brasil"_s);
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->emitirLocal);
    EXPECT_EQ(layout->valor.left, 569);
    // Must run before the report is built, as it writes the instruction text that the report reads
    // from the work table.
    SlipIssuer(h()).prepareMatrixRows(*layout, false);
    TBoletoImpressao report(h(), *layout);
    ASSERT_EQ(report.pageCount(), 1);
    EXPECT_EQ(report.rows()[0].instrucao, u"NF=55\r\nNão receber após 30 dias"_s);
    EXPECT_NEAR(report.pageSize.size(QPageSize::Millimeter).width(), 250, 0.01);
    // The form of 250 by 101,5 mm at 96 dots to the inch: 250 / 25,4 x 96 is about 945 and 101,5 /
    // 25,4 x 96 about 384.
    QImage image(945, 384, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The report draws in millimetres, so the painter is scaled to about 3,78 pixels for each.
    p.scale(96 / 25.4, 96 / 25.4);
    report.paintPage(0, p, QRectF(0, 0, 250, 101.5));
    // The painter has to be finished before the pixels of the image are read.
    p.end();
    // Ink where the amount stands, none where no field is.
    const auto inked = [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixelColor(x, y) != Qt::white)
                    return true;
        return false;
    };
    // The stored positions are pixels at 96 dots to the inch: left 569 and top 102 are where the
    // amount begins in this image.
    EXPECT_TRUE(inked(QRect(569, 102, 60, 14)));
    EXPECT_FALSE(inked(QRect(700, 150, 200, 80)));
    testing_support::keepPicture(image, u"boleto-matricial.png"_s);
}

} // namespace
