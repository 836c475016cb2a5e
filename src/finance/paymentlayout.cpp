#include "finance/api/paymentlayout.h"
#include "data/ledger.h"
#include "finance/account/accountrules.h"
#include "platform/db/sqltext.h"
#include <cmath>

using namespace Qt::StringLiterals;

namespace finance {

namespace {

// An amount as the ledger keeps it (four decimals).
double asKept(double amount) { return std::round(amount * 10000) / 10000; }

// Between two documents' references in an account row's history.
const QString referenceSeparator = u"; "_s;

// What an account row keeps when a sale grows it: the debt as it stood (an
// overdue balance stays overdue, a company's balance stays its own) and the
// histories of the sales before.
const QStringList keptWhenGrown{u"DATAVENCIMENTO"_s, u"EMPRESA"_s, u"FORMAPAGAMENTO"_s, u"historico"_s};

} // namespace

std::vector<PaymentLayout::Paid> PaymentLayout::paid() const
{
    std::vector<Paid> out;
    for (const data::RowValues& r : rows.recpag)
        out.push_back({r.value(u"FORMAPAGAMENTO"_s).toString(), asKept(r.value(u"VALORPREVISTO"_s).toDouble())});
    if (!account.isEmpty())
        out.push_back({account.value(u"FORMAPAGAMENTO"_s).toString(), asKept(accountAmount)});
    return out;
}

std::vector<data::RowLock> accountLocks(const PaymentLayout& layout)
{
    if (layout.account.isEmpty())
        return {};
    return {{.table = u"recpag"_s,
             .key = {{u"Cliente"_s, layout.accountCustomer},
                     {u"Empresa"_s, layout.account.value(u"EMPRESA"_s)},
                     {u"Documento"_s, data::ledger::CustomerAccount},
                     {u"Tipo"_s, data::ledger::Receivable}},
             .columns = u"Recno, ValorPrevisto, Historico"_s,
             .also = u"ValorReal is null or ValorReal=0"_s,
             .order = u"Recno desc"_s}};
}

void addPayment(data::DocumentRecord& record, const PaymentLayout& layout, const std::vector<data::RowValues>& locked)
{
    const data::DocumentRecord& p = layout.rows;
    record.recpag.insert(record.recpag.end(), p.recpag.begin(), p.recpag.end());
    record.caixa.insert(record.caixa.end(), p.caixa.begin(), p.caixa.end());
    record.changes.insert(record.changes.end(), p.changes.begin(), p.changes.end());
    record.guards.insert(record.guards.end(), p.guards.begin(), p.guards.end());
    if (layout.account.isEmpty())
        return;
    // The account's newest open row grows by this sale's amount; a customer
    // with none gets one of this amount.
    const QJsonValue recno = locked.empty() ? QJsonValue() : locked.front().value(u"RECNO"_s);
    if (!recno.isUndefined() && !recno.isNull() && !recno.toVariant().toString().isEmpty()) {
        data::RowChange grow{.table = u"recpag"_s, .key = {{u"recno"_s, recno}}, .set = layout.account,
                             .add = {{u"VALORPREVISTO"_s, layout.accountAmount}}};
        for (const QString& column : keptWhenGrown)
            grow.set.remove(column);
        const QString historico = layout.account.value(u"historico"_s).toString();
        const data::RowValues& row = locked.front();
        const QString stored = row.value(u"HISTORICO"_s).toString();
        const double value = row.value(u"VALORPREVISTO"_s).toVariant().toDouble();
        if (const std::optional<double> own = internal::projectedOwn(stored, value)) {
            // A row whose fine was projected keeps its note at the end, over
            // its own amount and the projected one both grown by the sale:
            // the fine is charged on the row's own amount once, never again
            // on the fine already in its value.
            grow.set.insert(u"historico"_s, internal::withoutProjection(stored)
                                                + (historico.isEmpty() ? QString() : referenceSeparator + historico)
                                                + internal::projectionNote(*own + layout.accountAmount, value + layout.accountAmount));
        } else if (!historico.isEmpty()) {
            grow.append = {{u"historico"_s, referenceSeparator + historico}};
        }
        record.changes.push_back(grow);
        return;
    }
    data::RowValues row = layout.account;
    row.insert(u"VALORPREVISTO"_s, layout.accountAmount);
    record.recpag.push_back(row);
}

QStringList accountReferencePatterns(const QString& numero)
{
    const QString reference = u"%Ref.:"_s + db::likeText(numero);
    // The newest at the end (or before the note a projection of the fine
    // leaves there), the ones before followed by the next.
    return {reference, reference + referenceSeparator.trimmed() + u"%"_s,
            reference + db::likeText(internal::projectionNote(0, 0).section(u" sobre"_s, 0, 0)) + u"%"_s};
}

QString accountReferenceSql(const QString& numero)
{
    QStringList any;
    for (const QString& pattern : accountReferencePatterns(numero))
        any << u"Historico like "_s + db::quote(pattern);
    return u"("_s + any.join(u" or "_s) + u")"_s;
}

QString withoutAccountReference(const QString& historico, const QString& numero, double valorprevisto, double lowered)
{
    // A projection's note stays at the end, over the row's own amount and
    // the projected one both lowered by what the document took off.
    const std::optional<double> own = internal::projectedOwn(historico, valorprevisto);
    const QString references = own ? internal::withoutProjection(historico) : historico;
    const QString reference = u"Ref.:"_s + numero;
    QStringList kept;
    for (const QString& part : references.split(referenceSeparator))
        if (!part.trimmed().endsWith(reference))
            kept << part;
    return kept.join(referenceSeparator) + (own ? internal::projectionNote(*own - lowered, valorprevisto - lowered) : QString());
}

QString renamedAccountReference(const QString& historico, const QString& numero, const QString& renamed)
{
    // A projection's note, at the end, stays there.
    const QString references = internal::withoutProjection(historico);
    const QString note = historico.mid(references.size());
    const QString reference = u"Ref.:"_s + numero;
    QStringList parts = references.split(referenceSeparator);
    for (QString& part : parts)
        if (part.trimmed().endsWith(reference)) {
            const qsizetype at = part.lastIndexOf(reference);
            part = part.left(at) + u"Ref.:"_s + renamed + part.mid(at + reference.size());
        }
    return parts.join(referenceSeparator) + note;
}

data::RowLock accountRowLock(const QString& empresa, const QString& cliente, const QString& numero, double total)
{
    const QString held = total > 0 ? u"("_s + accountReferenceSql(numero) + u" or ValorPrevisto="_s + db::sqlNumber(total) + u")"_s
                                   : accountReferenceSql(numero);
    return {.table = u"recpag"_s,
            .key = {{u"Empresa"_s, empresa}, {u"Cliente"_s, cliente}, {u"Documento"_s, data::ledger::CustomerAccount}},
            .columns = u"Recno, ValorPrevisto, Historico"_s,
            .also = held + u" and (ValorReal is null or ValorReal=0)"_s,
            .order = u"Recno desc"_s};
}

data::RowChange accountShareTaken(const data::RowValues& locked, const QString& numero, double share)
{
    const QJsonValue recno = locked.value(u"RECNO"_s);
    const double valor = locked.value(u"VALORPREVISTO"_s).toVariant().toDouble();
    if (valor - share < 0.005)
        return {.table = u"recpag"_s, .key = {{u"recno"_s, recno}}, .remove = true};
    return {.table = u"recpag"_s,
            .key = {{u"recno"_s, recno}},
            .set = {{u"Historico"_s, withoutAccountReference(locked.value(u"HISTORICO"_s).toString(), numero, valor, share)}},
            .add = {{u"VALORPREVISTO"_s, -share}}};
}

} // namespace finance
