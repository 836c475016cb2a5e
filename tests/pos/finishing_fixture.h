#pragma once
// The till's finishing on the devices: the payment forms of a shop, two
// products, the TEF manager stand-in and the pay key's panel filled slot by slot.
#include "sale_fixture.h"
#include "tefmanager.h"
#include "saleagreement.h"
#include "platform/devices/ecf/daruma32.h"
#include "platform/os/drive.h"
#include "platform/os/files.h"
#include "pos/api/coupon.h"
#include "pos/api/paykey.h"
#include "data/posting.h"
#include <QTemporaryDir>
#include "pos/api/rollprinter.h"
#include "pos/items/exclusaoitem.h"
#include "pos/posting/finalizar.h"
#include "pos/payment/pagamento.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "tef/tef_api.h"
#include "platform/ui/messagebox.h"
#include "fiscal/api/session.h"
#include "shell/hub/sqlhelpers.h"
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTest>
#include <QThread>

using namespace pos_testing;
using pos::internal::FinishingRun;
using pos::internal::PaymentPanel;

namespace {

class Finishing : public SaleTest {
protected:
    // This static method hides the one of SaleTest, so the base's suite set-up has to be called by
    // name, and first.
    static void SetUpTestSuite()
    {
        SaleTest::SetUpTestSuite();
        for (const char* t : {"recpag", "envelope", "vendadet"})
            ensure(QString::fromLatin1(t), false);
        db::Query q;
        // With limit 0 the query brings no rows; it proves that pagartmp can be opened, which the
        // delete in SetUp relies on.
        ASSERT_TRUE(h().sql().OpenQueryRetrying(q, h().Tmp, QStringLiteral("select * from pagartmp limit 0"), false));
    }
    void SetUp() override
    {
        SaleTest::SetUp();
        // Emptied first so that the four forms inserted below are the whole table and no form of
        // another test can be picked.
        exec(QStringLiteral("delete from formapag"));
        exec(QStringLiteral("update configgrl set FormaPagamentoDias='', CaixaForma2='', CaixaForma3='', CaixaForma4=''"));
        for (const char* f : {"('DINHEIRO','Dinheiro','',0)", "('CARTAO','Cartao','REDECARD',0)", "('PRAZO','','',30)",
                              "('VISA','Cartao','REDECARD',0)"})
            exec(QStringLiteral("insert into formapag (Descricao,CodigoFormaPagamento,TefRedeCartao,Dias) values ")
                 + QLatin1String(f));
        // No where clause: the limits apply to all four forms. MaxDias=30 equals the 30 days of
        // PRAZO.
        exec(QStringLiteral("update formapag set Administracao=0, MaxDias=30, Avista='S', Promocao='S'"));
        for (const char* s : {"TipoTef", "FormaPagamentoTroca", "FormaPagamentoValeTroco", "Fiscal01", "Fiscal02",
                              "Fiscal03", "FormaPagamentoCliente", "LimiteDisponivel", "LimiteCredito"})
            h().setSetting(QLatin1String(s), QString());
        h().sql().ExecTmpSql(QStringLiteral("delete from pagartmp"));
        // No card kept by a test before, to be undone at this one's first.
        QFile::remove(h().inProgramFolder(QStringLiteral("txt/tefpendente.json")));
        product(QStringLiteral("00010"), QStringLiteral("ARROZ"), 50);
        product(QStringLiteral("00020"), QStringLiteral("FEIJAO"), 30);
    }
    void TearDown() override
    {
        manager_.reset();
        pos::internal::rawRollSink() = nullptr;
        SaleTest::TearDown();
    }

    // A cashier on the printer model with the two products sold (80,00).
    TBalcao* saleOn(const QString& model, const QString& taxCode = QStringLiteral("01"))
    {
        // Null when no cashier could be made, so the caller checks the result before using it.
        TBalcao* b = cashierPrintingOn(model, taxCode);
        if (!b)
            return nullptr;
        w<QLabel>(b, "NomeVendedor")->setText(QStringLiteral(" PEDRO"));
        type(b, QStringLiteral("10"));
        type(b, QStringLiteral("20"));
        EXPECT_EQ(items().size(), 2) << qPrintable(texts().join(u'\n'));
        // Boxes shown while selling are dropped; texts() then holds what the test itself causes.
        ui::MessageBoxScript::clear();
        return b;
    }
    // The payment panel opened by F5, with the amounts of the slots and
    // the forms of slots 2 to 4.
    static void pay(TBalcao* b, const std::array<double, 4>& amounts, const std::array<const char*, 3>& forms = {},
                    double discount = 0)
    {
        w<QPushButton>(b, "ComoPagar")->click();
        QApplication::processEvents();
        PaymentPanel& p = *PaymentPanel::of(*b);
        // Amounts go straight into the cfbalcao row as well as into the fields, since setText does
        // not count as typing in Qt. The discount is written to the row alone.
        ASSERT_TRUE(h().ZivaraLocal
                        .execute(QStringLiteral("update cfbalcao set Pagamento1=%1, Pagamento2=%2, Pagamento3=%3, "
                                                "Pagamento4=%4, Desconto=%5")
                                     .arg(amounts[0])
                                     .arg(amounts[1])
                                     .arg(amounts[2])
                                     .arg(amounts[3])
                                     .arg(discount))
                        .ok);
        // The fields take a decimal comma: 27.5 is shown as 27,5.
        for (int slot = 1; slot <= 4; ++slot)
            p.valor(slot)->setText(QString::number(amounts[size_t(slot - 1)]).replace(u'.', u','));
        for (int slot = 2; slot <= 4; ++slot) {
            QComboBox* combo = p.formaCombo(slot);
            const QString form = QLatin1String(forms[size_t(slot - 2)]);
            // A form the combo does not offer is added, so a test may choose one the panel left
            // out. An empty name selects index -1, no form.
            if (!form.isEmpty() && combo->findText(form) < 0)
                combo->addItem(form);
            combo->setCurrentIndex(form.isEmpty() ? -1 : combo->findText(form));
        }
        ui::MessageBoxScript::clear();
    }
    // Runs a step of the road as the pay key runs it; false when it ended
    // the press.
    static bool step(const std::function<void()>& f) { return ui::runGuarded(f); }
    static QString journal() { return QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath())); }
    static QString calls() { return QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().callsPath())); }

    // The TEF manager stand-in with its rules, and the requests it took.
    void startManager(const QJsonArray& rules)
    {
        h().setSetting(QStringLiteral("TipoTef"), QStringLiteral("Discado"));
        h().setSetting(QStringLiteral("ViaTef"), QStringLiteral("1"));
        manager_ = std::make_unique<testing_support::TefManagerStandIn>();
        ASSERT_TRUE(manager_->start(rules));
    }
    QStringList taken(int atLeast) { return manager_ ? manager_->taken(atLeast) : QStringList(); }
    QString logPath() const { return manager_ ? manager_->logPath() : QString(); }
    const testing_support::TefManagerStandIn* manager() const { return manager_.get(); }
    void stopManager() { manager_.reset(); }
    static QJsonObject rule(const char* action, int times = 0, const char* message = "")
    {
        return testing_support::TefManagerStandIn::card(action, times, message);
    }

private:
    std::unique_ptr<testing_support::TefManagerStandIn> manager_;
};

} // namespace
