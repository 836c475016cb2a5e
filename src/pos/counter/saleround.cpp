#include "pos/api/saleround.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/salelines.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QStringList>

using namespace Qt::StringLiterals;

namespace pos {

QString tillCompanyRefusal(db::Query& companies, const QString& company)
{
    if (!companies.isOpen() || companies.isEmpty())
        return {};
    const QString multi = u", Você está utilizando o Caixa Multi Empresa porém "_s;
    if (company.isEmpty())
        return multi + u"não definiu na Configuração qual o nome da Empresa para assumir nas Vendas. "_s
               + u"Entre na Configuração e Defina para solucionar o problema."_s;
    if (!companies.locate(u"Descricao"_s, {company}))
        return multi + u"a Empresa ["_s + company + u"] Definida no Arquivo de Configuração não foi Encontrada na "_s
               + u"Tabela de Empresas. Entre na Configuração para solucionar o problema."_s;
    return {};
}

bool giveSaleSerialsBack(shell::HubContext& hub, const QString& company, bool purchaseOfCompany)
{
    db::Query lines;
    if (!hub.sql().OpenQueryRetrying(lines, hub.ZivaraLocal,
                                     u"select Tipo,CodigoFornecedor from itbalcao where coalesce(CodigoFornecedor,'')<>''"_s,
                                     false))
        return false;
    std::vector<SerialOfLine> serials;
    for (lines.first(); !lines.eof(); lines.next())
        serials.push_back({lines.field(0).asString(), lines.field(1).asString()});
    return giveSerialsBack(hub, company, purchaseOfCompany, serials);
}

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
    if (statements.isEmpty())
        return true;
    return data::run(data::moduleOf(hub), u"Serie"_s, [&](db::WriteStatements& w) {
        for (const QString& s : statements)
            w.exec(s);
    });
}

} // namespace pos
