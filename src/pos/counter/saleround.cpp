/*
 * Supports a sale at the counter: checks and applies the company the till sells for, reads payment
 * form rules, fills the clock labels and puts serial numbers back. Most functions query through
 * the hub and treat a query that fails like one without rows, so the counter keeps working. The
 * company texts and the clock go through the hub's settings, while the serials are written in a
 * single data::run.
 */
#include "pos/api/saleround.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/salelines.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/clock.h"
#include "shell/routines/conversions.h"
#include "platform/ui/messagebox.h"
#include "pos/common/counterhelpers.h"
#include "pos/common/counterstate.h"
#include <QLabel>
#include <QTime>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace pos {

namespace {

QString strayCompanyWarning(const QString& company)
{
    return u", Você estava usando o Sistema no modo Multi-Empresa porém aparentemente a Tabela de Empresa está vazia Verifique "_s
           + u"com o Supervisor se isto está correto. Pois foi encontrado no Arquivo de Configuração a Empresa de Nome ["_s
           + company + u"] "_s + u"o sistema irá apagar está informação já que a tabela de Empresa está Vazia."_s;
}

} // namespace

QString counterCompanyPlace()
{
    return u"Utilitários › Configuração › Micro Local › \"Empresa Padrão\", campo \"Preencher Nome de Empresa na Inclusão "_s
           u"com\""_s;
}

// Returns the reason the till may not sell, or an empty text when the company is acceptable. The
// where argument is the settings place named to the user, such as the one counterCompanyPlace
// gives.
QString tillCompanyRefusal(db::Query& companies, const QString& company, const QString& where)
{
    // With no company rows there is nothing to match against, so even an empty company name passes
    // here.
    if (!companies.isOpen() || companies.isEmpty())
        return {};
    const QString multi = u", Você está utilizando o Caixa Multi Empresa porém "_s;
    if (company.isEmpty())
        return multi + u"não definiu qual o nome da Empresa para assumir nas Vendas. Defina-a em "_s + where + u"."_s;
    if (!companies.locate(u"Descricao"_s, {company}))
        return multi + u"a Empresa ["_s + company + u"] Definida na Configuração não foi Encontrada na Tabela de "_s
               + u"Empresas. Escolha em "_s + where + u" uma empresa da Tabela de Empresas."_s;
    return {};
}

void takeCompanyTexts(shell::HubContext& hub, const QString& company)
{
    db::Query general, own;
    hub.sql().OpenQueryRetrying(general, hub.ZivaraRede, u"select Empresa,EnderecoEmpresa2,EnderecoEmpresa1 from configgr limit 1"_s,
                                false);
    hub.sql().OpenQueryRetrying(own, hub.ZivaraRede,
                                u"select empresanomecompleto,vendamensagem,vendadados from empresa where descricao="_s
                                    + db::quote(company),
                                false);
    const bool hasGeneral = general.isOpen() && !general.isEmpty(), hasOwn = own.isOpen() && !own.isEmpty();
    // With neither row found, the settings keep their present texts instead of being overwritten
    // with blanks.
    if (!hasGeneral && !hasOwn)
        return;
    // The company's own text wins when it is not blank after trimming; otherwise the general row's
    // column is used. Without a general row the own value is returned even if empty, so that
    // setting is cleared.
    auto pick = [&](const QString& column, const QString& fallback) {
        const QString v = hasOwn ? own.fieldByName(column).asString().trimmed() : QString();
        return !v.isEmpty() || !hasGeneral ? v : general.fieldByName(fallback).asString();
    };
    shell::cfg::setText(hub.settings, shell::cfg::NomeEmpresa, pick(u"empresanomecompleto"_s, u"Empresa"_s));
    shell::cfg::setText(hub.settings, shell::cfg::EnderecoEmpresa1, pick(u"vendadados"_s, u"EnderecoEmpresa2"_s));
    shell::cfg::setText(hub.settings, shell::cfg::EnderecoEmpresa2, pick(u"vendamensagem"_s, u"EnderecoEmpresa1"_s));
}

// True means the warning was shown and clearSql was run, so the caller can tell that the
// configured company is no longer to be used. In multi-company mode, or with a blank name, nothing
// happens.
bool dropStrayCompany(shell::HubContext& hub, const QString& company, const QString& clearSql)
{
    if (shell::cfg::get(hub.settings, shell::cfg::MultiEmpresa) || company.trimmed().isEmpty())
        return false;
    ui::ShowMessageBox(internal::nick(hub, strayCompanyWarning(company)), u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
    hub.sql().ExecLocalSql(clearSql);
    return true;
}

// Each name is wrapped in parentheses, so forms A and B give "(A)(B)". Searching for a name with
// its parentheses then can't match part of a longer name.
QString termFormsWithoutFee(shell::HubContext& hub)
{
    QString forms;
    db::Query q;
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal,
                                    u"select Descricao from formapag where dias>0 and (Administracao=0 or Administracao is null)"_s,
                                    false))
        for (q.first(); !q.eof(); q.next())
            forms += u"("_s + q.field(0).asString() + u")"_s;
    return forms;
}

// One row with any of these flags is enough, hence limit 1. A failed query answers false, the same
// as no restriction.
bool paymentFormsRestrictPrices(shell::HubContext& hub, db::Connection& forms)
{
    db::Query q;
    return hub.sql().OpenQueryRetrying(q, forms,
                                       u"select descricao from formapag where Avista='S' or Avista='N' or Promocao='N' or "
                                       u"Revenda='N' or PromocaoRevenda='N' limit 1"_s,
                                       false)
           && !q.isEmpty();
}

void showCounterClock(shell::HubContext& hub, QLabel& date, QLabel& hour, bool readServer)
{
    // The server date has to be read before the labels are filled, or they would show the earlier
    // reading.
    if (readServer)
        hub.clock().ReadServerDate();
    date.setText(u" "_s + shell::FormatDateWithWeekday(internal::serverDate(hub)));
    const QString stamp = shell::cfg::text(hub.settings, shell::cfg::DataHoraDisplay);
    const qsizetype blank = stamp.indexOf(u' ');
    // Six characters from the blank keep the leading space: "01/02/2030 14:35:10" gives " 14:35".
    // A stamp without a blank falls back to this machine's time in the same shape.
    hour.setText(blank >= 0 ? stamp.mid(blank, 6) : u" "_s + QTime::currentTime().toString(u"hh:mm"_s));
}

// Undoes what the lines did to the serial table: a returned line's serial is deleted from serie,
// and any other line's serial is copied back from seriecp under the given company. Lines with a
// blank serial are skipped.
bool giveSerialsBack(shell::HubContext& hub, const QString& company, bool purchaseOfCompany,
                     const std::vector<SerialOfLine>& lines)
{
    const QString ofCompany = db::quote(company);
    QStringList statements;
    for (const SerialOfLine& line : lines) {
        const QString trimmed = line.serial.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QString serial = db::quote(trimmed);
        if (isLine(line.tipo, LineKind::Returned))
            statements << u"delete from serie where CodigoBarra="_s + serial;
        else
            statements << u"insert into serie (empresa,codigobarra,codigo,numero) select "_s + ofCompany
                              + u",codigobarra,codigo,numero from seriecp where codigobarra="_s + serial
                              + (purchaseOfCompany ? u" and empresa="_s + ofCompany : QString())
                              + u" and not exists (select 1 from serie s where s.codigobarra="_s + serial
                              + u" and s.empresa="_s + ofCompany + u") order by recno limit 1"_s;
    }
    // Nothing to write counts as success, and no write is started.
    if (statements.isEmpty())
        return true;
    return data::run(data::moduleOf(hub), u"Serie"_s, [&](db::WriteStatements& w) {
        for (const QString& s : statements)
            w.exec(s);
    });
}

} // namespace pos
