// The workshop screen's payment, its fiscal coupon, the fiscal panel's X
// reading, Z reduction and cancellations, and the bank slips of the
// document's ledger rows.
//
// The payment-split dialog lays the order's ledger and cash-book rows out
// and writes nothing; the order's kind posts them, whole: with the order's
// stamps in the same transaction when there is no fiscal printer, else
// before the printer hears of the coupon, so that no coupon closes on an
// order without its rows. The coupon is the fiscal front's coupon of a stored document,
// fed the order's lines; its close pays it by the forms and amounts of
// those rows as they were laid out (or as the order has them, when its
// coupon is printed later). What the coupon stamps on the order (its
// number, the completion) is kept in a pending mark from before the close
// until the one post has written it, so that a run that ends between the
// two writes it at the next opening: the pay key's end every counter runs
// (pos/api/paykey.h), its mark "closing" before the close and "posting"
// after it.
#include "workshop/oficinaservico.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "finance/api/paymentlayout.h"
#include "finance/api/slippayer.h"
#include "finance/finance_api.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/crashpoint.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/coupon.h"
#include "pos/api/paykey.h"
#include "pos/pos_api.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QDateTime>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTableView>

namespace workshop::internal {

using namespace Qt::StringLiterals;
namespace cfg = shell::cfg;

namespace {

// The model families whose rules differ from the driver's own.
fiscal::PrinterFamily familyOf(const QString& model) { return fiscal::printerTraits(model).family; }
bool mp20(const QString& model) { return fiscal::printerTraits(model).isMp20(); }
bool bematechLibrary(const QString& model)
{
    return familyOf(model) == fiscal::PrinterFamily::Yanco || familyOf(model) == fiscal::PrinterFamily::Bema2;
}
bool darumaModel(const QString& model) { return familyOf(model) == fiscal::PrinterFamily::Daruma; }

void say(const QString& text, const QString& caption, const QString& kind = u"OK"_s)
{
    ui::ShowMessageBox(text, caption, kind, 0, ui::clRed);
}
bool ask(const QString& text, const QString& caption, int colour)
{
    return ui::ShowMessageBox(text, caption, u"?"_s, 0, colour) == u"SIM"_s;
}

// The fiscal front's marker of a coupon open on the printer.
QString couponMarker(shell::HubContext& hub) { return pos::openCouponMarkerPath(hub); }
// The stamps of the document whose coupon is being printed.
data::PendingMark stampsMark(shell::HubContext& hub) { return data::PendingMark(hub.inProgramFolder(u"txt/oficinacupom.txt"_s)); }

fiscal::FiscalDriver* driverOf(shell::HubContext& hub)
{
    if (!fiscal::DriverDoCupom(hub))
        shell::Screens::openIfPublished(hub, QString(fiscal::screens::AtivaImpressoraFiscal));
    return fiscal::DriverDoCupom(hub);
}

// The coupon left open by a failed item or close is cancelled, so that the
// counter does not find it open; the markers go with it.
void giveUpCoupon(shell::HubContext& hub)
{
    if (pos::couponLeftOpen(hub))
        if (fiscal::FiscalDriver* d = driverOf(hub))
            ui::runGuarded([&] { d->cancelCoupon(); });
    QFile::remove(couponMarker(hub));
    stampsMark(hub).remove();
}

// The key of the mark that keeps the printer's last coupon number from
// before the coupon.
constexpr QStringView kCupomAnterior = u"cupomAnterior";
// The phases of the stamps' mark, as the pay key's end writes them: kept
// before the coupon's close, and once the coupon closed.
const QString kClosingPhase = QStringLiteral("closing");
const QString kPostingPhase = QStringLiteral("posting");

// A coupon number as the printer reported it: a read that failed leaves
// the number empty or zero, which is no coupon's number.
QString numeroLido(const QString& numero)
{
    const QString n = numero.trimmed();
    return n.toLongLong() > 0 ? n : QString();
}

// The printer's last coupon number (empty when it does not say; zero on a
// printer that has printed none).
QString ultimoCupom(shell::HubContext& hub)
{
    fiscal::FiscalDriver* d = driverOf(hub);
    fiscal::FiscalSession* s = fiscal::currentSession();
    if (!d || !s || !ui::runGuarded([&] { d->readCouponNumber(); }))
        return {};
    return s->state.NumeroCupom.trimmed();
}

// The number of a coupon that printed to its end while the printer could
// not report it: the one after the printer's last number from before it
// (no other document prints between the two), or, when that was not known
// either, a stamp that still tells the order has its coupon, so that F5
// never sells it again. The cashier is told which number was stamped.
QString numeroSemLeitura(const QString& anterior, const QString& numero, const QString& nick)
{
    const QString coo = anterior.isEmpty() ? u"SEM NUMERO"_s
                                           : QString::number(anterior.toLongLong() + 1).rightJustified(std::max<qsizetype>(6, anterior.size()), u'0');
    say(nick + u", o Cupom Fiscal da Ordem ["_s + numero + u"] foi impresso, mas a Impressora Fiscal não informou o seu número: a Ordem foi marcada com o Cupom ["_s
            + coo + u"]. Confira o número (COO) no cupom impresso; a Ordem não será vendida de novo."_s,
        u"Atenção"_s);
    return coo;
}

const data::DocumentKind& kindOf(const QString& tipo)
{
    return data::documentKind(tipo == data::documentKind(data::MovementKind::Orcamento).tipo.toString() ? data::MovementKind::Orcamento
                                                                                                       : data::MovementKind::OS);
}

std::vector<fiscal::LedgerPaid> pagosDoPlano(const finance::PaymentLayout& split)
{
    std::vector<fiscal::LedgerPaid> pagos;
    for (const finance::PaymentLayout::Paid& p : split.paid())
        pagos.push_back({p.form, p.amount});
    return pagos;
}

} // namespace

// ------------------------------------------------------------------ the payment

QString TOficinaServico::cupomGravado(const db::Query& os) const
{
    db::Query q(&hub_.ZivaraRede);
    if (!q.open(u"select cupomfiscal from os where recno="_s + db::quote(os.textOf(u"RECNO"_s))) || q.isEmpty())
        return os.textOf(u"CUPOMFISCAL"_s).trimmed();
    return q.field(0).asString().trimmed();
}

struct TOficinaServico::WorkshopPress {
    const data::PendingMark mark;
    bool impressora = false, pagoSemCupom = false;
    std::vector<fiscal::LedgerPaid> pagamentos;
    QString numero, empresa, recno;
    const data::DocumentKind* kind = nullptr;
    // The split's rows as F8 laid them out; none after Esc.
    finance::PaymentLayout split;
    // The completion and the coupon's number are the payment's own stamps,
    // written whatever the user's right to change a paid document.
    data::DocumentRecord carimbos;
    data::PostOptions opcoes;
    QJsonObject guardado;
    QString anterior;
    std::vector<fiscal::LedgerPaid> pagos;
};

bool TOficinaServico::checkWorkshopPress(WorkshopPress& t)
{
    db::Query& os = db_->Os;
    bool& impressora = t.impressora;
    bool& pagoSemCupom = t.pagoSemCupom;
    std::vector<fiscal::LedgerPaid>& pagamentos = t.pagamentos;
    ui::runGuarded([this] { db_->MontaDetalhe(colunaOrdem_, ordem_); });
    impressora = !cfg::text(hub_.settings, cfg::ImpressoraFiscal).trimmed().isEmpty();
    // A model that prints no coupon at the workshop takes no payment.
    if (const QString model = cfg::text(hub_.settings, cfg::ImpressoraFiscal);
        fiscal::couponWay(model, fiscal::Counter::Workshop) == fiscal::CouponWay::Refused) {
        say(nick() + u", "_s + fiscal::couponRefusal(model, fiscal::Counter::Workshop), u"Atenção"_s, u"ERRO"_s);
        ui::quietAbort();
    }
    // A paid order whose coupon was refused or cut off is printed now, paid
    // by the payments it has (its rows live or archived, the customer's
    // account it raised): no second payment is asked.
    // The coupon as stored: another workstation may have printed it since
    // this one read the order.
    pagamentos = db_->pagamentos();
    pagoSemCupom = !pagamentos.empty();
    if (pagoSemCupom && (!impressora || !cupomGravado(os).isEmpty())) {
        say(nick() + u" já existem Pagamentos Associados."_s, u"Atenção"_s, u"ERRO"_s);
        focar(u"OsData"_s);
        ui::quietAbort();
    }
    for (db::Query* d : {&db_->OsDetalhe, &os})
        if (d->isOpen() && db::editing(*d))
            d->post();
    if (!(os.numberOf(u"TOTAL"_s) > 0)) {
        say(nick() + u" O Total a Pagar está Zerado!!!  Verifique Por Favor."_s, u"Atenção"_s);
        ui::quietAbort();
    }
    t.numero = os.textOf(u"NUMERO"_s);
    t.empresa = os.textOf(u"EMPRESA"_s);
    t.recno = os.textOf(u"RECNO"_s);
    t.kind = &kindOf(os.textOf(u"TIPO"_s));
    return true;
}

// The split's rows posted by the order's kind with `base` (the order's
// stamps, or none) in one transaction; a refusal leaves nothing written,
// and F5 asks for the payment again. The order's row is held to the
// commit, so that two workstations paying it write one payment: the second
// finds the first's rows (the layout's guards), writes nothing, and says
// so; nothing is printed.
void TOficinaServico::postarPagamento(WorkshopPress& t, const data::DocumentRecord& base)
{
    const data::PostOptions opcoesPagamento{.audit = u"Oficina"_s, .subject = u"Pagamento de "_s + t.numero, .steps = "oficina.pagamento"};
    std::vector<data::RowLock> locks = finance::accountLocks(t.split);
    locks.push_back({.table = u"os"_s, .key = {{u"recno"_s, t.recno}}, .columns = u"recno"_s});
    data::PostResult result;
    const bool written = data::post(data::moduleOf(hub_), *t.kind, locks,
                                    [&](const std::vector<data::RowValues>& locked) {
                                        data::DocumentRecord d = base;
                                        finance::addPayment(d, t.split, locked);
                                        return d;
                                    },
                                    opcoesPagamento, &result);
    if (written && !result.alreadyPosted)
        return;
    if (written) {
        db_->MontaDetalhe(colunaOrdem_, ordem_);
        say(nick() + u", os Pagamentos da Ordem ["_s + t.numero + u"] já estão lançados no Financeiro e nada foi lançado de novo nem impresso. "_s
                + u"Para lançá-los de outra forma, exclua os pagamentos de ["_s + t.numero + u"] no Módulo Financeiro."_s,
            u"Atenção"_s, u"ERRO"_s);
        focar(u"DbgVenda"_s);
        ui::quietAbort();
    }
    say(nick() + u", não foi possível lançar os Pagamentos da Ordem ["_s + t.numero + u"] no Financeiro e nada foi gravado: "_s
            + data::moduleOf(hub_).lastWriteError + u". Tecle F5 nesta Ordem novamente !!!"_s,
        u"Atenção"_s, u"ERRO"_s);
    focar(u"DbgVenda"_s);
    ui::quietAbort();
}

// The stamps posted by the order's kind; a failure keeps the mark, and the
// next opening writes them from it.
void TOficinaServico::carimbar(WorkshopPress& t, const data::MarkAt* at)
{
    if (t.carimbos.header.isEmpty())
        return;
    if (data::post(data::moduleOf(hub_), *t.kind, t.carimbos, at, t.opcoes))
        t.mark.remove();
    else
        say(nick() + u", o cupom foi impresso mas a Ordem não foi marcada: "_s + data::moduleOf(hub_).lastWriteError
                + u". Será gravado ao abrir a Oficina de novo."_s,
            u"Atenção"_s, u"ERRO"_s);
}

// The split dialog, the rows it laid out and the stamps. Without a printer
// the order's payment spans no coupon: it is posted here, once, and the
// press ends paid (the flow's end, which keeps a coupon's mark, is not
// run); with one the stamps are kept for the mark.
std::optional<pos::KeptRecord> TOficinaServico::layOutWorkshopPress(WorkshopPress& t)
{
    db::Query& os = db_->Os;
    const data::DocumentKind& kind = *t.kind;
    if (!t.pagoSemCupom) {
        finance::PagamentoChamada c;
        c.documentSql = u"select * from os where Numero="_s + db::quote(t.numero) + u" and Empresa="_s + db::quote(t.empresa);
        c.captionEnviar = u"F8 - Distribua os Valores acima para Contas Receber / Recebidas."_s;
        c.empresa = t.empresa;
        c.numero = t.numero;
        c.custoPrincipal = cfg::text(hub_.settings, cfg::VendaCustoPrincipal);
        c.custoSecundario = cfg::text(hub_.settings, cfg::VendaCustoSecundario);
        c.contaCliente = cfg::text(hub_.settings, cfg::VendaContaCliente);
        c.formaPagamento = cfg::text(hub_.settings, cfg::VendaFormaPagamento);
        c.abas = u"Vista-Pre-Cartao-Conta"_s;
        c.cliente = os.textOf(u"CLIENTE"_s);
        c.vendedor = os.textOf(u"VENDEDOR"_s);
        c.emissao = shell::ParseDateText(cfg::text(hub_.settings, cfg::DataDisplay));
        // A kind that takes no cash-book rows (a budget) leaves its payment
        // to the dialog's own F8, which writes what the customer's account
        // tab asks of any document; the order posts the rows with its kind.
        c.layout = kind.cashBook ? &t.split : nullptr;
        finance::PagamentoMostrar(hub_, c, this);
        // With a printer the rows go before the coupon, so that no coupon
        // closes on an order without them; without one, with the stamps.
        if (t.impressora && !t.split.empty()) {
            data::DocumentRecord semCarimbos;
            semCarimbos.kind = kind.code.toString();
            semCarimbos.numero = t.numero;
            semCarimbos.empresa = t.empresa;
            postarPagamento(t, semCarimbos);
        }
        db_->MontaDetalhe(colunaOrdem_, ordem_);
        t.pagamentos = db_->pagamentos();
    }
    const bool pago = (!t.impressora && !t.split.empty()) || !t.pagamentos.empty();
    if (t.impressora && !pago) {
        say(nick() + u", não existem Pagamentos Associados impossível imprimir cupom Fiscal !!!"_s, u"Atenção"_s);
        focar(u"DbgVenda"_s);
        ui::quietAbort();
    }
    data::DocumentRecord& carimbos = t.carimbos;
    carimbos.kind = kind.code.toString();
    carimbos.numero = t.numero;
    carimbos.empresa = t.empresa;
    carimbos.headerRecno = t.recno;
    if (pago && os.textOf(u"CONCLUSAOSERVICO"_s).trimmed().isEmpty()) {
        QDateTime agora = QDateTime::fromString(cfg::text(hub_.settings, cfg::DataHoraDisplay), u"dd/MM/yyyy hh:mm:ss"_s);
        if (!agora.isValid())
            agora = QDateTime::currentDateTime();
        carimbos.header.insert(u"CONCLUSAOSERVICO"_s, agora.toString(u"yyyy-MM-dd hh:mm:ss"_s));
    }
    t.opcoes = {.audit = u"Oficina"_s, .subject = u"Pagamento de "_s + t.numero, .steps = "oficina.carimbos"};
    if (!t.impressora) {
        if (!t.split.empty())
            postarPagamento(t, carimbos);
        else
            carimbar(t, nullptr);
        mostrarOrdemPaga(t);
        return std::nullopt;
    }
    // Before the printer: the stamps and the printer's last coupon number,
    // by which the next opening tells a coupon that closed from one that
    // never opened. The printer's identity goes with its coupon's number:
    // an order is numbered by its year, not by the till, and the counter's
    // F3 tells by it that the printer's last coupon is the order's.
    if (const QString serie = cfg::text(hub_.settings, cfg::identificacaofiscal).trimmed(); !serie.isEmpty())
        carimbos.header.insert(u"NUMEROFABRICACAO"_s, serie);
    t.guardado = data::toJson(carimbos);
    t.anterior = ultimoCupom(hub_);
    // The coupon is paid as the rows were laid out, else as the order has
    // them.
    t.pagos = t.split.empty() ? t.pagamentos : pagosDoPlano(t.split);
    t.guardado.insert(kCupomAnterior, t.anterior);
    t.opcoes.doneAudit = u"VENDA"_s;
    t.opcoes.doneDetail = u"Gerou Venda ["_s + t.numero + u"]"_s;
    return pos::KeptRecord(t.guardado);
}

// The order shown as paid: its ledger rows and its stamps, then its print.
void TOficinaServico::mostrarOrdemPaga(WorkshopPress& t)
{
    QFile::remove(couponMarker(hub_));
    localizar(t.numero);
    if (ImprimirNota->isEnabled())
        ImprimirNota->click();
    colunaOrdem_ = 0;
    ordem_ = u"recno"_s;
    ui::runGuarded([this] {
        db_->MontaDetalhe(0, u"recno"_s);
        mostrarCabecalho();
    });
    OsNumero->setFocus();
}

void TOficinaServico::ComoPagarClick()
{
    db::Query& os = db_->Os;
    if (!os.isOpen() || os.isEmpty())
        return;
    WorkshopPress t{.mark = stampsMark(hub_)};
    pos::runPayKey(
        {.hub = hub_,
         .mark = t.mark,
         .checks = [&](pos::SaleInProgress&) { return checkWorkshopPress(t); },
         .layOut = [&](pos::SaleInProgress&) { return layOutWorkshopPress(t); },
         .close = {.coupon = [&]() -> std::optional<pos::PlanCoupon> { return abrirCupomOficina(t.pagos); },
                   .then =
                       [&](bool closed) -> pos::PayKeyEnd::CloseAnswer {
                           // A coupon the printer refused has cleaned up and ends the event.
                           if (!closed)
                               cupomNaoImpresso();
                           QString coo = numeroCupomFechado();
                           if (coo.isEmpty() || (!t.anterior.isEmpty() && coo.toLongLong() <= t.anterior.toLongLong()))
                               coo = numeroSemLeitura(t.anterior, t.numero, nick());
                           t.carimbos.header.insert(u"CUPOMFISCAL"_s, coo);
                           t.guardado = data::toJson(t.carimbos);
                           db::crashPoint("oficina.cupom.fechado");
                           return true;
                       }},
         .refused =
             [&](bool) {
                 say(nick() + u", não foi possível gravar a marca do Cupom Fiscal na pasta ["_s
                         + QDir::toNativeSeparators(QFileInfo(t.mark.path()).absolutePath())
                         + u"]: verifique se a pasta existe e se pode ser gravada, e tecle F5 de novo. Nada foi impresso."_s,
                     u"Atenção"_s, u"ERRO"_s);
                 focar(u"DbgVenda"_s);
             },
         // The order is paid whatever the stamps' write: the screen shows it.
         .post =
             [&] {
                 const data::MarkAt at{t.mark, kPostingPhase};
                 carimbar(t, &at);
                 return true;
             },
         .afterCommit = [&] { mostrarOrdemPaga(t); }});
}

// A coupon the printer refused leaves the order paid: F5 prints it later.
void TOficinaServico::cupomNaoImpresso()
{
    const QString numero = db_->Os.textOf(u"NUMERO"_s);
    giveUpCoupon(hub_);
    // The order stays paid: its rows are shown as they stand.
    ui::runGuarded([this] {
        db_->MontaDetalhe(colunaOrdem_, ordem_);
        mostrarCabecalho();
    });
    say(nick() + u", o Cupom Fiscal da Ordem ["_s + numero
            + u"] não foi impresso e o pagamento ficou gravado. Resolva o aviso da Impressora Fiscal e tecle F5 nesta Ordem para imprimir o Cupom."_s,
        u"Atenção"_s);
    focar(u"DbgVenda"_s);
    ui::quietAbort();
}

pos::PlanCoupon TOficinaServico::abrirCupomOficina(const std::vector<fiscal::LedgerPaid>& pagos)
{
    db::Query& os = db_->Os;
    const QString numero = os.textOf(u"NUMERO"_s), empresa = os.textOf(u"EMPRESA"_s);
    fiscal::FiscalDriver* driver = driverOf(hub_);
    if (!driver) {
        say(nick() + u", não foi possível Abrir Cupom !!!"_s, u"Alerta"_s, u"ERRO"_s);
        stampsMark(hub_).remove();
        ui::quietAbort();
    }
    // Raw materials are part of the service, not sold: the order's total
    // leaves them out, and so does the coupon.
    const fiscal::CupomOrigem origem{
        .tabela = u"osdet"_s,
        .empresa = empresa,
        .condicao = u"not exists (select 1 from estoque e where e.codigo=osdet.codigo and e.empresa=osdet.empresa "
                    "and e.tipoproduto='Matéria Prima')"_s};
    if (!ui::runGuarded([&] { fiscal::ImprimeCupomVenda(hub_, numero, origem); }))
        cupomNaoImpresso();
    db::crashPoint("oficina.cupom.aberto");
    // Paid by the document's ledger rows, their forms and amounts.
    pos::PlanCoupon coupon;
    fiscal::CouponClose& close = coupon.close;
    close.customer = os.textOf(u"CLIENTE"_s);
    close.seller = os.textOf(u"VENDEDOR"_s);
    close.discountValue = os.numberOf(u"DESCONTOTOTAL"_s);
    // The header's surcharge, which no line carries, goes on the coupon's
    // subtotal, so that the coupon stands at what the rows pay.
    close.surchargeValue = os.numberOf(u"acrescimototal"_s);
    // The percentage is of the coupon's lines: the total without the
    // header's surcharge.
    const double bruto = os.numberOf(u"TOTAL"_s) + close.discountValue - close.surchargeValue;
    close.discountPercent = bruto > 0 ? close.discountValue * 100 / bruto : 0;
    close.ledgerRows = &pagos;
    close.saleGrid = DbgVenda;
    close.saleNumber = numero;
    coupon.printer = {.driver = driver};
    return coupon;
}

QString TOficinaServico::numeroCupomFechado()
{
    fiscal::FiscalSession* s = fiscal::currentSession();
    if (!s)
        return {};
    if (numeroLido(s->state.NumeroCupom).isEmpty())
        if (fiscal::FiscalDriver* driver = driverOf(hub_))
            ui::runGuarded([&] { driver->readCouponNumber(); });
    return numeroLido(s->state.NumeroCupom);
}

void TOficinaServico::retomarCarimbos()
{
    const data::PendingMark mark = stampsMark(hub_);
    QJsonObject json;
    QString fase;
    if (!mark.held())
        return;
    if (!mark.read(json, fase)) {
        mark.remove();
        return;
    }
    // A mark an earlier run left under the phases' former names.
    if (fase == u"cupom"_s)
        fase = kClosingPhase;
    else if (fase == u"fechado"_s)
        fase = kPostingPhase;
    if (fase != kPostingPhase && fase != kClosingPhase) {
        mark.remove();
        return;
    }
    data::DocumentRecord r = data::documentRecordFromJson(json);
    if (fase == kClosingPhase && cfg::text(hub_.settings, cfg::ImpressoraFiscal).trimmed().isEmpty()) {
        // The fiscal printer was taken out of the configuration since.
        mark.remove();
        return;
    }
    if (fase == kClosingPhase) {
        // A run ended while the coupon was on the printer: the printer says
        // whether it closed.
        bool semResposta = false;
        const QString coo = cupomFechado(json.value(kCupomAnterior).toString(), r.numero, &semResposta);
        if (semResposta)
            return;  // kept for an opening that finds the printer
        if (coo.isEmpty()) {
            mark.remove();
            return;
        }
        r.header.insert(u"CUPOMFISCAL"_s, coo);
        if (!mark.write(data::toJson(r), kPostingPhase))
            return;
        QFile::remove(couponMarker(hub_));
        fase = kPostingPhase;
    }
    const data::MarkAt at{mark, fase};
    const data::DocumentKind& orcamento = data::documentKind(data::MovementKind::Orcamento);
    if (data::post(data::moduleOf(hub_), kindOf(r.kind == orcamento.code ? orcamento.tipo.toString() : QString()), r, &at,
                   {.audit = u"Oficina"_s, .subject = u"Pagamento de "_s + r.numero, .doneAudit = u"VENDA"_s,
                    .doneDetail = u"Gerou Venda ["_s + r.numero + u"]"_s}))
        mark.remove();
}

QString TOficinaServico::cupomFechado(const QString& anterior, const QString& numero, bool* semResposta)
{
    fiscal::FiscalDriver* driver = driverOf(hub_);
    fiscal::FiscalSession* s = fiscal::currentSession();
    if (!driver || !s) {
        *semResposta = true;
        say(nick() + u", a Impressora Fiscal não respondeu e o Cupom Fiscal da Ordem ["_s + numero
                + u"] ficou sem conclusão: ligue a impressora, confira a Impressora Fiscal em Configuração Global e abra a Oficina de "
                  "novo para concluí-lo."_s,
            u"Atenção"_s);
        return {};
    }
    int aberto = -1;
    ui::runGuarded([&] { aberto = driver->couponOpen(); });
    QString atual;
    if (ui::runGuarded([&] { driver->readCouponNumber(); }))
        atual = numeroLido(s->state.NumeroCupom);
    // A number past the one read before the coupon: the coupon was opened.
    const bool abriu = atual.toLongLong() > anterior.toLongLong();
    bool fechou = aberto == 0 && abriu;
    // Without the number, a printer with no coupon open cannot tell this
    // order's coupon closed from one that never opened: the cashier can.
    if ((aberto < 0 && (abriu || atual.isEmpty())) || (aberto == 0 && atual.isEmpty()))
        fechou = ask(nick() + u", a Impressora Fiscal não informou se o Cupom Fiscal da Ordem ["_s + numero
                         + u"] foi fechado. O Cupom saiu impresso até o fim, com o pagamento?"_s,
                     u"Responda-me"_s, ui::clYellow);
    if (fechou)
        return abriu ? atual : numeroSemLeitura(anterior, numero, nick());
    // Only this order's coupon is cancelled: one the printer holds open, or
    // one it opened and the cashier says did not finish; never the last
    // coupon of another sale.
    bool cancelado = false;
    if (aberto > 0 || (aberto < 0 && abriu))
        ui::runGuarded([&] { cancelado = driver->cancelCoupon(); });
    // The front's marker of the open coupon goes with it; while the coupon
    // may still be open the fiscal panel's "Cancelar Cupom Aberto" needs it.
    if (aberto == 0 || cancelado)
        QFile::remove(couponMarker(hub_));
    hub_.auditLog().WriteAuditLog(u"Fiscal"_s, u"Cancelamento de Cupom Fiscal aberto da Ordem ["_s + numero + u"], não fechado."_s);
    if (abriu || aberto > 0)
        say(nick() + u", o Cupom Fiscal da Ordem ["_s + numero
                + u"] não chegou ao fim e foi cancelado. A Ordem está paga: chame-a pelo número nesta tela e tecle F5 para imprimir o Cupom."_s,
            u"Atenção"_s);
    return {};
}

// ------------------------------------------------------------------ the fiscal panel

void TOficinaServico::buildCouponPanel()
{
    PnCupom = ui::panel(this, u"PnCupom"_s);
    PnCupom->setFrameShape(QFrame::Box);
    auto* titulo = ui::label(PnCupom, u"LbCupom"_s, u"Impressão de Cupom"_s);
    ImpressaoFiscal = new QListWidget(PnCupom);
    ImpressaoFiscal->setObjectName(u"ImpressaoFiscal"_s);
    ImpressaoFiscal->addItems({u"Leitura X"_s, u"Redução Z"_s, u"Cancela Último Cupom Fiscal"_s, u"Cancelar Cupom Aberto"_s});
    ImpressaoFiscal->setCurrentRow(0);
    ImprimirCupom = ui::button(PnCupom, u"ImprimirCupom"_s, u"&Imprimir"_s);
    SaidaCupom = ui::button(PnCupom, u"SaidaCupom"_s, u"Esc"_s);
    using namespace ui::layout;
    Column{titulo, ImpressaoFiscal, Row{ImprimirCupom, SaidaCupom}}.attachTo(PnCupom);
    PnCupom->hide();
    connect(ImprimirCupom, &QPushButton::clicked, this, [this] { guard([this] { ImprimirFiscalClick(); }); });
    connect(ImpressaoFiscal, &QListWidget::itemActivated, this, [this] { guard([this] { ImprimirFiscalClick(); }); });
    connect(SaidaCupom, &QPushButton::clicked, this, [this] { fecharPainel(PnCupom); });
}

void TOficinaServico::ImpFiscalClick()
{
    if (db_->Os.isOpen() && db::editing(db_->Os))
        db_->Os.post();
    mostrarPainel(PnCupom);
    ImpressaoFiscal->setFocus();
}

void TOficinaServico::ImprimirFiscalClick()
{
    const QListWidgetItem* item = ImpressaoFiscal->currentItem();
    if (!item)
        return;
    const QString linha = item->text();
    const QString model = cfg::text(hub_.settings, cfg::ImpressoraFiscal);
    const auto semComunicacao = [&](const QString& texto) {
        say(nick() + texto, u"Atenção"_s);
        fecharPainel(PnCupom);
        ui::quietAbort();
    };
    if (linha == u"Cancela Último Cupom Fiscal"_s || linha == u"Cancelar Cupom Aberto"_s) {
        const bool aberto = linha == u"Cancelar Cupom Aberto"_s;
        if (aberto && !pos::couponLeftOpen(hub_)) {
            say(nick() + u", não existe Cupom Aberto a Cancelar !!!"_s, u"Atenção"_s);
            return;
        }
        if (!ask(nick() + (aberto ? u", Deseja Cancelar o Cupom Fiscal Aberto ?"_s : u", Deseja Cancelar Último Cupom Fiscal ?"_s),
                 u"Responda-me"_s, ui::clYellow))
            return;
        fiscal::FiscalDriver* d = driverOf(hub_);
        if (!d)
            semComunicacao(u", Erro de Comunicação com a Impressora."_s);
        if (familyOf(model) == fiscal::PrinterFamily::ElginIf500) {
            if (!fiscal::AbrePortaFiscal(hub_, u"Cancela Item"_s))
                semComunicacao(u", Erro de Comunicação com a Impressora."_s);
        }
        if (!d->cancelCoupon()) {
            if (mp20(model))
                semComunicacao(u", Erro de Comunicação com a Impressora."_s);
            return;
        }
        if (aberto)
            QFile::remove(couponMarker(hub_));
        fecharPainel(PnCupom);
        return;
    }
    if (linha == u"Leitura X"_s) {
        if (!ask(nick() + u", Deseja Realmente Executar Leitura (X) ?"_s, u"Responda-me"_s, ui::clYellow))
            return;
        if (!fiscal::AbrePortaFiscal(hub_, u"Leitura X"_s)) {
            say(nick() + u", Erro ao Inicializar Porta da Impressora !!!"_s, u"Atenção"_s);
            return;
        }
        fiscal::FiscalDriver* d = driverOf(hub_);
        if (darumaModel(model))
            fiscal::VerificaImpressoraFiscal(hub_);
        if (!d || !d->xReading()) {
            if (mp20(model) || !d)
                semComunicacao(u", Erro de Comunicação com a Impressora !!!"_s);
            return;
        }
        hub_.auditLog().WriteAuditLog(u"Fiscal"_s, u"Leitura X"_s);
        fecharPainel(PnCupom);
        return;
    }
    if (linha == u"Redução Z"_s) {
        if (!ask(nick() + u", Você está a ponto de Fazer a Redução (Z) isto "_s
                     + u"significa que não será emitido mais nenhum cupom fiscal hoje. Deseja Gerar Redução (Z) ?"_s,
                 u"Operação Perigosa"_s, ui::clRed))
            return;
        if (!fiscal::AbrePortaFiscal(hub_, u"Reducao Z"_s)) {
            say(nick() + u", Erro ao Inicializar Porta da Impressora !!!"_s, u"Atenção"_s);
            return;
        }
        fiscal::FiscalDriver* d = driverOf(hub_);
        if (!d)
            semComunicacao(u", Erro de Comunicação Física com a Impressora !!!"_s);
        bool feita = false;
        if (darumaModel(model)) {
            // Day, month and year of the workstation's clock, then the day
            // and the year again.
            const QDate hoje = QDate::currentDate();
            const QString dia = hoje.toString(u"dd"_s), ano = hoje.toString(u"yy"_s);
            feita = d->zReductionAt(dia + hoje.toString(u"MM"_s) + ano + dia + ano, u"1"_s);
        } else {
            feita = d->zReduction();
        }
        if (!feita && mp20(model))
            semComunicacao(u", Erro de Comunicação Física com a Impressora !!!"_s);
        // A reduction the printer did not make is not recorded as made.
        if (!feita) {
            say(nick() + u", a Impressora Fiscal não fez a Redução Z: verifique-a e emita a Redução Z de novo !!!"_s, u"Atenção"_s);
            return;
        }
        if (bematechLibrary(model))
            fiscal::Sintegra60Click(hub_);
        hub_.auditLog().WriteAuditLog(u"Fiscal"_s, u"Redução Z"_s);
        fecharPainel(PnCupom);
    }
}

// ------------------------------------------------------------------ bank slips

void TOficinaServico::BtBoletoClick()
{
    // The rows as they stand now: an instalment received or changed
    // elsewhere while the order was on screen is billed no more.
    if (db_->Os.isOpen() && !db_->Os.isEmpty())
        db_->MontaDetalhe(colunaOrdem_, ordem_);
    db::Query& ledger = db_->RecPag;
    if (!ledger.isOpen() || ledger.isEmpty()) {
        say(nick() + u", Não existe Pagamentos Associados Impossível emitir Boleto."_s, u"Atenção"_s, u"ERRO"_s);
        ui::quietAbort();
    }
    // A slip bills what is still owed: the open receivables, only those the
    // user marked in the customer account when any is marked, each on an
    // account whose bank is known.
    const QStringList marcadas = finance::markedRecnos(hub_);
    QStringList devidas;
    QStringList semBanco;
    const bool historico = ledger.sql.contains(u"hstconta"_s);
    for (ledger.first(); !historico && !ledger.eof(); ledger.next()) {
        const QString recno = ledger.textOf(u"RECNO"_s).trimmed();
        const bool aberta = ledger.textOf(u"TIPO"_s).trimmed() == data::ledger::Receivable
                            && ledger.fieldByName(u"DATAPAGAMENTO"_s).isNull() && !(ledger.numberOf(u"VALORREAL"_s) > 0);
        if (!aberta || (!marcadas.isEmpty() && !marcadas.contains(recno)))
            continue;
        const QString conta = ledger.textOf(u"CLIENTECONTA"_s).trimmed();
        db::Query banco(&hub_.ZivaraRede);
        const bool comBanco =
            hub_.sql().OpenQueryRetrying(banco, hub_.ZivaraRede,
                                         u"select b.codigo from conta c inner join banco b on upper(b.descricao)=upper(c.nomebanco)"
                                         " where c.clienteconta="_s + db::quote(conta) + u" limit 1"_s,
                                         false)
            && !banco.isEmpty();
        if (comBanco)
            devidas << recno;
        else
            semBanco << u"["_s + ledger.textOf(u"DOCUMENTO"_s).trimmed() + u"] na conta ["_s + conta + u"]"_s;
    }
    if (!semBanco.isEmpty())
        say(nick() + u", não há Boleto para a parcela "_s + semBanco.join(u", a parcela "_s)
                + u": a conta não tem um Banco da Tabela de Bancos. Informe o Banco da conta na tela Conta Corrente "
                  "(Tabelas do Financeiro, botão Conta), campo Banco, ou mude a Conta da parcela em Contas a Receber."_s,
            u"Atenção"_s, u"ERRO"_s);
    if (devidas.isEmpty()) {
        if (semBanco.isEmpty())
            say(nick() + u", esta Ordem não tem parcelas em aberto: Boleto só se emite do que ainda é devido. "
                         "As parcelas a Prazo se lançam com F5 Pagamento."_s,
                u"Atenção"_s, u"ERRO"_s);
        ledger.first();
        DbgRecPag->setFocus();
        ui::quietAbort();
    }
    db::Query abertas(&hub_.ZivaraRede);
    hub_.sql().OpenQueryRetrying(abertas, hub_.ZivaraRede,
                                 u"select * from recpag where recno in ("_s + devidas.join(u',') + u") and tipo="_s
                                     + db::quote(data::ledger::Receivable) + u" and datapagamento is null and coalesce(valorreal,0)<=0"
                                     " order by documento"_s,
                                 true);
    // Emptied at every click: slips of another document never mix in.
    finance::fillSlipTable(hub_, abertas, {}, finance::SlipPayerForm::Ledger, finance::UnknownPayer::NoSlip);
    ledger.first();
    shell::Screens::open(hub_, finance::screens::BoletoMostrar, {}, this, u"Emitir Boleto Bancário"_s);
    DbgRecPag->setFocus();
}

} // namespace workshop::internal
