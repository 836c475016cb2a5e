// The line of the sale printed on the fiscal coupon, for every counter.
#include "fiscal/fiscal_api.h"
#include "fiscal/api/couponstop.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/countercontext.h"
#include "pos/api/linerules.h"
#include "pos/api/salelines.h"
#include "pos/pos_api.h"
#include "shell/cfg.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "tef/tef_api.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace pos {

namespace {

// The printer's grand total is kept as text with every thousands mark
// ("1.234.567,89"); a plain number is read as it stands.
double grandTotalValue(const QString& text)
{
    QString t = text.trimmed();
    if (t.contains(u','))
        t = t.remove(u'.').replace(u',', u'.');
    else if (t.count(u'.') > 1)
        t.remove(u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

bool printCouponLine(shell::HubContext& hub, const CouponLine& line, bool& couponOpen, QString* lastItemNumber)
{
    const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal);
    const fiscal::PrinterTraits& traits = fiscal::printerTraits(model);
    // A model that prints no coupon at this counter sells nothing on it.
    if (fiscal::couponWay(model, line.counter) == fiscal::CouponWay::Refused) {
        ui::ShowMessageBox(shell::withNickname(fiscal::couponRefusal(model, line.counter)),
                           u"Alerta"_s, u"ERRO"_s, 0, ui::clRed);
        if (line.dropLine)
            line.dropLine(false);
        ui::quietAbort();
    }
    const std::optional<fiscal::ItemRules> m = traits.counterSale ? std::optional(traits.items) : std::nullopt;
    fiscal::FiscalSession* session = fiscal::currentSession();
    fiscal::FiscalDriver* driver = session ? session->driver() : nullptr;
    if (m && (!driver || !line.items))
        return false;
    const QString marker = openCouponMarkerPath(hub);
    // A coupon an earlier run left open on the printer (its cancellation at
    // the opening refused) keeps its marker whatever this opening does: the
    // next opening still cancels it.
    const bool leftOpen = !couponOpen && couponLeftOpen(hub);
    if (!couponOpen) {
        QDir().mkpath(QFileInfo(marker).absolutePath());
        os::writeLines(marker, {u"abriu"_s});
    }
    // No fiscal printer: the sale goes without a coupon.
    if (!m) {
        couponOpen = true;
        return true;
    }
    const QString nickname = shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario);
    db::Query& it = *line.items;
    auto f = [&it](const char* name) { return it.fieldByName(QString::fromLatin1(name)); };
    auto refuse = [&](const QString& text, bool open, bool keepRow = false) {
        if (!text.isEmpty())
            ui::ShowMessageBox(nickname + text, u"Alerta"_s, u"ERRO"_s, 0, ui::clRed);
        if (line.dropLine)
            line.dropLine(keepRow);
        // The marker stays while a coupon is open on the printer: the next
        // opening cancels that coupon.
        if (!open && !leftOpen)
            QFile::remove(marker);
        ui::quietAbort();
    };
    // What the printer did to a line that the table would not record is
    // written first: until it is, no item goes on the coupon after it, at
    // a position the table does not know.
    if (linePrintsHeld(hub) && !writeHeldLinePrints(hub))
        refuse({}, true);

    if (!couponOpen) {
        QString document, name = line.customerName, address = u"  "_s;
        if (m->customer != fiscal::CustomerKind::None) {
            const QString fields = m->customer == fiscal::CustomerKind::WithFantasia
                                       ? u"fantasia,endereco,bairro,cidade,cgc,cpf,uf"_s
                                       : u"endereco,bairro,cidade,cgc,cpf,uf"_s;
            db::Query q;
            const bool found = hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                                           u"select "_s + fields + u" from cliente where fantasia="_s
                                                               + db::quote(line.customerName.trimmed()) + u" limit 1"_s,
                                                           false)
                               && !q.isEmpty();
            auto c = [&q](const char* n) { return q.fieldByName(QString::fromLatin1(n)).asString(); };
            if (found) {
                // The printer takes the document's digits alone.
                static const QRegularExpression nonDigits(u"[^0-9]"_s);
                document = QString(c("cgc") + c("cpf")).remove(nonDigits);
                address = c("endereco").left(48) + u" "_s + c("bairro") + u" "_s + c("cidade");
            }
            if (m->fantasiaAsName)
                name = found ? c("fantasia") : QString();
        }
        if (m->portBeforeOpening && !fiscal::AbrePortaFiscal(hub, u"Abrir Cupom"_s)) {
            ui::ShowMessageBox(nickname + u", Erro ao Inicializar Porta da Impressora !!!"_s, u"Atenção"_s, u"OK"_s, 0, 0);
            ui::quietAbort();
        }
        if (m->closesOpenDocuments) {
            if (tef::IsLinkedVoucherOpen(hub) == 1)
                tef::FechaVinculado(hub);
            if (tef::IsManagementReportOpen(hub) == 1)
                tef::FechaGerencial(hub);
        }
        bool opened = false, aborted = false;
        QStringList said;
        {
            // The driver's own messages go into the one refusal below.
            ui::HeldNotices held;
            try {
                opened = driver->openCoupon(document, name, address);
            } catch (const ui::QuietAbort&) {
                if (!m->openingChecked)
                    throw;
                aborted = true;
            }
            said = held.take();
        }
        if ((aborted || !opened) && m->openingChecked)
            refuse(leftOpen ? u", não foi possível Abrir Cupom: o Cupom Fiscal que ficou aberto na impressora, cujo "_s
                              u"cancelamento foi recusado na abertura do Caixa, pode continuar aberto. Tecle F12 e cancele o "_s
                              u"Cupom aberto nas Funções Fiscais, depois lance o item de novo; se não houver cupom aberto, "_s
                              u"confira se a impressora está ligada e com papel !!!"_s
                            : u", "_s + fiscal::couponStopText({.stopped = u"não foi possível Abrir Cupom"_s,
                                                                .answer = fiscal::refusalAnswerOf(*driver, said, nickname + u", "_s),
                                                                .again = u"lance o item"_s,
                                                                .reduced = fiscal::dayReduced(hub)}),
                   false, m->keepsRowOnOpening);
        if (!m->keepsClock)
            if (QTimer* clock = hub.clock().Relogio)
                clock->stop();
        couponOpen = true;
    }

    fiscal::SaleItem item = fiscal::saleItemOfRow(it);
    if (line.blankUnitOnYanco && traits.family == fiscal::PrinterFamily::Yanco)
        item.unit.clear();
    if (line.pricedInCents) {
        item.unitPrice = shell::CutMoneyDecimals(2, item.unitPrice);
        item.unitPriceText = shell::FormatGeneral(item.unitPrice);
    }
    {
        const QString company = f("Empresa").asString().trimmed().isEmpty() ? shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao)
                                                                               : f("Empresa").asString();
        // The product the entry line has just read, else its row.
        const db::Query* est = line.product;
        db::Query q;
        auto at = [est](const char* name) { return est->fieldByName(QString::fromLatin1(name)).asString(); };
        if (est && est->isOpen() && !est->isEmpty() && est->hasField(u"codigoimpfiscal"_s) && at("CODIGO") == item.code
            && (!est->hasField(u"EMPRESA"_s) || at("EMPRESA") == company))
            item.forcedRegister = at("codigoimpfiscal").trimmed();
        else if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                             u"select codigoimpfiscal from estoque where codigo="_s + db::quote(item.code)
                                                 + u" and empresa="_s + db::quote(company) + u" limit 1"_s,
                                             false)
                 && !q.isEmpty())
            item.forcedRegister = q.field(0).asString().trimmed();
    }
    bool sold = false;
    try {
        if (m->portAroundItem)
            fiscal::AbrePortaFiscal(hub, {});
        sold = driver->sellItem(item);
        if (m->portAroundItem)
            fiscal::FechaPortaFiscal(hub);
    } catch (const ui::QuietAbort&) {
        refuse({}, true);
    }
    if (!sold)
        refuse(u", não foi possível Lançar o item !!!"_s, true);
    if (m->closesOpenDocuments && lastItemNumber)
        *lastItemNumber = driver->lastItemNumber();

    // The printer's grand total, in the text form it is kept in.
    if (line.keepGrandTotal && shell::cfg::text(hub.settings, shell::cfg::VersaoEspecial) == u"PAF"_s) {
        const QString serial = session->state.SerieFiscal;
        const double sum = grandTotalValue(hub.sql().LookupFieldValue(u"impfiscal"_s, hub.ZivaraRede, u"numeroserie"_s,
                                                                      serial, u"GT"_s))
                           + f("Total").asFloat();
        hub.sql().ExecNetworkSql(u"update impfiscal set gt="_s + db::quote(shell::FormatNumberText(sum, 2))
                                 + u" where numeroserie="_s + db::quote(serial));
    }
    return true;
}

void markLineAfterPrinter(shell::HubContext& hub, CounterSale& sale, qint64 recno, LinePrint state, const QString& done)
{
    if (hub.sql().ExecLocalSql(u"update itbalcao set "_s + linePrintIs(state) + u" where recno="_s + QString::number(recno)))
        return;
    const QString why = hub.ZivaraLocal.lastErrorText();
    ui::ShowMessageBox(shell::withNickname(done + u" no Cupom Fiscal, mas não foi possível gravar isso na venda: "_s + why
                                           + u". O Cupom Fiscal aberto vai ser cancelado por inteiro !!!"_s),
                       u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    bool cancelled = false;
    ui::runGuarded([&] { cancelled = sale.cancelOpenCoupon(); });
    if (cancelled) {
        ui::ShowMessageBox(shell::withNickname(u"o Cupom Fiscal aberto foi cancelado por inteiro: lance a venda de novo !!!"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    // Refused (the refusal was told where it was asked): the coupon stays
    // open with what the printer did, and the line is held with it until its
    // state is written.
    holdLinePrint(hub, recno, state, done);
    // The total shown as the coupon holds it.
    ui::runGuarded([&] { sale.reloadSale(); });
    ui::ShowMessageBox(shell::withNickname(u"o Cupom Fiscal aberto não foi cancelado e continua aberto: "_s + done
                                           + u" nele, mas a venda ainda não gravou isso e não é fechada nem alterada assim. "_s
                                             u"Verifique o banco de dados local da estação e tecle F2, que grava isso antes de "_s
                                             u"fechar a venda, ou tecle F12 e cancele o Cupom aberto nas Funções Fiscais !!!"_s),
                       u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    ui::quietAbort();
}

} // namespace pos
