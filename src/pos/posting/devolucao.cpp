// The goods a customer brings back in an exchange: posted as a customer
// return ("DV", Tipo "7") once the sale that took them as payment is posted.
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/countercontext.h"
#include "pos/counter/counterstate.h"
#include "pos/posting/lancamento.h"
#include "pos/pos_api.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos {

namespace internal {

QJsonArray returnedLines(shell::HubContext& hub)
{
    QJsonArray lines;
    db::Query q(&hub.ZivaraLocal);
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal,
                                     u"select * from itbalcao where Tipo='D' order by "_s + counterSettings().OrdemProdutos,
                                     false))
        throw db::Error("itbalcao: the returned lines cannot be read");
    for (q.first(); !q.eof(); q.next()) {
        QJsonObject line;
        for (const char* c : {"Codigo", "Descricao", "ClassificacaoFiscal", "SitTrib", "Unidade", "Empresa",
                              "EmpresaBaixa"})
            line[QLatin1String(c)] = q.fieldByName(QLatin1String(c)).asString();
        line[u"CodigoFornecedor"_s] = q.fieldByName(u"CodigoFornecedor"_s).asString().trimmed();
        for (const char* c : {"PrecoVenda", "Total", "Icms", "Qtde", "Desconto", "Acrescimo", "VlDesconto",
                              "VlAcrescimo"})
            line[QLatin1String(c)] = q.fieldByName(QLatin1String(c)).asFloat();
        lines << line;
    }
    return lines;
}

QString LancarDevolucao(shell::HubContext& hub, const ReturnPosting& p, const QJsonArray& lines)
{
    data::TGenericoDb& dm = data::moduleOf(hub);
    const QString company = p.empresa;
    const QString nickname = shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario).trimmed();
    const QString workingDate = shell::FormatSqlDate(shell::cfg::text(hub.settings, shell::cfg::DataDisplay));
    const QString salesperson = p.vendedor.trimmed();

    struct Returned {
        QString codigo, descricao, codigoFornecedor, classificacaoFiscal, sitTrib, unidade, empresa, empresaBaixa;
        double precoVenda, total, icms, qtde, desconto, acrescimo, vlDesconto, vlAcrescimo;
    };
    QList<Returned> items;
    for (const QJsonValue& v : lines) {
        const QJsonObject l = v.toObject();
        auto s = [&l](const char* c) { return l[QLatin1String(c)].toString(); };
        auto f = [&l](const char* c) { return l[QLatin1String(c)].toDouble(); };
        items.append({s("Codigo"), s("Descricao"), s("CodigoFornecedor"), s("ClassificacaoFiscal"), s("SitTrib"),
                      s("Unidade"), s("Empresa"), s("EmpresaBaixa"), f("PrecoVenda"), f("Total"), f("Icms"),
                      f("Qtde"), f("Desconto"), f("Acrescimo"), f("VlDesconto"), f("VlAcrescimo")});
    }
    bool serialControl = false;
    {
        db::Query q(&hub.ZivaraRede);
        serialControl = hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, u"select recno from serie limit 1"_s, false)
                        && !q.isEmpty();
    }

    QString number = p.numeroDevolucao;
    if (number.isEmpty()) {
        try {
            number = dm.GeraNumero(company, data::kind::CustomerReturn, u"Venda"_s, p.tillNumber);
        } catch (const db::Error& e) {
            hub.auditLog().WriteAuditLog(u"Troca de Mercadoria"_s, QString::fromUtf8(e.what()));
            return {};
        }
        if (number.isEmpty())
            return {};
    }

    const bool written = data::run(dm, u"Troca de Mercadoria"_s, [&](db::WriteStatements& w) {
        w.exec(u"insert into venda (Numero,Empresa,Cliente,Data,Tipo,Operador,Total,Vendedor) values ("_s
               + db::quote(number) + u","_s + db::quote(company) + u","_s + db::quote(p.cliente.trimmed()) + u","_s
               + workingDate + u",'7',"_s + db::quote(nickname) + u","_s + db::sqlNumber(p.total) + u","_s
               + db::quote(salesperson) + u")"_s);
        for (const Returned& r : items) {
            const QString stockCompany = r.empresaBaixa.isEmpty() ? company : r.empresaBaixa;
            const QString rowCompany = r.empresa.isEmpty() ? company : r.empresa;
            db::Query stock(&w.connection());
            if (!stock.open(u"select recno from estoque where Codigo="_s + db::quote(r.codigo) + u" and Empresa="_s
                            + db::quote(stockCompany)
                            + u" and (TipoProduto='Produto' or TipoProduto='Matéria Prima') limit 0,1"_s)) {
                w.fail(stock.lastErrorText());
                return;
            }
            if (!stock.isEmpty())
                w.exec(u"update estoque set Saldo=coalesce(Saldo,0)+"_s + db::sqlNumber(r.qtde) + u" where Codigo="_s
                       + db::quote(r.codigo) + u" and coalesce(TipoProduto,'')<>'Serviço' and Empresa="_s
                       + db::quote(rowCompany));
            const QString otherCompany = (!r.empresaBaixa.isEmpty() && r.empresaBaixa != company) ? r.empresaBaixa
                                                                                                   : QString();
            w.exec(u"insert into vendadet (Numero,Empresa,Data,Codigo,Tipo,Descricao,CodigoFornecedor,Detalhada,"
                   u"ClassificacaoFiscal,PrecoVenda,Total,Icms,Qtde,Desconto,Acrescimo,VlDesconto,VlAcrescimo,SitTrib,"
                   u"Unidade,Vendedor,EmpresaBaixa) values ("_s
                   + QStringList{db::quote(number), db::quote(company), workingDate, db::quote(r.codigo), u"'7'"_s,
                                 db::quote(r.descricao), db::quote(r.codigoFornecedor), db::quote(r.descricao),
                                 db::quote(r.classificacaoFiscal), db::sqlNumber(r.precoVenda), db::sqlNumber(r.total),
                                 db::sqlNumber(r.icms), db::sqlNumber(r.qtde), db::sqlNumber(r.desconto),
                                 db::sqlNumber(r.acrescimo), db::sqlNumber(r.vlDesconto), db::sqlNumber(r.vlAcrescimo),
                                 db::quote(r.sitTrib), db::quote(r.unidade), db::quote(salesperson),
                                 db::quote(otherCompany)}
                         .join(u',')
                   + u")"_s);
            if (serialControl && !r.codigoFornecedor.isEmpty())
                w.exec(u"update serie set numero="_s + db::quote(number) + u" where empresa="_s + db::quote(company)
                       + u" and codigo="_s + db::quote(r.codigo) + u" and codigobarra="_s
                       + db::quote(r.codigoFornecedor));
        }
        w.exec(u"insert into caixa (NumeroCaixa,DataEmissao,Empresa,Cliente,Documento,Valor,Operador,DataHoraEmissao,"
               u"FormaPagamento) values ("_s
               + QStringList{db::quote(p.tillNumber), workingDate, db::quote(company), u"'Quorex'"_s, db::quote(number),
                             db::sqlNumber(p.total), db::quote(nickname),
                             db::sqlDateTime(QDateTime(shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay)),
                                                       QTime::currentTime())),
                             u"'( # ) Troca de Mercadoria'"_s}
                     .join(u',')
               + u")"_s);
        w.exec(u"update venda set Placa="_s + db::quote(number) + u" where Empresa="_s + db::quote(company)
               + u" and Numero="_s + db::quote(p.numeroVenda));
    });
    return written ? number : QString();
}

} // namespace internal

QString LancarDevolucao(shell::HubContext& hub, const ReturnPosting& p)
{
    QJsonArray lines;
    try {
        lines = internal::returnedLines(hub);
    } catch (const db::Error&) {
        return {};
    }
    return internal::LancarDevolucao(hub, p, lines);
}

} // namespace pos
