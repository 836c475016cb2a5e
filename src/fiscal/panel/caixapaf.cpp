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

QJsonObject CaixaPafRow(shell::HubContext& hub, const CaixaPafReadings& c, const QString& forma, const QString& denominacao,
                        double valor, const QString& documento)
{
    const QDate day = shell::dayOfSetting(shell::cfg::text(hub.settings, shell::cfg::DataDisplay));
    const QDateTime now = QDateTime::currentDateTime();
    return data::keyedRecord({
        {u"Empresa"_s, shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao)},
        {u"DataEmissao"_s, day.toString(Qt::ISODate)},
        {u"Valor"_s, valor == 0 ? u"0"_s : QString::number(valor, 'f', 4)},
        {u"Operador"_s, shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario)},
        {u"DataHoraEmissao"_s, now.date().toString(Qt::ISODate) + u' ' + now.time().toString(Qt::ISODate)},
        {u"FormaPagamento"_s, forma},
        {u"coo"_s, c.coo},
        {u"ccf"_s, c.ccf},
        {u"gnf"_s, c.gnf},
        {u"numerofabricacao"_s, shell::cfg::text(hub.settings, shell::cfg::identificacaofiscal).trimmed()},
        {u"grg"_s, c.grg},
        {u"denominacao"_s, denominacao},
        {u"cdc"_s, c.cdc},
        {u"Documento"_s, documento.isEmpty() ? QJsonValue() : QJsonValue(documento)},
    });
}

void GravaCaixaPAF(shell::HubContext& hub, const QString& forma, const QString& denominacao, double valor,
                   const QString& documento)
{
    hub.sql().ExecNetworkSql(db::insertSql(u"caixapaf"_s, CaixaPafRow(hub, LeituraCaixaPAF(hub), forma, denominacao, valor, documento)));
}

} // namespace fiscal
