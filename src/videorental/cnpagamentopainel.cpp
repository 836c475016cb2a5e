// The payment panel's further pieces: the detailed payment (the split dialog
// of the finance area on the posted document), the change panel shown after
// a sale, and the days form's instalment days P1 ... P10 of the preview.
#include "pos/api/instalmentplan.h"
#include "pos/api/paymentrules.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include "tef/tef_api.h"
#include "videorental/cnbalcao.h"
#include "videorental/counterport.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace videorental::internal {

void TCnBalcao::buildPaymentExtras()
{
    // "Pagamento Detalhado" on the payment panel, above its buttons.
    CkPagamentoDetalhado = ui::button(PnForma, u"CkPagamentoDetalhado"_s, u"Pagamento Detalhado"_s, Qt::NoFocus);
    CkPagamentoDetalhado->setCheckable(true);
    if (auto* layout = qobject_cast<QVBoxLayout*>(PnForma->layout()))
        layout->insertWidget(layout->count() - 2, CkPagamentoDetalhado);

    // The cheque and the card the ledger rows refer to, under the slots.
    {
        using namespace ui::layout;
        auto* fields = new QWidget(PnForma);
        fields->setObjectName(u"PnDocumentos"_s);
        Doc = ui::edit(fields, u"Doc"_s, 80);
        Banco = ui::edit(fields, u"Banco"_s, 50);
        Agencia = ui::edit(fields, u"Agencia"_s, 60);
        NumeroCartao = ui::edit(fields, u"NumeroCartao"_s, 150);
        Row{Margins{}, ui::label(fields, u"LbDoc"_s, u"Cheque"_s), Doc, ui::label(fields, u"LbBanco"_s, u"Banco"_s), Banco,
            ui::label(fields, u"LbAgencia"_s, u"Agência"_s), Agencia, ui::label(fields, u"LbNumeroCartao"_s, u"Cartão"_s),
            NumeroCartao, Stretch{}}
            .attachTo(fields);
        if (auto* layout = qobject_cast<QVBoxLayout*>(PnForma->layout()))
            layout->insertWidget(layout->count() - 2, fields);
    }

    // The amount of the sale, above the slots.
    ValorTotal = ui::label(PnForma, u"ValorTotal"_s, u"Total"_s);
    ValorTotal->setStyleSheet(u"font-size:16px;font-weight:bold;padding:2px 4px"_s);
    if (auto* layout = qobject_cast<QVBoxLayout*>(PnForma->layout()))
        layout->insertWidget(1, ValorTotal);

    // The change panel: its caption is the change; OK (or Enter on it) goes
    // back to the entry.
    PnTroco = popUp(u"PnTroco"_s, u"Troco"_s);
    LbTroco = PnTroco->findChild<QLabel*>(u"LbPnTroco"_s);
    LbTroco->setStyleSheet(LbTroco->styleSheet() + u";font-size:20pt"_s);
    TrocoOk = ui::button(PnTroco, u"TrocoOk"_s, u"OK"_s);
    PnTroco->layout()->addWidget(TrocoOk);
    connect(TrocoOk, &QPushButton::clicked, this, [this] {
        PnTroco->hide();
        DEntrada->setFocus();
    });

    // The preview's instalment days of the days form, hidden until slot 2
    // holds that form with an amount.
    auto* days = new QWidget(PnPrevia);
    days->setObjectName(u"PnDiasParcelas"_s);
    auto* grid = new QGridLayout(days);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 10; ++i) {
        const QString n = QString::number(i + 1);
        LbPb[i] = ui::label(days, u"LbPb"_s + n, u"P"_s + n);
        Pb[i] = ui::edit(days, u"Pb"_s + n, 40);
        grid->addWidget(LbPb[i], 0, i);
        grid->addWidget(Pb[i], 1, i);
    }
    if (auto* layout = qobject_cast<QVBoxLayout*>(PnPrevia->layout()))
        layout->insertWidget(2, days);
    connect(PreviaForma[0], &QComboBox::currentTextChanged, this, [this] { PreviaForma2Exit(); });
    connect(PreviaValor2, &QLineEdit::editingFinished, this, [this] { PreviaForma2Exit(); });
    pos::showDays({Pb, LbPb}, false, true);
}

void TCnBalcao::AdminCancTEFClick()
{
    if (!tef::GerenciadorTEFAtivo(hub_))
        return;
    PnCupom->hide();
    // Keys typed while the manager runs do not reach the entry.
    DEntrada->setEnabled(false);
    tef::RunVisanetAdminTransaction(hub_);
    DEntrada->setEnabled(true);
    DEntrada->setFocus();
}

void RentalCounterPort::AdminCancTEFClick() { counter_.AdminCancTEFClick(); }

void TCnBalcao::resetPaymentExtras()
{
    pos::showDays({Pb, LbPb}, false, true);
    CkPagamentoDetalhado->setChecked(false);
    PnTroco->hide();
    for (QLineEdit* e : {Doc, Banco, Agencia, NumeroCartao})
        e->clear();
}

void TCnBalcao::PreviaForma2Exit()
{
    pos::showDays({Pb, LbPb},
                  pos::takesDays(settings_.FormaPagamentoDias, PreviaForma[0]->currentText().trimmed(),
                                 shell::ParseFloatText(PreviaValor2->text())),
                  true);
    PnPrevia->adjustSize();
}

std::vector<int> TCnBalcao::daysOfSlot2()
{
    std::vector<int> days;
    if (const QString refusal = pos::readDays(Pb, days); !refusal.isEmpty()) {
        ui::ShowMessageBox(nick(refusal), u"Atenção"_s, u"OK"_s);
        Pb[0]->setFocus();
        ui::quietAbort();
    }
    return days;
}

void TCnBalcao::showChange(double troco)
{
    LbTroco->setText(u"Troco = "_s + shell::FormatNumberText(troco, 2));
    showPopUp(PnTroco, TrocoOk);
    PnTroco->repaint();
}

void TCnBalcao::detailedPayment(const QString& numero, const QString& cliente, const QString& vendedor)
{
    const pos::SalePaymentSplit split{numero, cliente.trimmed(), vendedor.trimmed(), workingDate(), false};
    // Until the dialog sends the rows, it is shown again.
    bool sent = false;
    while (!sent)
        sent = pos::detailedPaymentSent(hub_, split, this);
}

} // namespace videorental::internal
