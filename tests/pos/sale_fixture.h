#pragma once
// A counter with products, a seller and the default customer, worked by
// keys as the cashier works it; the supervisor's release answered by a user
// who holds the right.
#include "counter_fixture.h"
#include "data/posting.h"
#include "shell/dialogs/liberasenha.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/passwords.h"
#include "shell/hub/sqlhelpers.h"
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTimer>

namespace pos_testing {

// Answers every release dialog with the supervisor's password (CHEFE, 4321)
// until the returned poll is deleted; counts the dialogs in `answered`.
inline QTimer* answerEveryRelease(int* answered = nullptr)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [answered] {
        auto* d = qobject_cast<shell::TLiberaSenha*>(QApplication::activeModalWidget());
        if (!d)
            return;
        if (answered)
            ++*answered;
        ui::runGuarded([&] {
            d->ApelidoAutorizacaoSenha->setCurrentText(QStringLiteral("CHEFE"));
            QTest::keyClick(d->ApelidoAutorizacaoSenha, Qt::Key_Return);
            QTest::keyClicks(d->SenhaAutorizacaoSenha, QStringLiteral("4321"));
            QTest::keyClick(d->SenhaAutorizacaoSenha, Qt::Key_Return);
        });
        if (d->isVisible())
            d->reject();
    });
    poll->start();
    return poll;
}

class SaleTest : public CounterTest {
protected:
    static void SetUpTestSuite()
    {
        CounterTest::SetUpTestSuite();
        for (const char* t : {"estoque", "kit", "vendedor", "seriecp", "dolar", "unidade", "impfiscal"})
            ensure(QString::fromLatin1(t), false);
        db::Query q;
        ASSERT_TRUE(h().sql().OpenQueryRetrying(q, h().Tmp, QStringLiteral("select * from serialtmp limit 0"), false));
    }
    void SetUp() override
    {
        CounterTest::SetUp();
        for (const char* t : {"estoque", "kit", "vendedor", "serie", "seriecp", "cliente", "estado", "impfiscal"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("update configgrl set caixacliente='CONSUMIDOR', caixavendedor='PEDRO', "
                            "balcaocliente='CONSUMIDOR', balcaovendedor='PEDRO', CodigoFilizola='', CodigoToledo=''"));
        exec(QStringLiteral("insert into vendedor (Empresa,Nome,PERCENTUAL) values ('LOJA','PEDRO',0)"));
        h().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
        h().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("0"));
    }

    static void product(const QString& code, const QString& description, double price, double resale = 0)
    {
        exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,PrecoVenda,PrecoRevenda,Saldo,"
                            "TipoProduto,Ativo,Tributaria,CodigoFornecedor) values (%1,'LOJA',%2,'UN',%3,%4,100,"
                            "'Produto','S','00','')")
                 .arg(db::quote(code), db::quote(description), QString::number(price), QString::number(resale)));
    }
    // A cashier (its opening amount declined) or a counter.
    static TBalcao* start(const QString& mode = QStringLiteral("CAIXA"))
    {
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));
        TBalcao* b = open(mode);
        ui::MessageBoxScript::clear();
        return b;
    }
    // A cashier (or the counter of `mode`) printing on the simulated printer
    // of the model; a Daruma is a new printer whose serial is not stored yet.
    TBalcao* cashierPrintingOn(const QString& model, const QString& taxCode,
                               const QString& mode = QStringLiteral("CAIXA"))
    {
        const QString serial = QStringLiteral("DR0123456789012345678901").left(ecf::modelInfo(model).serialWidth);
        ecf::simulator().reset(serial, model);
        const bool stored = !model.startsWith(QLatin1String("Daruma"));
        h().setSetting(QStringLiteral("ImpressoraFiscal"), model);
        h().setSetting(QStringLiteral("identificacaofiscal"), stored ? serial : QString());
        exec(QStringLiteral("update configgrl set identificacaofiscal=") + db::quote(stored ? serial : QString()));
        exec(QStringLiteral("update tributo set codigofiscal=") + db::quote(taxCode));
        EXPECT_TRUE(shell::Screens::openIfPublished(h(), QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal")));
        return start(mode);
    }
    static void type(TBalcao* b, const QString& text)
    {
        QTest::keyClicks(w<QLineEdit>(b, "DEntrada"), text);
        QTest::keyClick(w<QLineEdit>(b, "DEntrada"), Qt::Key_Return);
    }
    static void key(TBalcao* b, Qt::Key k, QWidget* on = nullptr)
    {
        QTest::keyClick(on ? on : w<QLineEdit>(b, "DEntrada"), k);
        QApplication::processEvents();
    }
    // Esc in the entry field, as the cashier leaves the counter.
    static void pressEsc(TBalcao* b)
    {
        QTest::keyClick(w<QLineEdit>(b, "DEntrada"), Qt::Key_Escape);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // codigo|qtde|total|imprimiu, in the order of entry.
    static QStringList items()
    {
        return rows(QStringLiteral("select codigo, qtde+0, total+0, imprimiu from itbalcao order by recno"));
    }
    // The current row of the sale goes to the item of that code.
    static void select(TBalcao* b, const QString& code)
    {
        db::Query& it = b->CaixaDb()->ItBalcao;
        ASSERT_TRUE(it.locate(QStringLiteral("Codigo"), {code}));
    }
    // A user who may release the right key, with his password.
    // The cashier's day by keys: the till opened with `opening` typed in
    // cash, the codes rung up and paid in cash (F2).
    static TBalcao* openTillAndSellInCash(const QString& opening, const QStringList& codes)
    {
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));  // the opening balance is typed
        TBalcao* b = open(QStringLiteral("CAIXA"));
        EXPECT_NE(b, nullptr);
        if (!b)
            return nullptr;
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        typeInto(w<QLineEdit>(b, "ValorReceber"), opening);
        typeInto(w<QComboBox>(b, "FormaReceber"), QStringLiteral("DINHEIRO"));
        ui::MessageBoxScript::clear();
        for (const QString& code : codes)
            type(b, code);
        w<QPushButton>(b, "ComoPagar")->click();
        QApplication::processEvents();
        QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
        QApplication::processEvents();
        return b;
    }
    // F11's panel, the operator's closing: its two questions taken by Enter;
    // the closing's screen shows at the next Enter on "FechamentoOperador".
    static void toOperatorClosing(TBalcao* b)
    {
        key(b, Qt::Key_F11);
        w<QFrame>(b, "PnUtil")->findChild<QPushButton*>(QStringLiteral("BtFechamentoOperadora"))->click();
        QApplication::processEvents();
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Return}) {
            QTest::keyClick(QApplication::focusWidget(), k);
            QApplication::processEvents();
        }
        ui::MessageBoxScript::clear();
    }
    static void releaser(const QString& nickname, const QString& password, const QString& rightKey)
    {
        exec(QStringLiteral("insert into senhagr (apelido,tipousuario,senha,algoritimo,direitos) values "
                            "(%1,'GERENTE',%2,'',%3)")
                 .arg(db::quote(nickname), db::quote(shell::HashPassword(password)),
                      db::quote(QStringLiteral("[Caixa]<Teste>(Item)|Liberar!{") + rightKey.toLower()
                                + QStringLiteral("}#F[T]\r\n"))));
    }
    // The next release dialog is answered with the password (an empty one
    // leaves it with Esc).
    static void answerRelease(const QString& nickname, const QString& password, int* asked = nullptr)
    {
        auto* poll = new QTimer(qApp);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, nickname, password, asked] {
            auto* d = qobject_cast<shell::TLiberaSenha*>(QApplication::activeModalWidget());
            if (!d)
                return;
            poll->stop();
            poll->deleteLater();
            if (asked)
                ++*asked;
            if (!password.isEmpty())
                ui::runGuarded([&] {
                    d->ApelidoAutorizacaoSenha->setCurrentText(nickname);
                    QTest::keyClick(d->ApelidoAutorizacaoSenha, Qt::Key_Return);
                    QTest::keyClicks(d->SenhaAutorizacaoSenha, password);
                    QTest::keyClick(d->SenhaAutorizacaoSenha, Qt::Key_Return);
                });
            if (d->isVisible())
                d->reject();
        });
        poll->start();
    }
};

// A sale finished to its posting: the posting's tables, and what it leaves
// behind (rows, stock, the pending mark, the sale in progress).
class PostingTest : public SaleTest {
protected:
    static void SetUpTestSuite()
    {
        SaleTest::SetUpTestSuite();
        for (const char* t : {"vendadet", "recpag", "caixapaf", "contador"})
            ensure(QString::fromLatin1(t), false);
        db::Query q;
        ASSERT_TRUE(h().sql().OpenQueryRetrying(q, h().Tmp, QStringLiteral("select * from pagartmp limit 0"), false));
    }
    void SetUp() override
    {
        SaleTest::SetUp();
        for (const char* t : {"vendadet", "recpag", "caixapaf", "contador", "formapag"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        h().sql().ExecTmpSql(QStringLiteral("delete from pagartmp"));
    }
    static QString count(const QString& table, const QString& condition = QStringLiteral("1"))
    {
        return value(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + condition);
    }
    static QString balances() { return rows(QStringLiteral("select Saldo+0 from estoque order by Codigo")).join(u' '); }
    static bool pendingMark() { return data::PendingMark(hub->folder().file(QStringLiteral("txt/vendapendente.txt"))).held(); }
    static QString itemCount()
    {
        db::Query q(&h().ZivaraLocal);
        q.open(QStringLiteral("select count(*) from itbalcao"));
        return q.field(0).asString();
    }
};

// The number of a till's first sale.
inline const QString kFirstSale = QStringLiteral("VN-00000001/01");
// The fiscal printer of the card and forecourt tests.
inline const QString kYancoModel = QStringLiteral("Yanco 8000");

// The settings another run of the test binary starts its till with (the
// kill tests play a till in a child process on the same folder).
inline void childTillSettings(shell::HubContext& hub, const QString& sistema)
{
    for (const auto& [k, v] : {std::pair{"ApelidoUsuario", "ANA"}, {"MultiEmpresa", "S"}, {"EmpresaPadrao", "LOJA"},
                               {"DesligadoAnormal", "N"}, {"Decimais", "2"}})
        hub.setSetting(QLatin1String(k), QLatin1String(v));
    hub.setSetting(QStringLiteral("SistemaAtivo"), sistema);
    hub.setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

} // namespace pos_testing
