// The record of one means of payment of a coupon, with the printer's counters
// of the moment, for the fiscal edition's movement files.
#include "fiscal/fiscal_api.h"
#include "data/rowvalues.h"
#include "shell/routines/settingmoments.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include <QJsonObject>
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QDate>
#include <QDateTime>
#include <array>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace fiscal {

namespace {

// The counters of the last reading of the run.
CaixaPafReadings& kept()
{
    static CaixaPafReadings counters;
    return counters;
}

} // namespace

// The printer is asked for its counters in the PAF edition alone; elsewhere the kept ones come
// back as they stand. The result is a copy, so a later reading does not change rows being built
// from it.
CaixaPafReadings LeituraCaixaPAF(shell::HubContext& hub)
{
    CaixaPafReadings& c = kept();
    if (shell::cfg::text(hub.settings, shell::cfg::VersaoEspecial) == u"PAF"_s) {
        c.coo = LeInformacaoFiscal(hub, u"cooinicial"_s);
        c.ccf = LeInformacaoFiscal(hub, u"ccf"_s);
        c.gnf = LeInformacaoFiscal(hub, u"gnf"_s);
        c.grg = LeInformacaoFiscal(hub, u"grg"_s);
        c.cdc = LeInformacaoFiscal(hub, u"cdc"_s);
    }
    return c;
}

// Builds one row per payment, in the order given, without writing any. The first row is laid out
// in full and the others are copied from it, so a column that differs between payments has to be
// added to `own` as well as to the first row.
std::vector<QJsonObject> CaixaPafRows(shell::HubContext& hub, const CaixaPafReadings& c,
                                      const std::vector<CaixaPafPayment>& payments, const CaixaPafOwner& owner)
{
    std::vector<QJsonObject> rows;
    if (payments.empty())
        return rows;
    rows.reserve(payments.size());
    // What tells one payment's row from another's.
    const auto own = [](const CaixaPafPayment& p) {
        // A value of 12.5 is written as "12.5000" and zero as plain "0". An empty document becomes
        // a JSON null, not an empty text.
        return std::array<std::pair<QString, QJsonValue>, 4>{
            {{u"Valor"_s, p.valor == 0 ? u"0"_s : QString::number(p.valor, 'f', 4)},
             {u"FormaPagamento"_s, p.forma},
             {u"denominacao"_s, p.denominacao},
             {u"Documento"_s, p.documento.isEmpty() ? QJsonValue() : QJsonValue(p.documento)}}};
    };
    const QDate day = shell::dayOfSetting(shell::cfg::text(hub.settings, shell::cfg::DataDisplay));
    // The clock is read once, so the rows of one coupon carry the same DataHoraEmissao.
    // DataEmissao comes from the DataDisplay setting instead and may be another day.
    const QDateTime now = QDateTime::currentDateTime();
    const auto [valor, forma, denominacao, documento] = own(payments.front());
    rows.push_back(data::keyedRecord({
        {u"Empresa"_s, owner.empresa.isEmpty() ? shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao) : owner.empresa},
        {u"DataEmissao"_s, day.toString(Qt::ISODate)},
        valor,
        {u"Operador"_s, owner.operador.isEmpty() ? shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) : owner.operador},
        {u"DataHoraEmissao"_s, now.date().toString(Qt::ISODate) + u' ' + now.time().toString(Qt::ISODate)},
        forma,
        {u"coo"_s, c.coo},
        {u"ccf"_s, c.ccf},
        {u"gnf"_s, c.gnf},
        {u"numerofabricacao"_s, shell::cfg::text(hub.settings, shell::cfg::identificacaofiscal).trimmed()},
        {u"grg"_s, c.grg},
        denominacao,
        {u"cdc"_s, c.cdc},
        documento,
    }));
    // The others are the first with their own columns.
    for (size_t i = 1; i < payments.size(); ++i) {
        // The copy already holds the first payment's four own columns; assigning by name replaces
        // them, so nothing of the first payment stays in this row.
        QJsonObject row = rows.front();
        for (const auto& [column, value] : own(payments[i]))
            row[column] = value;
        rows.push_back(std::move(row));
    }
    return rows;
}

QJsonObject CaixaPafRow(shell::HubContext& hub, const CaixaPafReadings& c, const QString& forma, const QString& denominacao,
                        double valor, const QString& documento, const CaixaPafOwner& owner)
{
    // The braces make a list of exactly one payment, which is why front() is valid here;
    // CaixaPafRows returns no rows for an empty list.
    return CaixaPafRows(hub, c, {{forma, denominacao, valor, documento}}, owner).front();
}

void GravaCaixaPAF(shell::HubContext& hub, const QString& forma, const QString& denominacao, double valor,
                   const QString& documento)
{
    // The counters are read before the insert is built, so the row carries those of this moment.
    hub.sql().ExecNetworkSql(db::insertSql(u"caixapaf"_s, CaixaPafRow(hub, LeituraCaixaPAF(hub), forma, denominacao, valor, documento)));
}

} // namespace fiscal
