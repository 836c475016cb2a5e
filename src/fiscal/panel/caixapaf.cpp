// The record of one means of payment of a coupon, with the printer's counters
// of the moment, for the fiscal edition's movement files.
#include "fiscal/fiscal_api.h"
#include "platform/db/sqltext.h"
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

QString CaixaPafInsert(shell::HubContext& hub, const CaixaPafReadings& c, const QString& forma,
                       const QString& denominacao, double valor, const QString& documento)
{
    const QDate day = QDate::fromString(shell::cfg::text(hub.settings, shell::cfg::DataDisplay), u"dd/MM/yyyy"_s);
    const QString amount = valor == 0 ? u"0"_s : QString::number(valor, 'f', 4);
    const QStringList values{
        db::quote(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao)),
        db::quote(day.toString(u"yyyy-MM-dd"_s)),
        db::quote(amount),
        db::quote(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario)),
        db::quote(QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s)),
        db::quote(forma),
        db::quote(c.coo),
        db::quote(c.ccf),
        db::quote(c.gnf),
        db::quote(shell::cfg::text(hub.settings, shell::cfg::identificacaofiscal).trimmed()),
        db::quote(c.grg),
        db::quote(denominacao),
        db::quote(c.cdc),
        documento.isEmpty() ? u"NULL"_s : db::quote(documento),
    };
    return u"insert into caixapaf (Empresa,DataEmissao,Valor,Operador,DataHoraEmissao,FormaPagamento,coo,"
           "ccf,gnf,numerofabricacao,grg,denominacao,cdc,Documento)  VALUES ("_s
        + values.join(QLatin1Char(',')) + u")"_s;
}

void GravaCaixaPAF(shell::HubContext& hub, const QString& forma, const QString& denominacao, double valor,
                   const QString& documento)
{
    hub.sql().ExecNetworkSql(CaixaPafInsert(hub, LeituraCaixaPAF(hub), forma, denominacao, valor, documento));
}

} // namespace fiscal
