/*
 * Shared steps for the printer drivers: converting text to and from the libraries' Windows-1252
 * buffers, reading settings through the hub, preparing payment forms and wording failures for the
 * cashier. The driver object keeps references to the hub, state and front it is given, so these
 * must outlive it. The serial number goes first into the shared state and then into the local
 * database, while ledger rows are grouped by form name against the network database.
 */
#include "fiscal/basicdriver.h"
#include "platform/db/query.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include <QWidget>
#include "shell/cfg.h"

namespace fiscal::internal {

using namespace Qt::StringLiterals;

QString line48(const QString& text) { return text.left(48).leftJustified(48); }
QString pad48(const QString& text) { return text.leftJustified(48); }
QString promotionLine() { return pad48(u"Zivara Empresarial www.zivara.com.br"_s); }

QString applicationName() { return u"ZivaraFi versao 4.50"_s; }

QByteArray libraryText(const QString& text) { return os::toCp1252(text); }

QString fromLibrary(const char* buffer, qsizetype size)
{
    // The length scan stops at `size`, so a buffer the library filled without a closing NUL is not
    // read past its end.
    return os::fromCp1252(QByteArray(buffer, qsizetype(qstrnlen(buffer, size_t(size)))));
}

BasicDriver::BasicDriver(shell::HubContext& hub, FiscalState& state, FiscalFront& front)
    : hub_(hub), state_(state), front_(front)
{
}

QString BasicDriver::nickname(const QString& text) const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + text; }

bool BasicDriver::option(shell::cfg::TrueFalseSetting setting) const { return shell::cfg::get(hub_.settings, setting); }

QString closeRefusalText(std::optional<qint64> subtotal, qint64 paid, const QString& answer)
{
    // The sums are in cents: a subtotal of 5972 against 5900 paid is shown as 59.72 and 59.00 in
    // money text. A missing or equal subtotal explains nothing, so the printer's answer is shown
    // instead.
    const QString why = subtotal && *subtotal != paid
                            ? u"o cupom soma "_s + shell::FormatMoneyText(double(*subtotal) / 100.0) + u" e os pagamentos "_s
                                  + shell::FormatMoneyText(double(paid) / 100.0)
                            : u"resposta da impressora "_s + answer;
    return u", a impressora fiscal recusou o fechamento do cupom: "_s + why
           + u". O cupom continua aberto: confira os valores na tela de Pagamento e tecle F2 de novo, "_s
             u"ou cancele o cupom em Funções Fiscais (Cancelar Cupom) !!!"_s;
}

std::optional<qint64> subtotalVia(int (*call)(char*))
{
    // Starts as blanks so that positions the call leaves untouched are trimmed away before
    // parsing.
    QByteArray buffer(14, ' ');
    if (call(buffer.data()) <= 0)
        return std::nullopt;
    return shell::ParseIntegerText(QString::fromLatin1(buffer).trimmed());
}

int BasicDriver::decimals() const
{
    bool ok = false;
    const int d = shell::cfg::text(hub_.settings, shell::cfg::Decimais).trimmed().toInt(&ok);
    // Zero is a valid setting; empty, non-numeric or negative text falls back to 2.
    return ok && d >= 0 ? d : 2;
}

QString BasicDriver::taxRegister(const QString& taxCode) const
{
    return ItemTaxRegister(hub_, taxCode);
}

QString BasicDriver::itemCode(const QString& code, const QString& manufacturerCode) const
{
    return !manufacturerCode.isEmpty() && state_.UseCodigoFabricante ? manufacturerCode : code;
}

QStringList BasicDriver::fourForms(const QStringList& forms)
{
    QStringList f = forms.mid(0, 4);
    while (f.size() < 4)
        f << QString();
    // The padding above guarantees that indexes 0 to 3 exist, even for an empty list.
    if (!(f[0].isEmpty() && f[1].isEmpty() && f[2].isEmpty() && f[3].isEmpty()))
        front_.PegaPagamentos();
    return f;
}

void communicationFailure(shell::HubContext& hub, QWidget* grid)
{
    ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + (u", Não foi possível estabelecer comunicação com a "_s +
                                u"impressora, a Venda não será efetuada, Verifique o que está acontecendo !!!"_s),
                       u"Erro na Impressora"_s);
    if (grid)
        grid->setFocus();
    // Does not return, so the message and the focus change must come before it.
    ui::quietAbort();
}

bool BasicDriver::storeSerialNumber(const QString& serial)
{
    if (serial.trimmed().isEmpty())
        return false;
    // Set before the database is touched, so the run has the serial even if storing it fails; the
    // result is still true then.
    state_.SerieFiscal = serial.left(30).trimmed();
    db::Query row;
    if (hub_.sql().OpenQueryRetrying(row, hub_.ZivaraLocal, u"select recno,identificacaofiscal from configgrl"_s, false) &&
        !row.isEmpty()) {
        try {
            row.edit();
            row.fieldByName(u"IdentificacaoFiscal"_s).setAsString(state_.SerieFiscal);
            row.post();
        } catch (const db::Error& e) {
            // A failed write is logged and the edit cancelled, without passing the error to the
            // caller.
            hub_.auditLog().WriteAuditLog(u"Grava Numero Serie"_s, QString::fromUtf8(e.what()));
            row.cancel();
        }
    }
    return true;
}

LedgerFormTotals ledgerFormTotals(shell::HubContext& hub, const std::vector<LedgerPaid>& rows)
{
    LedgerFormTotals totals;
    for (const LedgerPaid& row : rows) {
        const QString& code = row.form;
        QString form = hub.sql().LookupFieldValue(u"formapag"_s, hub.ZivaraRede, u"CodigoFormaPagamento"_s, code,
                                                  u"Descricao"_s);
        if (form.isEmpty())
            form = code;
        qsizetype at = totals.forms.indexOf(form);
        // With four names held, a new one leaves `at` at -1 and its amount goes to index 3: forms
        // paying 10, 20, 30, 40 and 5 give 10, 20, 30 and 45.
        if (at < 0 && totals.forms.size() < 4) {
            totals.forms << form;
            at = totals.forms.size() - 1;
        }
        totals.amounts[size_t(at < 0 ? 3 : at)] += row.amount;
    }
    return totals;
}

} // namespace fiscal::internal
