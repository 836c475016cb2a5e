// The payment panel's F2 on the front screen: the checks, the change and
// the tip, the card of slot 1 or 2, the fiscal coupon, and the one posting
// of the payment, kept in the open-coupon mark from before the coupon
// closes until it is written (a run that stops in between ends it at the
// next opening of the screen).
#include "restaurant/tablepayment.h"
#include "pos/api/cardpayment.h"
#include "pos/api/paypanel.h"
#include "pos/api/coupon.h"
#include "pos/api/paykey.h"
#include "pos/api/paymentrules.h"
#include "restaurant/changebox.h"
#include "restaurant/kitchentickets.h"
#include "restaurant/orderrules.h"
#include "restaurant/paymentreceipts.h"
#include "restaurant/paymentstop.h"
#include "fiscal/api/couponstop.h"
#include "restaurant/preaccount.h"
#include "restaurant/ruzavirdb.h"
#include "restaurant/salao.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/record.h"
#include "finance/finance_api.h"
#include "fiscal/api/pole.h"
#include "fiscal/api/restaurant.h"
#include "fiscal/api/session.h"
#include "fiscal/api/traits.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/drive.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/prices.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/rawlines.h"
#include "shell/routines/text.h"
#include "shell/settingkeys.h"
#include "tef/tef_api.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {


// The sale's item lines as stored, in their order: what the coupon sells,
// the raw materials leave and the commissions are shared over.
std::vector<data::RowValues> saleLines(shell::HubContext& hub, const QString& numero, const QString& empresa)
{
    std::vector<data::RowValues> lines;
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     u"select * from vendadet where numero="_s + db::quote(numero) + u" and (empresa="_s
                                         + db::quote(empresa) + u" or empresa is null) order by recno"_s,
                                     false))
        throw db::Error("vendadet: the sale's lines cannot be read");
    for (q.first(); !q.eof(); q.next()) {
        data::RowValues r;
        for (const char* c : {"RECNO", "EMPRESA", "CODIGO", "DESCRICAO", "CODIGOFORNECEDOR", "UNIDADE", "SITTRIB", "TIPO", "LOTE"})
            r[QString::fromLatin1(c)] = q.textOf(QString::fromLatin1(c));
        for (const char* c : {"QTDE", "TOTAL", "PRECOVENDA", "VLDESCONTO", "VLACRESCIMO", "COMISSAO", "VLCOMISSAO"})
            r[QString::fromLatin1(c)] = q.numberOf(QString::fromLatin1(c));
        lines.push_back(r);
    }
    return lines;
}

fiscal::RestaurantLine restaurantLine(const data::RowValues& l)
{
    const fiscal::SaleItem it = saleItemOf(l);
    return {it.code, it.description, it.taxCode, it.quantity, it.unitPrice, it.surchargePerUnit, it.discountPerUnit};
}

} // namespace

// The payment receipt: what each form paid, then the tip, the change and
// the counter voucher. Kept with the payment's mark, so that a payment
// finished at the next opening prints the receipt its cashier saw.
QJsonObject TRestaurante::paymentReceipt(const TablePayment& p, double troco) const
{
    using namespace shell::cfg;
    // What each form paid, as the cash book holds it; the tip and the
    // voucher are printed under them.
    QJsonArray payments;
    for (const CashRow& c : cashRows(p))
        if (!c.repique)
            payments.append(QJsonObject{{u"forma"_s, c.forma}, {u"valor"_s, c.valor}});
    return {{u"mesa"_s, p.mesa},
            {u"garcom"_s, NomeVendedor->text()},
            {u"operador"_s, NomeUsuario->text()},
            {u"numero"_s, p.numero},
            {u"total"_s, shell::FormatNumberText(p.total, 2)},
            {u"data"_s, shell::FormatDateText(shell::ParseDateText(text(hub_.settings, DataDisplay)))},
            {u"hora"_s, HoraNow->text()},
            {u"repique"_s, EdRepique->text()},
            {u"troco"_s, troco},
            {u"contravale"_s, p.contraVale},
            {u"formas"_s, payments}};
}

void TRestaurante::ImprimirComprovantePagamento(const QJsonObject& r)
{
    const auto text = [&](const char* k) { return r[QLatin1String(k)].toString(); };
    const ReceiptHeader h{text("mesa"), text("garcom"), text("operador"), text("numero"), text("total"), text("data"), text("hora")};
    const ReceiptFooter f{text("repique"), r[u"troco"_s].toDouble(), r[u"contravale"_s].toDouble()};
    std::vector<ReceiptPayment> payments;
    for (const QJsonValue& v : r[u"formas"_s].toArray())
        payments.push_back({v[u"forma"_s].toString(), v[u"valor"_s].toDouble()});
    const QString printer = receiptPrinter(hub_);
    if (db_.settings().precontaPapel.trimmed() == u"Procomp"_s) {
        printPageTicket(printer, paymentReceiptPageLines(h, payments, f));
        return;
    }
    shell::rawtext::printLinesTo(hub_, printer, u"Comprovante de Pagamento"_s,
                                 paymentReceiptLines(h, payments, f, cfg_.linhasTopo, cfg_.linhasRodape));
}

QJsonObject TRestaurante::paymentSplit(const TablePayment& p, const QString& cliente, const QString& vendedor)
{
    return {{u"numero"_s, p.numero}, {u"cliente"_s, cliente}, {u"vendedor"_s, vendedor},
            {u"emissao"_s, p.hoje.toString(Qt::ISODate)}, {u"empresa"_s, p.empresa}};
}

void TRestaurante::sendPaymentSplit(const QJsonObject& kept)
{
    const QJsonObject split = kept[u"detalhado"_s].toObject();
    const bool sent = pos::detailedPaymentSent(hub_,
                                               {.numero = split[u"numero"_s].toString(),
                                                .cliente = split[u"cliente"_s].toString(),
                                                .vendedor = split[u"vendedor"_s].toString(),
                                                .emissao = QDate::fromString(split[u"emissao"_s].toString(), Qt::ISODate),
                                                .empresa = split[u"empresa"_s].toString()},
                                               this);
    // Sent, the table's money is booked; else the mark keeps the split for
    // the next F2 (the message above has said so).
    if (sent) {
        data::PendingMark(paymentSplitMarkPath(hub_)).remove();
        // The payment's own mark, left where the split's could not be
        // written or a stop came between them, goes with it.
        QJsonObject left;
        QString phase;
        if (const data::PendingMark payment(paymentMarkPath(hub_)); payment.read(left, phase) && left.contains(u"documento"_s)
            && data::documentRecordFromJson(left[u"documento"_s].toObject()).numero == split[u"numero"_s].toString())
            payment.remove();
        return;
    }
    ui::ShowMessageBox(shell::withNickname(u"o Pagamento da Venda ["_s + split[u"numero"_s].toString()
                                           + u"] está gravado, mas o seu Pagamento Detalhado não, e o dinheiro dela não está no "_s
                                             u"Caixa: abra o Pagamento (F5) e tecle F2 para lançá-lo, antes de outro Pagamento !!!"_s),
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
}

// The counter voucher given instead of change (its cash-book row is the payment's).
void TRestaurante::ImprimirContraVale(const QString& numero, double amount)
{
    using namespace shell::cfg;
    EdContraVale->setText(u"0,00"_s);
    hub_.auditLog().WriteAuditLog(u"Contra Vale"_s, numero + u"   Valor "_s + shell::FormatNumberText(amount, 2));
    const VoucherHeader h{text(hub_.settings, NomeEmpresa), NomeUsuario->text(), numero,
                          shell::FormatDateText(shell::ParseDateText(text(hub_.settings, DataDisplay))), HoraNow->text(),
                          {text(hub_.settings, EnderecoEmpresa1), text(hub_.settings, EnderecoEmpresa2)}};
    shell::rawtext::printLinesTo(hub_, receiptPrinter(hub_), u"Contra Vale"_s,
                                 counterVoucherLines(h, amount, cfg_.linhasTopo, cfg_.linhasRodape));
}

// The counter's tickets of a paid sale, one per unit sold, on the
// workstation's counter paper.
void TRestaurante::ImprimirTicketsBalcao(const QString& numero, const QString& empresa)
{
    using namespace shell::cfg;
    const QString paper = workstationText(hub_, workstation::ruzavirbalcaopapel).trimmed();
    if (paper != u"Ticket de Produto"_s && paper != u"Ingresso"_s)
        return;
    std::vector<TicketLine> lines;
    db::Query q;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select qtde,descricao,codigo,tipo from vendadet where Numero="_s + db::quote(numero)
                                                             + u" and Empresa="_s + db::quote(empresa) + u" order by recno"_s,
                                     false))
        for (q.first(); !q.eof(); q.next()) {
            // The tip, the service charge and a removed line are no goods to hand over.
            const QString code = q.textOf(u"codigo"_s).trimmed();
            if (code == u"REPIQUE"_s || code == u"TXSERVICO"_s || q.textOf(u"tipo"_s) == u"R"_s)
                continue;
            lines.push_back({q.textOf(u"descricao"_s), q.numberOf(u"qtde"_s)});
        }
    const CounterTicketHeader h{text(hub_.settings, NomeEmpresa), numero, text(hub_.settings, DataHoraDisplay),
                                text(hub_.settings, Fiscal01), text(hub_.settings, Fiscal02)};
    if (paper == u"Ticket de Produto"_s) {
        shell::rawtext::printLinesTo(hub_, receiptPrinter(hub_), u"Vale"_s, productVoucherLines(h, lines, cfg_.linhasTopo, cfg_.linhasRodape));
    } else if (db_.settings().precontaPapel.trimmed().toUpper() == u"BEMATECH - MP2100TH"_s) {
        Mp2100Ticket t{h, {text(hub_.settings, EnderecoEmpresa1), text(hub_.settings, EnderecoEmpresa2)},
                       workstationText(hub_, workstation::portaimpressoramp4000), hub_.inProgramFolder(u"bmp"_s),
                       cfg_.linhasTopo, cfg_.linhasRodape};
        printEntryTicketsMp2100(t, lines);
    } else {
        shell::rawtext::printLinesTo(hub_, receiptPrinter(hub_), u"Ingresso"_s, entryTicketLines(h, lines, cfg_.linhasTopo, cfg_.linhasRodape));
    }
}

// Leaves the payment panel; a payment given up drops the tip typed for it.
void TRestaurante::SaidaFormaClick(bool keepTip)
{
    mesaPagamentoMarker = 0;
    const QString numero = db_.VendaX.isOpen() ? db_.VendaX.textOf(u"NUMERO"_s).trimmed() : QString();
    if (!keepTip && shell::ParseFloatText(EdRepique->text()) > 0 && !numero.isEmpty()) {
        // The tip line of this company's sale goes: a change of the sale's
        // lines, posted by its kind.
        const QString empresa = saleCompany();
        data::DocumentRecord r = saleRecord(numero, empresa);
        if (!removeLinesOfCode(hub_, r, numero, empresa, specialCode::Tip))
            refuse(u"não foi possível ler o Repique da Venda ["_s + numero + u"]. Tente novamente !!!"_s, EdRepique);
        data::TGenericoDb& dm = data::moduleOf(hub_);
        if (!r.changes.empty() && !data::post(dm, saleKind(), r, nullptr, {.audit = u"Repique"_s, .subject = numero}))
            // Nothing written: the tip stays on the sale, shown as it is.
            refuse(u"não foi possível tirar o Repique da Venda ["_s + numero + u"]: "_s + dm.lastWriteError + u". Tente novamente !!!"_s,
                   EdRepique);
        EdRepique->setText(u"0,00"_s);
    }
    PnForma->hide();
    DbMesa->setFocus();
    if (PnTroco->isVisible())
        TrocoOk->setFocus();
}

QWidget* TRestaurante::buildPaymentControls(QWidget* panel)
{
    auto* box = new QWidget(panel);
    for (int k = 2; k <= 4; ++k)
        Contagem << ui::edit(box, u"Contagem"_s + QString::number(k), 90);
    EdContraVale = ui::edit(box, u"EdContraVale"_s, 90);
    DescontoPercentual = ui::edit(box, u"DescontoPercentual"_s, 70);
    DbDesconto = ui::edit(box, u"DbDesconto"_s, 90);
    // Their rules run as the field is left.
    DescontoPercentual->installEventFilter(this);
    DbDesconto->installEventFilter(this);
    Doc = ui::edit(box, u"Doc"_s, 80);
    Banco = ui::edit(box, u"Banco"_s, 50);
    Agencia = ui::edit(box, u"Agencia"_s, 60);
    NumeroCartao = ui::edit(box, u"NumeroCartao"_s, 120);
    CkPagamentoDetalhado = new QCheckBox(u"Pagamento Detalhado"_s, box);
    CkPagamentoDetalhado->setObjectName(u"CkPagamentoDetalhado"_s);
    CkContaDividida = new QCheckBox(u"Conta Dividida"_s, box);
    CkContaDividida->setObjectName(u"CkContaDividida"_s);
    QPushButton* pay = ui::button(box, u"ExecutarPagamentoNormal"_s, u"F2 - Efetivar Pagamento"_s);
    connect(pay, &QPushButton::clicked, this, ui::guarded([this] { ExecutarPagamentoClick(); }));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // Each edit after its caption, which takes the focus to it (Alt+D).
    const auto captioned = [&](const QString& caption, QLineEdit* edit, int row, int column, int span = 1) {
        auto* label = new QLabel(caption, box);
        label->setBuddy(edit);
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1, 1, span);
    };
    for (int k = 2; k <= 4; ++k)
        captioned(u"Início Pag. "_s + QString::number(k), Contagem[k - 2], 0, (k - 2) * 2);
    captioned(u"Cheque"_s, Doc, 1, 0);
    captioned(u"Banco"_s, Banco, 1, 2);
    captioned(u"Agência"_s, Agencia, 1, 4);
    captioned(u"Cartão"_s, NumeroCartao, 2, 0, 2);
    captioned(u"Contra Vale"_s, EdContraVale, 2, 3);
    captioned(u"  Desconto %"_s, DescontoPercentual, 4, 0);
    captioned(u"  &Desconto em R$"_s, DbDesconto, 4, 2);
    grid->addWidget(CkPagamentoDetalhado, 3, 0, 1, 2);
    grid->addWidget(CkContaDividida, 3, 2, 1, 2);
    grid->addWidget(pay, 3, 4, 1, 2);
    for (QLineEdit* e : {Contagem[0], Contagem[1], Contagem[2], EdContraVale, Doc, Banco, Agencia, NumeroCartao, DescontoPercentual, DbDesconto})
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    // The change panel shown after a payment that gave change.
    QFont big = font();
    big.setPointSize(big.pointSize() * 2);
    const ChangeBox change = changeBox(this, big, [this] { TrocoOkClick(); });
    std::tie(PnTroco, PnLbTroco, TrocoOk) = std::tie(change.panel, change.amount, change.ok);
    return box;
}

void TRestaurante::resetPaymentPanel()
{
    preparedPayment_.clear();
    LbTroco->hide();
    PnLbTroco->setText(u"0,00"_s);
    for (QLineEdit* e : ValorPagamento)
        e->clear();
    for (QComboBox* c : Formas)
        c->setCurrentIndex(-1);
    Forma1->setCurrentIndex(-1);
    const QString today = shell::FormatDateText(shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay)));
    for (QLineEdit* e : Contagem)
        e->setText(today);
    for (QLineEdit* e : {EdContraVale, EdRepique, DescontoPercentual, DbDesconto})
        e->setText(u"0,00"_s);
    for (QLineEdit* e : {Doc, Banco, Agencia, NumeroCartao})
        e->clear();
    CkPagamentoDetalhado->setChecked(false);
    CkContaDividida->setChecked(false);
}

void TRestaurante::TrocoOkClick()
{
    PnTroco->hide();
    PnLbTroco->setText(u"0,00"_s);
    SaidaFormaClick(true);
    LimparDados();
    MontaMesa(DbMesa);
    DbMesa->setFocus();
}

TablePayment TRestaurante::readPayment()
{
    TablePayment p;
    db::Query& v = db_.VendaX;
    p.numero = v.textOf(u"NUMERO"_s).trimmed();
    p.empresa = saleCompany();
    p.placa = v.textOf(u"PLACA"_s);
    p.observacao = v.textOf(u"OBSERVACAO"_s);
    p.icmsFrete = v.numberOf(u"ICMSFRETE"_s);
    p.total = v.numberOf(u"TOTAL"_s);
    p.descontoTotal = v.numberOf(u"DESCONTOTOTAL"_s);
    p.cliente = NomeCliente->text().trimmed().isEmpty() ? v.textOf(u"CLIENTE"_s) : NomeCliente->text();
    p.vendedor = NomeVendedor->text();
    p.mesa = EdMesaPagamento->text().trimmed();
    for (int k = 1; k <= 12; ++k) {
        const size_t i = size_t(k - 1);
        p.valores[i] = shell::ParseFloatText(ValorPagamento[k - 1]->text());
        p.formas[i] = (k == 1 ? Forma1 : Formas[k - 2])->currentText();
        if (p.formas[i].trimmed().isEmpty())
            continue;
        p.formasPag[i] = readPaymentForm(hub_, hub_.ZivaraLocal, p.formas[i]);
    }
    for (int k = 0; k < 3; ++k)
        p.datas[size_t(k)] = Contagem[k]->text();
    p.doc = Doc->text().trimmed();
    p.banco = Banco->text().trimmed();
    p.agencia = Agencia->text().trimmed();
    p.cartao = NumeroCartao->text().trimmed();
    p.repique = shell::ParseFloatText(EdRepique->text());
    p.contraVale = shell::ParseFloatText(EdContraVale->text());
    p.tipAsked = LbTroco->isVisible();
    stampPayment(hub_, p);
    p.delivery = onDeliveryPage();
    p.detalhado = CkPagamentoDetalhado->isChecked();
    p.temItens = db_.VendaDet.isOpen() && !db_.VendaDet.isEmpty();
    p.formaAssinatura = workstationText(hub_, shell::cfg::workstation::FormaPagamentoAssinatura).trimmed();
    p.caixaCliente = cfg_.caixaCliente;
    p.clienteVenda = v.textOf(u"CLIENTE"_s);
    return p;
}

struct TRestaurante::TablePress {
    const data::PendingMark mark;
    QString model;
    bool tef = false;
    TablePayment p;
    std::array<QString, 12> codes;
    std::vector<data::RowValues> lines;
    fiscal::CouponWay way = fiscal::CouponWay::Refused;
    fiscal::FiscalDriver* driver = nullptr;
    bool tableAccount = false, coupon = false;
    int cardSlot = 0;
    // The card charged, undone whenever the press stops before its coupon
    // closed.
    std::optional<ChargedCards> approved;
    data::DocumentRecord record;
    QJsonObject kept;
};

bool TRestaurante::readTablePress(TablePress& t, pos::SaleInProgress& sale)
{
    t.model = shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal).trimmed();
    t.tef = !shell::cfg::text(hub_.settings, shell::cfg::TipoTef).trimmed().isEmpty();
    pos::checkStartDates(Contagem);
    TablePayment& p = t.p;
    p = readPayment();
    if (p.numero.isEmpty())
        refuse(u"Mesa ["_s + p.mesa + u"] não tem venda associada. Verifique !!!"_s, EdMesaPagamento);
    // A terminal may have ordered or removed a line of the table since the
    // panel showed its total: the payments are checked against the total as
    // it stands, and the cashier sees it first.
    bool recounted = true;
    if (!onDeliveryPage() && !db_.totalAsShown(p.numero, &recounted)) {
        if (!recounted)
            refuse(db_.totalNotWritten(p.numero), ValorPagamento[0]);
        ValorTotal->setText(shell::FormatNumberText(db_.VendaX.numberOf(u"TOTAL"_s), 2));
        refuse(u"a conta da Mesa ["_s + p.mesa + u"] mudou desde que o Pagamento foi aberto: o total agora é R$ "_s
                   + shell::FormatNumberText(db_.VendaX.numberOf(u"TOTAL"_s), 2) + u". Confira os valores e tecle F2 de novo !!!"_s,
               ValorPagamento[0]);
    }
    sale.number = p.numero;
    sale.total = p.total;
    sale.customer = p.cliente;
    sale.seller = p.vendedor;
    return true;
}

bool TRestaurante::checkTablePress(TablePress& t)
{
    TablePayment& p = t.p;
    if (const auto r = checkPayment(p, t.tef, fiscal::RestaurantNeedsFormCode(t.model))) {
        ui::ShowMessageBox(shell::withNickname(r->text), r->title, u"OK"_s, 0, r->colour);
        if (r->field == u"SaidaForma"_s)
            SaidaFormaClick(false);
        else if (QWidget* w = PnForma->findChild<QWidget*>(r->field))
            refocus(w);
        ui::quietAbort();
    }
    // The amounts are the workstation's payment block: the coupon's close pays from it.
    // Without them the coupon would close unpaid: nothing goes on.
    const auto writeSlots = [&](const std::array<double, 12>& amounts) {
        if (!writePaymentBlock(hub_, CfBalcao, amounts))
            refuse(paymentBlockRefusal(), ValorPagamento[0]);
    };
    writeSlots(p.valores);
    // The first press that finds change shows it and the tip box.
    const double paid = paidOf(p);
    if (shell::ParseFloatText(ValorTotal->text()) < paid - 1e-9 && !LbTroco->isVisible()) {
        const QString troco = shell::FormatNumberText(paid - shell::ParseFloatText(ValorTotal->text()), 2);
        PnLbTroco->setText(troco);
        LbTroco->setText(u"Troco R$ "_s + troco);
        LbTroco->show();
        EdRepique->show();
        refocus(EdRepique);
        EdRepique->selectAll();
        return false;
    }
    t.codes = fiscalCodes(p, fiscal::RestaurantNeedsFormCode(t.model));
    // The coupon is paid net of the tip; its change is the change handed.
    writeSlots(couponAmounts(p));
    PnLbTroco->setText(shell::FormatNumberText(changeOf(p), 2));

    // A signed bill prints its pre-account with the signature line.
    if (!p.formaAssinatura.isEmpty() && p.formas[0] == p.formaAssinatura && buttons.value(u"PreConta"_s)
        && buttons.value(u"PreConta"_s)->isEnabled())
        ImprimirPreContaNova(db_, {.mesa = EdMesaPagamento->text().trimmed(),
                                   .numero = p.numero,
                                   .operador = p.operador,
                                   .pagamento = true,
                                   .papel = db_.settings().precontaPapel,
                                   .topLines = cfg_.linhasTopo,
                                   .footerLines = cfg_.linhasRodape});
    // The sale's lines, read before any card is charged.
    try {
        t.lines = saleLines(hub_, p.numero, p.empresa);
    } catch (const db::Error& e) {
        refuse(QString::fromUtf8(e.what()), ValorPagamento[0]);
    }
    // The printer that keeps table accounts: its account of the table is
    // the coupon. Lines taken on a Wilbor 44 terminal were not mirrored
    // into it as they were taken, so they go now.
    // How the sale gets its coupon, decided before any card is charged: a
    // model that prints none here sells nothing.
    const fiscal::Counter counterOfSale = p.delivery ? fiscal::Counter::Delivery : fiscal::Counter::Table;
    t.way = fiscal::couponWay(t.model, counterOfSale);
    if (t.way == fiscal::CouponWay::Refused)
        refuse(fiscal::couponRefusal(t.model, counterOfSale), ValorPagamento[0]);
    t.driver = sessionPrinter();
    if (t.way == fiscal::CouponWay::Driver && !t.driver)
        refuse(fiscal::printerNotStarted(t.model), ValorPagamento[0]);
    t.tableAccount = t.way == fiscal::CouponWay::TableAccount;
    t.coupon = t.way == fiscal::CouponWay::Driver;
    if (t.tableAccount && shell::cfg::text(hub_.settings, shell::cfg::MicroTerminal).trimmed() == u"Wilbor 44"_s)
        for (const data::RowValues& l : t.lines)
            if (!fiscal::BemaRestRegisterTableItem(hub_, MesaFocada(), restaurantLine(l)))
                ui::quietAbort();
    return true;
}

// The card of slot 1, else slot 2, before the coupon: refused, nothing is
// printed or written.
std::optional<pos::PayCards> TRestaurante::tableCards(TablePress& t)
{
    const TablePayment& p = t.p;
    pos::PlanCards cards;
    cards.firstSlot = 1;
    cards.lastSlot = 2;
    cards.oneCard = true;
    cards.combos = {Forma1, Formas[0]};
    cards.refusal = pos::PlanCards::Refusal::Silent;
    const pos::CardCharge charge = t.tef ? pos::cardChargeOf(tablePlan(p), cards) : pos::CardCharge{};
    t.cardSlot = charge.first.amount > 0 ? 1 : charge.bySlot[0].amount > 0 ? 2 : 0;
    t.approved.emplace(hub_, CardUndoRules{.namedCard = true,
                                           .forma = t.cardSlot ? p.formas[size_t(t.cardSlot - 1)] : QString(),
                                           .mesa = p.mesa,
                                           .valor = t.cardSlot ? p.valores[size_t(t.cardSlot - 1)] : 0.0});
    if (!t.cardSlot)
        return std::nullopt;
    PnForma->hide();
    return pos::PayCards{.charge = charge, .charged = [&t] { t.approved->armed = true; }};
}

// A stop of the coupon undoes the card at once and says its fate in the
// same box; the panel stands again for the next F2.
void TRestaurante::refuseAtPayment(TablePress& t, const QString& text)
{
    const QString fate = t.approved->settle();
    if (!fate.isEmpty())
        PnForma->show();
    refuse(fiscal::withSentence(text, fate), ValorPagamento[0]);
}

// The coupon: opened with the mark on the disk, every sold line, the
// record laid out and kept.
std::optional<pos::KeptRecord> TRestaurante::layOutTablePress(TablePress& t)
{
    TablePayment& p = t.p;
    t.record = openCouponAndLayOut(
        {.hub = hub_,
         .mark = t.mark,
         .driver = t.coupon ? t.driver : nullptr,
         .numero = p.numero,
         .items = t.coupon ? couponSales(t.lines, shell::cfg::isOn(hub_, shell::cfg::networkOption::AgruparItensCupom))
                           : std::vector<CouponSale>{},
         .layOut = [&] { return paymentDocument(hub_, p, db_.VendaX.textOf(u"RECNO"_s), t.lines, fiscal::LeituraCaixaPAF(hub_)); },
         .refuse = [this, &t](const QString& text) { refuseAtPayment(t, text); }},
        p.cupom);
    const double troco = changeOf(p);
    t.kept = QJsonObject{{u"documento"_s, data::toJson(t.record)}, {u"cupom"_s, p.cupom},     {u"mesa"_s, p.mesa},
                         {u"troco"_s, troco},                      {u"cartao"_s, t.cardSlot}, {u"delivery"_s, p.delivery}};
    if (shell::cfg::isOn(hub_, shell::cfg::localOption::ComprovantePagamento))
        t.kept[u"recibo"_s] = paymentReceipt(p, troco);
    // The detailed payment's ledger is the split dialog's, after the post:
    // a post finished from the mark shows it then.
    if (p.detalhado)
        t.kept[u"detalhado"_s] = paymentSplit(p, NomeCliente->text().trimmed(), NomeVendedor->text().trimmed());
    return pos::KeptRecord(t.kept);
}

// The table account's own close on the printer that keeps it, once the
// plan's coupon (where the driver prints one) closed.
bool TRestaurante::closeTableAccount(TablePress& t, bool closed)
{
    if (!closed)
        return false;
    TablePayment& p = t.p;
    if (t.tableAccount) {
        fiscal::RestaurantClose close;
        for (size_t i = 0; i < 4; ++i) {
            close.formFields[i] = p.formas[i];
            close.formNames[i] = t.codes[i];
            close.amounts[i] = p.valores[i];
        }
        close.DescontoPercentual = DescontoPercentual ? DescontoPercentual->text() : QString();
        close.seller = p.vendedor.trimmed();
        bool accountClosed = false;
        ui::runGuarded([&] {
            accountClosed = CkContaDividida->isChecked() ? fiscal::BemaRestCloseTableCouponSplit(hub_, p.mesa, close)
                                                         : fiscal::BemaRestCloseTableCoupon(hub_, p.mesa, close);
        });
        if (!accountClosed)
            return false;
        // The coupon's number is known once the account's coupon opened.
        fiscal::FiscalSession* session = fiscal::currentSession();
        if (session && !session->state.NumeroCupom.trimmed().isEmpty()) {
            p.cupom = session->state.NumeroCupom.trimmed();
            t.record.header[u"CupomFiscal"_s] = p.cupom;
            t.kept[u"documento"_s] = data::toJson(t.record);
            t.kept[u"cupom"_s] = p.cupom;
        }
    }
    // The coupon is closed: the card paid it.
    t.approved->armed = false;
    return true;
}

// After the commit: the receipt, the split, the card's voucher, the
// counter voucher and tickets, the screen.
void TRestaurante::afterTablePayment(TablePress& t)
{
    const TablePayment& p = t.p;
    if (t.kept.contains(u"recibo"_s))
        ImprimirComprovantePagamento(t.kept[u"recibo"_s].toObject());
    // The detailed payment: the split dialog writes the sale's ledger and
    // books its money.
    if (t.kept.contains(u"detalhado"_s))
        sendPaymentSplit(t.kept);
    // The card's voucher under the label the coupon was paid with, which confirms it.
    if (pos::cardsAwaitingVoucher())
        pos::printCardVouchers(hub_, {t.codes[0], t.codes[1], t.codes[2], t.codes[3]});
    if (p.contraVale > 0.001)
        ImprimirContraVale(p.numero, p.contraVale);
    if (counterMode)
        ImprimirTicketsBalcao(p.numero, p.empresa);
    // The payment is over: its panel closes, and the change shows alone.
    if (PnLbTroco->text().trimmed() != u"0,00"_s) {
        PnForma->hide();
        return pos::showChange(hub_, {this, PnTroco, TrocoOk}, PnLbTroco->text());
    }
    // No change to hand: back to the tables as after the change's OK.
    TrocoOkClick();
}

void TRestaurante::ExecutarPagamentoClick()
{
    TablePress t{.mark = data::PendingMark(paymentMarkPath(hub_))};
    pos::runPayKey(
        {.hub = hub_,
         .mark = t.mark,
         // No payment panel, no payment; one whose posting did not end is
         // ended first.
         .pending = [&] { return !PnForma->isVisible() || (paymentLeft(hub_) && finishPendingPayment(false)); },
         .read = [&](pos::SaleInProgress& sale) { return readTablePress(t, sale); },
         .checks = [&](pos::SaleInProgress&) { return checkTablePress(t); },
         .cards = [&](pos::SaleInProgress&) { return tableCards(t); },
         .layOut = [&](pos::SaleInProgress&) { return layOutTablePress(t); },
         .close = {.coupon =
                       [&]() -> std::optional<pos::PlanCoupon> {
                           if (!t.coupon)
                               return std::nullopt;
                           // A Daruma's coupon names its printer and first coupon in its
                           // first message line, for this run only (the setting stays).
                           fiscal::FiscalSession* session = fiscal::currentSession();
                           if (session && fiscal::printerTraits(t.model).family == fiscal::PrinterFamily::Daruma)
                               session->state.Fiscal01 = u"ECF"_s + fiscal::LeInformacaoFiscal(hub_, u"numerosequencialecf"_s).left(3)
                                                         + u" - Conferencia de Mesa - COO:"_s
                                                         + fiscal::LeInformacaoFiscal(hub_, u"cooinicial"_s);
                           return couponCloseOf(t.p, t.codes, t.driver);
                       },
                   .then = [&](bool closed) -> pos::PayKeyEnd::CloseAnswer { return closeTableAccount(t, closed); }},
         .refused =
             [&](bool markFailed) {
                 couponRefused(t.coupon ? t.driver : nullptr, [&](const QString& text) { refuseAtPayment(t, text); }, t.mark)(markFailed);
             },
         .post = [&] { return postPaymentRecord(hub_, t.record, true, t.p.detalhado ? &t.kept : nullptr); },
         .afterCommit = [&] { afterTablePayment(t); }});
}

bool TRestaurante::finishPendingPayment(bool atStart)
{
    QJsonObject kept;
    // A posted payment whose split was not sent: the split, at the pay key
    // (the start settles the payment's mark alone).
    const LeftPayment left = leftPayment(hub_, kept, !atStart);
    if (left == LeftPayment::ToSplit) {
        sendPaymentSplit(kept);
        return true;
    }
    if (left != LeftPayment::ToPost)
        return left == LeftPayment::Settled;
    // Its coupon closed: a card of it paid the coupon and is not to be undone.
    pendingPaymentHadCard_ = keptPaidByCard(kept);
    const bool detailed = kept.contains(u"detalhado"_s);
    if (!postPaymentRecord(hub_, data::documentRecordFromJson(kept[u"documento"_s].toObject()), false, detailed ? &kept : nullptr))
        return true;
    if (kept.contains(u"recibo"_s))
        ImprimirComprovantePagamento(kept[u"recibo"_s].toObject());
    if (detailed && !atStart)
        sendPaymentSplit(kept);
    if (!atStart) {
        MontaMesa(DbMesa);
        db_.Scroll();
    }
    return true;
}

} // namespace restaurant::internal
