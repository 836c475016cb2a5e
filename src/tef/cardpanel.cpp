/*
 * Builds the small window that stays on top during a card operation and stacks its blocks from the
 * title down to the button. The constructor creates every widget once and hands it to a Qt parent,
 * which deletes it, so the public pointers last as long as the panel and must not be deleted by
 * those who fill them. Colour is applied apart from the layout, by setColour, which the
 * constructor calls last and which can be called again at any time afterwards. The press of the
 * button is not connected here.
 */
#include "tef/cardpanel.h"
#include "platform/ui/form.h"
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tef::internal {

using namespace Qt::StringLiterals;

CardPanel::CardPanel(QWidget* parent) : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // The style sheet below selects the frame by this name, so the two must change together.
    // Without the name in the selector, the border would also fall on the inner frames and labels,
    // since QLabel is itself a QFrame.
    setObjectName(u"PnVendaCartao"_s);
    setFrameShape(QFrame::Box);
    setStyleSheet(u"QFrame#PnVendaCartao{background:#f4f6fa;border:2px solid #1f3c6e}"
                  u"QLabel{font-size:13px}"_s);
    setFixedWidth(460);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 8);

    PnTitVendaCartao = ui::label(this, u"PnTitVendaCartao"_s, u"Venda no Cartão"_s);
    PnTitVendaCartao->setAlignment(Qt::AlignCenter);
    PnTitVendaCartao->setMinimumHeight(34);
    v->addWidget(PnTitVendaCartao);

    MensagemDados = ui::panel(this, u"MensagemDados"_s);
    auto* g = new QGridLayout(MensagemDados);
    LbDocumento = ui::label(MensagemDados, u"LbDocumento"_s, u"Cupom:"_s);
    NCupom = ui::label(MensagemDados, u"NCupom"_s);
    LbRede = ui::label(MensagemDados, u"LbRede"_s, u"Rede:"_s);
    EdNomeRede = ui::label(MensagemDados, u"EdNomeRede"_s);
    LbTransacao = ui::label(MensagemDados, u"LbTransacao"_s, u"Transação Nº:"_s);
    EdNumeroTransacao = ui::label(MensagemDados, u"EdNumeroTransacao"_s);
    LbValorVenda = ui::label(MensagemDados, u"LbValorVenda"_s, u"Valor:"_s);
    ValorVenda = ui::label(MensagemDados, u"ValorVenda"_s);
    // The order of the pairs is the order of the grid rows: the coupon takes row 0 and the amount
    // row 3, with captions in column 0 and values in column 1.
    const std::pair<QLabel*, QLabel*> rows[] = {
        {LbDocumento, NCupom}, {LbRede, EdNomeRede}, {LbTransacao, EdNumeroTransacao}, {LbValorVenda, ValorVenda}};
    int row = 0;
    for (const auto& [caption, value] : rows) {
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setStyleSheet(u"font-weight:bold"_s);
        g->addWidget(caption, row, 0);
        g->addWidget(value, row, 1);
        ++row;
    }
    g->setColumnStretch(1, 1);
    // The coupon's caption and value start hidden but keep their place in the grid, so showing the
    // row means showing both.
    LbDocumento->hide();
    NCupom->hide();
    v->addWidget(MensagemDados);

    MensagemCliente = ui::panel(this, u"MensagemCliente"_s);
    auto* c = new QVBoxLayout(MensagemCliente);
    LbMensagemCliente = ui::label(MensagemCliente, u"LbMensagemCliente"_s, u"Mensagem Cliente"_s);
    msgcliente = new QTextEdit(MensagemCliente);
    msgcliente->setObjectName(u"msgcliente"_s);
    msgcliente->setReadOnly(true);
    // The height is fixed, so a longer message scrolls inside the box and does not stretch the
    // panel.
    msgcliente->setFixedHeight(48);
    c->addWidget(LbMensagemCliente);
    c->addWidget(msgcliente);
    v->addWidget(MensagemCliente);

    MensagemOperador = ui::panel(this, u"MensagemOperador"_s);
    auto* o = new QVBoxLayout(MensagemOperador);
    LbMensagemOperador = ui::label(MensagemOperador, u"LbMensagemOperador"_s, u"Mensagem Operador"_s);
    msgoperador = new QTextEdit(MensagemOperador);
    msgoperador->setObjectName(u"msgoperador"_s);
    msgoperador->setReadOnly(true);
    msgoperador->setFixedHeight(60);
    o->addWidget(LbMensagemOperador);
    o->addWidget(msgoperador);
    v->addWidget(MensagemOperador);

    Aguardando = ui::label(this, u"Aguardando"_s);
    Aguardando->setAlignment(Qt::AlignCenter);
    Aguardando->setWordWrap(true);
    Aguardando->setMinimumHeight(48);
    // Hidden, the label takes no room in the layout; the panel makes space for it when it is
    // shown.
    Aguardando->hide();
    v->addWidget(Aguardando);

    Panel45 = ui::panel(this, u"Panel45"_s);
    auto* b = new QHBoxLayout(Panel45);
    ButOK = new QPushButton(u"&OK"_s, Panel45);
    ButOK->setObjectName(u"ButOK"_s);
    ButOK->setMinimumWidth(120);
    b->addStretch();
    b->addWidget(ButOK);
    b->addStretch();
    v->addWidget(Panel45);
    v->addStretch();
    // This stays last because setColour uses the title, the four values and msgoperador, which
    // must exist by then. The starting colour is the navy #000080.
    setColour(QColor(0, 0, 0x80));
}

// Each call replaces a widget's whole style sheet, so the sizes and the bold are written again
// with the colour; left out here, they would be lost. The captions and the customer's message keep
// their own look.
void CardPanel::setColour(const QColor& colour)
{
    // The title takes the colour as its background under white text, so a pale colour would make
    // it hard to read.
    PnTitVendaCartao->setStyleSheet(
        u"background:%1;color:white;font-size:15px;font-weight:bold"_s.arg(colour.name()));
    for (QLabel* l : {NCupom, EdNomeRede, EdNumeroTransacao, ValorVenda})
        l->setStyleSheet(u"font-weight:bold;color:%1"_s.arg(colour.name()));
    msgoperador->setStyleSheet(u"color:%1"_s.arg(colour.name()));
}

} // namespace tef::internal
